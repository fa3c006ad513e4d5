// The search window over the real book and over a small fixture book: result rows,
// messages, keys, focus, and opening a hit in the reader.

#include "reader/book.h"
#include "search/search.h"
#include "shell/windows.h"
#include "tests/lib/contentfixtures.h"
#include "tests/lib/fixturebook.h"
#include "tests/lib/modal.h"
#include "tests/lib/searchtest.h"

#include <QSignalSpy>
#include <QScrollBar>
#include <QtTest>

using namespace risala;
using namespace risala::test;

namespace {

const QString kNoResults = QStringLiteral("ليس هناك نتائج للبحث");
const QString kTableFull = QStringLiteral("عُرضت أول 1000 نتيجة فقط");

QStringList search(const QString &query)
{
    searchf->Edit1->setText(query);
    searchf->Button1Click();
    return resultRows();
}

// Presses and releases at a point of the result list as the window system hands them to
// Qt, through the window: a double click is press, release, press, release in quick
// succession, and Qt makes the second press a double click as well.
QPoint inWindow(const QPoint &inList)
{
    return searchf->ListBox1->viewport()->mapTo(searchf, inList);
}

void clickList(const QPoint &at)
{
    QTest::mouseClick(searchf->windowHandle(), Qt::LeftButton, {}, inWindow(at));
}

void doubleClickList(const QPoint &at)
{
    QTest::mouseDClick(searchf->windowHandle(), Qt::LeftButton, {}, inWindow(at));
    QTest::mouseRelease(searchf->windowHandle(), Qt::LeftButton, {}, inWindow(at));
}

QPoint rowCentre(int row)
{
    QListWidget *list = searchf->ListBox1;
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

QPoint belowRows()
{
    const QWidget *viewport = searchf->ListBox1->viewport();
    return QPoint(viewport->width() / 2, viewport->height() - 3);
}

void doubleClickRow(int row)
{
    doubleClickList(rowCentre(row));
}

void doubleClickBelowRows()
{
    doubleClickList(belowRows());
}

QString readerSelection()
{
    return bookf->RichEdit1->textCursor().selectedText();
}

} // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        ContentStore::setInstanceBlobs(nullptr);
        destroyWindows();
    }
    void init();
    void cleanup();

    void focusComesBack();   // first: it needs the window's first activation
    void rowsOfTheRealBook_data();
    void rowsOfTheRealBook();
    void secondSearchReplacesTheRows();
    void everyHitSelectsTheQueryInTheReader_data();
    void everyHitSelectsTheQueryInTheReader();
    void oneLetterFillsTheTable();
    void emptyQuery();
    void doubleClickWithoutSelection();
    void blankAreaKeepsTheSelection_data();
    void blankAreaKeepsTheSelection();
    void openingHits();
    void enterSearchesAndNeverOpens();
    void failureKeepsEarlierRows();
    void reopeningKeepsQueryAndRows();

private:
    TemporaryRuntimeDir m_runtime;
    FixtureBook m_book;
};

void TestSearchWindow::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    createWindows();
}

void TestSearchWindow::init()
{
    ContentStore::setInstanceBlobs(nullptr);
    searchf->hit_start = searchf->hit_length = searchf->hit_chapter = 0;
}

void TestSearchWindow::cleanup()
{
    bookf->hide();
    searchf->hide();
    searchf->Edit1->clear();
    searchf->ListBox1->clear();
}

void TestSearchWindow::focusComesBack()
{
    QWidget *focusAtFirst = nullptr;
    whileModal([] { searchf->exec(); }, [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(searchf));
        focusAtFirst = QApplication::focusWidget();
        searchf->ListBox1->setFocus();
    });
    QCOMPARE(focusAtFirst, searchf->Edit1);
    QWidget *focusLater = nullptr;
    whileModal([] { searchf->exec(); }, [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(searchf));
        focusLater = QApplication::focusWidget();
    });
    QCOMPARE(focusLater, searchf->ListBox1);
}

