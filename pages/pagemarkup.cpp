#include "pages/pagemarkup.h"

#include <QStringList>

#include <limits>

namespace risala {

namespace {

// The distinct values a page names are kept only a little past what the view accepts.
constexpr qsizetype maxKeptValues = 1024;

void addBounded(QSet<QString> &values, const QString &value)
{
    if (values.size() < maxKeptValues)
        values.insert(value);
}

// The elements whose handling shapes the tree; every other name nests like <b>.
enum class Element {
    Other, P, Li, List, Dl, Dt, Dd, Table, TableSection, Tr, Cell, Img, Br, Hr, Meta, Link,
};

struct ElementInfo {
    Element element;
    bool block;   // laid out as a block of its own, which stops a paragraph's search
};

ElementInfo elementInfo(const QString &name)
{
    static const QStringList blocks = {
        QStringLiteral("blockquote"), QStringLiteral("body"), QStringLiteral("caption"),
        QStringLiteral("center"), QStringLiteral("div"), QStringLiteral("h1"),
        QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("pre"), QStringLiteral("qt"),
    };
    if (name == QLatin1String("p")) return {Element::P, true};
    if (name == QLatin1String("li")) return {Element::Li, true};
    if (name == QLatin1String("ul") || name == QLatin1String("ol")) return {Element::List, true};
    if (name == QLatin1String("dl")) return {Element::Dl, true};
    if (name == QLatin1String("dt")) return {Element::Dt, true};
    if (name == QLatin1String("dd")) return {Element::Dd, true};
    if (name == QLatin1String("table")) return {Element::Table, false};
    if (name == QLatin1String("thead") || name == QLatin1String("tbody") || name == QLatin1String("tfoot"))
        return {Element::TableSection, false};
    if (name == QLatin1String("tr")) return {Element::Tr, false};
    if (name == QLatin1String("td") || name == QLatin1String("th")) return {Element::Cell, true};
    if (name == QLatin1String("img")) return {Element::Img, false};
    if (name == QLatin1String("br")) return {Element::Br, false};
    if (name == QLatin1String("hr")) return {Element::Hr, true};
    if (name == QLatin1String("meta")) return {Element::Meta, false};
    if (name == QLatin1String("link")) return {Element::Link, false};
    return {Element::Other, blocks.contains(name)};
}

// A line breaks at any space but the no-break ones, which leave a word whole.
bool breaksLine(QChar c)
{
    return c.isSpace() && c != QChar(0x00a0) && c != QChar(0x2007) && c != QChar(0x202f);
}

bool hasNoChildren(Element e)
{
    return e == Element::Img || e == Element::Br || e == Element::Hr || e == Element::Meta;
}

struct Open {
    QString name;
    Element element;
    bool block;
    qint64 items = 0;   // a list's items so far
};

// Reads the markup with the import's own reading rules: a tag starts at '<' (spaces
// may follow it), names and values are words that are quoted or end at '>', "/>",
// '<', '=' or a space, a comment runs to "-->", and the rest of a tag after its
// attributes is skipped to its '>'. A '/' in that rest closes the element at once.
class TreeScanner {
public:
    TreeScanner(QStringView html, bool displayMayChange, int maxDepth)
        : m_text(html), m_walkParagraphs(!displayMayChange), m_maxDepth(maxDepth)
    {
    }

    PageMarkup scan()
    {
        // Past the deepest nesting accepted the page is refused anyway; stopping there
        // keeps every step below within that depth.
        while (m_pos < m_text.size() && m_markup.depth <= m_maxDepth) {
            const QChar c = m_text[m_pos++];
            if (c == u'<') {
                tag();   // a tag inside a word leaves it one word
            } else if (breaksLine(c)) {
                endWord();
            } else {
                ++m_word;
                ++m_markup.letters;
            }
        }
        endWord();
        while (!m_open.isEmpty())
            pop();
        m_markup.listItemWork += m_looseItems * m_looseItems;
        return m_markup;
    }

private:
    bool at(QChar c, qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() && m_text[m_pos + ahead] == c;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()
               && m_text[m_pos] != QChar::ParagraphSeparator)
            ++m_pos;
    }

    QString word()
    {
        const qsizetype n = m_text.size();
        QString w;
        if (at(u'"')) {
            ++m_pos;
            while (m_pos < n) {
                const QChar c = m_text[m_pos++];
                if (c == u'"')
                    break;
                w += c;
            }
        } else if (at(u'\'')) {
            ++m_pos;
            while (m_pos < n) {
                const QChar c = m_text[m_pos++];
                // A quote after a backslash does not end the word.
                if (c == u'\'' && m_text[m_pos - 2] != u'\\')
                    break;
                w += c;
            }
        } else {
            while (m_pos < n) {
                const QChar c = m_text[m_pos];
                if (c == u'>' || (c == u'/' && at(u'>', 1)) || c == u'<' || c == u'='
                    || c.isSpace())
                    break;
                w += c;
                ++m_pos;
            }
        }
        return w;
    }

