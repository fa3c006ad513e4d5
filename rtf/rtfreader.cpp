#include "rtf/rtfreader.h"

#include "rtf/codepage.h"
#include "rtf/fieldinstruction.h"
#include "rtf/notenumber.h"
#include "rtf/recordingsink.h"
#include "rtf/rtfflow.h"
#include "rtf/rtfkeywords.h"
#include "rtf/rtftokenizer.h"
#include "rtf/textrun.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rtf {

using rtf::Keyword;

bool looksLikeRtf(std::string_view data)
{
    const auto first = data.find_first_not_of(" \t\r\n\f\v");
    return first != std::string_view::npos && data.substr(first, 5) == "{\\rtf";
}

namespace {

// Groups nested deeper than this are read as skipped; no real document comes close.
constexpr int MaxGroupDepth = 512;
// Tables nested deeper than this are read into the cell at this depth, each deeper
// cell a paragraph of its own. Documents nest two or three tables; laying a nested
// table out costs Qt a multiple of its content for every level it is nested in.
constexpr int MaxTableDepth = 4;
// An annotation's mark shows this much of its author's initials.
constexpr int MaxInitials = 8;
// Longer font names (Windows allows 31 characters) are cut, and a longer link target
// is no link: every run carries its font's name and its link, and Qt hashes and
// compares them whenever a run brings a new format.
constexpr int MaxFontName = 256;
constexpr int MaxLink = 4096;
// A paragraph keeps at most this many tab stops, as many as word processors offer.
constexpr int MaxTabStops = 64;
// A row defines at most this many cells (Word allows 63).
constexpr int MaxRowCells = 64;

enum class Dest : std::uint8_t {
    Text,               // shown: the body, a note, a field result, a list label
    Skip,
    Alternative,        // \upr or \object: skipped up to the \ud or \result inside
    FontTable,
    ColorTable,
    FieldInstruction,
    Picture,
    AnnotationId,
};

struct CharState {
    enum class RunType : std::uint8_t { Default, Low, High, DoubleByte };

    int font = -1;              // \f; -1: the document's default font
    int assocFont = -1;         // \af in a right-to-left run; -1: none given
    int halfPoints = 24;
    int assocHalfPoints = -1;
    std::int8_t assocBold = -1;     // -1: as \b
    std::int8_t assocItalic = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool deleted = false;
    bool rightToLeft = false;   // \rtlch came after \ltrch
    RunType runType = RunType::Default;
    RtfCharFormat::Script script = RtfCharFormat::Script::Normal;
    int color = 0;              // colour table indexes; 0 is the automatic colour
    int background = 0;
    int highlight = 0;
};

struct ParaState {
    RtfParaFormat format;
    bool inTable = false;
    int tableLevel = -1;        // \itap; -1: none given
    // \lin and \rin name the indents at the paragraph's leading and trailing edge; given,
    // they decide over \li and \ri, which name the left and right ones.
    int leadingIndent = 0, trailingIndent = 0;
    bool leadingGiven = false, trailingGiven = false;

    // The table depth as the document gives it, and as it is read.
    int givenDepth() const { return tableLevel >= 0 ? tableLevel : (inTable ? 1 : 0); }
    int depth() const { return std::min(givenDepth(), MaxTableDepth); }
    RtfParaFormat resolved(int minimumDepth = 0) const
    {
        RtfParaFormat f = format;
        f.tableDepth = std::max(depth(), minimumDepth);
        const bool rightToLeft = f.direction == RtfParaFormat::Direction::RightToLeft;
        if (leadingGiven)
            (rightToLeft ? f.rightIndent : f.leftIndent) = leadingIndent;
        if (trailingGiven)
            (rightToLeft ? f.leftIndent : f.rightIndent) = trailingIndent;
        return f;
    }
};

struct Group {
    Dest dest = Dest::Skip;
    Dest resume = Dest::Skip;   // where an Alternative continues
    bool inNote = false;
    bool listLabel = false;     // \listtext, \pntext
    int skipCount = 1;          // \uc
    int fieldLevel = 0;         // fields open in this group
    int link = -1;              // index into the links of field results
    CharState ch;
    ParaState para;
};

struct Font {
    int codePage = 0;           // 0: the document's code page
    QString name;
};

class Reader {
public:
    Reader(RtfSink &sink, const RtfReadOptions &options)
        : m_sink(sink), m_options(options), m_body(&sink), m_flow(&m_body)
    {
        m_groups.emplace_back();   // bytes before the document's own group are skipped
    }

    void read(std::string_view data)
    {
        rtf::tokenize(data, *this);
        finish(top().para);
    }

    // Tokenizer callbacks.
    void groupOpen();
    void groupClose();
    void controlWord(const rtf::WordName &name, bool hasParam, std::int32_t param);
    void controlSymbol(char symbol);
    void binary(std::string_view bytes);
    void text(std::string_view bytes);

private:
    Group &top() { return m_groups.back(); }
    bool done() const { return m_finished || m_excessDepth > 0; }
    bool skippingFallback()
    {
        if (m_fallbackLeft == 0)
            return false;
        --m_fallbackLeft;
        return true;
    }
    void cancelStar();

    // Text decoding.
    QString *textTarget();
    int currentCodePage();
    int runCodePage(const CharState &ch);
    void startRun();
    int fontCodePage(int font) const;
    void addBytes(std::string_view bytes);
    void addUnit(char16_t unit);
    void unicodeChar(int param);
    void flushBytes();
    void flushRun();

    // Destinations and groups.
    bool isDestinationKeyword(Keyword keyword) const;
    void enterDestination(Keyword keyword);
    void leaveGroup(const Group &closed);
    void setDest(Dest dest) { top().dest = dest; }
    void setAnsiCodePage(int codePage)
    {
        m_ansiCodePage = codePage;
        m_lastFontForCodePage = -2;
    }