void TestSearchWindow::rowsOfTheRealBook_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("chapters");   // the chapters that hold hits, in row order
    QTest::addColumn<bool>("more");             // and others after them
    QTest::newRow("word only in the last chapter") << QStringLiteral("استفسار") << QList<int>{9} << false;
    QTest::newRow("Latin word") << QStringLiteral("Internet") << QList<int>{2, 5, 6, 9} << false;
    QTest::newRow("other letter case") << QStringLiteral("internet") << QList<int>{} << false;
    QTest::newRow("common word, chapter 1 first") << QStringLiteral("الداعية") << QList<int>{1} << true;
}

void TestSearchWindow::rowsOfTheRealBook()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, chapters);
    QFETCH(bool, more);
    AnsweredBoxes messages;
    const QStringList listed = search(query);

    QList<int> seen;
    for (int k = 0; k < listed.size(); ++k) {
        const Tser_table &hit = ser_hits[k];
        QCOMPARE(listed[k], query + QString(21, u' ') + ser_titles[hit.chapter - 1]);
        QCOMPARE(hit.title, ser_titles[hit.chapter - 1]);
        if (seen.isEmpty() || seen.last() != hit.chapter) {
            QVERIFY2(seen.isEmpty() || seen.last() < hit.chapter, "rows out of chapter order");
            seen.append(hit.chapter);
        }
    }
    QCOMPARE(seen.mid(0, chapters.size()), chapters);
    QCOMPARE(seen.size() > chapters.size(), more);
    if (chapters == QList<int>{9})
        QVERIFY(listed.first().endsWith(QStringLiteral("أسئلة ")));
    QCOMPARE(messages.texts(), listed.isEmpty() ? QStringList{kNoResults} : QStringList{});
}

void TestSearchWindow::secondSearchReplacesTheRows()
{
    AnsweredBoxes messages;
    QVERIFY(search(QStringLiteral("الداعية")).size() > 4);
    const QStringList second = search(QStringLiteral("Internet"));
    QVERIFY(!second.isEmpty());
    for (const QString &row : second)
        QVERIFY(row.startsWith(QStringLiteral("Internet ")));
    QVERIFY(search(QStringLiteral("internet")).isEmpty());
}

void TestSearchWindow::everyHitSelectsTheQueryInTheReader_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("استفسار") << QStringLiteral("استفسار");
    QTest::newRow("Internet") << QStringLiteral("Internet");
    QTest::newRow("الداعية") << QStringLiteral("الداعية");
    QTest::newRow("الصبر") << QStringLiteral("الصبر");
}

void TestSearchWindow::everyHitSelectsTheQueryInTheReader()
{
    QFETCH(QString, query);
    AnsweredBoxes messages;
    const int count = int(search(query).size());
    QVERIFY(count > 0);
    // The reader's kind of view, loaded with each chapter once, selects every hit.
    RichTextView view;
    int loaded = 0;
    for (int k = 0; k < count; ++k) {
        const Tser_table &hit = ser_hits[k];
        if (hit.chapter != loaded) {
            stageChapterAndLoad(
                ContentStore::instance(), hit.chapter,
                [&](const QString &, const QByteArray &bytes) { view.loadFromBytes(bytes); }, AfterLoad::Keep);
            loaded = hit.chapter;
        }
        view.setSelStart(hit.sel_start);
        view.setSelLength(hit.sel_length);
        QCOMPARE(view.textCursor().selectedText(), query);
    }
}

void TestSearchWindow::oneLetterFillsTheTable()
{
    AnsweredBoxes messages;
    const QStringList listed = search(QStringLiteral("ا"));
    QCOMPARE(listed.size(), 1000);
    QCOMPARE(messages.texts(), QStringList{kTableFull});
    // The last row opens the last entry.
    searchf->show();
    doubleClickRow(999);
    QCOMPARE(searchf->hit_start, ser_hits[999].sel_start);
    QCOMPARE(searchf->hit_chapter, ser_hits[999].chapter);
    QCOMPARE(readerSelection(), QStringLiteral("ا"));
}

