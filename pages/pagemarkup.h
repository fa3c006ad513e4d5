#pragma once
// How much work a page's markup asks of the HTML import behind the page view, read
// before the import starts. The import's time grows with each element's depth, with
// the style rules checked against every ancestor, with the items of one list and
// the pictures of one paragraph, and the layout's time grows with the square of a
// word's length and doubles with every level of tables inside tables; this scanner builds the element tree the way the import does
// (end tags close the nearest open element of their name, paragraphs and list items
// do not nest in their own kind, cells and rows find their row and table, missing
// ones are supplied) and counts what drives that cost.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

namespace risala {

struct PageMarkup {
    int depth = 0;              // deepest element, the root's children at 1
    int tableDepth = 0;         // deepest table inside tables
    qint64 elements = 0;        // start tags
    qint64 elementDepths = 0;   // the depths of all elements, added up
    qint64 listItemWork = 0;    // the squares of the numbers of items of each list, added up
    qint64 pictures = 0;        // <img> elements
    qint64 tableWork = 0;       // 2^(nesting) for each table, added up
    qint64 cells = 0;           // table cells
    qint64 wordWork = 0;        // the squares of the lengths of the words of its text, added up
    qint64 styleRules = 0;      // an upper bound on the selectors in the page's <style> elements
    qint64 declarations = 0;    // an upper bound on the declarations of its style sheets (<style> and linked)
    QSet<QString> fontSizes;    // the distinct font sizes and font families it names anywhere,
    QSet<QString> fontFamilies; // each as written (at most a few past the bounds the view holds)
    bool setsLengths = false;   // whether a style sets a margin, padding, height or line height
    qint64 blocks = 0;          // elements laid out as blocks of their own
    qint64 letters = 0;         // characters of its text that are not spaces
    QList<QString> styleSheets; // the addresses of style sheets the page links
    bool malformed = false;     // a tag's name holds a character reference
};

// displayMayChange: whether a style could change which elements are inline; the
// rule by which a paragraph closes the inline elements around it is then not
// applied, which counts deeper, never shallower. The scan stops once an element lies
// deeper than maxDepth (depth is then maxDepth + 1).
PageMarkup measureMarkup(QStringView html, bool displayMayChange, int maxDepth);

// An upper bound on the selectors in a style sheet's text.
qint64 styleRuleCount(QStringView css);

// Adds what a style sheet's text, or a style attribute's, asks of the font system
// and the layout to markup (the font sizes and families it names, whether it sets
// lengths); a sheet's declarations are added too, since every element may get them.
void measureStyle(QStringView css, bool sheet, PageMarkup &markup);

// The import's work for a page in comparable units (about 20 to 40 ns each on a
// desktop machine), given the style rules of the sheets it links as well.
qint64 importWork(const PageMarkup &markup, qint64 linkedStyleRules);

} // namespace risala
