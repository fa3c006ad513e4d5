#pragma once
// One story of a document (the body, or one note) as the sink sees it: turns what
// the RTF says (text at table depth d, \par, \cell, \row) into well-formed sink calls.
// RTF ends paragraphs and cells explicitly but nests tables only by a paragraph's
// depth, so the flow opens and closes tables, rows and cells as the depth changes,
// and starts a new paragraph only when something follows the end of the last one.

#include "richtext/rtfsink.h"

#include <vector>

namespace rtf {

class Flow {
public:
    static constexpr int MaxCellsPerRow = 64;   // more cells join the last one

    explicit Flow(RtfSink *sink = nullptr) : m_sink(sink) {}

    RtfSink *sink() const { return m_sink; }

    // Call before giving the sink text or an image at the paragraph's table depth.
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
        bool rowOpen = false;
        bool cellOpen = false;
        int cells = 0;
    };

    void setDepth(int depth, const RtfParaFormat &format);
    void openTable(const RtfParaFormat &format);
    void closeTable(const RtfParaFormat &format);
    void openCell();
    void closeCell(const RtfParaFormat &format);
    void breakIfPending();

    RtfSink *m_sink;
    std::vector<Level> m_tables;      // open tables, outermost first
    bool m_hasContent = false;        // the current paragraph has text or an image
    bool m_breakPending = false;      // a paragraph ended; the next one starts on demand
    bool m_emptyParagraph = true;
};

} // namespace rtf
