#include "tools/bench/bookdata.h"

#include "content/inflatestream.h"
#include "content/store.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <stdexcept>

namespace risala::bench {

const std::array<QByteArray, kChapters> &compressedChapters()
{
    static const std::array<QByteArray, kChapters> blobs = [] {
        std::array<QByteArray, kChapters> found;
        const risala::ResourceBlobSource resources;
        for (int n = 1; n <= kChapters; ++n) {
            const auto blob = resources.find(QStringLiteral("rtf"), QStringLiteral("trial") + QString::number(n));
            if (!blob)
                throw std::runtime_error("chapter " + std::to_string(n) + " is not in the program image");
            found[n - 1] = *blob;
        }
        return found;
    }();
    return blobs;
}

QByteArray inflateChapter(const QByteArray &compressed)
{
    risala::InflateStream stream{QByteArrayView(compressed)};
    QByteArray out;
    char buffer[4096];
    for (std::size_t count; (count = stream.read(buffer, sizeof buffer)) != 0;)
        out.append(buffer, qsizetype(count));
    return out;
}

const QByteArray &chapterBytes(int n)
{
    static const std::array<QByteArray, kChapters> bytes = [] {
        std::array<QByteArray, kChapters> inflated;
        for (int i = 0; i < kChapters; ++i)
            inflated[i] = inflateChapter(compressedChapters()[i]);
        return inflated;
    }();
    return bytes.at(n - 1);
}

const QString &chapterText(int n)
{
    static const std::array<QString, kChapters> texts = [] {
        std::array<QString, kChapters> read;
        for (int i = 0; i < kChapters; ++i) {
            const QByteArray &bytes = chapterBytes(i + 1);
            rtf::RtfTextSink sink;
            rtf::readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
            read[i] = sink.rawText();
        }
        return read;
    }();
    return texts.at(n - 1);
}

int scanBook(const QString &query)
{
    int hits = 0;
    for (int n = 1; n <= kChapters; ++n) {
        const QString &text = chapterText(n);
        for (qsizetype p = text.indexOf(query, 0, Qt::CaseSensitive); p != -1;
             p = text.indexOf(query, p + query.size(), Qt::CaseSensitive)) {
            if (++hits == kTableSize)
                return hits;
        }
    }
    return hits;
}

} // namespace risala::bench
