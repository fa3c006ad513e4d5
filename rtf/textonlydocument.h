#pragma once
// A document held only as its raw text: loads like a rich text view and counts,
// finds and reports positions exactly as one does, without a QTextDocument. The
// search window uses it as its hidden view.

#include <QByteArray>
#include <QString>

namespace rtf {

class TextOnlyDocument {
public:
    // Replaces the text by the file read as RTF, else as plain text in code page 1256;
    // throws "Failed to Load Stream" when it cannot be read, or when the rich text view
    // would refuse it (rtf/layoutbounds.h), keeping the text it had.
    void loadFromFile(const QString &path);
    // The same for a document's bytes already read.
    void loadFromBytes(const QByteArray &bytes);

    const QString &text() const { return m_text; }
    int textLength() const { return int(m_text.size()); }
    int find(const QString &query, int start, int length) const;

private:
    QString m_text;
};

} // namespace rtf
