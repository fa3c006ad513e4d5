#pragma once
// The RTF tokenizer: one pass over the bytes, pushing each token to a handler. It
// reads every byte once and allocates nothing, so any input, however broken, ends
// in time linear in its size. Braces are reported as they come; matching them is
// the reader's business.
//
// The handler provides
//   void groupOpen();
//   void groupClose();
//   void controlWord(const WordName &name, bool hasParam, std::int32_t param);
//   void controlSymbol(char symbol);        // \~ \- \_ \* \{ ... ; '\n' for \<newline>
//   void binary(std::string_view bytes);    // the raw bytes after \binN
//   void text(std::string_view bytes);      // text bytes: plain bytes (CR, LF and NUL
//                                           // removed) and \'hh escapes, one byte each

#include "rtf/rtfkeywords.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rtf {

namespace detail {

// Bytes that end a run of plain text.
struct TextStops {
    bool stop[256] = {};
    constexpr TextStops()
    {
        for (unsigned char c : {'{', '}', '\\', '\r', '\n', '\0'})
            stop[c] = true;
    }
};
inline constexpr TextStops textStops;

// Bytes that carry nothing between tokens.
constexpr bool isIgnored(unsigned char c) { return c == '\r' || c == '\n' || c == '\0'; }

constexpr bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Letters by table: a control word's name is read a letter at a time.
struct Letters {
    bool letter[256] = {};
    constexpr Letters()
    {
        for (int c = 0; c < 256; ++c)
            letter[c] = isLetter(static_cast<unsigned char>(c));
    }
};
inline constexpr Letters letters;
constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Hex digits by table: in encoded text digits and letters alternate at random, which
// defeats branch prediction.
struct HexValues {
    std::int8_t value[256] = {};
    constexpr HexValues()
    {
        for (int c = 0; c < 256; ++c) {
            const auto u = static_cast<unsigned char>(c);
            value[c] = isDigit(u) ? std::int8_t(c - '0')
                : (u | 0x20) >= 'a' && (u | 0x20) <= 'f' ? std::int8_t((u | 0x20) - 'a' + 10)
                                                          : std::int8_t(-1);
        }
    }
};
inline constexpr HexValues hexValues;

constexpr int hexValue(unsigned char c) { return hexValues.value[c]; }

} // namespace detail

// Eight bytes at p as one number, the first byte lowest, as the keyword lookup packs
// a name's first eight letters.
inline std::uint64_t loadEight(const unsigned char *p)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        bytes = __builtin_bswap64(bytes);
    return bytes;
}

// How many of the eight bytes, from the lowest, are ASCII letters: all eight tested at
// once. A byte is a letter when, with bit 5 set, it lies in 'a' ... 'z'; each test
// adds to the bytes' low seven bits only, so no carry crosses into the next byte.
inline std::size_t leadingLetters(std::uint64_t bytes)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t high = 0x8080808080808080;
    const std::uint64_t folded = bytes | (0x20 * ones);
    const std::uint64_t low = folded & ~high;
    const std::uint64_t fromA = low + (0x80 - 'a') * ones;        // bit 7: at least 'a'
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * ones;    // bit 7: past 'z'
    const std::uint64_t isLetter = fromA & ~pastZ & ~folded & high;
    const std::uint64_t notLetter = ~isLetter & high;
    return notLetter ? std::size_t(std::countr_zero(notLetter)) / 8 : 8;
}

// Plain text and \'hh escapes, as they come in a document's text, gathered into one
// piece for the handler: an escape is one byte of text like any other, and encoded text
// alternates escaped letters with plain spaces and punctuation. A piece of plain text
// that stands alone goes to the handler as it is, without copying.
template <class Handler>
class TextGatherer {
public:
    explicit TextGatherer(Handler &handler) : m_handler(handler) {}

    void plain(std::string_view bytes, bool more)
    {
        if (m_count == 0 && !more) {
            m_handler.text(bytes);
            return;
        }
        while (!bytes.empty()) {
            if (m_count == sizeof m_bytes)
                flush();
            const std::size_t take = bytes.size() < sizeof m_bytes - m_count ? bytes.size() : sizeof m_bytes - m_count;
            for (std::size_t i = 0; i < take; ++i)
                m_bytes[m_count + i] = bytes[i];
            m_count += take;
            bytes.remove_prefix(take);
        }
    }
    void byte(char b)
    {
        if (m_count == sizeof m_bytes)
            flush();
        m_bytes[m_count++] = b;
    }
    void flush()
    {
        if (m_count == 0)
            return;
        m_handler.text(std::string_view(m_bytes, m_count));
        m_count = 0;
    }

private:
    Handler &m_handler;
    char m_bytes[512];
    std::size_t m_count = 0;
};

