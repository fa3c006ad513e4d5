// The reader window: its layout, the chapter list's clicks and keys, the show step
// re-applying the last opened search hit, and staging failures.

#include "tests/lib/readertest.h"

#include "reader/book.h"
#include "search/search.h"
#include "pages/html.h"
#include "shell/main.h"
#include "shell/splash.h"
#include "shell/windows.h"

#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <functional>

using namespace risala;
using namespace risala::test;

namespace {

const QStringList listTitles = {
    QStringLiteral("مقدمة"),
    QStringLiteral("موضوع الرسالة"),
    QStringLiteral("خصائص الداعية"),
    QStringLiteral("تخلق الداعية بما يدعو إليه"),
    QStringLiteral("أن يكون بصيراً بما يدعو إليه"),
    QStringLiteral("أن يكو ن صبوراً"),
    QStringLiteral("لا ينبغي أن يكون داعية لشخص"),
    QStringLiteral("من آداب الدعاة"),
    QStringLiteral("أسئلة"),
};

const QString marker = QStringLiteral("not a chapter");

void selectQuietly(int row)
{
    const QSignalBlocker quiet(bookf->ListBox1);
    bookf->ListBox1->setCurrentRow(row);
}

// How many textChanged signals one call of `action` gives, once the work it queued ran.
int textChanges(const std::function<void()> &action)
{
    QSignalSpy changes(bookf->RichEdit1, &QTextEdit::textChanged);
    action();
    // Queued loads, and any second load a single action might wrongly cause.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return int(changes.count());
}

void waitForText(const QString &text)
{
    QTRY_COMPARE_WITH_TIMEOUT(bookf->RichEdit1->text(), text, 5000);
}

} // namespace

class TestReader : public QObject {
    Q_OBJECT
private slots:
    void init() { createWindows(); }
    void cleanup()
    {
        destroyWindows();
        QDir().rmdir(stagingFilePath(QStringLiteral("5.rtf")));
    }

