#include "pages/accessiblelinks.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

namespace risala {

namespace {

// A link of the page: an empty widget over the link's text that lets every pointer
// event through to the view; it only carries the link for assistive technology.
class PageLink : public QWidget {
    Q_OBJECT
public:
    PageLink(QTextBrowser *view, const QString &href, const QString &text, int start, int end)
        : QWidget(view->viewport()), m_view(view), m_href(href), m_text(text), m_start(start), m_end(end)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    QString text() const { return m_text; }

    // The link's place in the view's viewport, from its first to its last character.
    QRect placeInView() const
    {
        QTextCursor cursor(m_view->document());
        cursor.setPosition(m_start);
        const QRect first = m_view->cursorRect(cursor);
        cursor.setPosition(m_end);
        const QRect last = m_view->cursorRect(cursor);
        return first.united(last);
    }

    // Follows the link as a click on it would, where a click could reach it now.
    void press()
    {
        const QWidget *modal = QApplication::activeModalWidget();
        if (!m_view->isVisible() || (modal && modal != m_view->window()))
            return;
        emit m_view->anchorClicked(QUrl(m_href));
    }

private:
    QTextBrowser *m_view;
    QString m_href;
    QString m_text;
    int m_start;
    int m_end;
};

class AccessiblePageLink : public QAccessibleWidget {
public:
    explicit AccessiblePageLink(PageLink *link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<PageLink *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Queued, as a zone's press is: the accessibility call returns at once although
    // following the link may open the error box, whose loop runs until it is closed.
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction())
            return;
        auto *link = static_cast<PageLink *>(widget());
        QMetaObject::invokeMethod(link, [link] { link->press(); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *accessiblePageLink(const QString &className, QObject *object)
{
    if (className == QLatin1String("risala::PageLink") && object && object->isWidgetType())
        return new AccessiblePageLink(static_cast<PageLink *>(object));
    return nullptr;
}

} // namespace

AccessibleLinks::AccessibleLinks(QTextBrowser *view) : QObject(view), m_view(view)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessiblePageLink);
        return true;
    }();
    Q_UNUSED(installed);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &AccessibleLinks::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AccessibleLinks::place);
    view->viewport()->installEventFilter(this);
}

void AccessibleLinks::rebuild()
{
    qDeleteAll(m_links);
    m_links.clear();
    // Neighbouring pieces of one link (its text in several formats) make one link.
    for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next()) {
        QString href, text;
        int start = 0, end = 0;
        const auto add = [&] {
            if (!href.isEmpty())
                m_links << new PageLink(m_view, href, text.simplified(), start, end);
            href.clear();
            text.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString target = format.isAnchor() ? format.anchorHref() : QString();
            if (target != href || fragment.position() != end)
                add();
            if (target.isEmpty())
                continue;
            if (href.isEmpty()) {
                href = target;
                start = fragment.position();
            }
            text += fragment.text();
            end = fragment.position() + fragment.length();
        }
        add();
    }
    connect(m_view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AccessibleLinks::place, Qt::UniqueConnection);
    place();
    for (QWidget *link : std::as_const(m_links))
        link->show();
}

void AccessibleLinks::place()
{
    for (QWidget *link : std::as_const(m_links))
        link->setGeometry(static_cast<PageLink *>(link)->placeInView());
}

bool AccessibleLinks::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the view's viewport only. The view is not asked for it here: the
    // viewport still sends events while the view is being destroyed.
    if (event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace risala

#include "accessiblelinks.moc"
