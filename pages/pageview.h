#pragma once
// A light HTML view for the information pages, on QTextBrowser.
// It reads the page file during navigate() and builds the document from those bytes
// once control is back in the event loop, so the file may be deleted as soon as
// navigate() returns. Links never blank the view: e-mail and web links go to the
// desktop's own handler, a link to another page file that exists shows that page;
// a link that cannot be followed (the desktop has no program for it, the page is not
// there) leaves the page where it is and says so in the error box.
//
// Whatever the page holds, showing it stays bounded: the page file, its markup (how
// deep it nests, how much work its import and layout take) and everything it refers
// to are checked before anything is built, and a page beyond the bounds is refused.
// Pictures and style sheets come only from regular files directly in the page's own
// folder, opened once with the page (or from data: addresses), within bounds of their
// own; anything else draws nothing.

#include <QTextBrowser>
#include <QUrl>

#include <memory>

namespace risala {

namespace platform {
class FileDescriptor;
}
class PageFolder;

class PageView : public QTextBrowser {
    Q_OBJECT
public:
    // What the view accepts. The three information pages are a few kilobytes, a
    // dozen elements deep, with no tables.
    static constexpr qint64 maxPageBytes = 256 * 1024;
    static constexpr int maxDepth = 100;        // elements inside elements
    static constexpr int maxTableDepth = 6;     // tables inside tables: each level doubles the layout
    static constexpr qint64 maxImportWork = 20'000'000;   // see importWork(), about half a second
    static constexpr qint64 maxPictureFileBytes = 8 * 1024 * 1024;
    static constexpr qint64 maxStyleSheetBytes = 256 * 1024;   // each, and all of a page's together
    // Qt's layout stops returning past about 8.4 million pixels of height, and the font
    // system takes time in the square of the fonts and sizes a page asks for. Lengths
    // and sizes are bounded once the page is built (see maxPageSpacing and
    // maxPageFontPixels in the view); the page's height is estimated from its markup
    // at those bounds, at the narrowest width the view lays it out at (its largest
    // text size), and a page beyond these is refused.
    static constexpr int maxFontSizes = 64;
    static constexpr int maxFontFamilies = 64;
    static constexpr qint64 maxEstimatedHeight = 1'500'000;   // pixels at 100 %

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // Starts showing the page at `address`, a path or the file: address of a path;
    // the page appears after the call has returned. Refuses (throws "Cannot show the
    // page <address>: <why>") an address that is not a local file, a file that cannot
    // be read now or is no regular file, and a page beyond the bounds above; the page
    // already on show then stays.
    void navigate(const QString &address);
    // The same with the page file's bytes already read: the file is not read again;
    // address still places the page, for its relative links and pictures, which come
    // from the folder address names, opened now.
    void navigate(const QString &address, QByteArray bytes);
    // The same for a page whose folder the caller opened and checked already (a staged
    // page, in the staging directory): its pictures and style sheets come from that
    // very folder, whatever has taken its name since.
    void navigate(const QString &address, QByteArray bytes, std::shared_ptr<const platform::FileDescriptor> folder);

    // The file address of the page on show, or of the page about to be shown.
    QUrl pageUrl() const { return m_pending.isValid() ? m_pending : m_shown; }

signals:
    // The page navigated to has been built and is on show.
    void pageShown(const QUrl &url);

protected:
    // Pictures and style sheets the page refers to, from its own folder; a picture
    // that is missing, refused or cannot be decoded is drawn as nothing.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    struct Page;
    void navigateIn(const QString &address, QByteArray bytes, std::unique_ptr<PageFolder> folder);
    void showPage(const std::shared_ptr<const Page> &page, quint64 navigation);
    void followLink(const QUrl &link);

    QUrl m_shown;
    QUrl m_pending;
    quint64 m_navigations = 0;   // only the latest navigation is shown
    std::shared_ptr<const Page> m_page;   // the page on show, whose folder serves its resources
    class AccessibleLinks *m_links = nullptr;   // the page's links for assistive technology
    qint64 m_pixelsLeft = 0;     // what the page on show may still decode
};

} // namespace risala
