#include "rtf/textsink.h"

namespace rtf {

namespace {
constexpr QChar ParagraphSeparator(0x2029);
constexpr QChar CellStart(0xFDD0);
constexpr QChar TableEnd(0xFDD1);
constexpr QChar ObjectReplacement(0xFFFC);
} // namespace

// Text goes to the open cell of the innermost right-to-left table, if any, since that
// row is written out only at its end; else straight into the document's text.
QString &RtfTextSink::current()
{
    if (m_waiting == 0)
        return m_text;
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table)
        if (table->rightToLeft && !table->row.empty())
            return table->row.back();
    return m_text;
}

void RtfTextSink::text(const QString &run, const RtfCharFormat &)
{
    current() += run;
}

void RtfTextSink::image(const RtfImage &, const RtfCharFormat &)
{
    current() += ObjectReplacement;
}

void RtfTextSink::paragraphBreak()
{
    current() += ParagraphSeparator;
}

void RtfTextSink::beginTable(bool rightToLeft)
{
    m_tables.push_back({rightToLeft, {}});
    if (rightToLeft)
        ++m_waiting;
}

void RtfTextSink::beginRow()
{
    m_tables.back().row.clear();
}

void RtfTextSink::beginCell()
{
    Table &table = m_tables.back();
    if (table.rightToLeft)
        table.row.emplace_back();
    else
        current() += CellStart;
}

void RtfTextSink::endRow()
{
    Table &table = m_tables.back();
    if (!table.rightToLeft)
        return;
    std::vector<QString> row = std::move(table.row);
    table.row.clear();
    QString &out = current();
    for (auto cell = row.rbegin(); cell != row.rend(); ++cell) {
        out += CellStart;
        out += *cell;
    }
}

void RtfTextSink::endTable()
{
    if (m_tables.back().rightToLeft)
        --m_waiting;
    m_tables.pop_back();
    current() += TableEnd;
}

} // namespace rtf
