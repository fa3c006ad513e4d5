/*
 * Stores sink calls as compact records and plays them back in the same order. Text goes to one
 * shared string, pictures to a list, and formats to hash maps that give each distinct one an
 * index, which the records hold. Replay walks the records and cuts the text from the shared string
 * piece by piece, so records and text must stay in step. After clear() the indexes start again
 * from zero and earlier positions no longer hold.
 */
#include "rtf/recordingsink.h"

#include <QHash>

#include <algorithm>

namespace rtf {

namespace {

// Comparing addresses works because the copy of a format kept as a map key shares the string's
// buffer, so the address cannot pass to another text while the recording holds it.
bool sameString(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

std::size_t stringIdentity(const QString &s)
{
    return qHashMulti(0, quintptr(s.constData()), s.size());
}

} // namespace

std::size_t RtfCharFormatIdentity::operator()(const RtfCharFormat &f) const noexcept
{
    const std::size_t flags = std::size_t(f.bold) | std::size_t(f.italic) << 1 | std::size_t(f.underline) << 2
        | std::size_t(f.strike) << 3 | std::size_t(f.rightToLeft) << 4 | std::size_t(f.script) << 5;
    return qHashMulti(0, stringIdentity(f.family), f.halfPoints, flags, f.color, f.background,
                      stringIdentity(f.link), stringIdentity(f.anchor));
}

bool RtfCharFormatIdentity::operator()(const RtfCharFormat &a, const RtfCharFormat &b) const noexcept
{
    return a.halfPoints == b.halfPoints && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
        && a.strike == b.strike && a.rightToLeft == b.rightToLeft && a.script == b.script && a.color == b.color
        && a.background == b.background && sameString(a.family, b.family) && sameString(a.link, b.link)
        && sameString(a.anchor, b.anchor);
}

std::size_t RtfParaFormatHash::operator()(const RtfParaFormat &f) const noexcept
{
    const std::size_t kinds = std::size_t(f.direction) | std::size_t(f.align) << 2
        | std::size_t(f.rowDirection) << 5 | std::size_t(f.lineMultiple) << 7
        | std::size_t(f.contextualSpace) << 8;
    // Of the tab stops and row cells only the number is hashed. Formats that differ only in what
    // these lists hold get the same hash and are told apart by the map's equality test.
    return qHashMulti(0, kinds, f.leftIndent, f.rightIndent, f.firstLineIndent, f.spaceBefore,
                      f.spaceAfter, f.lineSpacing, f.outlineLevel, f.tableDepth, f.style,
                      f.tabStops.size(), f.defaultTab, f.rowCells.size(), f.rowGap, f.rowLeft);
}

std::uint32_t RecordingSink::charFormatIndex(const RtfCharFormat &format)
{
    if (m_lastChar != UINT32_MAX && RtfCharFormatIdentity{}(*m_charFormats[m_lastChar], format))
        return m_lastChar;
    const auto [it, added] = m_charIndex.try_emplace(format, std::uint32_t(m_charFormats.size()));
    // The map's nodes stay in place when it grows, so the pointer to the key is valid until the
    // map is emptied.
    if (added)
        m_charFormats.push_back(&it->first);
    m_lastChar = it->second;
    return m_lastChar;
}

void RecordingSink::text(const QString &run, const RtfCharFormat &format)
{
    // An empty run adds no call, though its format is still entered.
    const std::uint32_t index = charFormatIndex(format);
    // A call holds at most 2^32 - 1 units of text; a longer run goes in pieces.
    for (qsizetype at = 0; at < run.size();) {
        const qsizetype piece = std::min<qsizetype>(run.size() - at, UINT32_MAX);
        m_text.append(QStringView(run).sliced(at, piece));
        add(Op::Text, index, std::uint32_t(piece));
        at += piece;
    }
}

void RecordingSink::image(const RtfImage &image, const RtfCharFormat &format)
{
    // The picture's index is the list's size before the append, 0 for the first, so the record has
    // to be made first.
    add(Op::Image, charFormatIndex(format), std::uint32_t(m_images.size()));
    m_images.push_back(image);
}

void RecordingSink::paragraphFormat(const RtfParaFormat &format)
{
    const auto [it, added] = m_paraIndex.try_emplace(format, std::uint32_t(m_paraFormats.size()));
    if (added)
        m_paraFormats.push_back(&it->first);
    add(Op::ParagraphFormat, it->second);
}

// Emptied for the next row, keeping the room of the lists but not of the hash tables:
// clearing one costs its whole bucket array, which a large row would then make every
// later row pay.
void RecordingSink::clear()
{
    m_calls.clear();
    m_text.resize(0);
    m_images.clear();
    m_charIndex = {};
    m_charFormats.clear();
    m_paraIndex = {};
    m_paraFormats.clear();
    // An index kept from before would make the next charFormatIndex() read from the emptied list.
    m_lastChar = UINT32_MAX;
}

void RecordingSink::replay(RtfSink &sink, Position from, Position to) const
{
    qsizetype text = from.text;
    QString run;
    for (std::size_t i = from.call; i < to.call && i < m_calls.size(); ++i) {
        const Call &call = m_calls[i];
        switch (call.op) {
        case Op::Text:
            run = m_text.sliced(text, call.size);
            text += call.size;
            sink.text(run, *m_charFormats[call.format]);
            break;
        case Op::Image: sink.image(m_images[call.size], *m_charFormats[call.format]); break;
        case Op::ParagraphFormat: sink.paragraphFormat(*m_paraFormats[call.format]); break;
        case Op::ParagraphBreak: sink.paragraphBreak(); break;
        case Op::NoteSeparator: sink.noteSeparator(); break;
        case Op::BeginTable: sink.beginTable(call.format != 0); break;
        case Op::BeginRow: sink.beginRow(); break;
        case Op::BeginCell: sink.beginCell(); break;
        case Op::EndCell: sink.endCell(); break;
        case Op::EndRow: sink.endRow(); break;
        case Op::EndTable: sink.endTable(); break;
        }
    }
}

} // namespace rtf
