// The text size in the reader: the keys and the wheel from every control of the window,
// the limits, every run of text growing with the size, the caret and the selection
// staying put and in view, find selecting the same characters, the size kept from
// chapter to chapter and showing to showing, and copying and printing keeping the
// document's own sizes.

#include "tests/lib/readertest.h"
#include "tests/lib/laidoutsizes.h"

#include "shell/windows.h"
#include "content/fonts/fonts.h"
#include "reader/book.h"
#include "views/textzoom.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QGlyphRun>
#include <QRawFont>
#include <QWheelEvent>

using namespace risala;
using namespace risala::test;

namespace {

// A step of a table row: a key with its modifiers, or a turn of the wheel over the
// text (key wheelWithCtrl or wheelAlone, the turn in eighths of a degree).
using Press = QPair<int, int>;
using Presses = QList<Press>;
constexpr int wheelWithCtrl = 0;
constexpr int wheelAlone = -1;

Press ctrl(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    return {int(key), int(Qt::ControlModifier | more)};
}

Press wheel(int turn, int how = wheelWithCtrl)
{
    return {how, turn};
}

TextZoom *readerZoom()
{
    return bookf->RichEdit1->findChild<TextZoom *>();
}

void turnWheel(int turn, Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = bookf->RichEdit1->viewport();
    const QPointF at = viewport->rect().center();
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

void press(QWidget *target, const Presses &presses)
{
    for (const auto &[key, value] : presses) {
        if (key == wheelWithCtrl || key == wheelAlone)
            turnWheel(value, key == wheelWithCtrl ? Qt::ControlModifier : Qt::NoModifier);
        else
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(value));
    }
}

// The height of each paragraph's first line, empty paragraphs included.
QList<qreal> firstLineHeights(QTextDocument *doc)
{
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    QList<qreal> heights;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        heights << (block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).height() : 0);
    return heights;
}

int lineCount(QTextDocument *doc)
{
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// The pixel size of the text at the caret.
qreal sizeAtCaret()
{
    const QTextCursor caret = bookf->RichEdit1->textCursor();
    const QTextBlock block = caret.block();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(caret.position()) && !fragment.glyphRuns().isEmpty())
            return fragment.glyphRuns().first().rawFont().pixelSize();
    }
    return 0;
}

bool caretInView()
{
    const QRect caret = bookf->RichEdit1->cursorRect();
    return caret.top() >= 0 && caret.bottom() < bookf->RichEdit1->viewport()->height();
}

// Runs find next for query from a bare caret at the top, with Enter in the find box.
void findFromTop(const QString &query)
{
    bookf->RichEdit1->setSelStart(0);
    bookf->Edit1->setText(query);
    QTest::keyClick(bookf->Edit1, Qt::Key_Return);
}

int pagesPrinted(const QString &pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    bookf->RichEdit1->printTo(printer, QRect(100, 100, 4200, 1200));   // small pages
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    int pages = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1))
        if (bytes.mid(at + 11, 1) != "s")
            ++pages;
    return pages;
}

const QString chapterFixture = QStringLiteral(RISALA_SOURCE_DIR "/tests/rtf/fixtures/chapter.rtf");
const QString longChapter = QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial9.rtf");

} // namespace

class TestReaderZoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The program's own fonts: the window font is measured in pixels.
        registerBundledFonts();
        QApplication::setFont(windowFont());
    }
    void init()
    {
        createWindows();
        bookf->show();
        bookf->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(bookf));
        QVERIFY(readerZoom());
    }
    void cleanup() { destroyWindows(); }

    void keysAndLimits_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Presses>("presses");
        QTest::addColumn<int>("percent");
        Presses tenUp(10, ctrl(Qt::Key_Plus));
        const Presses tenDown(10, ctrl(Qt::Key_Minus));
        QTest::newRow("Ctrl+plus in the text") << "RichEdit1" << Presses{ctrl(Qt::Key_Plus)} << 110;
        QTest::newRow("Ctrl+= in the find box") << "Edit1" << Presses{ctrl(Qt::Key_Equal)} << 110;
        QTest::newRow("keypad Ctrl+plus in the list")
            << "ListBox1" << Presses{ctrl(Qt::Key_Plus, Qt::KeypadModifier)} << 110;
        QTest::newRow("Ctrl+minus in the find box") << "Edit1" << Presses{ctrl(Qt::Key_Minus)} << 90;
        QTest::newRow("keypad Ctrl+minus in the text")
            << "RichEdit1" << Presses{ctrl(Qt::Key_Minus, Qt::KeypadModifier)} << 90;
        QTest::newRow("steps up") << "RichEdit1" << Presses(5, ctrl(Qt::Key_Plus)) << 200;
        QTest::newRow("Ctrl+0 in the list after three steps")
            << "ListBox1" << (Presses(3, ctrl(Qt::Key_Plus)) << ctrl(Qt::Key_0)) << 100;
        QTest::newRow("stops at 250 %") << "RichEdit1" << tenUp << 250;
        QTest::newRow("stops at 80 %") << "Edit1" << tenDown << 80;
        QTest::newRow("down from the top limit") << "RichEdit1" << (Presses(tenUp) << ctrl(Qt::Key_Minus)) << 200;
        QTest::newRow("plus alone is typing") << "Edit1" << Presses{{int(Qt::Key_Plus), 0}} << 100;
        QTest::newRow("Ctrl+wheel, a notch up") << "RichEdit1" << Presses{wheel(120)} << 110;
        QTest::newRow("Ctrl+wheel, two notches down") << "Edit1" << Presses{wheel(-240)} << 80;
        QTest::newRow("Ctrl+wheel, half notches add up") << "RichEdit1" << Presses{wheel(60), wheel(60)} << 110;
        QTest::newRow("the wheel alone scrolls") << "RichEdit1" << Presses{wheel(-120, wheelAlone)} << 100;
    }
    // From a hit in the middle of a long chapter: the keys change the size, the caret
    // and the selection stay and stay in view, and find selects the same characters.
    void keysAndLimits()
    {
        QFETCH(QString, control);
        QFETCH(Presses, presses);
        QFETCH(int, percent);
        bookf->RichEdit1->loadFromFile(longChapter);
        const QString text = bookf->RichEdit1->text();
        const int middle = int(text.indexOf(u' ', text.size() * 3 / 5)) + 1;
        const QString query = text.mid(middle, 12);
        const int first = int(text.indexOf(query));
        findFromTop(query);
        QCOMPARE(bookf->RichEdit1->selStart(), first);
        QVERIFY(caretInView());
        const qreal size = sizeAtCaret();
        QVERIFY(size > 0);

        auto *target = bookf->findChild<QWidget *>(control);
        target->setFocus();
        press(target, presses);
        QCOMPARE(readerZoom()->percent(), percent);
        QCOMPARE(bookf->RichEdit1->selStart(), first);
        QCOMPARE(bookf->RichEdit1->selLength(), int(query.size()));
        QVERIFY(caretInView());
        QVERIFY2(qAbs(sizeAtCaret() - size * percent / 100.0) <= 1, qPrintable(QString::number(sizeAtCaret())));

        findFromTop(query);
        QCOMPARE(bookf->RichEdit1->selStart(), first);
        QCOMPARE(bookf->RichEdit1->textCursor().selectedText(), query);
    }

    // Headings, the sizes the RTF sets, note marks, note texts and table cells: every
    // run grows by the same factor, and the lines wrap anew.
    void everyRunGrows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("headings, sizes, notes, a list") << chapterFixture;
        QTest::newRow("a table and a note")
            << QStringLiteral(RISALA_SOURCE_DIR "/tests/rtf/fixtures/table-note.rtf");
    }
    void everyRunGrows()
    {
        QFETCH(QString, path);
        RichTextView *view = bookf->RichEdit1;
        view->loadFromFile(path);
        QAbstractTextDocumentLayout *layout = view->document()->documentLayout();
        const QList<qreal> normal = runSizes(view->document());
        const int normalLineCount = lineCount(view->document());
        const qreal normalHeight = layout->documentSize().height();
        const QList<qreal> normalLines = firstLineHeights(view->document());
        press(view, Presses(5, ctrl(Qt::Key_Plus)));
        QCOMPARE(readerZoom()->percent(), 200);
        QVERIFY(grewBy(runSizes(view->document()), normal, 2.0));
        const QList<qreal> grownLines = firstLineHeights(view->document());
        for (qsizetype i = 0; i < normalLines.size(); ++i)
            QVERIFY2(qAbs(grownLines[i] - 2 * normalLines[i]) <= 3,
                     qPrintable(QStringLiteral("paragraph %1: %2 then %3").arg(i).arg(normalLines[i]).arg(grownLines[i])));
        QVERIFY(lineCount(view->document()) >= normalLineCount);
        QVERIFY(layout->documentSize().height() >= 1.9 * normalHeight);
        press(view, {ctrl(Qt::Key_0)});
        QCOMPARE(runSizes(view->document()), normal);
        QCOMPARE(lineCount(view->document()), normalLineCount);
    }

    // The size stays when another chapter is clicked, and when the reader is closed and
    // shown again.
    void sizeStaysAcrossChaptersAndShowings()
    {
        clickRow(bookf->ListBox1, 1);
        QTRY_VERIFY(!bookf->RichEdit1->text().isEmpty());
        press(bookf->ListBox1, Presses(3, ctrl(Qt::Key_Plus)));   // 150 %
        const QString second = bookf->RichEdit1->text();
        clickRow(bookf->ListBox1, 2);
        QTRY_VERIFY(bookf->RichEdit1->text() != second);
        QCOMPARE(readerZoom()->percent(), 150);
        const QList<qreal> grown = runSizes(bookf->RichEdit1->document());

        bookf->close();
        bookf->show();
        QCOMPARE(readerZoom()->percent(), 150);
        QCOMPARE(runSizes(bookf->RichEdit1->document()), grown);
        QVERIFY(QTest::qWaitForWindowActive(bookf));
        press(bookf->RichEdit1, {ctrl(Qt::Key_0)});
        QVERIFY(grewBy(grown, runSizes(bookf->RichEdit1->document()), 1.5));
    }

    // The view's size is not the document's: the copied rich text and the printed
    // pages are those of the document's own sizes.
    void copyAndPrintKeepTheDocumentsSizes()
    {
        RichTextView *view = bookf->RichEdit1;
        view->loadFromFile(chapterFixture);
        view->setSelStart(0);
        view->setSelLength(view->textLength());
        bookf->N1Click();
        const QString normalHtml = QGuiApplication::clipboard()->mimeData()->html();
        QTemporaryDir dir;
        const int normalPages = pagesPrinted(dir.filePath("normal.pdf"));
        QVERIFY(normalHtml.contains(u"font-size"_qs));
        QVERIFY(normalPages > 0);

        press(view, Presses(10, ctrl(Qt::Key_Plus)));
        QCOMPARE(readerZoom()->percent(), 250);
        QGuiApplication::clipboard()->clear();
        bookf->N1Click();
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->html(), normalHtml);
        QCOMPARE(pagesPrinted(dir.filePath("grown.pdf")), normalPages);
    }
};

int main(int argc, char **argv)
{
    return runReaderTest<TestReaderZoom>(argc, argv);
}

#include "tst_reader_zoom.moc"
