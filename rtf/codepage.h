#pragma once
// Decoding of the byte code pages RTF text is written in, through ICU converters.

#include <QString>

#include <array>
#include <memory>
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
// not know, or a number no code page has (above 65535), is read as 1252. A code page of
// one byte a character is read through a table of what its converter makes of each
// byte, filled from the converter when the run first uses the page and shared by
// every decoder after that: one lookup a byte
// instead of a call into ICU for every run of text.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;
    ~CodePageDecoder();

    // Returns true when every character appended is plain text (isPlainText()), so
    // that no one needs to look at them again; false may also mean "not known".
    bool decode(std::string_view bytes, int codePage, QString &out);

private:
    // What each byte becomes: one UTF-16 unit, or nothing (a byte the page leaves
    // undefined).
    struct ByteTable {
        static constexpr char32_t Undefined = 0xFFFFFFFF;
        std::array<char32_t, 256> unit;
        std::array<bool, 256> plain;   // the byte's character is plain text
    };
    struct Entry {
        UConverter *converter;
        bool owned;   // false when it stands in for a code page ICU lacks
        std::shared_ptr<const ByteTable> table;   // for pages of one byte a character
    };
    const Entry &entry(int codePage);
    static std::shared_ptr<const ByteTable> tableOf(UConverter *conv);
    static std::shared_ptr<const ByteTable> sharedTableOf(int codePage, UConverter *conv);

    std::unordered_map<int, Entry> m_converters;
    int m_lastCodePage = -1;            // the page of the last call, found again at once
    const Entry *m_last = nullptr;
};

} // namespace rtf
