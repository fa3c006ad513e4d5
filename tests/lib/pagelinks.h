#pragma once
// Finding and clicking the links of a page on show, as a user would, and catching
// what they hand to the desktop, for the page tests.

#include "pages/pageview.h"

#include <QDesktopServices>
#include <QTextBlock>
#include <QtTest>

namespace pagetest {

// Stands in for the desktop's handler of e-mail and web addresses while it lives.
class DesktopHandler : public QObject {
    Q_OBJECT
public:
    DesktopHandler()
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopHandler() override
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// The fragment holding the first link to href (any link when href is empty).
inline QTextFragment linkFragment(const risala::PageView &view, const QString &href = {})
{
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString target = it.fragment().charFormat().anchorHref();
            if (!target.isEmpty() && (href.isEmpty() || target == href))
                return it.fragment();
        }
    }
    return {};
}

// Scrolls the link into view and clicks its middle; false when the page has no such
// link or the point clicked is not on it.
inline bool clickLink(risala::PageView &view, const QString &href)
{
    const QTextFragment fragment = linkFragment(view, href);
    if (!fragment.isValid())
        return false;
    QTextCursor cursor(view.document());
    cursor.setPosition(fragment.position() + fragment.length() / 2);
    view.setTextCursor(cursor);
    view.ensureCursorVisible();
    const QPoint at = view.cursorRect(cursor).center();
    if (view.anchorAt(at) != href)
        return false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    return true;
}

} // namespace pagetest
