#pragma once
// The RTF control words the reader acts on. Everything else is read and ignored.

#include <cstdint>
#include <string_view>

namespace rtf {

enum class Keyword : std::uint16_t {
    Unknown,
    // document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, DefaultAssocFont,
    FootnoteStart, EndnoteStart,
    FootnoteArabic, FootnoteAlphaLower, FootnoteAlphaUpper, FootnoteRomanLower,
    FootnoteRomanUpper, FootnoteChicago,
    EndnoteArabic, EndnoteAlphaLower, EndnoteAlphaUpper, EndnoteRomanLower,
    EndnoteRomanUpper, EndnoteChicago,
    // destinations
    FontTable, ColorTable, SkippedDestination, Picture, Object, ObjectResult,
    Field, FieldInstruction, FieldResult, Footnote, Annotation, AnnotationId,
    UnicodePair, UnicodeAlternative, NestTableProps, ShapePicture, ListLabel,
    // font and colour tables
    FontCharset, FontCodePage, Red, Green, Blue,
    // unicode
    UnicodeChar, UnicodeSkip,
    // character format
    Plain, Font, AssocFont, FontSize, AssocFontSize, Bold, AssocBold, Italic, AssocItalic,
    Underline, NoUnderline, Strike, Color, Background, Highlight, Super, Sub, NoSuperSub,
    Hidden, Deleted, RtlChar, LtrChar, LowAnsiChars, HighAnsiChars, DoubleByteChars,
    // paragraph format
    ParagraphDefault, RtlPar, LtrPar, AlignLeft, AlignRight, AlignCenter, AlignJustify,
    LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple,
    OutlineLevel, InTable, TableLevel, RowDefaults, RtlRow, LtrRow,
    LeadingIndent, TrailingIndent, Style, ContextualSpace, TabStop, DefaultTab,
    CellEdge, RowGap, RowLeft, CellBorderTop, CellBorderLeft, CellBorderBottom, CellBorderRight, OtherBorder,
    BorderWidth, BorderLine, BorderNone, CellPaddingTop, CellPaddingLeft, CellPaddingBottom,
    CellPaddingRight, CellMergeFirst, CellMergeNext,
    // breaks and tables
    Par, Sect, Line, Page, Cell, NestCell, Row, NestRow,
    // special characters
    Tab, EmDash, EnDash, EmSpace, EnSpace, QuarterEmSpace, Bullet, LeftQuote, RightQuote,
    LeftDoubleQuote, RightDoubleQuote, ZeroWidthJoiner, ZeroWidthNonJoiner, LtrMark, RtlMark,
    FootnoteMark, AnnotationMark, EndnoteFlag,
    // pictures
    PngBlip, JpegBlip, PictureGoalWidth, PictureGoalHeight, PictureScaleX, PictureScaleY,
};

// A control word's name, with its first eight letters packed into one number (the
// first letter in the lowest byte), which the lookup hashes and compares at once; the
// tokenizer packs them as it reads the letters.
struct WordName {
    std::string_view text;
    std::uint64_t prefix;
};

constexpr std::uint64_t namePrefix(std::string_view name)
{
    std::uint64_t prefix = 0;
    const std::size_t n = name.size() < 8 ? name.size() : 8;
    for (std::size_t i = 0; i < n; ++i)
        prefix |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return prefix;
}

Keyword lookupKeyword(const WordName &name);
inline Keyword lookupKeyword(std::string_view name) { return lookupKeyword(WordName{name, namePrefix(name)}); }

} // namespace rtf
