#include "pages/pageview.h"

#include "pages/pagecharset.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

namespace risala {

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

QByteArray readPage(const QString &address, const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir())
        refuse(address, QStringLiteral("it is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(address, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        refuse(address, file.errorString());
    return bytes;
}

bool isPageFile(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("htm") || suffix == QLatin1String("html"));
}

} // namespace

PageView::PageView(QWidget *parent) : QTextBrowser(parent)
{
    // QTextBrowser would load every clicked link into itself and blank the view on
    // anything it cannot show; links are followed here instead.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PageView::followLink);

    // The view fills the window's black panel: light text on black unless a page
    // sets its own colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(0xf3, 0xe6, 0xcc));
    setPalette(pal);
    // Links take the application palette's blue at import, hard to read on black.
    document()->setDefaultStyleSheet(QStringLiteral("a { color: #e8c06a; }"));
}

void PageView::navigate(const QString &address)
{
    navigate(address, readPage(address, pageFileUrl(address)));
}

void PageView::navigate(const QString &address, QByteArray bytes)
{
    const QUrl url = pageFileUrl(address);
    m_pending = url;
    const quint64 navigation = ++m_navigations;
    QMetaObject::invokeMethod(
        this, [this, url, bytes = std::move(bytes), navigation] { showPage(url, bytes, navigation); },
        Qt::QueuedConnection);
}

void PageView::showPage(const QUrl &url, const QByteArray &bytes, quint64 navigation)
{
    if (navigation != m_navigations)
        return;   // a later navigation replaced this one before it was shown
    m_pending.clear();
    m_shown = url.adjusted(QUrl::RemoveFragment);
    // Relative pictures and style sheets resolve beside the page file.
    document()->setBaseUrl(m_shown);
    setHtml(risala::decodePage(bytes));
    if (url.hasFragment())
        scrollToAnchor(url.fragment());
    emit pageShown(url);
}

void PageView::followLink(const QUrl &link)
{
    const QString scheme = link.scheme();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("http")
        || scheme == QLatin1String("https")) {
        QDesktopServices::openUrl(link);
        return;
    }
    const QUrl target = m_shown.resolved(link);
    if (!target.isLocalFile())
        return;
    if (target.adjusted(QUrl::RemoveFragment) == m_shown) {
        if (target.hasFragment())
            scrollToAnchor(target.fragment());
        return;
    }
    // A page that is not there (the pages point at companions that are not shipped),
    // or a file that is no page, leaves the page on show in place.
    if (isPageFile(QFileInfo(target.toLocalFile())))
        navigate(target.toString());
}

QVariant PageView::loadResource(int type, const QUrl &name)
{
    const QUrl url = m_shown.resolved(name);
    if (url.scheme() == QLatin1String("data"))
        return {};   // QTextDocument decodes data: addresses itself
    QByteArray data;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    if (type != QTextDocument::ImageResource)
        return data.isNull() ? QVariant() : QVariant(data);
    // QTextDocument draws a broken-file icon for a picture it cannot get; a
    // transparent pixel draws nothing (stretched to the size the page asks, if any).
    QImage image = QImage::fromData(data);
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

} // namespace risala