    // Control words by destination.
    void textKeyword(Keyword keyword, bool hasParam, int param);
    void fontTableKeyword(Keyword keyword, int param);
    void colorTableKeyword(Keyword keyword, int param);
    void pictureKeyword(Keyword keyword, int param);
    void commitFont();
    void fontTableText(std::string_view bytes);
    void colorTableText(std::string_view bytes);
    void pictureData(std::string_view bytes);

    // Output.
    rtf::Flow &flow();
    RtfCharFormat charFormat(const CharState &ch, int link, bool complexScript) const;
    void emitText(const QString &run);
    void emitImage();
    RtfParaFormat paragraph(const ParaState &para, int minimumDepth = 0) const;
    void paragraphEnd();
    void cellEnd(int minimumLevel);
    void rowEnd(int minimumLevel);
    void leaveAnnotationId();

    // Notes.
    void footnoteMark();
    void resolveNote();
    void resolveOrphanMark();
    void emitBodyMark(const QString &mark, int noteIndex, const CharState &ch, const ParaState &para);
    void startNote(bool annotation);
    void endNote(const ParaState &last);
    QString footnoteMarkText(bool endnote);
    QString annotationMarkText(int number) const;
    void finish(ParaState last);   // a copy: the groups it closes may hold it

    RtfSink &m_sink;
    RtfReadOptions m_options;
    rtf::CodePageDecoder m_decoder;

    std::vector<Group> m_groups;
    int m_excessDepth = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_star = false;
    int m_fallbackLeft = 0;

    // Document properties.
    int m_ansiCodePage = 1252;
    RtfParaFormat::Direction m_rowDirection = RtfParaFormat::Direction::Auto;   // \rtlrow since \trowd
    int m_defaultTab = 720;
    // The table row being defined (\trowd ... \cellx): its cells, the one being defined,
    // and the side whose border the border words describe (-1: none of the cell's).
    struct {
        QList<RtfCellFormat> cells;
        RtfCellFormat cell;
        int gap = 0;
        int left = 0;
        int side = -1;
    } m_row;
    int m_defaultFont = -1;
    std::unordered_map<int, Font> m_fonts;
    std::vector<int> m_colors;

    // Font and colour table entries being read.
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    int m_fontCpg = 0;
    QString m_fontName;
    int m_red = -1, m_green = -1, m_blue = -1;

    // Text waiting for a format change.
    std::string m_bytes;
    int m_bytesCodePage = 0;
    QString *m_bytesTarget = nullptr;
    QString m_run;
    QString m_emitting;         // the run being given to the sink
    bool m_runUnchecked = false;    // the run may hold what cleanText() takes out
    CharState m_runState;
    int m_runLink = -1;
    bool m_runIsListLabel = false;
    int m_lastFontForCodePage = -2;
    int m_lastCodePage = 1252;

    // Fields: the open fields, and the links of field results. An instruction is read
    // up to the field's first result, which decides the link of all its results.
    struct Field {
        QString instruction;
        bool resultSeen = false;
        int link = -1;
    };
    std::vector<Field> m_fields;
    std::vector<QString> m_links;

    // Picture being read.
    struct {
        bool known = false;
        RtfImage image;
        int scaleX = 100, scaleY = 100;
        int nibble = -1;
    } m_picture;

    // Stories. The notes wait for the end of the body, recorded one after another;
    // each note's mark is written when it is replayed, since the mark's links are its
    // own.
    struct Note {
        RecordingSink::Position start, end;
        qsizetype markEnd;      // in m_noteMarks, where the previous note's mark ends
        std::uint32_t markFormat;   // in m_markFormats
    };
    rtf::Flow m_body;
    rtf::Flow m_noteFlow;
    rtf::Flow *m_flow;
    RecordingSink m_noteCalls;
    std::vector<Note> m_notes;
    QString m_noteMarks;
    RecordingSink::Position m_noteStart;
    NullSink m_discard;
    bool m_noteUnresolved = false;
    bool m_noteIsEndnote = false;
    bool m_noteIsAnnotation = false;
    bool m_noteLeading = false;     // nothing of the note's own text read yet
    // The note's mark is set as the note sets its own \chftn, else as its first text.
    // Notes mostly share one such format: each is kept once.
    std::optional<RtfCharFormat> m_noteMarkFormat;
    std::unordered_map<RtfCharFormat, std::uint32_t, RtfCharFormatIdentity, RtfCharFormatIdentity> m_markIndex;
    std::vector<RtfCharFormat> m_markFormats;

    // A \chftn in the body waits for the note after it to know its number style.
    struct {
        bool waiting = false;
        CharState ch;
        ParaState para;
    } m_mark;

    rtf::NoteNumbering m_footnoteStyle = rtf::NoteNumbering::Arabic;
    rtf::NoteNumbering m_endnoteStyle = rtf::NoteNumbering::RomanLower;
    int m_footnoteNext = 1;
    int m_endnoteNext = 1;
    int m_annotations = 0;
    QString m_annotationId;         // being read
    QString m_initials;             // of the last \atnid, as marks show them
};

// ---- groups ----

void Reader::cancelStar()
{
    if (m_star) {
        m_star = false;
        setDest(Dest::Skip);
    }
}

void Reader::groupOpen()
{
    if (m_finished)
        return;
    m_fallbackLeft = 0;
    if (m_excessDepth > 0 || int(m_groups.size()) > MaxGroupDepth) {
        ++m_excessDepth;
        return;
    }
    cancelStar();
    if (m_noteUnresolved)
        resolveNote();
    flushRun();
    m_groups.push_back(m_groups.back());
    if (!m_started) {
        m_started = true;
        top().dest = Dest::Text;
    }
}

void Reader::groupClose()
{
    if (m_finished)
        return;
    m_fallbackLeft = 0;
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return;
    }
    m_star = false;
    if (m_groups.size() <= 1)
        return;   // a stray brace before the document
    flushRun();
    const Group closed = m_groups.back();
    m_groups.pop_back();
    leaveGroup(closed);
    if (m_groups.size() == 1)
        finish(closed.para);   // the document's own group has ended
}

