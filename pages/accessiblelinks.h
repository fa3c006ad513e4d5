#pragma once
// The links of the page on show as assistive technology sees them: one accessible link
// per link of the page, named by its text and placed over it, whose press follows it as
// a click does. The page's text stays with the view's own accessible text.

#include <QList>
#include <QObject>

class QTextBrowser;
class QWidget;

namespace risala {

class AccessibleLinks : public QObject {
    Q_OBJECT
public:
    explicit AccessibleLinks(QTextBrowser *view);

    // One accessible link per link of the view's document; call it whenever another
    // document has been put on show.
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTextBrowser *m_view;
    QList<QWidget *> m_links;
};

} // namespace risala
