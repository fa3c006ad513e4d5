// Reading with the keyboard: the caret moves by line and by page through a chapter in
// the reader from any place in a line (its start after Home, its end after End, its
// middle), and Shift extends the selection by as many lines as the keys say.

#include "tests/lib/readertest.h"

#include "reader/book.h"
#include "shell/windows.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using namespace risala;
using namespace risala::test;

namespace {

// Keys written as a hand types them: "ctrl+home down*3 shift+pgdown".
void typeKeys(QWidget *target, const QString &keys)
{
    static const QHash<QString, Qt::Key> names = {
        {"home", Qt::Key_Home}, {"end", Qt::Key_End},   {"up", Qt::Key_Up},
        {"down", Qt::Key_Down}, {"left", Qt::Key_Left}, {"right", Qt::Key_Right},
        {"pgup", Qt::Key_PageUp}, {"pgdown", Qt::Key_PageDown},
    };
    for (QString key : keys.split(' ', Qt::SkipEmptyParts)) {
        int times = 1;
        if (const qsizetype star = key.indexOf('*'); star > 0) {
            times = key.mid(star + 1).toInt();
            key.truncate(star);
        }
        Qt::KeyboardModifiers modifiers;
        if (key.startsWith("ctrl+")) {
            modifiers |= Qt::ControlModifier;
            key.remove(0, 5);
        }
        if (key.startsWith("shift+")) {
            modifiers |= Qt::ShiftModifier;
            key.remove(0, 6);
        }
        QVERIFY2(names.contains(key), qPrintable(key));
        for (int i = 0; i < times; ++i)
            QTest::keyClick(target, names.value(key), modifiers);
    }
}

// Lines are the view's lines on screen, counted through the whole chapter.
QTextLine lineAt(const QTextCursor &cursor)
{
    return cursor.block().layout()->lineForTextPosition(cursor.positionInBlock());
}

int lineNumberOf(const QTextCursor &cursor)
{
    int before = 0;
    for (QTextBlock block = cursor.document()->begin(); block != cursor.block(); block = block.next())
        before += block.layout()->lineCount();
    return before + lineAt(cursor).lineNumber();
}

int lineStart(const QTextDocument *doc, int lineNumber)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (lineNumber < block.layout()->lineCount())
            return block.position() + block.layout()->lineAt(lineNumber).textStart();
        lineNumber -= block.layout()->lineCount();
    }
    return doc->characterCount() - 1;
}

} // namespace

