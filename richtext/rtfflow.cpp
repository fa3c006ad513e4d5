#include "richtext/rtfflow.h"

namespace rtf {

void Flow::breakIfPending()
{
    if (!m_breakPending)
        return;
    m_sink->paragraphBreak();
    m_breakPending = false;
    m_emptyParagraph = true;
}

void Flow::openTable(const RtfParaFormat &format)
{
    if (m_hasContent)   // a paragraph the table interrupts
        m_sink->paragraphFormat(format);
    // The table's frame separates it from the paragraph before, so an ended
    // paragraph needs no break of its own.
    m_hasContent = false;
    m_breakPending = false;
    using Direction = RtfParaFormat::Direction;
    m_sink->beginTable(format.rowDirection == Direction::RightToLeft
                       || (format.rowDirection == Direction::Auto && format.direction == Direction::RightToLeft));
    m_tables.push_back({});
}

void Flow::closeTable(const RtfParaFormat &format)
{
    Level &level = m_tables.back();
    if (level.cellOpen)
        closeCell(format);
    if (level.rowOpen)
        m_sink->endRow();
    m_sink->endTable();
    m_tables.pop_back();
    m_hasContent = false;
    m_breakPending = false;
    m_emptyParagraph = true;
}

void Flow::openCell()
{
    Level &level = m_tables.back();
    if (!level.rowOpen) {
        m_sink->beginRow();
        level.rowOpen = true;
        level.cells = 0;
    }
    if (!level.cellOpen) {
        m_sink->beginCell();
        level.cellOpen = true;
        ++level.cells;
        m_hasContent = false;
        m_breakPending = false;
        m_emptyParagraph = true;
    }
}

// Closes a cell that its row or table ends without a \cell of its own.
void Flow::closeCell(const RtfParaFormat &format)
{
    if (m_hasContent)
        m_sink->paragraphFormat(format);
    m_sink->endCell();
    m_tables.back().cellOpen = false;
    m_hasContent = false;
    m_breakPending = false;
}

void Flow::setDepth(int depth, const RtfParaFormat &format)
{
    while (int(m_tables.size()) > depth)
        closeTable(format);
    while (int(m_tables.size()) < depth) {
        if (!m_tables.empty())
            openCell();
        openTable(format);
    }
    if (depth > 0)
        openCell();
}

void Flow::content(const RtfParaFormat &format)
{
    setDepth(format.tableDepth, format);
    breakIfPending();
    m_hasContent = true;
    m_emptyParagraph = false;
}

void Flow::endParagraph(const RtfParaFormat &format)
{
    setDepth(format.tableDepth, format);
    breakIfPending();   // the paragraph ending now is an empty one
    m_sink->paragraphFormat(format);
    m_breakPending = true;
    m_hasContent = false;
}

void Flow::endCell(int level, const RtfParaFormat &format)
{
    setDepth(level, format);
    Level &table = m_tables.back();
    breakIfPending();   // "a\par\cell": the cell ends with an empty paragraph
    m_sink->paragraphFormat(format);
    m_hasContent = false;
    if (table.cells >= MaxCellsPerRow) {
        m_breakPending = true;   // a paragraph break inside the last cell
        return;
    }
    m_sink->endCell();
    table.cellOpen = false;
    m_hasContent = false;
    m_breakPending = false;
}

void Flow::endRow(int level, const RtfParaFormat &format)
{
    if (level < 1 || int(m_tables.size()) < level)
        return;   // no row is open at that level
    while (int(m_tables.size()) > level)
        closeTable(format);
    Level &table = m_tables.back();
    if (table.cellOpen)
        closeCell(format);
    if (table.rowOpen) {
        m_sink->endRow();
        table.rowOpen = false;
    }
}

void Flow::finish(const RtfParaFormat &format)
{
    while (!m_tables.empty())
        closeTable(format);
    if (m_hasContent)
        m_sink->paragraphFormat(format);
    m_hasContent = false;
    m_breakPending = false;
}

} // namespace rtf
