#include "rtf/rtfflow.h"

namespace rtf {

RtfSink *Flow::sink() const
{
    for (auto level = m_tables.rbegin(); level != m_tables.rend(); ++level)
        if (level->holding)
            return level->held.get();
    return m_sink;
}

void Flow::breakIfPending()
{
    if (!m_breakPending)
        return;
    sink()->paragraphBreak();
    m_breakPending = false;
    m_emptyParagraph = true;
}

void Flow::openTable(const RtfParaFormat &format)
{
    if (m_hasContent)   // a paragraph the table interrupts
        sink()->paragraphFormat(format);
    // The table's frame separates it from the paragraph before, so an ended
    // paragraph needs no break of its own.
    m_hasContent = false;
    m_breakPending = false;
    using Direction = RtfParaFormat::Direction;
    const bool rightToLeft = format.rowDirection == Direction::RightToLeft
        || (format.rowDirection == Direction::Auto && format.direction == Direction::RightToLeft);
    sink()->beginTable(rightToLeft);
    m_tables.push_back({});
    m_tables.back().rightToLeft = rightToLeft;
}

void Flow::closeTable(const RtfParaFormat &format)
{
    Level &level = m_tables.back();
    if (level.cellOpen)
        closeCell(format);
    if (level.rowOpen)
        closeRow();
    sink()->endTable();
    m_tables.pop_back();
    m_hasContent = false;
    m_breakPending = false;
    m_emptyParagraph = true;
}

// The held row goes to where the table itself goes, in a table of its own when its
// number of cells differs from the rows before it.
void Flow::release(Level &level, bool newTable)
{
    level.holding = false;
    RtfSink *out = sink();
    if (newTable) {
        out->endTable();
        out->beginTable(level.rightToLeft);
        level.rows = 0;
    }
    level.held->replay(*out);
    level.held->clear();
}

void Flow::openCell()
{
    Level &level = m_tables.back();
    if (!level.rowOpen) {
        if (level.rows == MaxRowsPerTable) {
            sink()->endTable();
            sink()->beginTable(level.rightToLeft);
            level.rows = 0;
            level.columns = 0;
        }
        level.rowOpen = true;
        level.cells = 0;
        if (level.columns > 0) {
            if (!level.held)
                level.held = std::make_unique<RecordingSink>();
            level.holding = true;
        }
        sink()->beginRow();
    }
    if (!level.cellOpen) {
        if (level.holding && level.cells == level.columns) {
            release(level, true);   // more cells than the rows before
            level.columns = 0;
        }
        sink()->beginCell();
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
        sink()->paragraphFormat(format);
    sink()->endCell();
    m_tables.back().cellOpen = false;
    m_hasContent = false;
    m_breakPending = false;
}

void Flow::closeRow()
{
    Level &level = m_tables.back();
    if (level.holding)
        release(level, level.cells != level.columns);
    sink()->endRow();
    level.columns = level.cells;
    ++level.rows;
    level.rowOpen = false;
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
    sink()->paragraphFormat(format);
    m_breakPending = true;
    m_hasContent = false;
}

void Flow::endCell(int level, const RtfParaFormat &format)
{
    setDepth(level, format);
    Level &table = m_tables.back();
    breakIfPending();   // "a\par\cell": the cell ends with an empty paragraph
    sink()->paragraphFormat(format);
    m_hasContent = false;
    if (table.cells >= MaxCellsPerRow) {
        m_breakPending = true;   // a paragraph break inside the last cell
        return;
    }
    sink()->endCell();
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
    if (table.rowOpen)
        closeRow();
}

void Flow::finish(const RtfParaFormat &format)
{
    while (!m_tables.empty())
        closeTable(format);
    if (m_hasContent)
        sink()->paragraphFormat(format);
    m_hasContent = false;
    m_breakPending = false;
}

} // namespace rtf
