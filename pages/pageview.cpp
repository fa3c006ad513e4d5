#include "pages/pageview.h"

#include "pages/accessiblelinks.h"
#include "pages/pagecharset.h"
#include "pages/pagefiles.h"
#include "pages/pagemarkup.h"
#include "platform/files/files.h"
#include "shell/skin/messages.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <stdexcept>

namespace risala {

// What navigate() read, and what the page's import and layout may then ask for.
struct PageView::Page {
    QUrl url;
    QString html;
    std::unique_ptr<PageFolder> folder;
    QHash<QUrl, QString> styleSheets;   // the linked style sheets, read with the page
};

namespace {

[[noreturn]] void refuse(const QString &address, const QString &why)
{
    throw std::runtime_error(
        QStringLiteral("Cannot show the page %1: %2").arg(address, why).toStdString());
}

// The file address of a navigation target: a path (absolute, or relative to the
// working folder) or a file: address. Anything else is refused.
QUrl pageFileUrl(const QString &address)
{
    if (address.isEmpty())
        refuse(address, QStringLiteral("no address"));
    if (QDir::isAbsolutePath(address))
        return QUrl::fromLocalFile(QDir::cleanPath(address));
    const QUrl url(address);
    if (url.scheme().isEmpty())
        return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    if (!url.isLocalFile())
        refuse(address, QStringLiteral("not a local file"));
    return url;
}

bool isPageFile(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("htm") || suffix == QLatin1String("html"));
}

bool mentionsDisplay(const QString &text)
{
    return text.contains(QLatin1String("display"), Qt::CaseInsensitive);
}

// Lengths a page may set on frames, tables and cells, in pixels. Qt's table layout
// never finishes on lengths near the range of its fixed-point numbers (a table
// margin of 10^8 px), and no page needs more than a few screens.
constexpr qreal maxLength = 10000;

// Vertical lengths (margins, paddings, borders, line heights) and font sizes a page may
// set, in pixels at 100 %: a few times what pages use, and small enough that the
// height estimate below holds the layout under the height Qt can reach.
constexpr qreal maxPageSpacing = 200;
constexpr qreal maxPageFontPixels = 96;

// The page's height, estimated from its markup: each block and cell with its margins
// and an empty line, and its letters an em wide each, broken into lines at the
// narrowest width (the view at 250 %), a line twice the font size high.
double estimatedHeight(const PageMarkup &markup)
{
    const double font = markup.fontSizes.isEmpty() ? 32 : maxPageFontPixels;
    const double spacing = markup.setsLengths ? maxPageSpacing : 24;
    const double line = 2 * font;
    constexpr double narrowest = 706 / 2.5;
    const double boxes = double(markup.blocks + markup.cells);
    return boxes * (2 * spacing + line) + std::ceil(double(markup.letters) * font / narrowest) * line;
}

// The deepest nesting of tables under frame.
int tableDepth(QTextFrame *frame)
{
    int deepest = 0;
    for (QTextFrame *child : frame->childFrames())
        deepest = qMax(deepest, tableDepth(child));
    return deepest + (qobject_cast<QTextTable *>(frame) ? 1 : 0);
}

// The tables Qt's import builds from html, nested as it nests them: a document that
// loads no picture or style sheet, only the markup's own structure.
int builtTableDepth(const QString &html)
{
    class StructureOnly : public QTextDocument {
    protected:
        QVariant loadResource(int, const QUrl &) override { return {}; }
    } document;
    document.setHtml(html);
    return tableDepth(document.rootFrame());
}

bool outOfBounds(qreal length, qreal limit = maxLength)
{
    return !(qAbs(length) <= limit);   // NaN too
}

// Bounds a length property where it is set and out of bounds; the rest stays as the
// page set it (an unset cell padding falls back to the table's).
void bound(QTextFormat &format, int property, qreal limit = maxLength)
{
    if (!format.hasProperty(property))
        return;
    const QVariant value = format.property(property);
    if (value.userType() == QMetaType::fromType<QTextLength>().id()) {
        const QTextLength length = value.value<QTextLength>();
        if (length.type() == QTextLength::FixedLength && outOfBounds(length.rawValue(), limit))
            format.setProperty(property, QTextLength(QTextLength::FixedLength, limit));
    } else if (outOfBounds(format.doubleProperty(property), limit)) {
        format.setProperty(property, limit);
    }
}

void boundFrameFormat(QTextFrameFormat &format)
{
    bound(format, QTextFormat::FrameWidth);
    for (int property : {QTextFormat::FrameBorder, QTextFormat::FrameMargin, QTextFormat::FramePadding,
                         QTextFormat::FrameHeight, QTextFormat::FrameTopMargin,
                         QTextFormat::FrameBottomMargin, QTextFormat::FrameLeftMargin,
                         QTextFormat::FrameRightMargin, QTextFormat::TableCellSpacing,
                         QTextFormat::TableCellPadding})
        bound(format, property, maxPageSpacing);
    if (format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
        QList<QTextLength> widths = format.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
        for (QTextLength &width : widths) {
            if (width.type() == QTextLength::FixedLength && outOfBounds(width.rawValue()))
                width = QTextLength(QTextLength::FixedLength, maxLength);
        }
        format.setProperty(QTextFormat::TableColumnWidthConstraints, widths);
    }
}

void boundFrame(QTextFrame *frame)
{
    if (QTextTable *table = qobject_cast<QTextTable *>(frame)) {
        QTextTableFormat format = table->format();
        boundFrameFormat(format);
        if (format != table->format())
            table->setFormat(format);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;   // part of a spanning cell, bounded at its start
                QTextCharFormat cf = cell.format();
                for (int property : {QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding,
                                     QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                                     QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder,
                                     QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder})
                    bound(cf, property, maxPageSpacing);
                if (cf != cell.format())
                    cell.setFormat(cf);
            }
        }
    } else {
        QTextFrameFormat format = frame->frameFormat();
        boundFrameFormat(format);
        if (format != frame->frameFormat())
            frame->setFrameFormat(format);
    }
    for (QTextFrame *child : frame->childFrames())
        boundFrame(child);
}