void Reader::leaveGroup(const Group &closed)
{
    const Group &parent = top();
    if (closed.dest == Dest::FontTable && !m_fontName.isEmpty())
        commitFont();
    if (closed.dest == Dest::Picture && parent.dest != Dest::Picture)
        emitImage();
    if (closed.dest == Dest::AnnotationId && parent.dest != Dest::AnnotationId)
        leaveAnnotationId();
    if (closed.inNote && !parent.inNote)
        endNote(closed.para);
    if (int(m_fields.size()) > parent.fieldLevel)
        m_fields.resize(parent.fieldLevel);
}

bool Reader::isDestinationKeyword(Keyword keyword) const
{
    switch (keyword) {
    case Keyword::FontTable: case Keyword::ColorTable: case Keyword::SkippedDestination:
    case Keyword::Picture: case Keyword::Object: case Keyword::ObjectResult:
    case Keyword::Field: case Keyword::FieldInstruction: case Keyword::FieldResult:
    case Keyword::Footnote: case Keyword::Annotation: case Keyword::AnnotationId:
    case Keyword::UnicodePair: case Keyword::UnicodeAlternative:
    case Keyword::NestTableProps: case Keyword::ShapePicture: case Keyword::ListLabel:
        return true;
    default:
        return false;
    }
}

void Reader::enterDestination(Keyword keyword)
{
    Group &g = top();
    switch (keyword) {
    case Keyword::FontTable:
        g.dest = Dest::FontTable;
        m_fontNumber = -1;
        m_fontName.clear();
        break;
    case Keyword::ColorTable:
        g.dest = Dest::ColorTable;
        m_colors.clear();
        m_red = m_green = m_blue = -1;
        break;
    case Keyword::SkippedDestination:
        g.dest = Dest::Skip;
        break;
    case Keyword::Picture:
        g.dest = Dest::Picture;
        m_picture = {};
        break;
    case Keyword::Object:
    case Keyword::UnicodePair:
        g.resume = g.dest;
        g.dest = Dest::Alternative;
        break;
    case Keyword::Field:
        m_fields.emplace_back();
        g.fieldLevel = int(m_fields.size());
        break;
    case Keyword::FieldInstruction:
        g.dest = g.fieldLevel > 0 ? Dest::FieldInstruction : Dest::Skip;
        break;
    case Keyword::FieldResult:
        if (g.fieldLevel > 0) {
            Field &field = m_fields[g.fieldLevel - 1];
            if (!field.resultSeen) {
                flushBytes();
                field.resultSeen = true;
                const QString url = rtf::hyperlinkTarget(field.instruction);
                field.instruction = QString();
                if (!url.isEmpty() && url.size() <= MaxLink) {
                    m_links.push_back(url);
                    field.link = int(m_links.size()) - 1;
                }
            }
            if (field.link >= 0)
                g.link = field.link;
        }
        break;
    case Keyword::Footnote:
    case Keyword::Annotation:
        if (g.inNote)
            g.dest = Dest::Skip;   // notes do not nest
        else
            startNote(keyword == Keyword::Annotation);
        break;
    case Keyword::AnnotationId:
        g.dest = Dest::AnnotationId;
        m_annotationId.clear();
        break;
    case Keyword::ListLabel:
        g.listLabel = true;
        break;
    default:   // \nesttableprops and \shppict hold text-level content
        break;
    }
}

// ---- text decoding ----

int Reader::fontCodePage(int font) const
{
    const auto it = m_fonts.find(font);
    return it != m_fonts.end() && it->second.codePage != 0 ? it->second.codePage : m_ansiCodePage;
}

// A right-to-left run is decoded by its associated font, any other run by its font.
int Reader::currentCodePage()
{
    const Group &g = top();
    if (g.dest == Dest::FontTable) {
        const int cp = rtf::codePageForCharset(m_fontCharset);
        return cp ? cp : (m_fontCpg ? m_fontCpg : m_ansiCodePage);
    }
    return runCodePage(g.ch);
}

int Reader::runCodePage(const CharState &ch)
{
    int font = ch.rightToLeft && ch.assocFont >= 0 ? ch.assocFont : ch.font;
    if (font < 0)
        font = m_defaultFont;
    if (font != m_lastFontForCodePage) {
        m_lastFontForCodePage = font;
        m_lastCodePage = fontCodePage(font);
    }
    return m_lastCodePage;
}

QString *Reader::textTarget()
{
    const Group &g = top();
    switch (g.dest) {
    case Dest::Text:
        return g.ch.hidden || g.ch.deleted ? nullptr : &m_run;
    case Dest::FontTable:
        return &m_fontName;
    case Dest::FieldInstruction: {
        Field &field = m_fields[g.fieldLevel - 1];
        return field.resultSeen ? nullptr : &field.instruction;
    }
    case Dest::AnnotationId:
        return &m_annotationId;
    default:
        return nullptr;
    }
}

void Reader::addBytes(std::string_view bytes)
{
    QString *target = textTarget();
    if (!target || bytes.empty())
        return;
    if (target == &m_run && m_run.isEmpty() && m_bytes.empty())
        startRun();
    const int cp = currentCodePage();
    if (!m_bytes.empty() && (cp != m_bytesCodePage || target != m_bytesTarget))
        flushBytes();
    m_bytesCodePage = cp;
    m_bytesTarget = target;
    m_bytes.append(bytes);
}

void Reader::addUnit(char16_t unit)
{
    QString *target = textTarget();
    if (!target)
        return;
    flushBytes();
    if (target == &m_run && m_run.isEmpty())
        startRun();
    if (target == &m_run && !rtf::isPlainText(unit))
        m_runUnchecked = true;
    target->append(QChar(unit));
}

