#pragma once
// One story of a document (the body, or one note) as the sink sees it: turns what
// the RTF says (text at table depth d, \par, \cell, \row) into well-formed sink calls.
// RTF ends paragraphs and cells explicitly but nests tables only by a paragraph's
// depth, so the flow opens and closes tables, rows and cells as the depth changes,
// and starts a new paragraph only when something follows the end of the last one.
//
// RTF gives each row its own cells, while a sink's table lays every row out on the
// same columns. So the rows of one RTF table that have as many cells as the row
// before them share a sink table, and a row with another number of cells starts a
// new one: every row is laid out with its own cells, and no row is filled out to the
// width of another. The number is known only at a row's end (or once it has more
// cells than the rows before it), so until then each row after a table's first is
// held back in a recording. A sink table also ends after MaxRowsPerTable rows: Qt
// finds a cell of a table in time that grows with the table, so its layout of a long
// table costs more for every row, while a run of tables costs the same for each.

#include "rtf/recordingsink.h"
#include "rtf/rtfsink.h"

#include <memory>
#include <vector>

namespace rtf {

class Flow {
public:
    static constexpr int MaxCellsPerRow = 64;   // more cells join the last one
    static constexpr int MaxRowsPerTable = 1000;

    explicit Flow(RtfSink *sink = nullptr) : m_sink(sink) {}

    // Where text and images go now: the sink, or the recording of a row held back.
    RtfSink *sink() const;

    // Call before giving sink() text or an image at the paragraph's table depth.
    void content(const RtfParaFormat &format);
    void endParagraph(const RtfParaFormat &format);
    void endCell(int level, const RtfParaFormat &format);
    void endRow(int level, const RtfParaFormat &format);
    // Ends the story: the last paragraph gets its format, open tables close.
    void finish(const RtfParaFormat &format);

    // The sink's current paragraph holds nothing yet.
    bool atEmptyParagraph() const { return m_emptyParagraph; }

private:
    struct Level {
        bool rightToLeft = false;
        bool rowOpen = false;
        bool cellOpen = false;
        int cells = 0;          // in the open row
        int columns = 0;        // of each row of the sink's table; 0 until its first row ends
        int rows = 0;           // ended in the sink's table
        bool holding = false;   // the open row goes to `held` until its cells are counted
        std::unique_ptr<RecordingSink> held;
    };

    void setDepth(int depth, const RtfParaFormat &format);
    void openTable(const RtfParaFormat &format);
    void closeTable(const RtfParaFormat &format);
    void openCell();
    void closeCell(const RtfParaFormat &format);
    void closeRow();
    void release(Level &level, bool newTable);
    void breakIfPending();

    RtfSink *m_sink;
    std::vector<Level> m_tables;      // open tables, outermost first
    bool m_hasContent = false;        // the current paragraph has text or an image
    bool m_breakPending = false;      // a paragraph ended; the next one starts on demand
    bool m_emptyParagraph = true;
};

} // namespace rtf