    // Name and value pairs up to the tag's '>' or a '/'.
    QList<std::pair<QString, QString>> attributes()
    {
        QList<std::pair<QString, QString>> list;
        while (m_pos < m_text.size()) {
            skipSpace();
            if (at(u'>') || at(u'/'))
                break;
            const QString name = word().toLower();
            if (name.isEmpty())
                break;
            QString value = QStringLiteral("1");
            skipSpace();
            if (at(u'=')) {
                ++m_pos;
                skipSpace();
                value = word();
            }
            if (!value.isEmpty())
                list.append({name, value});
        }
        return list;
    }

    void tag()
    {
        skipSpace();
        if (at(u'!')) {
            ++m_pos;
            if (at(u'-') && at(u'-', 1)) {
                const qsizetype end = m_text.sliced(m_pos + 2).indexOf(u"-->");
                m_pos = end < 0 ? m_text.size() : m_pos + 2 + end + 3;
            } else {
                skipPast(u'>');
            }
            return;
        }
        if (at(u'/')) {
            ++m_pos;
            const QString name = word().toLower().trimmed();
            skipPast(u'>');
            endTag(name);
            return;
        }
        const QString name = word().toLower();
        QList<std::pair<QString, QString>> attrs;
        if (m_pos < m_text.size() && m_text[m_pos].isSpace())
            attrs = attributes();
        bool closed = false;
        while (m_pos < m_text.size() && m_text[m_pos] != u'>') {
            if (m_text[m_pos] == u'/')
                closed = true;
            ++m_pos;
        }
        ++m_pos;
        if (name.isEmpty())
            return;   // a nameless tag holds nothing
        if (name.contains(u'&'))
            m_markup.malformed = true;   // the import would read a character reference here
        startTag(name, attrs, closed);
    }

    void endWord()
    {
        m_markup.wordWork += m_word * m_word;
        m_word = 0;
    }

    void skipPast(QChar c)
    {
        while (m_pos < m_text.size()) {
            if (m_text[m_pos++] == c)
                break;
        }
    }

    qsizetype nearest(Element e) const
    {
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open[i].element == e)
                return i;
        }
        return -1;
    }

    void push(const QString &name, Element e, bool block)
    {
        m_open.append({name, e, block});
        if (e == Element::Table) {
            ++m_tables;
            m_markup.tableDepth = qMax(m_markup.tableDepth, m_tables);
            m_markup.tableWork += qint64(1) << qMin(m_tables, 40);
        }
        m_markup.depth = qMax(m_markup.depth, int(m_open.size()));
    }

    void pop()
    {
        const Open last = m_open.takeLast();
        if (last.element == Element::Table)
            --m_tables;
        else if (last.element == Element::List)
            m_markup.listItemWork += last.items * last.items;
    }

    void popTo(qsizetype size)
    {
        while (m_open.size() > size)
            pop();
    }

    void startTag(const QString &name, const QList<std::pair<QString, QString>> &attrs, bool closed)
    {
        const ElementInfo info = elementInfo(name);
        const Element e = info.element;
        ++m_markup.elements;

        // A cell outside a row, or a row outside a table, gets the ones it lacks.
        if (e == Element::Cell && nearest(Element::Tr) < 0) {
            push(QStringLiteral("table"), Element::Table, false);
            push(QStringLiteral("tr"), Element::Tr, false);
        }
        if (e == Element::Tr && nearest(Element::Table) < 0)
            push(QStringLiteral("table"), Element::Table, false);

        // A paragraph closes the inline elements around it up to an enclosing
        // paragraph, which it then follows rather than enters.
        if (e == Element::P && m_walkParagraphs) {
            qsizetype i = m_open.size() - 1;
            while (i >= 0 && !m_open[i].block)
                --i;
            if (i >= 0 && m_open[i].element == Element::P)
                popTo(i + 1);
        }
        // Paragraphs and list items do not nest in their own kind.
        if ((e == Element::P || e == Element::Li) && !m_open.isEmpty()
            && m_open.last().element == e)
            pop();
        // Some elements only go in certain parents: the nearest one open, else the root.
        auto allowedIn = [e](Element parent) {
            switch (e) {
            case Element::Dd: return parent == Element::Dt || parent == Element::Dl;
            case Element::Dt: return parent == Element::Dl;
            case Element::Tr: return parent == Element::Table || parent == Element::TableSection;
            case Element::Cell: return parent == Element::Tr;
            default: return true;
            }
        };
        qsizetype parent = m_open.size() - 1;
        while (parent >= 0 && !allowedIn(m_open[parent].element))
            --parent;
        popTo(parent + 1);

        if (e == Element::Li) {
            const qsizetype list = nearest(Element::List);
            if (list >= 0)
                ++m_open[list].items;
            else
                ++m_looseItems;
        }
        if (info.block)
            ++m_markup.blocks;
        for (const auto &[key, value] : attrs) {
            if (key == QLatin1String("style"))
                measureStyle(value, false, m_markup);
            else if (name == QLatin1String("font") && key == QLatin1String("face"))
                addBounded(m_markup.fontFamilies, value.trimmed().toLower());
            else if (name == QLatin1String("font") && key == QLatin1String("size"))
                addBounded(m_markup.fontSizes, value.trimmed().toLower());
        }
        if (e == Element::Img)
            ++m_markup.pictures;
        if (e == Element::Cell)
            ++m_markup.cells;
        if (e == Element::Link) {
            // The import follows a link to a style sheet when its type says so.
            QString href, type;
            for (const auto &[key, value] : attrs) {
                if (key == QLatin1String("href"))
                    href = value;
                else if (key == QLatin1String("type"))
                    type = value;
            }
            if (!href.isEmpty() && type.compare(QLatin1String("text/css"), Qt::CaseInsensitive) == 0)
                m_markup.styleSheets.append(href);
        }

        push(name, e, info.block);
        m_markup.elementDepths += m_open.size();
        if (hasNoChildren(e) || closed)
            pop();
    }

    void endTag(const QString &name)
    {
        if (name.isEmpty())
            return;
        if (name.contains(u'&'))
            m_markup.malformed = true;
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open[i].name == name) {
                popTo(i);
                return;
            }
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_walkParagraphs;
    int m_maxDepth;
    QList<Open> m_open;
    int m_tables = 0;
    qint64 m_looseItems = 0;
    qint64 m_word = 0;   // characters of the word being read
    PageMarkup m_markup;
};

} // namespace