void Reader::startRun()
{
    m_runState = top().ch;
    m_runLink = top().link;
    m_runIsListLabel = top().listLabel;
}

// \uN: a UTF-16 unit (negative N counts from 65536), then the group's \uc fallback
// characters are skipped.
void Reader::unicodeChar(int param)
{
    if (param >= -32768 && param <= 65535)
        addUnit(static_cast<char16_t>(param < 0 ? param + 65536 : param));
    m_fallbackLeft = top().skipCount;
}

void Reader::flushBytes()
{
    if (m_bytes.empty())
        return;
    const bool plain = m_decoder.decode(m_bytes, m_bytesCodePage, *m_bytesTarget);
    if (m_bytesTarget == &m_run && !plain)
        m_runUnchecked = true;
    m_bytes.clear();
}

void Reader::flushRun()
{
    flushBytes();
    if (m_run.isEmpty())
        return;
    // The run goes out from a buffer of its own; both buffers keep their room for the
    // runs that follow (unless a sink keeps the text it was given).
    m_run.swap(m_emitting);
    QString &run = m_emitting;
    const struct Emptied {
        QString &run;
        ~Emptied() { run.resize(0); }
    } emptied{run};
    if (m_runUnchecked && rtf::firstToTakeOut(run) != run.size())
        run = rtf::cleanText(run);
    m_runUnchecked = false;
    if (m_runIsListLabel && runCodePage(m_runState) == rtf::SymbolCodePage)
        rtf::showSymbolsAsBullets(run);   // a symbol font's glyphs cannot be shown
    if (m_flow != &m_body && m_noteLeading) {
        qsizetype lead = 0;
        while (lead < run.size() && run[lead] == u' ')
            ++lead;
        run.remove(0, lead);
        if (run.isEmpty())
            return;
        m_noteLeading = false;
        if (!m_noteMarkFormat)
            m_noteMarkFormat = charFormat(m_runState, -1, m_runState.rightToLeft || rtf::hasRightToLeftLetters(run));
    }
    if (!run.isEmpty())
        emitText(run);
}

// ---- tokens ----

void Reader::text(std::string_view bytes)
{
    if (done())
        return;
    while (m_fallbackLeft > 0 && !bytes.empty()) {
        bytes.remove_prefix(1);
        --m_fallbackLeft;
    }
    if (bytes.empty())
        return;
    cancelStar();
    if (m_noteUnresolved)
        resolveNote();
    switch (top().dest) {
    case Dest::FontTable:
        fontTableText(bytes);
        break;
    case Dest::ColorTable:
        colorTableText(bytes);
        break;
    case Dest::Picture:
        pictureData(bytes);
        break;
    default:
        addBytes(bytes);
        break;
    }
}

void Reader::binary(std::string_view bytes)
{
    if (done() || skippingFallback())
        return;
    cancelStar();
    if (top().dest == Dest::Picture && m_picture.known)
        m_picture.image.data.append(bytes.data(), qsizetype(bytes.size()));
}

void Reader::controlSymbol(char symbol)
{
    if (done() || skippingFallback())
        return;
    if (symbol == '*') {
        m_star = true;
        return;
    }
    cancelStar();
    if (m_noteUnresolved)
        resolveNote();
    switch (symbol) {
    case '\\': case '{': case '}':
        if (top().dest == Dest::FontTable || top().dest == Dest::Picture)
            return;
        text(std::string_view(&symbol, 1));
        return;
    case '~': addUnit(0x00A0); return;
    case '_': addUnit(0x2011); return;
    case '\t': addUnit(u'\t'); return;
    case '\n':
        if (top().dest == Dest::Text) {
            flushRun();
            paragraphEnd();
        }
        return;
    default:   // \- (optional hyphen), \| and \: carry no text
        return;
    }
}

void Reader::controlWord(const rtf::WordName &name, bool hasParam, std::int32_t param)
{
    if (done() || skippingFallback())
        return;
    const Keyword keyword = rtf::lookupKeyword(name);
    if (m_noteUnresolved) {
        if (keyword == Keyword::EndnoteFlag) {
            m_noteIsEndnote = true;
            return;
        }
        resolveNote();
    }
    const bool star = m_star;
    m_star = false;
    if (isDestinationKeyword(keyword)) {
        flushRun();
        const Dest dest = top().dest;
        if (dest == Dest::Text)
            enterDestination(keyword);
        else if (dest == Dest::Alternative
                 && (keyword == Keyword::UnicodeAlternative || keyword == Keyword::ObjectResult))
            setDest(top().resume);
        else if (star)
            setDest(Dest::Skip);
        return;
    }
    if (star) {
        setDest(Dest::Skip);   // an optional destination we do not know
        return;
    }
    switch (top().dest) {
    case Dest::Text:
        textKeyword(keyword, hasParam, param);
        break;
    case Dest::FontTable:
        fontTableKeyword(keyword, param);
        break;
    case Dest::ColorTable:
        colorTableKeyword(keyword, param);
        break;
    case Dest::Picture:
        pictureKeyword(keyword, param);
        break;
    case Dest::FieldInstruction:
    case Dest::AnnotationId:
        if (keyword == Keyword::UnicodeChar || keyword == Keyword::UnicodeSkip)
            textKeyword(keyword, hasParam, param);
        break;
    default:
        break;
    }
}