// Paragraph spacing, line heights and font sizes within the bounds above; the text and
// the rest of its formats stay as the page set them.
void boundBlocksAndFonts(QTextDocument *document)
{
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat bf = block.blockFormat();
        for (int property : {QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin})
            bound(bf, property, maxPageSpacing);
        for (int property : {QTextFormat::BlockLeftMargin, QTextFormat::BlockRightMargin,
                             QTextFormat::TextIndent})
            bound(bf, property);
        if (bf.hasProperty(QTextFormat::LineHeight)) {
            const bool proportional = bf.lineHeightType() == QTextBlockFormat::ProportionalHeight;
            bound(bf, QTextFormat::LineHeight, proportional ? 300 : maxPageSpacing);
        }
        if (bf != block.blockFormat()) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(bf);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat cf = fragment.charFormat();
            const QTextCharFormat before = cf;
            if (cf.hasProperty(QTextFormat::FontPointSize) && outOfBounds(cf.fontPointSize(), maxPageFontPixels * 0.75))
                cf.setFontPointSize(maxPageFontPixels * 0.75);
            if (cf.hasProperty(QTextFormat::FontPixelSize) && outOfBounds(cf.intProperty(QTextFormat::FontPixelSize), maxPageFontPixels))
                cf.setProperty(QTextFormat::FontPixelSize, int(maxPageFontPixels));
            if (cf != before) {
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(cf);
            }
        }
    }
}

// Links the page gives no colour of its own take the application palette's blue at
// import, hard to read on the view's black; they take a warm gold instead. (A
// default style sheet would do the same, but every rule in one is matched against
// every ancestor of every element at import, which made deep pages several times
// slower.)
void colourLinks(QTextDocument *document)
{
    const QColor importBlue = QGuiApplication::palette().link().color();
    const QColor gold(0xe8, 0xc0, 0x6a);
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty()
                || format.foreground().color() != importBlue)
                continue;
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat colour;
            colour.setForeground(gold);
            cursor.mergeCharFormat(colour);
        }
    }
}

} // namespace

