#include "pages/pagecharset.h"

#include <QStringDecoder>
#include <optional>

namespace risala {

namespace {

constexpr char defaultCharset[] = "windows-1256";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether a set reads the bytes that spell HTML markup (tab, line feed, form feed,
// carriage return and the printable ASCII range, in one run) as those very
// characters. A <meta> can only have been read in such a set; one that reads them
// otherwise (EBCDIC, UTF-32, UTF-7, BOCU-1, ...) cannot be what the page is in.
bool readsAsciiAsAscii(const char *name)
{
    static const QByteArray ascii = [] {
        QByteArray bytes("\t\n\f\r");
        for (char c = 0x20; c < 0x7f; ++c)
            bytes += c;
        return bytes;
    }();
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    return decoder.isValid() && QString(decoder.decode(ascii)) == QLatin1StringView(ascii);
}

// The converter's own name for a set label, or nothing when it does not know the set
// or the set cannot be the one a <meta> was read in. A page that claims UTF-16 there
// is really UTF-8 (as browsers treat it).
std::optional<QByteArray> knownCharset(QByteArray label)
{
    label = label.trimmed();
    if (label.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(label.constData());
    if (!decoder.isValid())
        return std::nullopt;
    // Qt names an ICU converter by its MIME or IANA name, and gives none for sets
    // that have neither; the label itself then still opens the converter.
    QByteArray name = decoder.name();
    if (name.isEmpty())
        name = label;
    if (name.toUpper().startsWith("UTF-16"))
        return QByteArray("UTF-8");
    if (!readsAsciiAsAscii(name.constData()))
        return std::nullopt;
    return name;
}

// The value after "charset=" in a Content-Type such as "text/html; charset=windows-1256".
QByteArray charsetInContentType(const QByteArray &content)
{
    const qsizetype at = content.toLower().indexOf("charset");
    if (at < 0)
        return {};
    qsizetype i = at + 7;
    const qsizetype n = content.size();
    while (i < n && isSpace(content[i]))
        ++i;
    if (i >= n || content[i] != '=')
        return {};
    ++i;
    while (i < n && isSpace(content[i]))
        ++i;
    if (i < n && (content[i] == '"' || content[i] == '\'')) {
        const qsizetype close = content.indexOf(content[i], i + 1);
        return close < 0 ? QByteArray() : content.mid(i + 1, close - i - 1);
    }
    qsizetype end = i;
    while (end < n && content[end] != ';' && !isSpace(content[end]))
        ++end;
    return content.mid(i, end - i);
}

// Walks a page's tags from the start. Knows just enough HTML to find tag names and
// attribute values (quoted values may hold '>'), to skip comments, and to stop at the
// end of the head.
class TagScanner {
public:
    explicit TagScanner(QByteArrayView html) : m_html(html) {}

    // Moves to the next tag; false at the end of the page. tagName() is lower case,
    // with a leading '/' for an end tag.
    bool nextTag()
    {
        const qsizetype n = m_html.size();
        while (m_pos < n) {
            if (m_html[m_pos] != '<') {
                ++m_pos;
                continue;
            }
            if (m_html.sliced(m_pos).startsWith("<!--")) {
                const qsizetype close = indexOf("-->", m_pos + 4);
                m_pos = close < 0 ? n : close + 3;
                continue;
            }
            qsizetype i = m_pos + 1;
            const bool endTag = i < n && m_html[i] == '/';
            if (endTag)
                ++i;
            const qsizetype nameStart = i;
            while (i < n && isNameChar(m_html[i]))
                ++i;
            if (i == nameStart) {
                // "<!DOCTYPE", "<?xml" or a stray '<': not a tag that can declare a set.
                m_pos = i;
                continue;
            }
            m_name = m_html.sliced(nameStart, i - nameStart).toByteArray().toLower();
            if (endTag)
                m_name.prepend('/');
            m_pos = i;
            m_closed = false;
            return true;
        }
        return false;
    }

    const QByteArray &tagName() const { return m_name; }
    // Whether the tag read to its end ran into its '>' rather than the page's end.
    bool tagClosed() const { return m_closed; }

    // Reads the current tag's next attribute; false at the tag's end ('>' or the page's end).
    // Names are lower case; an attribute without a value has an empty one.
    bool nextAttribute(QByteArray &name, QByteArray &value)
    {
        const qsizetype n = m_html.size();
        while (m_pos < n && (isSpace(m_html[m_pos]) || m_html[m_pos] == '/'))
            ++m_pos;
        if (m_pos >= n)
            return false;
        if (m_html[m_pos] == '>') {
            ++m_pos;
            m_closed = true;
            return false;
        }
        // The first character belongs to the name even when it is '=', so every
        // call moves on.
        const qsizetype nameStart = m_pos++;
        while (m_pos < n && !isSpace(m_html[m_pos]) && m_html[m_pos] != '='
               && m_html[m_pos] != '>' && m_html[m_pos] != '/')
            ++m_pos;
        name = m_html.sliced(nameStart, m_pos - nameStart).toByteArray().toLower();
        value.clear();
        qsizetype i = m_pos;
        while (i < n && isSpace(m_html[i]))
            ++i;
        if (i >= n || m_html[i] != '=')
            return true;
        ++i;
        while (i < n && isSpace(m_html[i]))
            ++i;
        if (i < n && (m_html[i] == '"' || m_html[i] == '\'')) {
            const qsizetype close = indexOf(QByteArrayView(m_html.data() + i, 1), i + 1);
            if (close < 0) {   // the page ends inside the value
                m_pos = n;
                return false;
            }
            value = m_html.sliced(i + 1, close - i - 1).toByteArray();
            m_pos = close + 1;
            return true;
        }
        const qsizetype valueStart = i;
        while (i < n && !isSpace(m_html[i]) && m_html[i] != '>')
            ++i;
        value = m_html.sliced(valueStart, i - valueStart).toByteArray();
        m_pos = i;
        return true;
    }

private:
    qsizetype indexOf(QByteArrayView what, qsizetype from) const
    {
        const qsizetype at = m_html.sliced(from).indexOf(what);
        return at < 0 ? -1 : from + at;
    }

    QByteArrayView m_html;
    qsizetype m_pos = 0;
    QByteArray m_name;
    bool m_closed = false;
};

std::optional<QByteArray> charsetFromBom(QByteArrayView html)
{
    if (html.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringConverter::Utf8).name();
    if (html.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).name();
    if (html.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).name();
    return std::nullopt;
}

std::optional<QByteArray> charsetFromMeta(QByteArrayView html)
{
    TagScanner tags(html);
    while (tags.nextTag()) {
        const QByteArray &tag = tags.tagName();
        if (tag == "body" || tag == "/head")
            break;
        QByteArray name, value, charset, httpEquiv, content;
        while (tags.nextAttribute(name, value)) {
            if (name == "charset")
                charset = value;
            else if (name == "http-equiv")
                httpEquiv = value;
            else if (name == "content")
                content = value;
        }
        // A tag cut off by the end of the page declares nothing.
        if (tag != "meta" || !tags.tagClosed())
            continue;
        if (charset.isEmpty() && httpEquiv.trimmed().toLower() == "content-type")
            charset = charsetInContentType(content);
        // A set the converter does not know is passed over, as if undeclared.
        if (auto known = knownCharset(charset))
            return known;
    }
    return std::nullopt;
}

} // namespace

QByteArray pageCharset(QByteArrayView html)
{
    if (auto bom = charsetFromBom(html))
        return *bom;
    if (auto meta = charsetFromMeta(html))
        return *meta;
    return defaultCharset;
}

QString decodePage(QByteArrayView html)
{
    // Stateless: the bytes are the whole page, so a sequence cut off at the end is invalid.
    QStringDecoder decoder(pageCharset(html).constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(html);
}

} // namespace risala