class TestReaderCaret : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        createWindows();
        bookf->show();
        QVERIFY(QTest::qWaitForWindowExposed(bookf));
        bookf->ListBox1->setCurrentRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(bookf->RichEdit1->text(), chapterText(2), 5000);
    }
    void cleanupTestCase() { destroyWindows(); }

    void init() { bookf->RichEdit1->takeFocus(); }

    void movesByLineAndPage_data()
    {
        QTest::addColumn<QString>("start");   // keys from the top to where the test starts
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("lines");       // lines the caret moves; 0 for a page
        QTest::addColumn<int>("pages");       // pages it moves (down +, up -)
        QTest::addColumn<QString>("at");      // where it ends in its line: start, end or anywhere
        QTest::addColumn<bool>("selects");    // the selection runs from the start to the caret

        const QString third = "ctrl+home down down";
        QTest::newRow("top, down 3") << "ctrl+home" << "down*3" << 3 << 0 << "" << false;
        QTest::newRow("home, down") << third + " home" << "down" << 1 << 0 << "start" << false;
        QTest::newRow("home, down 9") << third + " home" << "down*9" << 9 << 0 << "start" << false;
        QTest::newRow("home, up") << third + " home" << "up" << -1 << 0 << "start" << false;
        QTest::newRow("home, up 2") << third + " home" << "up*2" << -2 << 0 << "start" << false;
        QTest::newRow("end, down") << third + " end" << "down" << 1 << 0 << "end" << false;
        QTest::newRow("end, down 9") << third + " end" << "down*9" << 9 << 0 << "end" << false;
        QTest::newRow("end, up 2") << third + " end" << "up*2" << -2 << 0 << "end" << false;
        QTest::newRow("middle, down 3") << third + " home left*7" << "down*3" << 3 << 0 << "" << false;
        QTest::newRow("home, page down") << third + " home" << "pgdown" << 0 << 1 << "start" << false;
        QTest::newRow("end, page down") << third + " end" << "pgdown" << 0 << 1 << "end" << false;
        QTest::newRow("home, page up") << third + " pgdown pgdown home" << "pgup" << 0 << -1 << "start" << false;
        QTest::newRow("home, shift+down") << third + " home" << "shift+down" << 1 << 0 << "start" << true;
        QTest::newRow("home, shift+down 2") << third + " home" << "shift+down*2" << 2 << 0 << "start" << true;
        QTest::newRow("home, shift+down 3") << third + " home" << "shift+down*3" << 3 << 0 << "start" << true;
        QTest::newRow("home, shift+down 5") << third + " home" << "shift+down*5" << 5 << 0 << "start" << true;
        QTest::newRow("home, shift+up 2") << third + " down home" << "shift+up*2" << -2 << 0 << "start" << true;
        QTest::newRow("end, shift+down 3") << third + " end" << "shift+down*3" << 3 << 0 << "end" << true;
        QTest::newRow("home, shift+page down") << third + " home" << "shift+pgdown" << 0 << 1 << "start" << true;
    }

    void movesByLineAndPage()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(QString, at);
        QFETCH(bool, selects);
        RichTextView *view = bookf->RichEdit1;
        const QTextDocument *doc = view->document();
        typeKeys(view, start);
        const QTextCursor before = view->textCursor();
        QVERIFY(!before.hasSelection());
        const int fromLine = lineNumberOf(before);
        const int scrolledBefore = view->verticalScrollBar()->value();

        typeKeys(view, keys);
        const QTextCursor after = view->textCursor();
        const int moved = lineNumberOf(after) - fromLine;
        if (pages == 0) {
            QCOMPARE(moved, lines);
        } else {
            // A page is most of the lines the view shows, and the view scrolls with it.
            const int shown = view->viewport()->height() / view->cursorRect().height();
            QVERIFY2(moved * pages >= shown / 2,
                     qPrintable(QString("%1 lines for a page of %2").arg(moved).arg(shown)));
            const int scrolled = view->verticalScrollBar()->value() - scrolledBefore;
            QVERIFY2(scrolled * pages > 0, qPrintable(QString("scrolled by %1").arg(scrolled)));
        }

        const QTextLine line = lineAt(after);
        const int lineBegin = after.block().position() + line.textStart();
        const int lineEnd = lineBegin + line.textLength();
        if (at == "start")
            QCOMPARE(after.position(), lineBegin);
        else if (at == "end")
            QVERIFY2(after.position() >= lineEnd - 1,
                     qPrintable(QString("at %1 in a line from %2 to %3").arg(after.position())
                                    .arg(lineBegin).arg(lineEnd)));

        if (!selects) {
            QVERIFY(!after.hasSelection());
            return;
        }
        QCOMPARE(after.anchor(), before.position());
        if (pages == 0 && at == "start") {
            // From a line's start: exactly the lines stepped over are selected.
            const int to = lineStart(doc, fromLine + lines);
            QCOMPARE(view->selStart(), std::min(before.position(), to));
            QCOMPARE(view->selLength(), std::abs(to - before.position()));
        }
    }

    // Through every chapter, one line at a time from each line's start and from its
    // end, down to the last line and up again to the first.
    void everyLineStepsToTheNext_data()
    {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("place");
        for (int n = 1; n <= 9; ++n)
            for (const char *place : {"home", "end"})
                QTest::addRow("chapter %d, %s", n, place) << n << QString(place);
    }

    void everyLineStepsToTheNext()
    {
        QFETCH(int, chapter);
        QFETCH(QString, place);
        RichTextView *view = bookf->RichEdit1;
        bookf->ListBox1->setCurrentRow(chapter - 1);
        QTRY_COMPARE_WITH_TIMEOUT(view->text(), chapterText(chapter), 5000);
        view->takeFocus();
        typeKeys(view, "ctrl+end");
        const int lastLine = lineNumberOf(view->textCursor());
        QVERIFY(lastLine > 10);
        typeKeys(view, "ctrl+home");
        for (const char *step : {"down", "up"}) {
            const int direction = QString(step) == "down" ? 1 : -1;
            for (int expected = lineNumberOf(view->textCursor()) + direction;
                 expected >= 0 && expected <= lastLine; expected += direction) {
                typeKeys(view, place + ' ' + step);
                const int line = lineNumberOf(view->textCursor());
                QVERIFY2(line == expected, qPrintable(QString("%1 then %2 reached line %3 instead of %4")
                                                          .arg(place, step).arg(line).arg(expected)));
            }
        }
    }
};

int main(int argc, char **argv)
{
    return runReaderTest<TestReaderCaret>(argc, argv);
}

#include "tst_reader_caret.moc"
