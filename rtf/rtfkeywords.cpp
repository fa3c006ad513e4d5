/*
 * Maps the name of an RTF control word to a Keyword. Two tables are built while compiling: a list
 * of words with their keywords, and a hash table of indexes into that list. A lookup hashes the
 * word's first letters and its length to a start slot, then steps from slot to slot until it meets
 * the word or an empty slot. Building and looking up must use the same hash and the same step, or
 * listed words would not be found. Both tables are constant, so a lookup changes no state.
 */
#include "rtf/rtfkeywords.h"

#include <array>
#include <cstdint>

namespace rtf {

namespace {

// One control word, without its backslash or number. Several names may share a keyword, as ulw and
// uldb share Underline, and the result then no longer tells which of them was read.
struct Entry {
    std::string_view name;
    Keyword keyword;
};

using K = Keyword;

// The order of the entries does not matter for distinct names, since they are found by hash, and
// to_array counts them, so a new word needs only its own entry. A name belongs here once: of two
// equal names the first gets the slot that a search reaches first, and hides the second.
constexpr auto keywordTable = [] {
    std::array table = std::to_array<Entry>({
        {"rtf", K::Rtf}, {"ansi", K::Ansi}, {"mac", K::Mac}, {"pc", K::Pc}, {"pca", K::Pca},
        {"ansicpg", K::AnsiCodePage}, {"deff", K::DefaultFont}, {"adeff", K::DefaultAssocFont},
        {"ftnstart", K::FootnoteStart}, {"aftnstart", K::EndnoteStart},
        {"ftnnar", K::FootnoteArabic}, {"ftnnalc", K::FootnoteAlphaLower},
        {"ftnnauc", K::FootnoteAlphaUpper}, {"ftnnrlc", K::FootnoteRomanLower},
        {"ftnnruc", K::FootnoteRomanUpper}, {"ftnnchi", K::FootnoteChicago},
        {"aftnnar", K::EndnoteArabic}, {"aftnnalc", K::EndnoteAlphaLower},
        {"aftnnauc", K::EndnoteAlphaUpper}, {"aftnnrlc", K::EndnoteRomanLower},
        {"aftnnruc", K::EndnoteRomanUpper}, {"aftnnchi", K::EndnoteChicago},

        {"fonttbl", K::FontTable}, {"colortbl", K::ColorTable},
        {"pict", K::Picture}, {"object", K::Object}, {"result", K::ObjectResult},
        {"field", K::Field}, {"fldinst", K::FieldInstruction}, {"fldrslt", K::FieldResult},
        {"footnote", K::Footnote}, {"annotation", K::Annotation}, {"atnid", K::AnnotationId},
        {"upr", K::UnicodePair}, {"ud", K::UnicodeAlternative},
        {"nesttableprops", K::NestTableProps}, {"shppict", K::ShapePicture},
        {"listtext", K::ListLabel}, {"pntext", K::ListLabel},

        // Destinations whose content is not part of the text.
        {"stylesheet", K::SkippedDestination}, {"info", K::SkippedDestination},
        {"header", K::SkippedDestination}, {"headerl", K::SkippedDestination},
        {"headerr", K::SkippedDestination}, {"headerf", K::SkippedDestination},
        {"footer", K::SkippedDestination}, {"footerl", K::SkippedDestination},
        {"footerr", K::SkippedDestination}, {"footerf", K::SkippedDestination},
        {"ftnsep", K::SkippedDestination}, {"ftnsepc", K::SkippedDestination},
        {"ftncn", K::SkippedDestination}, {"aftnsep", K::SkippedDestination},
        {"aftnsepc", K::SkippedDestination}, {"aftncn", K::SkippedDestination},
        {"nonshppict", K::SkippedDestination}, {"nonesttables", K::SkippedDestination},
        {"shpinst", K::SkippedDestination}, {"objdata", K::SkippedDestination},
        {"xe", K::SkippedDestination}, {"tc", K::SkippedDestination},
        {"tcn", K::SkippedDestination}, {"txe", K::SkippedDestination},
        {"bkmkstart", K::SkippedDestination}, {"bkmkend", K::SkippedDestination},
        {"pn", K::SkippedDestination}, {"pntxta", K::SkippedDestination},
        {"pntxtb", K::SkippedDestination}, {"listtable", K::SkippedDestination},
        {"listoverridetable", K::SkippedDestination}, {"revtbl", K::SkippedDestination},
        {"rsidtbl", K::SkippedDestination}, {"filetbl", K::SkippedDestination},
        {"template", K::SkippedDestination}, {"atnauthor", K::SkippedDestination},
        {"atntime", K::SkippedDestination}, {"atnref", K::SkippedDestination},
        {"atndate", K::SkippedDestination}, {"atnicn", K::SkippedDestination},
        {"atnparent", K::SkippedDestination}, {"do", K::SkippedDestination},
        {"falt", K::SkippedDestination}, {"panose", K::SkippedDestination},
        {"generator", K::SkippedDestination}, {"userprops", K::SkippedDestination},
        {"docvar", K::SkippedDestination}, {"datafield", K::SkippedDestination},
        {"formfield", K::SkippedDestination}, {"comment", K::SkippedDestination},
        {"private", K::SkippedDestination}, {"pgdsctbl", K::SkippedDestination},
        {"fchars", K::SkippedDestination}, {"lchars", K::SkippedDestination},
        {"keycode", K::SkippedDestination}, {"background", K::SkippedDestination},

        {"fcharset", K::FontCharset}, {"cpg", K::FontCodePage},
        {"red", K::Red}, {"green", K::Green}, {"blue", K::Blue},

        {"u", K::UnicodeChar}, {"uc", K::UnicodeSkip},

        {"plain", K::Plain}, {"f", K::Font}, {"af", K::AssocFont}, {"fs", K::FontSize},
        {"afs", K::AssocFontSize}, {"b", K::Bold}, {"ab", K::AssocBold}, {"i", K::Italic},
        {"ai", K::AssocItalic}, {"ul", K::Underline}, {"uld", K::Underline},
        {"uldash", K::Underline}, {"uldashd", K::Underline}, {"uldashdd", K::Underline},
        {"uldb", K::Underline}, {"ulhwave", K::Underline}, {"ulldash", K::Underline},
        {"ulth", K::Underline}, {"ulthd", K::Underline}, {"ulthdash", K::Underline},
        {"ulthdashd", K::Underline}, {"ulthdashdd", K::Underline}, {"ulthldash", K::Underline},
        {"ululdbwave", K::Underline}, {"ulw", K::Underline}, {"ulwave", K::Underline},
        {"ulnone", K::NoUnderline}, {"strike", K::Strike}, {"striked", K::Strike},
        {"cf", K::Color}, {"cb", K::Background}, {"chcbpat", K::Background},
        {"highlight", K::Highlight}, {"super", K::Super}, {"sub", K::Sub},
        {"nosupersub", K::NoSuperSub}, {"v", K::Hidden}, {"deleted", K::Deleted},
        {"rtlch", K::RtlChar}, {"ltrch", K::LtrChar}, {"loch", K::LowAnsiChars},
        {"hich", K::HighAnsiChars}, {"dbch", K::DoubleByteChars},

        {"pard", K::ParagraphDefault}, {"rtlpar", K::RtlPar}, {"ltrpar", K::LtrPar},
        {"ql", K::AlignLeft}, {"qr", K::AlignRight}, {"qc", K::AlignCenter},
        {"qj", K::AlignJustify}, {"qd", K::AlignJustify}, {"li", K::LeftIndent},
        {"ri", K::RightIndent}, {"fi", K::FirstIndent}, {"sb", K::SpaceBefore},
        {"sa", K::SpaceAfter}, {"sl", K::LineSpacing}, {"slmult", K::LineMultiple},
        {"outlinelevel", K::OutlineLevel}, {"intbl", K::InTable}, {"itap", K::TableLevel},
        {"trowd", K::RowDefaults}, {"rtlrow", K::RtlRow}, {"ltrrow", K::LtrRow},
        {"lin", K::LeadingIndent}, {"rin", K::TrailingIndent}, {"s", K::Style},
        {"contextualspace", K::ContextualSpace}, {"tx", K::TabStop}, {"tb", K::TabStop},
        {"deftab", K::DefaultTab},
        {"cellx", K::CellEdge}, {"trgaph", K::RowGap}, {"trleft", K::RowLeft}, {"clbrdrt", K::CellBorderTop},
        {"clbrdrl", K::CellBorderLeft}, {"clbrdrb", K::CellBorderBottom}, {"clbrdrr", K::CellBorderRight},
        {"trbrdrt", K::OtherBorder}, {"trbrdrl", K::OtherBorder}, {"trbrdrb", K::OtherBorder},
        {"trbrdrr", K::OtherBorder}, {"trbrdrh", K::OtherBorder}, {"trbrdrv", K::OtherBorder},
        {"brdrt", K::OtherBorder}, {"brdrl", K::OtherBorder}, {"brdrb", K::OtherBorder},
        {"brdrr", K::OtherBorder}, {"brdrbtw", K::OtherBorder}, {"brdrbar", K::OtherBorder},
        {"box", K::OtherBorder}, {"chbrdr", K::OtherBorder},
        {"brdrw", K::BorderWidth}, {"brdrs", K::BorderLine}, {"brdrth", K::BorderLine},
        {"brdrdb", K::BorderLine}, {"brdrdot", K::BorderLine}, {"brdrdash", K::BorderLine},
        {"brdrsh", K::BorderLine}, {"brdrhair", K::BorderLine}, {"brdrnone", K::BorderNone},
        {"clpadt", K::CellPaddingTop}, {"clpadl", K::CellPaddingLeft}, {"clpadb", K::CellPaddingBottom},
        {"clpadr", K::CellPaddingRight}, {"clvmgf", K::CellMergeFirst}, {"clvmrg", K::CellMergeNext},

        {"par", K::Par}, {"sect", K::Sect}, {"line", K::Line}, {"page", K::Page},
        {"cell", K::Cell}, {"nestcell", K::NestCell}, {"row", K::Row}, {"nestrow", K::NestRow},

        {"tab", K::Tab}, {"emdash", K::EmDash}, {"endash", K::EnDash}, {"emspace", K::EmSpace},
        {"enspace", K::EnSpace}, {"qmspace", K::QuarterEmSpace}, {"bullet", K::Bullet},
        {"lquote", K::LeftQuote}, {"rquote", K::RightQuote}, {"ldblquote", K::LeftDoubleQuote},
        {"rdblquote", K::RightDoubleQuote}, {"zwj", K::ZeroWidthJoiner},
        {"zwnj", K::ZeroWidthNonJoiner}, {"ltrmark", K::LtrMark}, {"rtlmark", K::RtlMark},
        {"chftn", K::FootnoteMark}, {"chatn", K::AnnotationMark}, {"ftnalt", K::EndnoteFlag},

        {"pngblip", K::PngBlip}, {"jpegblip", K::JpegBlip}, {"picwgoal", K::PictureGoalWidth},
        {"pichgoal", K::PictureGoalHeight}, {"picscalex", K::PictureScaleX},
        {"picscaley", K::PictureScaleY},
    });
    return table;
}();

// Control words are looked up for every token, so by hashing into an open-addressed
// table built at compile time rather than by searching. A slot holds the word's
// length and its first eight letters as one number, so that most words are told
// apart without comparing strings; the hash mixes the same number.

constexpr std::size_t SlotCount = 1024;   // a power of two, well over twice the words

// The product wraps at 64 bits and its top ten bits, a value from 0 to 1023, give the slot. The
// shift by 54 is therefore tied to SlotCount: with more slots, words would still start only in the
// first 1024. Adding the length separates words that share their first eight letters: ulthdash,
// ulthdashd and ulthdashdd have one prefix but add 8, 9 and 10.
constexpr std::size_t hashSlot(std::uint64_t prefix, std::size_t length)
{
    return std::size_t(((prefix + length) * 0x9E3779B97F4A7C15ull) >> 54) & (SlotCount - 1);
}

struct Slot {
    std::uint64_t prefix = 0;
    // Sixteen bits are enough, since there can be no more entries than slots.
    std::int16_t index = -1;   // into keywordTable; -1: empty
    // The full length, as the prefix covers eight letters only. A listed name may have at most 255
    // letters, or the cast that fills this field would cut its length.
    std::uint8_t length = 0;
};

// Puts each word in its hash slot or, when that is taken, in the next free one. No word is ever
// removed, so there is no empty slot between a word's start and its place; this is what lets a
// lookup stop at the first gap.
constexpr auto slots = [] {
    std::array<Slot, SlotCount> table{};
    for (std::size_t i = 0; i < keywordTable.size(); ++i) {
        const std::string_view name = keywordTable[i].name;
        std::size_t slot = hashSlot(namePrefix(name), name.size());
        // The mask wraps the step past the last slot: (1023 + 1) & 1023 is 0. The loop ends
        // because there are more slots than words.
        while (table[slot].index >= 0)
            slot = (slot + 1) & (SlotCount - 1);
        table[slot] = {namePrefix(name), static_cast<std::int16_t>(i), static_cast<std::uint8_t>(name.size())};
    }
    return table;
}();

} // namespace

// word.prefix must be the value namePrefix() gives for word.text, since the slots were filled with
// that; with another value a listed word would come back as Unknown. A word that is not listed is
// no error here, and also gives Unknown.
Keyword lookupKeyword(const WordName &word)
{
    const std::string_view name = word.text;
    const std::uint64_t prefix = word.prefix;
    // The loop needs no end condition: it stops at the word or at an empty slot, and a full table
    // would make it run forever for a word that is not listed.
    for (std::size_t slot = hashSlot(prefix, name.size());; slot = (slot + 1) & (SlotCount - 1)) {
        const Slot &entry = slots[slot];
        if (entry.index < 0)
            return Keyword::Unknown;
        // Prefix and length settle names of up to eight letters. Longer ones need the rest
        // compared: picscalex and picscaley have the same prefix and the same length 9, so they
        // start at the same slot and differ only in substr(8), x against y. The lengths are
        // compared before that, so substr(8) stays inside both names.
        if (entry.prefix == prefix && entry.length == name.size()
            && (name.size() <= 8 || keywordTable[entry.index].name.substr(8) == name.substr(8)))
            return keywordTable[entry.index].keyword;
    }
}

} // namespace rtf
