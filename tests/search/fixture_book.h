#pragma once
// A small book of nine plain-text chapters for the search tests, served as compressed
// chapter blobs, and a record of which chapters were asked for.

#include "content/store.h"

#include <QStringList>

#include <array>

namespace risala::test {

class FixtureBook : public BlobSource {
public:
    std::array<QString, 9> chapters;
    QStringList missing;               // blob names that are not there ("trial5")
    mutable QStringList looked;        // blob names asked for, in order

    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        looked.append(name);
        if (type != QLatin1String("rtf") || missing.contains(name) || !name.startsWith(QLatin1String("trial")))
            return std::nullopt;
        const int n = name.mid(5).toInt();
        if (n < 1 || n > 9)
            return std::nullopt;
        // qCompress puts a four-byte length before the zlib stream.
        return qCompress(chapters[n - 1].toUtf8(), 9).mid(4);
    }
};

} // namespace risala::test
