#pragma once
// What tests of modal showings share: the program's message boxes answered as they come
// up, and a check run inside a modal showing that is then closed.

#include "shell/skin/messages.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include <functional>

namespace risala::test {

// What a message box showed when it was up.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    int buttons = 0;
    QWidget *parent = nullptr;
    bool shown = false;
};

// While it lives, every message box the program shows is noted and closed with its OK
// button as soon as it is up, in its own modal loop. The answer set before it comes back
// when it goes.
class AnsweredBoxes {
public:
    AnsweredBoxes()
        : m_before(answerMessageBoxesWith([this](QMessageBox &box) { answer(box); }))
    {
    }
    ~AnsweredBoxes() { answerMessageBoxesWith(m_before); }
    AnsweredBoxes(const AnsweredBoxes &) = delete;
    AnsweredBoxes &operator=(const AnsweredBoxes &) = delete;

    const QList<SeenBox> &boxes() const { return m_boxes; }
    bool seen() const { return !m_boxes.isEmpty(); }
    // The last box's text; empty while none came.
    QString text() const { return m_boxes.isEmpty() ? QString() : m_boxes.last().text; }
    QStringList texts() const
    {
        QStringList all;
        for (const SeenBox &box : m_boxes)
            all.append(box.text);
        return all;
    }
    void clear() { m_boxes.clear(); }
    // Waits until a box came (for boxes shown from queued work).
    bool waitSeen(int ms = 5000) { return QTest::qWaitFor([this] { return seen(); }, ms); }

private:
    void answer(QMessageBox &box)
    {
        m_boxes.append({box.windowTitle(), box.text(), box.icon(), box.layoutDirection(),
                        int(box.buttons().size()), box.parentWidget(), box.isVisible()});
        box.button(QMessageBox::Ok)->click();
    }

    MessageBoxAnswer m_before;
    QList<SeenBox> m_boxes;
};

// Runs check, handing it the modal window, once the modal showing that open starts is up
// and has handled the work open queued for it (a page to build, say); then closes that
// window, which ends the showing. A timer, not a queued call: work queued behind a queued
// call would wait until the check is done.
inline void whileModal(const std::function<void()> &open, const std::function<void(QWidget *modal)> &check)
{
    bool ran = false;
    QTimer up;
    up.setSingleShot(true);
    QObject::connect(&up, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        check(modal);
        ran = true;
        if (modal)
            modal->close();
    });
    up.start(0);
    open();
    QVERIFY(ran);
}

} // namespace risala::test