    void controlRectangles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("chapter list") << "ListBox1" << QRect(44, 57, 713, 112);
        QTest::newRow("chapter text") << "RichEdit1" << QRect(45, 243, 711, 308);
        QTest::newRow("find box") << "Edit1" << QRect(569, 194, 141, 25);
        QTest::newRow("find zone") << "Label4" << QRect(720, 192, 73, 33);
        QTest::newRow("print zone") << "Label5" << QRect(32, 555, 80, 28);
    }
    void controlRectangles()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        auto *control = bookf->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), rect);
    }

    void controlSettings()
    {
        QListWidget *list = bookf->ListBox1;
        QStringList titles;
        for (int i = 0; i < list->count(); ++i)
            titles << list->item(i)->text();
        QCOMPARE(titles, listTitles);
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 13);
        QVERIFY(bookf->RichEdit1->isReadOnly());
        QCOMPARE(bookf->RichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(bookf->N1->text(), QStringLiteral("نسخ"));
        QVERIFY(bookf->PopupMenu1->actions().contains(bookf->N1));
        for (QWidget *control : {static_cast<QWidget *>(list), static_cast<QWidget *>(bookf->Edit1)}) {
            QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(control->font().pointSize(), 8);
        }

        // Tab order: the list, the text, the find box (the zones take no focus).
        QWidgetList order;
        QWidget *w = list;
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                order << w;
            w = w->nextInFocusChain();
        } while (w != list);
        QCOMPARE(order, (QWidgetList{list, bookf->RichEdit1, bookf->Edit1}));
    }

    void rightToLeftAndColours()
    {
        bookf->show();
        QCoreApplication::processEvents();
        const QColor paper(255, 255, 236);
        const QImage empty = bookf->RichEdit1->viewport()->grab().toImage();
        QCOMPARE(empty.pixelColor(empty.width() / 2, empty.height() / 2), paper);
        const QImage box = bookf->Edit1->grab().toImage();
        QCOMPARE(box.pixelColor(box.width() / 2, box.height() / 2), paper);
        QCOMPARE(bookf->Edit1->layoutDirection(), Qt::RightToLeft);

        // Titles are right-aligned on the paper colour: the first title's ink lies in
        // the list's right half.
        const QImage list = bookf->ListBox1->viewport()->grab().toImage();
        QCOMPARE(list.pixelColor(list.width() / 2, 6), paper);
        int leftmostInk = list.width();
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < list.width(); ++x)
                if (list.pixelColor(x, y).lightness() < 128)
                    leftmostInk = std::min(leftmostInk, x);
        QVERIFY(leftmostInk > list.width() / 2);

        // Nine titles of 13 pixels overflow the list; a long text overflows the view.
        bookf->RichEdit1->setPlainText(QStringLiteral("سطر\n").repeated(100));
        QCoreApplication::processEvents();
        for (QAbstractScrollArea *area : {static_cast<QAbstractScrollArea *>(bookf->ListBox1),
                                          static_cast<QAbstractScrollArea *>(bookf->RichEdit1)}) {
            QCOMPARE(area->layoutDirection(), Qt::RightToLeft);
            QScrollBar *bar = area->verticalScrollBar();
            QVERIFY(bar->isVisible());
            QVERIFY2(bar->mapTo(area, QPoint(0, 0)).x() < area->width() / 2, "scroll bar on the left");
        }
    }

    // Both find boxes keep their text at the right, whatever script it is in: the
    // box's ink lies in its right half.
    void findBoxesAlignRight_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("text");
        QTest::newRow("reader, Latin") << "reader" << "Risala";
        QTest::newRow("reader, Arabic") << "reader" << QStringLiteral("الله");
        QTest::newRow("reader, digits") << "reader" << "1234";
        QTest::newRow("search, Latin") << "search" << "Risala";
        QTest::newRow("search, Arabic") << "search" << QStringLiteral("الله");
    }

    void findBoxesAlignRight()
    {
        QFETCH(QString, window);
        QFETCH(QString, text);
        QLineEdit *box = window == "reader" ? bookf->Edit1 : searchf->Edit1;
        box->window()->show();
        box->setText(text);
        QCoreApplication::processEvents();
        const QImage image = box->grab().toImage();
        // The frame is left out; the text is the darkest thing inside it.
        const QRect inside = image.rect().adjusted(3, 3, -3, -3);
        int leftmostInk = image.width();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    leftmostInk = std::min(leftmostInk, x);
        QVERIFY2(leftmostInk < image.width(), "no text drawn");
        QVERIFY2(leftmostInk > image.width() / 2,
                 qPrintable(QString("text starts at %1 of %2").arg(leftmostInk).arg(image.width())));
    }

    void firstShowing()
    {
        bookf->show();
        QCOMPARE(bookf->size(), QSize(800, 600));
        QCOMPARE(bookf->RichEdit1->textLength(), 0);
        QVERIFY(bookf->ListBox1->selectedItems().isEmpty());
        QCOMPARE(bookf->Edit1->text(), QString());
        QCOMPARE(bookf->focusWidget(), bookf->RichEdit1);
    }

    // One user action on the list loads the chapter it selects exactly once, also when
    // the title clicked was selected already.
    void userActionLoadsOnce_data()
    {
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("loadedRow");
        QTest::newRow("click, nothing selected") << -1 << "click" << 2;
        QTest::newRow("click on another title") << 5 << "click" << 2;
        QTest::newRow("click on the selected title") << 2 << "click" << 2;
        QTest::newRow("last title") << 0 << "click" << 8;
        QTest::newRow("down arrow") << 2 << "down" << 3;
        QTest::newRow("up arrow") << 2 << "up" << 1;
    }
    void userActionLoadsOnce()
    {
        QFETCH(int, selectedBefore);
        QFETCH(QString, action);
        QFETCH(int, loadedRow);
        bookf->show();
        selectQuietly(loadedRow);
        const int oneLoad = textChanges([] { bookf->ListBox1Click(); });
        QVERIFY(oneLoad > 0);
        selectQuietly(selectedBefore);
        bookf->RichEdit1->setPlainText(marker);

        const int changes = textChanges([&] {
            if (action == "click")
                clickRow(bookf->ListBox1, loadedRow);
            else
                QTest::keyClick(bookf->ListBox1, action == "down" ? Qt::Key_Down : Qt::Key_Up);
        });
        QCOMPARE(bookf->ListBox1->currentRow(), loadedRow);
        QCOMPARE(bookf->RichEdit1->text(), chapterText(loadedRow + 1));
        QCOMPARE(changes, oneLoad);
        QVERIFY(!QFile::exists(stagingFilePath(QStringLiteral("5.rtf"))));
    }

    // Opening a search hit, clicking another chapter, closing and reopening: the list
    // shows the hit's chapter, the text stays the other chapter, and the hit's length
    // is selected from the caret.
    void hitRecordReappliedOverAnotherChapter()
    {
        searchf->hit_chapter = 2;
        searchf->hit_start = 5;
        searchf->hit_length = 4;
        // What opening the hit does before showing the reader.
        ensureStagingDir();
        stageChapterAndLoad(
            ContentStore::instance(), 2,
            [](const QString &, const QByteArray &bytes) { bookf->RichEdit1->loadFromBytes(bytes); },
            AfterLoad::Keep);
        bookf->RichEdit1->setSelStart(5);
        // Selecting the hit's title is no click: nothing is loaded.
        QCOMPARE(textChanges([] { bookf->show(); }), 0);
        QCOMPARE(bookf->ListBox1->currentRow(), 1);
        QCOMPARE(bookf->RichEdit1->selStart(), 5);
        QCOMPARE(bookf->RichEdit1->selLength(), 4);
        QCOMPARE(bookf->RichEdit1->text(), chapterText(2));
        bookf->close();

        bookf->show();
        clickRow(bookf->ListBox1, 3);
        const QString chapter4 = chapterText(4);
        waitForText(chapter4);
        const int caret = bookf->RichEdit1->selStart();
        bookf->close();

        QCOMPARE(textChanges([] { bookf->show(); }), 0);
        QCOMPARE(bookf->ListBox1->currentRow(), 1);
        QCOMPARE(bookf->ListBox1->selectedItems(), (QList<QListWidgetItem *>{bookf->ListBox1->item(1)}));
        QCOMPARE(bookf->RichEdit1->text(), chapter4);
        QCOMPARE(bookf->RichEdit1->selStart(), caret);
        QCOMPARE(bookf->RichEdit1->selLength(), 4);
    }

    void reopeningKeepsTextAndEmptiesFindBox()
    {
        bookf->show();
        clickRow(bookf->ListBox1, 4);
        const QString chapter5 = chapterText(5);
        waitForText(chapter5);
        bookf->Edit1->setText(QStringLiteral("abc"));
        bookf->close();
        bookf->show();
        QCOMPARE(bookf->RichEdit1->text(), chapter5);
        QCOMPARE(bookf->Edit1->text(), QString());
        // No search hit was ever opened: no title is selected.
        QVERIFY(bookf->ListBox1->selectedItems().isEmpty());
    }

    void stagingFailureShowsErrorAndReaderStaysUsable()
    {
        bookf->show();
        bookf->RichEdit1->setPlainText(marker);
        const QString staged = stagingFilePath(QStringLiteral("5.rtf"));
        ensureStagingDir();
        QVERIFY(QDir().mkdir(staged));   // the staging file cannot be created
        {
            AnsweredBoxes box;
            clickRow(bookf->ListBox1, 2);
            QVERIFY(box.waitSeen());
            QCOMPARE(box.text(), "Cannot create file " + staged + ".");
        }
        // Nothing retried, nothing loaded.
        AnsweredBoxes noSecondBox;
        QTest::qWait(100);
        QVERIFY(!noSecondBox.seen());
        QCOMPARE(bookf->RichEdit1->text(), marker);

        QVERIFY(QDir().rmdir(staged));
        clickRow(bookf->ListBox1, 2);
        waitForText(chapterText(3));
    }

    // From the reader's first showing on, every window stays above other programs'
    // windows; the splash, shown under the menu, is neither hidden nor moved for it.
    void firstShowingPutsEveryWindowOnTop()
    {
        splashf->show();
        const QPoint splashAt = splashf->pos();
        QVERIFY(!(splashf->windowFlags() & Qt::WindowStaysOnTopHint));
        bookf->show();
        for (QWidget *w : QWidgetList{splashf, mainf, bookf, searchf, htmlf})
            QVERIFY2(w->windowFlags() & Qt::WindowStaysOnTopHint, qPrintable(w->objectName()));
        QVERIFY(splashf->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splashf->isVisible());
        QCOMPARE(splashf->pos(), splashAt);
        splashf->hide();
    }

    void findBoxTypesArabicFromStart()
    {
        bookf->show();
        // The physical Q key (X keycode 24) on a Latin desktop layout.
        QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 24, 'q', 0, QStringLiteral("q"));
        QApplication::sendEvent(bookf->Edit1, &q);
        QCOMPARE(bookf->Edit1->text(), QStringLiteral("ض"));
    }
};

int main(int argc, char **argv)
{
    return runReaderTest<TestReader>(argc, argv);
}

#include "tst_reader.moc"