void Reader::textKeyword(Keyword keyword, bool hasParam, int param)
{
    Group &g = top();
    CharState &ch = g.ch;
    RtfParaFormat &pf = g.para.format;
    const bool on = !hasParam || param != 0;

    // Words that add text to the current run.
    switch (keyword) {
    case Keyword::Unknown: return;
    case Keyword::UnicodeChar: unicodeChar(param); return;
    case Keyword::UnicodeSkip: g.skipCount = std::clamp(param, 0, 1 << 16); return;
    case Keyword::Tab: addUnit(u'\t'); return;
    case Keyword::Line: case Keyword::Page: addUnit(0x2028); return;
    case Keyword::EmDash: addUnit(0x2014); return;
    case Keyword::EnDash: addUnit(0x2013); return;
    case Keyword::EmSpace: addUnit(0x2003); return;
    case Keyword::EnSpace: addUnit(0x2002); return;
    case Keyword::QuarterEmSpace: addUnit(0x2005); return;
    case Keyword::Bullet: addUnit(0x2022); return;
    case Keyword::LeftQuote: addUnit(0x2018); return;
    case Keyword::RightQuote: addUnit(0x2019); return;
    case Keyword::LeftDoubleQuote: addUnit(0x201C); return;
    case Keyword::RightDoubleQuote: addUnit(0x201D); return;
    case Keyword::ZeroWidthJoiner: addUnit(0x200D); return;
    case Keyword::ZeroWidthNonJoiner: addUnit(0x200C); return;
    case Keyword::LtrMark: addUnit(0x200E); return;
    case Keyword::RtlMark: addUnit(0x200F); return;
    default: break;
    }

    flushRun();
    switch (keyword) {
    // document
    case Keyword::Ansi: setAnsiCodePage(1252); break;
    case Keyword::Mac: setAnsiCodePage(10000); break;
    case Keyword::Pc: setAnsiCodePage(437); break;
    case Keyword::Pca: setAnsiCodePage(850); break;
    case Keyword::AnsiCodePage:
        if (param > 0)
            setAnsiCodePage(param);
        break;
    case Keyword::DefaultFont: m_defaultFont = param; break;
    case Keyword::FootnoteStart: m_footnoteNext = std::max(param, 0); break;
    case Keyword::EndnoteStart: m_endnoteNext = std::max(param, 0); break;
    case Keyword::FootnoteArabic: m_footnoteStyle = rtf::NoteNumbering::Arabic; break;
    case Keyword::FootnoteAlphaLower: m_footnoteStyle = rtf::NoteNumbering::AlphaLower; break;
    case Keyword::FootnoteAlphaUpper: m_footnoteStyle = rtf::NoteNumbering::AlphaUpper; break;
    case Keyword::FootnoteRomanLower: m_footnoteStyle = rtf::NoteNumbering::RomanLower; break;
    case Keyword::FootnoteRomanUpper: m_footnoteStyle = rtf::NoteNumbering::RomanUpper; break;
    case Keyword::FootnoteChicago: m_footnoteStyle = rtf::NoteNumbering::Chicago; break;
    case Keyword::EndnoteArabic: m_endnoteStyle = rtf::NoteNumbering::Arabic; break;
    case Keyword::EndnoteAlphaLower: m_endnoteStyle = rtf::NoteNumbering::AlphaLower; break;
    case Keyword::EndnoteAlphaUpper: m_endnoteStyle = rtf::NoteNumbering::AlphaUpper; break;
    case Keyword::EndnoteRomanLower: m_endnoteStyle = rtf::NoteNumbering::RomanLower; break;
    case Keyword::EndnoteRomanUpper: m_endnoteStyle = rtf::NoteNumbering::RomanUpper; break;
    case Keyword::EndnoteChicago: m_endnoteStyle = rtf::NoteNumbering::Chicago; break;

    // character format
    case Keyword::Plain: ch = CharState{}; break;
    case Keyword::Font: ch.font = param; break;
    case Keyword::AssocFont:
        if (ch.runType == CharState::RunType::Default)
            ch.assocFont = param;   // after \loch, \hich or \dbch it names a composite font's part
        break;
    case Keyword::FontSize: ch.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24; break;
    case Keyword::AssocFontSize: ch.assocHalfPoints = hasParam && param > 0 ? std::min(param, 3276) : -1; break;
    case Keyword::Bold: ch.bold = on; break;
    case Keyword::AssocBold: ch.assocBold = on; break;
    case Keyword::Italic: ch.italic = on; break;
    case Keyword::AssocItalic: ch.assocItalic = on; break;
    case Keyword::Underline: ch.underline = on; break;
    case Keyword::NoUnderline: ch.underline = false; break;
    case Keyword::Strike: ch.strike = on; break;
    case Keyword::Color: ch.color = std::max(param, 0); break;
    case Keyword::Background: ch.background = std::max(param, 0); break;
    case Keyword::Highlight: ch.highlight = std::max(param, 0); break;
    case Keyword::Super: ch.script = on ? RtfCharFormat::Script::Super : RtfCharFormat::Script::Normal; break;
    case Keyword::Sub: ch.script = on ? RtfCharFormat::Script::Sub : RtfCharFormat::Script::Normal; break;
    case Keyword::NoSuperSub: ch.script = RtfCharFormat::Script::Normal; break;
    case Keyword::Hidden: ch.hidden = on; break;
    case Keyword::Deleted: ch.deleted = on; break;
    case Keyword::RtlChar: ch.rightToLeft = true; ch.runType = CharState::RunType::Default; break;
    case Keyword::LtrChar: ch.rightToLeft = false; ch.runType = CharState::RunType::Default; break;
    case Keyword::LowAnsiChars: ch.runType = CharState::RunType::Low; break;
    case Keyword::HighAnsiChars: ch.runType = CharState::RunType::High; break;
    case Keyword::DoubleByteChars: ch.runType = CharState::RunType::DoubleByte; break;

    // paragraph format
    case Keyword::ParagraphDefault: g.para = ParaState{}; break;
    case Keyword::RtlPar: pf.direction = RtfParaFormat::Direction::RightToLeft; break;
    case Keyword::LtrPar: pf.direction = RtfParaFormat::Direction::LeftToRight; break;
    case Keyword::AlignLeft: pf.align = RtfParaFormat::Align::Left; break;
    case Keyword::AlignRight: pf.align = RtfParaFormat::Align::Right; break;
    case Keyword::AlignCenter: pf.align = RtfParaFormat::Align::Center; break;
    case Keyword::AlignJustify: pf.align = RtfParaFormat::Align::Justify; break;
    case Keyword::LeftIndent: pf.leftIndent = std::clamp(param, -31680, 31680); break;
    case Keyword::RightIndent: pf.rightIndent = std::clamp(param, -31680, 31680); break;
    case Keyword::FirstIndent: pf.firstLineIndent = std::clamp(param, -31680, 31680); break;
    case Keyword::SpaceBefore: pf.spaceBefore = std::clamp(param, 0, 31680); break;
    case Keyword::SpaceAfter: pf.spaceAfter = std::clamp(param, 0, 31680); break;
    case Keyword::LineSpacing: pf.lineSpacing = std::clamp(param, -31680, 31680); break;
    case Keyword::LineMultiple: pf.lineMultiple = on; break;
    case Keyword::OutlineLevel: pf.outlineLevel = param >= 0 && param < 9 ? param : -1; break;
    case Keyword::InTable: g.para.inTable = true; break;
    case Keyword::RowDefaults:
        m_rowDirection = RtfParaFormat::Direction::Auto;
        m_row = {};
        break;
    case Keyword::CellEdge:
        if (m_row.cells.size() < MaxRowCells) {
            m_row.cell.edge = std::clamp(param, -31680, 31680);
            m_row.cells.append(m_row.cell);
        }
        m_row.cell = {};
        m_row.side = -1;
        break;
    case Keyword::RowGap: m_row.gap = std::clamp(param, 0, 31680); break;
    case Keyword::RowLeft: m_row.left = std::clamp(param, -31680, 31680); break;
    case Keyword::CellBorderTop: m_row.side = 0; break;
    case Keyword::CellBorderLeft: m_row.side = 1; break;
    case Keyword::CellBorderBottom: m_row.side = 2; break;
    case Keyword::CellBorderRight: m_row.side = 3; break;
    case Keyword::OtherBorder: m_row.side = -1; break;
    case Keyword::BorderLine:
        if (m_row.side >= 0 && m_row.cell.border[m_row.side] < 0)
            m_row.cell.border[m_row.side] = 15;   // a hair line until its width is given
        break;
    case Keyword::BorderWidth:
        if (m_row.side >= 0)
            m_row.cell.border[m_row.side] = std::clamp(param, 1, 1440);
        break;
    case Keyword::BorderNone:
        if (m_row.side >= 0)
            m_row.cell.border[m_row.side] = -1;
        break;
    // Word writes a cell's top padding as \clpadl and its left one as \clpadt.
    case Keyword::CellPaddingLeft: m_row.cell.padding[0] = std::clamp(param, 0, 31680); break;
    case Keyword::CellPaddingTop: m_row.cell.padding[1] = std::clamp(param, 0, 31680); break;
    case Keyword::CellPaddingBottom: m_row.cell.padding[2] = std::clamp(param, 0, 31680); break;
    case Keyword::CellPaddingRight: m_row.cell.padding[3] = std::clamp(param, 0, 31680); break;
    case Keyword::CellMergeFirst: m_row.cell.merge = RtfCellFormat::Merge::First; break;
    case Keyword::CellMergeNext: m_row.cell.merge = RtfCellFormat::Merge::Continued; break;
    case Keyword::RtlRow: m_rowDirection = RtfParaFormat::Direction::RightToLeft; break;
    case Keyword::LtrRow: m_rowDirection = RtfParaFormat::Direction::LeftToRight; break;
    case Keyword::TableLevel: g.para.tableLevel = std::max(param, 0); break;
    case Keyword::LeadingIndent:
        g.para.leadingIndent = std::clamp(param, -31680, 31680);
        g.para.leadingGiven = true;
        break;
    case Keyword::TrailingIndent:
        g.para.trailingIndent = std::clamp(param, -31680, 31680);
        g.para.trailingGiven = true;
        break;
    case Keyword::Style: pf.style = std::max(param, 0); break;
    case Keyword::ContextualSpace: pf.contextualSpace = on; break;
    case Keyword::TabStop:
        if (param > 0 && pf.tabStops.size() < MaxTabStops)
            pf.tabStops.append(std::min(param, 31680));
        break;
    case Keyword::DefaultTab:
        if (param > 0)
            m_defaultTab = std::min(param, 31680);
        break;

    // structure
    case Keyword::Par: case Keyword::Sect: paragraphEnd(); break;
    case Keyword::Cell: cellEnd(1); break;
    case Keyword::NestCell: cellEnd(2); break;
    case Keyword::Row: rowEnd(1); break;
    case Keyword::NestRow: rowEnd(2); break;

    // notes
    case Keyword::FootnoteMark: footnoteMark(); break;
    case Keyword::AnnotationMark:
        if (!g.inNote && m_options.notes) {
            flow();   // a footnote mark waiting before this one goes first
            emitBodyMark(annotationMarkText(m_annotations + 1), int(m_notes.size()), g.ch, g.para);
        }
        break;
    default:
        break;
    }
}

