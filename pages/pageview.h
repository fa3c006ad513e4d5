#pragma once
// A light HTML view for the information pages, on QTextBrowser.
// It reads the page file during navigate() and builds the document from those bytes
// once control is back in the event loop, so the file may be deleted as soon as
// navigate() returns. Links never blank the view: e-mail and web links go to the
// desktop's own handler, a link to another page file that exists shows that page,
// and any other link leaves the page where it is.

#include <QTextBrowser>
#include <QUrl>

namespace risala {

class PageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // Starts showing the page at `address`, a path or the file: address of a path;
    // the page appears after the call has returned. Refuses (throws
    // std::runtime_error) an address that is not a local file, or a file that cannot
    // be read now; the page already on show then stays.
    void navigate(const QString &address);
    // The same with the page file's bytes already read (a staged page the store read
    // back): the file is not read again; address still places the page, for its
    // relative links and pictures.
    void navigate(const QString &address, QByteArray bytes);

    // The file address of the page on show, or of the page about to be shown.
    QUrl pageUrl() const { return m_pending.isValid() ? m_pending : m_shown; }

signals:
    // The page navigated to has been built and is on show.
    void pageShown(const QUrl &url);

protected:
    // Pictures and style sheets the page refers to, from beside the page file; a
    // picture that is missing or cannot be decoded is drawn as nothing.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void showPage(const QUrl &url, const QByteArray &bytes, quint64 navigation);
    void followLink(const QUrl &link);

    QUrl m_shown;
    QUrl m_pending;
    quint64 m_navigations = 0;   // only the latest navigation is shown
};

} // namespace risala