qint64 styleRuleCount(QStringView css)
{
    return css.count(u'{') + css.count(u',');
}

void measureStyle(QStringView css, bool sheet, PageMarkup &markup)
{
    if (sheet)
        markup.declarations += css.count(u':');
    // Each declaration, read as "name: value" up to a ';', '}' or '{' (a selector's
    // name is read too, and names nothing that counts).
    qsizetype at = 0;
    while (at < css.size()) {
        qsizetype end = at;
        while (end < css.size() && css[end] != u';' && css[end] != u'}' && css[end] != u'{')
            ++end;
        const QStringView declaration = css.sliced(at, end - at);
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0) {
            const QString property = declaration.first(colon).trimmed().toString().toLower();
            const QString value = declaration.sliced(colon + 1).trimmed().toString().toLower();
            const bool font = property == QLatin1String("font");
            if (font || property == QLatin1String("font-size"))
                addBounded(markup.fontSizes, value);
            if (font || property == QLatin1String("font-family"))
                addBounded(markup.fontFamilies, value);
            if (property.contains(QLatin1String("margin")) || property.contains(QLatin1String("padding"))
                || property.contains(QLatin1String("height")) || property.contains(QLatin1String("spacing"))
                || property.startsWith(QLatin1String("border")))
                markup.setsLengths = true;
        }
        at = end + 1;
    }
}

PageMarkup measureMarkup(QStringView html, bool displayMayChange, int maxDepth)
{
    // The import reads only the part between these markers when a page has them.
    const qsizetype start = html.indexOf(u"<!--StartFragment-->");
    if (start >= 0) {
        const qsizetype end = html.indexOf(u"<!--EndFragment-->");
        html = start < end ? html.sliced(start, end - start) : html.sliced(start);
    }
    PageMarkup markup = TreeScanner(html, displayMayChange, maxDepth).scan();
    // Style elements hold the text up to their end tag.
    for (qsizetype at = html.indexOf(u"<style", 0, Qt::CaseInsensitive); at >= 0;) {
        const qsizetype end = html.indexOf(u"</style", at + 6, Qt::CaseInsensitive);
        const QStringView sheet = end < 0 ? html.sliced(at) : html.sliced(at, end - at);
        markup.styleRules += styleRuleCount(sheet);
        measureStyle(sheet, true, markup);
        if (end < 0)
            break;
        at = html.indexOf(u"<style", end + 7, Qt::CaseInsensitive);
    }
    return markup;
}

qint64 importWork(const PageMarkup &markup, qint64 linkedStyleRules)
{
    // Every element's style is worked out against each of its ancestors, and a rule
    // with descendant selectors may walk the ancestors again.
    const qint64 rules = markup.styleRules + linkedStyleRules;
    const qint64 perAncestor = 1 + rules * markup.depth;
    const auto saturated = [](qint64 a, qint64 b) {
        return (b != 0 && a > std::numeric_limits<qint64>::max() / 4 / b) ? std::numeric_limits<qint64>::max() / 4 : a * b;
    };
    qint64 work = saturated(markup.elementDepths, perAncestor);
    // Every element gets, and keeps while the page is built, the declarations of the
    // rules it matches: about 2 us and a few hundred bytes each.
    work += saturated(markup.elements, saturated(markup.declarations, 100));
    work += saturated(markup.pictures, markup.pictures * 4);
    work += markup.listItemWork;
    // A table cell takes its layout tens of microseconds, and each table inside
    // another has its contents laid out again at every level.
    work += saturated(markup.cells, 2000);
    work += saturated(markup.tableWork, 512);
    // Breaking a paragraph into lines takes time in the square of its longest words.
    work += markup.wordWork / 256;
    return work;
}

} // namespace risala