// ---- font, colour and picture destinations ----

void Reader::commitFont()
{
    flushBytes();
    if (m_fontNumber >= 0) {
        const int cp = rtf::codePageForCharset(m_fontCharset);
        m_fonts[m_fontNumber] = Font{cp ? cp : m_fontCpg, rtf::cleanText(m_fontName).trimmed().left(MaxFontName)};
        m_lastFontForCodePage = -2;
    }
    m_fontName.clear();
}

void Reader::fontTableKeyword(Keyword keyword, int param)
{
    switch (keyword) {
    case Keyword::Font:
        if (!m_fontName.isEmpty())
            commitFont();
        m_fontNumber = param;
        m_fontCharset = -1;
        m_fontCpg = 0;
        break;
    case Keyword::FontCharset: flushBytes(); m_fontCharset = param; break;
    case Keyword::FontCodePage: flushBytes(); m_fontCpg = std::max(param, 0); break;
    case Keyword::UnicodeChar: unicodeChar(param); break;
    default:
        break;
    }
}

void Reader::fontTableText(std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto semicolon = bytes.find(';');
        addBytes(bytes.substr(0, semicolon));
        if (semicolon == std::string_view::npos)
            break;
        commitFont();
        bytes.remove_prefix(semicolon + 1);
    }
}