void TestSearchWindow::emptyQuery()
{
    AnsweredBoxes messages;
    search(QStringLiteral("Internet"));
    ser_hits[0].title = QStringLiteral("left by the search before");
    messages.clear();
    QVERIFY(search(QString()).isEmpty());
    QCOMPARE(messages.texts(), QStringList{kNoResults});
    QCOMPARE(ser_hits[0].title, QStringLiteral("left by the search before"));
}

void TestSearchWindow::doubleClickWithoutSelection()
{
    searchf->hit_start = 5;
    searchf->hit_length = 6;
    searchf->hit_chapter = 7;
    searchf->show();
    // Before any search, then after a search that found nothing.
    doubleClickBelowRows();
    AnsweredBoxes messages;
    search(QStringLiteral("internet"));
    const qsizetype descriptors = openDescriptorCount();
    doubleClickBelowRows();
    QVERIFY(!bookf->isVisible());
    QCOMPARE(searchf->hit_start, 5);
    QCOMPARE(searchf->hit_length, 6);
    QCOMPARE(searchf->hit_chapter, 7);
    QCOMPARE(openDescriptorCount(), descriptors);
}

void TestSearchWindow::blankAreaKeepsTheSelection_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("click") << false;
    QTest::newRow("double click") << true;
}

// A press below the rows leaves the selected row selected (the first press of a double
// click too), and a double click there opens that row.
void TestSearchWindow::blankAreaKeepsTheSelection()
{
    QFETCH(bool, doubleClick);
    AnsweredBoxes messages;
    QVERIFY(search(QStringLiteral("Internet")).size() >= 4);
    searchf->show();
    QVERIFY(QTest::qWaitForWindowExposed(searchf));
    QListWidget *list = searchf->ListBox1;
    QVERIFY(list->visualItemRect(list->item(list->count() - 1)).bottom() < belowRows().y());
    clickList(rowCentre(3));
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(3)});

    if (doubleClick)
        doubleClickBelowRows();
    else
        clickList(belowRows());
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(3)});
    QCOMPARE(bookf->isVisible(), doubleClick);
    if (doubleClick) {
        QCOMPARE(searchf->hit_start, ser_hits[3].sel_start);
        QCOMPARE(searchf->hit_chapter, ser_hits[3].chapter);
        QCOMPARE(readerSelection(), QStringLiteral("Internet"));
    }
}

