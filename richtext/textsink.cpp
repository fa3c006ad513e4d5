#include "richtext/textsink.h"

#include <algorithm>

namespace {
constexpr QChar ParagraphSeparator(0x2029);
constexpr QChar CellStart(0xFDD0);
constexpr QChar TableEnd(0xFDD1);
constexpr QChar ObjectReplacement(0xFFFC);
} // namespace

QString &RtfTextSink::current()
{
    if (m_tables.empty() || m_tables.back().rows.empty() || m_tables.back().rows.back().empty())
        return m_text;
    return m_tables.back().rows.back().back();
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
}

void RtfTextSink::beginRow()
{
    m_tables.back().rows.emplace_back();
}

void RtfTextSink::beginCell()
{
    m_tables.back().rows.back().emplace_back();
}

void RtfTextSink::endTable()
{
    const Table table = std::move(m_tables.back());
    m_tables.pop_back();
    std::size_t columns = 0;
    for (const Row &row : table.rows)
        columns = std::max(columns, row.size());
    QString &out = current();
    for (const Row &row : table.rows) {
        for (std::size_t column = 0; column < columns; ++column) {
            const std::size_t cell = table.rightToLeft ? columns - 1 - column : column;
            out += CellStart;
            if (cell < row.size())
                out += row[cell];
        }
    }
    out += TableEnd;
}