void Reader::colorTableKeyword(Keyword keyword, int param)
{
    const int value = std::clamp(param, 0, 255);
    switch (keyword) {
    case Keyword::Red: m_red = value; break;
    case Keyword::Green: m_green = value; break;
    case Keyword::Blue: m_blue = value; break;
    default: break;
    }
}

void Reader::colorTableText(std::string_view bytes)
{
    for (char c : bytes) {
        if (c != ';')
            continue;
        const bool given = m_red >= 0 || m_green >= 0 || m_blue >= 0;
        m_colors.push_back(given ? (std::max(m_red, 0) << 16 | std::max(m_green, 0) << 8 | std::max(m_blue, 0)) : -1);
        m_red = m_green = m_blue = -1;
    }
}

void Reader::pictureKeyword(Keyword keyword, int param)
{
    switch (keyword) {
    case Keyword::PngBlip: m_picture.known = true; m_picture.image.kind = RtfImage::Kind::Png; break;
    case Keyword::JpegBlip: m_picture.known = true; m_picture.image.kind = RtfImage::Kind::Jpeg; break;
    case Keyword::PictureGoalWidth: m_picture.image.widthTwips = std::clamp(param, 0, 31680); break;
    case Keyword::PictureGoalHeight: m_picture.image.heightTwips = std::clamp(param, 0, 31680); break;
    case Keyword::PictureScaleX: m_picture.scaleX = std::clamp(param, 1, 1000); break;
    case Keyword::PictureScaleY: m_picture.scaleY = std::clamp(param, 1, 1000); break;
    default: break;
    }
}

void Reader::pictureData(std::string_view bytes)
{
    if (!m_picture.known)
        return;
    for (char c : bytes) {
        const int v = rtf::detail::hexValue(static_cast<unsigned char>(c));
        if (v < 0)
            continue;
        if (m_picture.nibble < 0) {
            m_picture.nibble = v;
        } else {
            m_picture.image.data.append(char(m_picture.nibble << 4 | v));
            m_picture.nibble = -1;
        }
    }
}

// ---- output ----

rtf::Flow &Reader::flow()
{
    if (m_flow == &m_body && m_mark.waiting)
        resolveOrphanMark();
    return *m_flow;
}

RtfCharFormat Reader::charFormat(const CharState &ch, int link, bool complexScript) const
{
    RtfCharFormat f;
    int font = complexScript && ch.assocFont >= 0 ? ch.assocFont : ch.font;
    if (font < 0)
        font = m_defaultFont;
    if (const auto it = m_fonts.find(font); it != m_fonts.end())
        f.family = it->second.name;
    f.halfPoints = complexScript && ch.assocHalfPoints > 0 ? ch.assocHalfPoints : ch.halfPoints;
    f.bold = complexScript && ch.assocBold >= 0 ? ch.assocBold != 0 : ch.bold;
    f.italic = complexScript && ch.assocItalic >= 0 ? ch.assocItalic != 0 : ch.italic;
    f.underline = ch.underline;
    f.strike = ch.strike;
    f.rightToLeft = ch.rightToLeft;
    f.script = ch.script;
    const auto color = [this](int index) {
        return index > 0 && index < int(m_colors.size()) ? m_colors[index] : -1;
    };
    f.color = color(ch.color);
    f.background = color(ch.highlight > 0 ? ch.highlight : ch.background);
    if (link >= 0)
        f.link = m_links[link];
    return f;
}

void Reader::emitText(const QString &run)
{
    rtf::Flow &out = flow();
    out.content(paragraph(top().para));
    out.sink()->text(run, charFormat(m_runState, m_runLink, m_runState.rightToLeft || rtf::hasRightToLeftLetters(run)));
}

void Reader::emitImage()
{
    const Group &g = top();
    if (!m_picture.known || m_picture.image.data.isEmpty() || g.dest != Dest::Text || g.ch.hidden || g.ch.deleted)
        return;
    RtfImage &image = m_picture.image;
    image.widthTwips = int(qint64(image.widthTwips) * m_picture.scaleX / 100);
    image.heightTwips = int(qint64(image.heightTwips) * m_picture.scaleY / 100);
    rtf::Flow &out = flow();
    out.content(paragraph(g.para));
    m_noteLeading = false;
    out.sink()->image(image, charFormat(g.ch, g.link, false));
    m_picture = {};
}

RtfParaFormat Reader::paragraph(const ParaState &para, int minimumDepth) const
{
    RtfParaFormat f = para.resolved(minimumDepth);
    f.rowDirection = m_rowDirection;
    f.defaultTab = m_defaultTab;
    if (f.tableDepth == 1) {   // a nested table defines its rows after their cells
        f.rowCells = m_row.cells;
        f.rowGap = m_row.gap;
        f.rowLeft = m_row.left;
    }
    return f;
}

void Reader::paragraphEnd()
{
    flow().endParagraph(paragraph(top().para));
}

// A cell deeper than tables nest ends a paragraph of the cell it is read into; a row
// there ends nothing more.
void Reader::cellEnd(int minimumLevel)
{
    const RtfParaFormat pf = paragraph(top().para, minimumLevel);
    if (std::max(top().para.givenDepth(), minimumLevel) > MaxTableDepth)
        flow().endParagraph(pf);
    else
        flow().endCell(pf.tableDepth, pf);
}

