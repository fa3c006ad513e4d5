#include "rtf/codepage.h"

#include "rtf/textrun.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <mutex>
#include <string>

namespace rtf {

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;     // ANSI
    case 2: return SymbolCodePage;
    case 77: return 10000;   // Mac Roman
    case 78: return 10001;   // Mac Shift JIS
    case 79: return 10003;   // Mac Hangul
    case 80: return 10008;   // Mac GB2312
    case 81: return 10002;   // Mac Big5
    case 83: return 10005;   // Mac Hebrew
    case 84: return 10004;   // Mac Arabic
    case 85: return 10006;   // Mac Greek
    case 86: return 10081;   // Mac Turkish
    case 87: return 10021;   // Mac Thai
    case 88: return 10029;   // Mac Central European
    case 89: return 10007;   // Mac Cyrillic
    case 128: return 932;    // Shift JIS
    case 129: return 949;    // Hangul
    case 130: return 1361;   // Johab
    case 134: return 936;    // GB2312
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 179: return 1256;   // Arabic traditional
    case 180: return 1256;   // Arabic user
    case 181: return 1255;   // Hebrew user
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Russian
    case 222: return 874;    // Thai
    case 238: return 1250;   // Eastern European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;
    }
}

namespace {

// ICU has no converter for a few Mac and legacy pages; these read with the
// nearest page it has.
int nearestKnownCodePage(int codePage)
{
    switch (codePage) {
    case 10001: return 932;
    case 10002: return 950;
    case 10003: return 949;
    case 10008: return 936;
    case 10021: return 874;
    default: return 1252;
    }
}

UConverter *openConverter(int codePage)
{
    std::string names[] = {"windows-" + std::to_string(codePage), "cp" + std::to_string(codePage),
                           "ibm-" + std::to_string(codePage)};
    if (codePage == 708)
        names[0] = "ISO-8859-6";
    else if (codePage == 28591)
        names[0] = "ISO-8859-1";
    for (const std::string &name : names) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *conv = ucnv_open(name.c_str(), &status);
        if (U_SUCCESS(status) && conv) {
            status = U_ZERO_ERROR;
            ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
            return conv;
        }
        if (conv)
            ucnv_close(conv);
    }
    return nullptr;
}

bool isAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool hasControls(std::string_view bytes)
{
    bool controls = false;
    for (char c : bytes)
        controls |= static_cast<unsigned char>(c) < 0x20;
    return controls;
}

} // namespace

// The table of a page of one byte a character, or none for any other page: what the
// converter makes of each byte on its own, which for such a page is what it makes of
// that byte anywhere in a run.
std::shared_ptr<const CodePageDecoder::ByteTable> CodePageDecoder::tableOf(UConverter *conv)
{
    if (!conv || ucnv_getMinCharSize(conv) != 1 || ucnv_getMaxCharSize(conv) != 1)
        return nullptr;
    auto table = std::make_shared<ByteTable>();
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char *source = &byte;
        UChar units[4];
        UChar *target = units;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(conv, &target, units + 4, &source, &byte + 1, nullptr, true, &status);
        ucnv_reset(conv);
        const auto count = target - units;
        if (U_FAILURE(status) || count > 1)
            return nullptr;   // not a simple page after all: ICU reads it
        table->unit[b] = count == 1 ? char32_t(units[0]) : ByteTable::Undefined;
        table->plain[b] = count == 0 || isPlainText(units[0]);
    }
    return table;
}

// A page's table is the same for every decoder, so it is made once for the run, by
// the first decoder that meets the page, and shared after that.
std::shared_ptr<const CodePageDecoder::ByteTable> CodePageDecoder::sharedTableOf(int codePage, UConverter *conv)
{
    static std::mutex guard;
    static std::unordered_map<int, std::shared_ptr<const ByteTable>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, tableOf(conv)).first;
    return it->second;
}

CodePageDecoder::~CodePageDecoder()
{
    for (const auto &[codePage, entry] : m_converters)
        if (entry.owned && entry.converter)
            ucnv_close(entry.converter);
}

const CodePageDecoder::Entry &CodePageDecoder::entry(int codePage)
{
    if (codePage == m_lastCodePage)
        return *m_last;
    const int asked = codePage;
    // Code page numbers are 16 bits wide; anything else names none.
    if (codePage <= 0 || codePage > 0xFFFF)
        codePage = 1252;
    auto it = m_converters.find(codePage);
    if (it == m_converters.end()) {
        if (UConverter *conv = openConverter(codePage)) {
            it = m_converters.emplace(codePage, Entry{conv, true, sharedTableOf(codePage, conv)}).first;
        } else {
            const Entry standIn = codePage != 1252 ? entry(nearestKnownCodePage(codePage))
                                                   : Entry{nullptr, false, nullptr};
            it = m_converters.emplace(codePage, Entry{standIn.converter, false, standIn.table}).first;
        }
    }
    // The map's entries stay where they are as others are added.
    m_lastCodePage = asked;
    m_last = &it->second;
    return *m_last;
}

bool CodePageDecoder::decode(std::string_view bytes, int codePage, QString &out)
{
    if (bytes.empty())
        return true;
    if (codePage == SymbolCodePage) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out.append(QChar(b < 0x20 ? char16_t(b) : char16_t(0xF000 + b)));
        }
        return false;
    }
    // Every code page a document may name agrees with ASCII below 0x80.
    if (isAscii(bytes)) {
        out.append(QLatin1StringView(bytes.data(), qsizetype(bytes.size())));
        return !hasControls(bytes);
    }
    const Entry &page = entry(codePage);
    UConverter *conv = page.converter;
    if (!conv) {
        out.append(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
        return false;
    }
    const qsizetype start = out.size();
    if (page.table) {
        out.resize(start + qsizetype(bytes.size()));
        char16_t *target = reinterpret_cast<char16_t *>(out.data()) + start;
        char16_t *const targetStart = target;
        bool plain = true;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            const char32_t unit = page.table->unit[b];
            *target = char16_t(unit);
            target += unit != ByteTable::Undefined;
            plain &= page.table->plain[b];
        }
        out.resize(start + (target - targetStart));
        return plain;
    }
    // No code page turns one byte into more than two UTF-16 units.
    out.resize(start + qsizetype(bytes.size()) * 2);
    UChar *target = reinterpret_cast<UChar *>(out.data()) + start;
    UChar *const targetStart = target;
    const char *source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(conv, &target, targetStart + bytes.size() * 2, &source, bytes.data() + bytes.size(),
                   nullptr, true, &status);
    ucnv_reset(conv);
    out.resize(start + (target - targetStart));
    return false;
}

} // namespace rtf
