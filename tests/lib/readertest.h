#pragma once
// What the reader's tests share: the program's own application object (so failures
// reach the error box), a private staging directory, chapter texts as the view reads
// them, message boxes caught and closed, and real clicks on the chapter list.

#include "content/staging.h"
#include "views/richtextview.h"
#include "shell/skin/application.h"

#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace risala::test {

// The text of chapter n exactly as a rich text view holds it, staged and loaded as the
// reader does.
inline QString chapterText(int n)
{
    ensureStagingDir();
    RichTextView view;
    stageChapterAndLoad(
        ContentStore::instance(), n, [&](const QString &, const QByteArray &bytes) { view.loadFromBytes(bytes); },
        AfterLoad::Delete);
    return view.text();
}

// Records the text of the next message box that appears (modal, in a nested loop)
// and closes it with its OK button.
class BoxCatcher : public QObject {
public:
    BoxCatcher()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_poll.stop();
            m_seen = true;
            m_text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start();
    }
    bool seen() const { return m_seen; }
    QString text() const { return m_text; }
    // Waits until a box was caught (for boxes shown from queued work).
    bool waitSeen(int ms = 5000) { return QTest::qWaitFor([this] { return m_seen; }, ms); }

private:
    QTimer m_poll;
    bool m_seen = false;
    QString m_text;
};

// A left click on a title of the list as a hand makes it: press, a moment in which
// the program handles what the press started, release.
inline void clickRow(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

// Runs a test object under the program's application object, with a staging
// directory of its own.
template<typename TestObject>
int runReaderTest(int argc, char **argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Application app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace risala::test
