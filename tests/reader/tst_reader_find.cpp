// Find next in the reader, from the find zone and from Enter anywhere in the window.
// The fixture holds the word الصبر three times, a fourth time with tashkeel (which an
// exact match must pass over), and the Latin word "Risala".

#include "tests/lib/readertest.h"

#include "model/texts.h"
#include "reader/book.h"
#include "shell/windows.h"

using namespace risala;
using namespace risala::test;

namespace {

const QString patience = QStringLiteral("الصبر");

// Where the next find should land: the occurrences in the view's own text.
QList<int> occurrences(const QString &query)
{
    QList<int> found;
    const QString text = bookf->RichEdit1->text();
    for (qsizetype at = text.indexOf(query); at >= 0; at = text.indexOf(query, at + 1))
        found << int(at);
    return found;
}

void clickFindZone()
{
    QTest::mouseClick(bookf->Label4, Qt::LeftButton);
}

// Runs find next from the zone and returns the message it showed, if any.
QString findNextMessage()
{
    AnsweredBoxes box;
    clickFindZone();
    return box.seen() ? box.text() : QString();
}

} // namespace

class TestReaderFind : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        createWindows();
        bookf->show();
        bookf->RichEdit1->loadFromFile(RISALA_SOURCE_DIR "/tests/reader/fixtures/find.rtf");
    }
    void cleanup() { destroyWindows(); }

    void walkThroughThreeOccurrences()
    {
        const QList<int> places = occurrences(patience);
        QCOMPARE(places.size(), 3);
        bookf->Edit1->setText(patience);
        for (int at : places) {
            QCOMPARE(findNextMessage(), QString());
            QCOMPARE(bookf->RichEdit1->selStart(), at);
            QCOMPARE(bookf->RichEdit1->selLength(), int(patience.size()));
            QCOMPARE(bookf->focusWidget(), bookf->RichEdit1);
        }
        // The fourth find: the word with tashkeel does not match; the third stays selected.
        QCOMPARE(findNextMessage(), risala::noResultsMessage());
        QCOMPARE(bookf->RichEdit1->selStart(), places.last());
        QCOMPARE(bookf->RichEdit1->selLength(), int(patience.size()));

        // A click into the text leaves a bare caret: the next find starts over.
        QTest::mouseClick(bookf->RichEdit1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(bookf->RichEdit1->selLength(), 0);
        QCOMPARE(findNextMessage(), QString());
        QCOMPARE(bookf->RichEdit1->selStart(), places.first());
    }

    void matchIsExact_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("Latin word as written") << "Risala" << true;
        QTest::newRow("Latin word in another case") << "risala" << false;
        QTest::newRow("word with tashkeel as written") << "الصَّبْر" << true;
        QTest::newRow("empty query") << "" << false;
    }
    void matchIsExact()
    {
        QFETCH(QString, query);
        QFETCH(bool, found);
        // Some selection the failed find must leave alone.
        bookf->Edit1->setText(QStringLiteral("مفتاح"));
        QCOMPARE(findNextMessage(), QString());
        const int start = bookf->RichEdit1->selStart();

        bookf->Edit1->setText(query);
        const QString message = findNextMessage();
        if (found) {
            QCOMPARE(message, QString());
            QCOMPARE(bookf->RichEdit1->selStart(), occurrences(query).first());
            QCOMPARE(bookf->RichEdit1->selLength(), int(query.size()));
        } else {
            QCOMPARE(message, risala::noResultsMessage());
            QCOMPARE(bookf->RichEdit1->selStart(), start);
            QCOMPARE(bookf->RichEdit1->selLength(), 5);
        }
    }

    // Enter finds next whichever control has the focus, main or keypad Enter, with
    // Shift or Ctrl too; the control still gets the key.
    void enterFindsNext_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("list, Enter") << "ListBox1" << int(Qt::Key_Return) << 0;
        QTest::newRow("list, keypad Enter") << "ListBox1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("find box, Shift+Enter") << "Edit1" << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("find box, Ctrl+keypad Enter")
            << "Edit1" << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
        QTest::newRow("text, Ctrl+Enter") << "RichEdit1" << int(Qt::Key_Return) << int(Qt::ControlModifier);
    }
    void enterFindsNext()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto *target = bookf->findChild<QWidget *>(control);
        bookf->Edit1->setText(patience);
        target->setFocus();
        // What the control itself does with Enter shows the key was not swallowed.
        QSignalSpy boxEnter(bookf->Edit1, &QLineEdit::returnPressed);
        QSignalSpy listEnter(bookf->ListBox1, &QAbstractItemView::activated);
        {
            const QSignalBlocker quiet(bookf->ListBox1);
            bookf->ListBox1->setCurrentRow(0);
        }
        AnsweredBoxes noBox;
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!noBox.seen());
        QCOMPARE(bookf->RichEdit1->selStart(), occurrences(patience).first());
        QCOMPARE(bookf->RichEdit1->selLength(), int(patience.size()));
        if (control == "Edit1")
            QCOMPARE(boxEnter.count(), 1);
        if (control == "ListBox1")
            QCOMPARE(listEnter.count(), 1);
    }

    void otherKeysFindNothing()
    {
        bookf->Edit1->setText(patience);
        AnsweredBoxes noBox;
        QTest::keyClick(bookf->Edit1, Qt::Key_Space);
        QTest::keyClick(bookf->RichEdit1, Qt::Key_Escape);
        QVERIFY(!noBox.seen());
        QCOMPARE(bookf->RichEdit1->selLength(), 0);
        QVERIFY(bookf->isVisible());
    }
};

int main(int argc, char **argv)
{
    return runReaderTest<TestReaderFind>(argc, argv);
}

#include "tst_reader_find.moc"
