#pragma once
// The RTF tokenizer: one pass over the bytes, pushing each token to a handler. It
// reads every byte once and allocates nothing, so any input, however broken, ends
// in time linear in its size. Braces are reported as they come; matching them is
// the reader's business.
//
// The handler provides
//   void groupOpen();
//   void groupClose();
//   void controlWord(std::string_view name, bool hasParam, std::int32_t param);
//   void controlSymbol(char symbol);        // \~ \- \_ \* \{ ... ; '\n' for \<newline>
//   void hexBytes(std::string_view bytes);  // a run of \'hh escapes, one byte each
//   void binary(std::string_view bytes);    // the raw bytes after \binN
//   void text(std::string_view bytes);      // plain bytes; CR, LF and NUL removed

#include <cstdint>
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

template <class Handler>
void tokenize(std::string_view input, Handler &handler)
{
    using namespace detail;
    const auto *p = reinterpret_cast<const unsigned char *>(input.data());
    const auto *const end = p + input.size();

    while (p < end) {
        const unsigned char c = *p;
        if (!textStops.stop[c]) {
            const auto *start = p;
            while (p < end && !textStops.stop[*p])
                ++p;
            handler.text(std::string_view(reinterpret_cast<const char *>(start), p - start));
            continue;
        }
        ++p;
        if (c == '{') {
            handler.groupOpen();
            continue;
        }
        if (c == '}') {
            handler.groupClose();
            continue;
        }
        if (c != '\\')
            continue;   // CR, LF, NUL carry nothing
        if (p == end)
            break;

        if (isLetter(*p)) {
            const auto *name = p;
            while (p < end && isLetter(*p))
                ++p;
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
            handler.controlWord(word, hasParam, param);
            continue;
        }

        const unsigned char symbol = *p++;
        if (symbol == '\'') {
            const int high = p < end ? hexValue(*p) : -1;
            const int low = high >= 0 && p + 1 < end ? hexValue(p[1]) : -1;
            if (low >= 0) {
                // Encoded text is mostly escapes back to back (often with line breaks
                // between them), so a run of them goes to the handler in one call.
                char run[512];
                std::size_t count = 0;
                run[count++] = static_cast<char>(high * 16 + low);
                p += 2;
                for (;;) {
                    const auto *q = p;
                    while (q < end && isIgnored(*q))
                        ++q;
                    if (end - q < 4 || q[0] != '\\' || q[1] != '\'')
                        break;
                    const int h = hexValue(q[2]);
                    const int l = h >= 0 ? hexValue(q[3]) : -1;
                    if (l < 0)
                        break;
                    if (count == sizeof run) {
                        handler.hexBytes(std::string_view(run, count));
                        count = 0;
                    }
                    run[count++] = static_cast<char>(h * 16 + l);
                    p = q + 4;
                }
                handler.hexBytes(std::string_view(run, count));
            } else if (high >= 0) {
                ++p;   // a lone digit: the escape is incomplete and carries nothing
            }
            continue;
        }
        handler.controlSymbol(symbol == '\r' ? '\n' : static_cast<char>(symbol));
    }
}

} // namespace rtf
