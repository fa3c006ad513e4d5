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
    if (m_tables.empty() || m_tables.back().empty() || m_tables.back().back().empty())
        return m_text;
    return m_tables.back().back().back();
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

void RtfTextSink::beginTable()
{
    m_tables.emplace_back();
}

void RtfTextSink::beginRow()
{
    m_tables.back().emplace_back();
}

void RtfTextSink::beginCell()
{
    m_tables.back().back().emplace_back();
}

void RtfTextSink::endTable()
{
    const std::vector<Row> rows = std::move(m_tables.back());
    m_tables.pop_back();
    std::size_t columns = 0;
    for (const Row &row : rows)
        columns = std::max(columns, row.size());
    QString &out = current();
    for (const Row &row : rows) {
        for (std::size_t c = 0; c < columns; ++c) {
            out += CellStart;
            if (c < row.size())
                out += row[c];
        }
    }
    out += TableEnd;
}