void Reader::rowEnd(int minimumLevel)
{
    const RtfParaFormat pf = paragraph(top().para, minimumLevel);
    if (std::max(top().para.givenDepth(), minimumLevel) <= MaxTableDepth)
        flow().endRow(pf.tableDepth, pf);
}

// ---- notes ----

// Numbering starts where \ftnstart says and stops at the largest number.
QString Reader::footnoteMarkText(bool endnote)
{
    int &next = endnote ? m_endnoteNext : m_footnoteNext;
    const int number = next;
    if (next < INT_MAX)
        ++next;
    return rtf::noteNumber(number, endnote ? m_endnoteStyle : m_footnoteStyle);
}

QString Reader::annotationMarkText(int number) const
{
    return QStringLiteral("[%1%2]").arg(m_initials).arg(number);
}

// The initials are made once, however many marks show them.
void Reader::leaveAnnotationId()
{
    m_initials = rtf::cleanText(m_annotationId).trimmed().left(MaxInitials);
    m_annotationId = QString();
}

// A \chftn in the body. Inside a note it is the note's own mark, which the note
// already begins with.
void Reader::footnoteMark()
{
    if (top().inNote) {
        if (!m_noteMarkFormat)
            m_noteMarkFormat = charFormat(top().ch, -1, top().ch.rightToLeft);
        return;
    }
    if (m_mark.waiting)
        resolveOrphanMark();
    m_mark.waiting = true;
    m_mark.ch = top().ch;
    m_mark.para = top().para;
}

void Reader::emitBodyMark(const QString &mark, int noteIndex, const CharState &ch, const ParaState &para)
{
    RtfCharFormat format = charFormat(ch, -1, false);
    if (m_options.notes) {
        format.link = QStringLiteral("#note-%1").arg(noteIndex + 1);
        format.anchor = QStringLiteral("ref-%1").arg(noteIndex + 1);
    }
    m_body.content(paragraph(para));
    m_body.sink()->text(mark, format);
}

// A footnote mark with no note after it is numbered as a footnote.
void Reader::resolveOrphanMark()
{
    m_mark.waiting = false;
    emitBodyMark(footnoteMarkText(false), int(m_notes.size()), m_mark.ch, m_mark.para);
}

void Reader::startNote(bool annotation)
{
    Group &g = top();
    g.inNote = true;
    g.para = ParaState{};
    m_noteIsAnnotation = annotation;
    m_noteIsEndnote = false;
    m_noteLeading = true;
    m_noteMarkFormat.reset();
    m_noteFlow = rtf::Flow(m_options.notes ? static_cast<RtfSink *>(&m_noteCalls) : &m_discard);
    m_flow = &m_noteFlow;
    if (annotation)
        resolveNote();
    else
        m_noteUnresolved = true;   // \ftnalt may still make it an endnote
}

// Writes the note's mark at its start, and the body's waiting mark, once the kind of
// note is known.
void Reader::resolveNote()
{
    m_noteUnresolved = false;
    QString mark;
    if (m_noteIsAnnotation) {
        mark = annotationMarkText(++m_annotations);
    } else {
        mark = footnoteMarkText(m_noteIsEndnote);
        if (m_mark.waiting) {
            m_mark.waiting = false;
            emitBodyMark(mark, int(m_notes.size()), m_mark.ch, m_mark.para);
        }
    }
    if (!m_options.notes)
        return;
    m_noteFlow.content(RtfParaFormat{});   // the note starts with its mark
    m_noteStart = m_noteCalls.position();
    m_noteMarks += mark;
}

void Reader::endNote(const ParaState &last)
{
    if (m_noteUnresolved)
        resolveNote();
    m_noteFlow.finish(last.resolved());
    if (m_options.notes) {
        const RtfCharFormat mark = m_noteMarkFormat.value_or(RtfCharFormat{});
        const auto [at, added] = m_markIndex.try_emplace(mark, std::uint32_t(m_markFormats.size()));
        if (added)
            m_markFormats.push_back(mark);
        m_notes.push_back({m_noteStart, m_noteCalls.position(), m_noteMarks.size(), at->second});
    }
    m_flow = &m_body;
    m_noteLeading = false;
}

// Ends the body (closing whatever the document left open) and writes the notes
// after it, under a separator.
void Reader::finish(ParaState last)
{
    if (m_finished)
        return;
    flushRun();
    while (m_groups.size() > 1) {   // an unclosed document
        const Group closed = m_groups.back();
        m_groups.pop_back();
        leaveGroup(closed);
    }
    if (m_mark.waiting)
        resolveOrphanMark();
    m_finished = true;
    m_body.finish(last.resolved());
    if (m_notes.empty())
        return;
    if (!m_body.atEmptyParagraph())
        m_sink.paragraphBreak();
    m_sink.noteSeparator();
    qsizetype markStart = 0;
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const Note &note = m_notes[i];
        m_sink.paragraphBreak();
        // The mark at the size of the note's text, so that its line is as tall as the note's.
        RtfCharFormat format = m_markFormats[note.markFormat];
        format.anchor = QStringLiteral("note-%1").arg(i + 1);
        format.link = QStringLiteral("#ref-%1").arg(i + 1);
        m_sink.text(m_noteMarks.sliced(markStart, note.markEnd - markStart), format);
        RtfCharFormat space = m_markFormats[note.markFormat];
        space.script = RtfCharFormat::Script::Normal;
        m_sink.text(QStringLiteral(" "), space);
        m_noteCalls.replay(m_sink, note.start, note.end);
        markStart = note.markEnd;
    }
}

} // namespace

void readRtf(std::string_view data, RtfSink &sink, const RtfReadOptions &options)
{
    Reader reader(sink, options);
    reader.read(data);
}

} // namespace rtf