void TestSearchWindow::openingHits()
{
    AnsweredBoxes messages;
    const QString query = QStringLiteral("Internet");
    QVERIFY(search(query).size() >= 4);
    searchf->show();

    doubleClickRow(2);
    QVERIFY(bookf->isVisible());
    // In view at the reader's first showing: its show step scrolled a view already laid
    // out at its shown size.
    QVERIFY(bookf->RichEdit1->verticalScrollBar()->value() > 0);
    QVERIFY(bookf->RichEdit1->viewport()->rect().contains(bookf->RichEdit1->cursorRect()));
    QCOMPARE(searchf->hit_start, ser_hits[2].sel_start);
    QCOMPARE(searchf->hit_length, query.size());
    QCOMPARE(searchf->hit_chapter, ser_hits[2].chapter);
    QCOMPARE(bookf->RichEdit1->selStart(), ser_hits[2].sel_start);
    QCOMPARE(readerSelection(), query);
    QCOMPARE(bookf->ListBox1->currentRow(), ser_hits[2].chapter - 1);
    QVERIFY(bookf->Edit1->text().isEmpty());
    QVERIFY(QFile::exists(stagingFilePath(QStringLiteral("5.rtf"))));
    // Over the search window, and still frameless and on top.
    QCOMPARE(bookf->parentWidget(), searchf);
    QVERIFY(bookf->isWindow());
    QVERIFY(bookf->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(bookf->windowFlags() & Qt::WindowStaysOnTopHint);

    // Another hit while the reader is still up: it moves onto the new hit.
    doubleClickRow(3);
    QVERIFY(bookf->isVisible());
    QCOMPARE(bookf->RichEdit1->selStart(), ser_hits[3].sel_start);
    QCOMPARE(readerSelection(), query);
    QCOMPARE(bookf->ListBox1->currentRow(), ser_hits[3].chapter - 1);

    // Closed, it is a window of its own again; a double-click below the rows opens the
    // selected row once more.
    bookf->close();
    QTRY_COMPARE(bookf->parentWidget(), nullptr);
    QVERIFY(bookf->windowFlags() & Qt::WindowStaysOnTopHint);
    searchf->ListBox1->setCurrentRow(0);
    doubleClickBelowRows();
    QVERIFY(bookf->isVisible());
    QCOMPARE(searchf->hit_start, ser_hits[0].sel_start);
    QCOMPARE(bookf->ListBox1->currentRow(), ser_hits[0].chapter - 1);
}

void TestSearchWindow::enterSearchesAndNeverOpens()
{
    AnsweredBoxes messages;
    searchf->show();
    searchf->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(searchf));
    QSignalSpy returned(searchf->Edit1, &QLineEdit::returnPressed);
    searchf->Edit1->setFocus();
    searchf->Edit1->setText(QStringLiteral("استفسار"));
    QTest::keyClick(searchf->Edit1, Qt::Key_Return);
    QCOMPARE(returned.size(), 1);   // the box still gets the key
    QVERIFY(resultRows().size() > 0);
    QVERIFY(resultRows().first().startsWith(QStringLiteral("استفسار")));

    searchf->ListBox1->setFocus();
    searchf->ListBox1->setCurrentRow(0);
    searchf->Edit1->setText(QStringLiteral("Internet"));
    QTest::keyClick(searchf->ListBox1, Qt::Key_Enter);
    QVERIFY(resultRows().first().startsWith(QStringLiteral("Internet")));
    QVERIFY(!bookf->isVisible());
    QCOMPARE(searchf->hit_chapter, 0);
    QVERIFY(messages.texts().isEmpty());

    // A search that ends in a message runs once, although the key goes on to the query
    // box and then to the window after the message has closed.
    searchf->Edit1->setFocus();
    searchf->Edit1->setText(QStringLiteral("internet"));
    QTest::keyClick(searchf->Edit1, Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{kNoResults});
}

void TestSearchWindow::failureKeepsEarlierRows()
{
    m_book.missing = QStringList{QStringLiteral("trial5")};
    ContentStore::setInstanceBlobs(&m_book);
    searchf->Edit1->setText(QStringLiteral("الداعية"));
    AnsweredBoxes messages;
    QString failure;
    try {
        searchf->Button1Click();
    } catch (const std::runtime_error &error) {
        failure = QString::fromUtf8(error.what());
    }
    m_book.missing.clear();
    QCOMPARE(failure, QStringLiteral("Resource trial5 not found"));
    QCOMPARE(resultRows().size(), 3);
    QCOMPARE(ser_hits[2].chapter, 3);
    QVERIFY(messages.texts().isEmpty());
}

void TestSearchWindow::reopeningKeepsQueryAndRows()
{
    AnsweredBoxes messages;
    const QStringList first = search(QStringLiteral("Internet"));
    whileModal([] { searchf->exec(); }, [](QWidget *) {});
    whileModal([] { searchf->exec(); }, [&](QWidget *) {
        QCOMPARE(searchf->Edit1->text(), QStringLiteral("Internet"));
        QCOMPARE(resultRows(), first);
        doubleClickRow(1);
        QVERIFY(bookf->isVisible());
        QCOMPARE(searchf->hit_start, ser_hits[1].sel_start);
        QCOMPARE(readerSelection(), QStringLiteral("Internet"));
    });
    // Closing the search window takes the reader opened over it along.
    QVERIFY(!bookf->isVisible());
    QCOMPARE(bookf->parentWidget(), nullptr);
    // Opened from the menu, the reader is back on the last opened hit.
    whileModal([] { bookf->exec(); }, [](QWidget *) {
        QCOMPARE(bookf->ListBox1->currentRow(), ser_hits[1].chapter - 1);
        QCOMPARE(bookf->RichEdit1->selStart(), ser_hits[1].sel_start);
        QCOMPARE(readerSelection(), QStringLiteral("Internet"));
    });
}

QTEST_MAIN(TestSearchWindow)
#include "tst_search_window.moc"
