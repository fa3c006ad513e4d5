#pragma once
// Decoding of the byte code pages RTF text is written in, through ICU converters.

#include <QString>

#include <string_view>
#include <unordered_map>

struct UConverter;

namespace rtf {

// Windows' symbol code page: byte b shows glyph b of a symbol font, which Unicode
// keeps in the private use area at U+F000 + b.
inline constexpr int SymbolCodePage = 42;

// The code page of an RTF \fcharsetN, or 0 when the character set names none
// (\fcharset1, the default set, and unknown numbers): the document's code page applies.
int codePageForCharset(int charset);

// Appends bytes decoded from a Windows code page to a string. Converters are opened
// on first use and kept, found again by hashing, since a document may name any number
// of code pages; bytes a code page does not define are left out. A code page ICU does
// not know, or a number no code page has (above 65535), is read as 1252.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;
    ~CodePageDecoder();

    void decode(std::string_view bytes, int codePage, QString &out);

private:
    UConverter *converter(int codePage);

    struct Entry {
        UConverter *converter;
        bool owned;   // false when it stands in for a code page ICU lacks
    };
    std::unordered_map<int, Entry> m_converters;
};

} // namespace rtf