PageView::PageView(QWidget *parent) : QTextBrowser(parent)
{
    // QTextBrowser would load every clicked link into itself and blank the view on
    // anything it cannot show; links are followed here instead.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PageView::followLink);
    m_links = new AccessibleLinks(this);

    // The view fills the window's black panel: light text on black unless a page
    // sets its own colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(0xf3, 0xe6, 0xcc));
    setPalette(pal);
}

PageView::~PageView() = default;

void PageView::navigate(const QString &address)
{
    const QUrl url = pageFileUrl(address);
    platform::ReadFailure failure;
    const std::optional<QByteArray> bytes = platform::readRegularFile(url.toLocalFile(), maxPageBytes, &failure);
    if (!bytes)
        refuse(address, failure.reason());
    navigate(address, *bytes);
}

void PageView::navigate(const QString &address, QByteArray bytes)
{
    const QString folder = QFileInfo(pageFileUrl(address).toLocalFile()).absolutePath();
    navigateIn(address, std::move(bytes), std::make_unique<PageFolder>(folder));
}

void PageView::navigate(const QString &address, QByteArray bytes, std::shared_ptr<const platform::FileDescriptor> folder)
{
    const QString path = QFileInfo(pageFileUrl(address).toLocalFile()).absolutePath();
    navigateIn(address, std::move(bytes), std::make_unique<PageFolder>(path, std::move(folder)));
}

void PageView::navigateIn(const QString &address, QByteArray bytes, std::unique_ptr<PageFolder> folder)
{
    const QUrl url = pageFileUrl(address);
    if (bytes.size() > maxPageBytes)
        refuse(address, QStringLiteral("it is larger than %1 bytes").arg(maxPageBytes));

    auto page = std::make_shared<Page>();
    page->url = url;
    page->html = decodePage(bytes);
    page->folder = std::move(folder);

    // The style sheets the page links are read now, with the page, so that what was
    // measured is what the import gets.
    bool display = mentionsDisplay(page->html);
    risala::PageMarkup markup = risala::measureMarkup(page->html, display, maxDepth);
    const QUrl base = url.adjusted(QUrl::RemoveFragment);
    qint64 linkedRules = 0;
    risala::PageMarkup linked;   // what the linked sheets name
    qint64 sheetBytes = 0;
    bool sheetDisplay = false;
    for (const QString &href : markup.styleSheets) {
        const QUrl sheetUrl = base.resolved(QUrl(href));
        if (page->styleSheets.contains(sheetUrl))
            continue;
        const auto css = page->folder->readFile(sheetUrl, maxStyleSheetBytes - sheetBytes);
        if (!css)
            continue;
        sheetBytes += css->size();
        const QString text = QString::fromUtf8(*css);
        linkedRules += risala::styleRuleCount(text);
        risala::measureStyle(text, true, linked);
        sheetDisplay = sheetDisplay || mentionsDisplay(text);
        page->styleSheets.insert(sheetUrl, text);
    }
    if (sheetDisplay && !display)
        markup = risala::measureMarkup(page->html, true, maxDepth);

    if (markup.malformed)
        refuse(address, QStringLiteral("a tag's name holds a character reference"));
    if (markup.depth > maxDepth)
        refuse(address, QStringLiteral("it nests elements more than %1 deep").arg(maxDepth));
    if (markup.tableDepth > maxTableDepth)
        refuse(address, QStringLiteral("it nests tables more than %1 deep").arg(maxTableDepth));
    markup.declarations += linked.declarations;
    markup.fontSizes.unite(linked.fontSizes);
    markup.fontFamilies.unite(linked.fontFamilies);
    markup.setsLengths = markup.setsLengths || linked.setsLengths;
    if (risala::importWork(markup, linkedRules) > maxImportWork || markup.fontSizes.size() > maxFontSizes
        || markup.fontFamilies.size() > maxFontFamilies)
        refuse(address, QStringLiteral("it is too complex to lay out"));
    if (estimatedHeight(markup) > maxEstimatedHeight)
        refuse(address, QStringLiteral("it is too long to lay out"));
    // Qt nests tables where the scan above does not follow it (every table after a row
    // or cell outside any table goes inside the one before, and some broken end tags
    // leave a table open): a page with tables is built once, within the bounds above,
    // to count how deep they really go.
    if (markup.cells > 0 && builtTableDepth(page->html) > maxTableDepth)
        refuse(address, QStringLiteral("it nests tables more than %1 deep").arg(maxTableDepth));

    m_pending = url;
    const quint64 navigation = ++m_navigations;
    QMetaObject::invokeMethod(
        this, [this, page = std::shared_ptr<const Page>(std::move(page)), navigation] { showPage(page, navigation); },
        Qt::QueuedConnection);
}