template <class Handler>
void tokenize(std::string_view input, Handler &handler)
{
    using namespace detail;
    const auto *p = reinterpret_cast<const unsigned char *>(input.data());
    const auto *const end = p + input.size();
    TextGatherer<Handler> text(handler);

    // An escape \'hh at q, with its byte.
    const auto escapeAt = [end](const unsigned char *q, char &byte) {
        if (end - q < 4 || q[0] != '\\' || q[1] != '\'')
            return false;
        const int high = hexValue(q[2]);
        const int low = hexValue(q[3]);
        if ((high | low) < 0)   // either is no hex digit
            return false;
        byte = static_cast<char>(high * 16 + low);
        return true;
    };

    while (p < end) {
        const unsigned char c = *p;
        if (!textStops.stop[c]) {
            const auto *start = p;
            while (p < end && !textStops.stop[*p])
                ++p;
            char next;
            text.plain(std::string_view(reinterpret_cast<const char *>(start), p - start), escapeAt(p, next));
            continue;
        }
        char escaped;
        if (c == '\\' && escapeAt(p, escaped)) {
            // Escapes come in runs (encoded text, line breaks between them): read the
            // run in one go.
            do {
                text.byte(escaped);
                p += 4;
                while (p < end && isIgnored(*p))
                    ++p;
            } while (escapeAt(p, escaped));
            continue;
        }
        ++p;
        if (isIgnored(c))
            continue;   // CR, LF, NUL carry nothing, and leave gathered text whole
        text.flush();
        if (c == '{') {
            handler.groupOpen();
            continue;
        }
        if (c == '}') {
            handler.groupClose();
            continue;
        }
        if (p == end)
            break;

        if (letters.letter[*p]) {
            const auto *name = p;
            std::uint64_t prefix;
            if (end - name >= 8) {
                // Most names are shorter than eight letters: their length and their
                // packed prefix come from one load.
                const std::uint64_t bytes = loadEight(name);
                const std::size_t leading = leadingLetters(bytes);
                p += leading;
                if (leading == 8) {
                    prefix = bytes;
                    while (p < end && letters.letter[*p])
                        ++p;
                } else {
                    prefix = bytes & ((std::uint64_t(1) << (8 * leading)) - 1);
                }
            } else {
                do
                    ++p;
                while (p < end && letters.letter[*p]);
                prefix = namePrefix(std::string_view(reinterpret_cast<const char *>(name), p - name));
            }
            const std::string_view word(reinterpret_cast<const char *>(name), p - name);
            bool negative = false;
            if (p + 1 < end && *p == '-' && isDigit(p[1])) {
                negative = true;
                ++p;
            }
            bool hasParam = false;
            std::int64_t value = 0;
            while (p < end && isDigit(*p)) {
                hasParam = true;
                if (value < INT32_MAX)   // saturate, but read every digit
                    value = value * 10 + (*p - '0');
                ++p;
            }
            if (value > INT32_MAX)
                value = INT32_MAX;
            const auto param = static_cast<std::int32_t>(negative ? -value : value);
            if (p < end && *p == ' ')
                ++p;   // the delimiter belongs to the control word
            if (word == "bin") {
                const std::size_t left = end - p;
                const std::size_t n = param > 0 ? std::size_t(param) : 0;
                const std::size_t take = n < left ? n : left;
                handler.binary(std::string_view(reinterpret_cast<const char *>(p), take));
                p += take;
                continue;
            }
            handler.controlWord(WordName{word, prefix}, hasParam, param);
            continue;
        }

        const unsigned char symbol = *p++;
        if (symbol == '\'') {
            // An incomplete escape: a lone digit goes with it, and it carries nothing.
            if (p < end && hexValue(*p) >= 0)
                ++p;
            continue;
        }
        handler.controlSymbol(symbol == '\r' ? '\n' : static_cast<char>(symbol));
    }
    text.flush();
}

} // namespace rtf
