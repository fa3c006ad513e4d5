#pragma once
// A sink that builds exactly the raw text a QTextDocument built from the same calls
// holds (QTextDocument::toRawText), without building the document: paragraphs end in
// U+2029, a table is U+FDD0 before each cell (row by row) and U+FDD1 after the last,
// a picture is U+FFFC. The cells of a row come in the order the table shows them, left
// to right, so a right-to-left row is reversed: its cells wait for the row's end, while
// everything else goes straight into the text.

#include "rtf/rtfsink.h"

#include <vector>

namespace rtf {

class RtfTextSink : public RtfSink {
public:
    const QString &rawText() const { return m_text; }

    void text(const QString &run, const RtfCharFormat &format) override;
    void image(const RtfImage &image, const RtfCharFormat &format) override;
    void paragraphFormat(const RtfParaFormat &) override {}
    void paragraphBreak() override;
    void noteSeparator() override {}

    void beginTable(bool rightToLeft) override;
    void beginRow() override;
    void beginCell() override;
    void endCell() override {}
    void endRow() override;
    void endTable() override;

private:
    struct Table {
        bool rightToLeft;
        std::vector<QString> row;   // the open row's cells, in reading order (right to left only)
    };
    QString &current();

    QString m_text;
    std::vector<Table> m_tables;   // open tables, innermost last
    std::size_t m_waiting = 0;     // open right-to-left tables
};

} // namespace rtf