void PageView::showPage(const std::shared_ptr<const Page> &page, quint64 navigation)
{
    if (navigation != m_navigations)
        return;   // a later navigation replaced this one before it was shown
    m_pending.clear();
    m_shown = page->url.adjusted(QUrl::RemoveFragment);
    m_page = page;
    m_pixelsLeft = risala::maxPagePicturePixels;

    // The page is built in a document of its own and only then shown, so that the
    // lengths it sets are bounded before anything lays it out.
    auto *document = new QTextDocument(this);   // this view serves its resources
    document->setDefaultFont(font());
    // Relative pictures and style sheets resolve beside the page file.
    document->setBaseUrl(m_shown);
    document->setHtml(page->html);
    boundFrame(document->rootFrame());
    boundBlocksAndFonts(document);
    colourLinks(document);
    // A text size the reader chose stays from page to page: the new page is laid out
    // for the same resolution as the one on show. Only now, with its lengths bounded,
    // may the new document have a layout.
    if (QPaintDevice *resolution = this->document()->documentLayout()->paintDevice())
        document->documentLayout()->setPaintDevice(resolution);
    // The text control deletes the document it made itself; the earlier pages' are ours.
    const QPointer<QTextDocument> previous = this->document();
    setDocument(document);
    if (previous && previous->parent() == this)
        delete previous;
    m_links->rebuild();

    if (page->url.hasFragment())
        scrollToAnchor(page->url.fragment());
    emit pageShown(page->url);
}

void PageView::followLink(const QUrl &link)
{
    // A link that leads nowhere says so in the error box, over the page's window; the
    // page on show stays. The box opens after the click has been handled: the view is
    // then done with the mouse, and a box per click is all the user gets.
    const auto report = [this](const QString &message) {
        QMetaObject::invokeMethod(this, [message] { risala::showError(message); }, Qt::QueuedConnection);
    };
    const auto cannotOpen = [&report, &link] { report(QStringLiteral("Cannot open %1").arg(link.toString())); };
    const QString scheme = link.scheme();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("http")
        || scheme == QLatin1String("https")) {
        // False when the desktop has no program for the address.
        if (!QDesktopServices::openUrl(link))
            cannotOpen();
        return;
    }
    const QUrl target = m_shown.resolved(link);
    if (!target.isLocalFile()) {
        cannotOpen();
        return;
    }
    if (target.adjusted(QUrl::RemoveFragment) == m_shown) {
        if (target.hasFragment())
            scrollToAnchor(target.fragment());
        return;
    }
    // A page that is not there (the pages point at companions that are not shipped),
    // or a file that is no page, leaves the page on show in place.
    if (!isPageFile(QFileInfo(target.toLocalFile()))) {
        cannotOpen();
        return;
    }
    try {
        navigate(target.toString());
    } catch (const std::runtime_error &refused) {
        report(QString::fromStdString(refused.what()));
    }
}

QVariant PageView::loadResource(int type, const QUrl &name)
{
    // Whatever is returned here is final: an empty value keeps QTextDocument from
    // reading the address itself.
    const QUrl url = m_shown.resolved(name);
    if (type == QTextDocument::StyleSheetResource)
        return m_page ? m_page->styleSheets.value(url) : QString();
    if (type != QTextDocument::ImageResource)
        return QByteArray("");
    std::optional<QByteArray> bytes;
    if (url.scheme() == QLatin1String("data"))
        bytes = risala::dataUrlBytes(url);
    else if (m_page)
        bytes = m_page->folder->readFile(url, maxPictureFileBytes);
    QImage image = bytes ? risala::decodePagePicture(*bytes, m_pixelsLeft) : QImage();
    // QTextDocument draws a broken-file icon for a picture it cannot get; a
    // transparent pixel draws nothing (stretched to the size the page asks, if any).
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

} // namespace risala
