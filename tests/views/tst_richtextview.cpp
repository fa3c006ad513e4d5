// The rich text view's contract: loading and its fallbacks, the text and positions it
// reports (equal to the text-only document's, character for character), selection,
// find, copy, print, and how it shows itself.

#include "richtext/documentsink.h"
#include "rtf/rawtext.h"
#include "rtf/richtextfile.h"
#include "views/richtextview.h"
#include "rtf/textonlydocument.h"
#include "rtf/textsink.h"
#include "tests/lib/files.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <climits>
#include <stdexcept>

using namespace rtf;

using namespace risala;
using risala::test::readFile;

namespace {

const QString fixtures = QStringLiteral(RISALA_SOURCE_DIR "/tests/rtf/fixtures/");

// The find fixture's text, with its offsets:
//   الحمد 0-4, لله 6-8, كَتَبَ 11-16 (letters and their marks), زيدٌ 18-21,
//   الدرس 23-27, Word 30-33, word 35-38, "." 39
const QString findText = u"الحمد لله. كَتَبَ زيدٌ الدرس. Word word."_qs;

QByteArray asRtf(const QString &text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\uc0\\pard\\rtlpar\\qr ";
    for (QChar c : text)
        rtf += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode()) + ' ';
    return rtf + "\\par}";
}

QString rawTextOfDocument(const QByteArray &bytes)
{
    QTextDocument doc;
    RtfDocumentSink sink(&doc);
    readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
    return doc.toRawText();
}

QString rawTextOfTextSink(const QByteArray &bytes)
{
    RtfTextSink sink;
    readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
    return sink.rawText();
}

// Documents the two sinks must agree on: every fixture, and the book's chapters once
// they are in the tree.
QStringList documentFiles()
{
    QStringList files;
    for (const QString &name : QDir(fixtures).entryList({"*.rtf", "*.txt"}, QDir::Files, QDir::Name))
        files << fixtures + name;
    const QDir chapters(QStringLiteral(RISALA_SOURCE_DIR "/content/chapters"));
    for (const QString &name : chapters.entryList({"trial*.rtf"}, QDir::Files, QDir::Name))
        files << chapters.filePath(name);
    return files;
}

int pdfPageCount(const QString &path)
{
    const QByteArray pdf = readFile(path);
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s")
            ++pages;
    return pages;
}

using Steps = QList<QPair<char, int>>;

} // namespace

class TestRichTextView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void twoSinksAgreeOnFiles_data();
    void twoSinksAgreeOnFiles();
    void twoSinksAgreeOnBrokenFixtures_data();
    void twoSinksAgreeOnBrokenFixtures();
    void textMatchesRtfcat();
    void fallsBackToPlainText();
    void failsToLoad_data();
    void failsToLoad();

    void selection_data();
    void selection();
    void find_data();
    void find();
    void scrollCaretIntoView_data();
    void scrollCaretIntoView();

    void buildsRightToLeftBlocksTablesAndNotes();
    void copiesSelection();
    void ignoresTyping();
    void showsSelectionOnlyWithFocus();
    void rendersChapter();

    void pageRectInTwips_data();
    void pageRectInTwips();
    void printAreaStaysOnThePaper_data();
    void printAreaStaysOnThePaper();
    void printsWholeDocument_data();
    void printsWholeDocument();
    void needsDefaultPrinter();

private:
    QTemporaryDir m_dir;
    QString m_findFile;
};

void TestRichTextView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_findFile = m_dir.filePath("find.rtf");
    QFile file(m_findFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(asRtf(findText));
}

void TestRichTextView::twoSinksAgreeOnFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : documentFiles())
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void TestRichTextView::twoSinksAgreeOnFiles()
{
    QFETCH(QString, path);
    RichTextView view;
    view.loadFromFile(path);
    TextOnlyDocument text;
    text.loadFromFile(path);
    QVERIFY(view.textLength() > 0);
    QCOMPARE(view.text(), text.text());
    QCOMPARE(view.textLength(), text.textLength());
}

// Broken input takes the reader down paths no fixture does; the document must still
// count as the text sink does.
void TestRichTextView::twoSinksAgreeOnBrokenFixtures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QRandomGenerator random(20240601);
    const char specials[] = "{}\\;'0 \n";
    for (const QString &path : documentFiles()) {
        const QByteArray original = readFile(path);
        if (!looksLikeRtf(std::string_view(original.constData(), std::size_t(original.size()))))
            continue;
        for (int i = 0; i < 40; ++i) {
            QByteArray bytes = original;
            const auto at = random.bounded(qsizetype(bytes.size()));
            switch (i % 4) {
            case 0: bytes.truncate(at); break;
            case 1: bytes.remove(at, random.bounded(1, 40)); break;
            case 2: bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(1, 80))); break;
            default: bytes[at] = specials[random.bounded(int(sizeof specials - 1))]; break;
            }
            QTest::addRow("%s #%d", qPrintable(QFileInfo(path).fileName()), i) << bytes;
        }
    }
}

void TestRichTextView::twoSinksAgreeOnBrokenFixtures()
{
    QFETCH(QByteArray, rtf);
    QCOMPARE(rawTextOfDocument(rtf), rawTextOfTextSink(rtf));
}

// rtfcat prints the view's text with separators and table boundaries as line feeds.
void TestRichTextView::textMatchesRtfcat()
{
    const QString path = fixtures + "table-note.rtf";
    QProcess rtfcat;
    rtfcat.start(QStringLiteral(RTFCAT_PATH), {path});
    QVERIFY(rtfcat.waitForFinished());
    QCOMPARE(rtfcat.exitCode(), 0);
    RichTextView view;
    view.loadFromFile(path);
    QVERIFY(view.text().contains(QChar(0xFDD0)));   // the fixture has its table and note
    QVERIFY(view.text().contains(u"ويُستحب"_qs));
    QCOMPARE(QString::fromUtf8(rtfcat.readAllStandardOutput()), rawTextAsLines(view.text()) + u'\n');
}

void TestRichTextView::fallsBackToPlainText()
{
    RichTextView view;
    view.loadFromFile(fixtures + "plain-1256.txt");
    QCOMPARE(view.text(), u"سطر أول من نص عادي\u2029السطر الثاني {\\rtf ليس في أوله}"_qs);
}

void TestRichTextView::failsToLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_dir.filePath("missing.rtf");
    QTest::newRow("directory") << m_dir.path();
}

void TestRichTextView::failsToLoad()
{
    QFETCH(QString, path);
    RichTextView view;
    view.loadFromFile(m_findFile);
    const auto message = [&](auto &&load) -> std::string {
        try {
            load();
        } catch (const std::runtime_error &e) {
            return e.what();
        }
        return "nothing thrown";
    };
    QCOMPARE(message([&] { view.loadFromFile(path); }), std::string("Failed to Load Stream"));
    QCOMPARE(view.text(), findText);   // the document shown stays
    TextOnlyDocument text;
    QCOMPARE(message([&] { text.loadFromFile(path); }), std::string("Failed to Load Stream"));
}

// Steps: 's' sets the start, 'l' the length, 'b' makes a backward selection from the
// first number to the second.
void TestRichTextView::selection_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("start leaves a caret") << Steps{{'s', 5}} << 5 << 0;
    QTest::newRow("length from the start") << Steps{{'s', 5}, {'l', 3}} << 5 << 3;
    QTest::newRow("start drops a selection") << Steps{{'s', 5}, {'l', 3}, {'s', 2}} << 2 << 0;
    QTest::newRow("length again from the lower end") << Steps{{'s', 5}, {'l', 3}, {'l', 1}} << 5 << 1;
    QTest::newRow("length from the lower end of a backward selection")
        << Steps{{'b', 20}, {'b', 12}, {'l', 2}} << 12 << 2;
    QTest::newRow("between a letter and its mark") << Steps{{'s', 12}, {'l', 1}} << 12 << 1;
    QTest::newRow("start clamped below") << Steps{{'s', -4}} << 0 << 0;
    QTest::newRow("start clamped above") << Steps{{'s', 1000}} << 40 << 0;
    QTest::newRow("length clamped to the end") << Steps{{'s', 30}, {'l', 1000}} << 30 << 10;
    QTest::newRow("negative length") << Steps{{'s', 30}, {'l', -3}} << 30 << 0;
}

void TestRichTextView::selection()
{
    QFETCH(Steps, steps);
    QFETCH(int, start);
    QFETCH(int, length);
    RichTextView view;
    view.loadFromFile(m_findFile);
    QCOMPARE(view.textLength(), 40);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const auto [kind, value] = steps[i];
        if (kind == 's') {
            view.setSelStart(value);
        } else if (kind == 'l') {
            view.setSelLength(value);
        } else {
            QTextCursor cursor = view.textCursor();
            cursor.setPosition(value);
            cursor.setPosition(steps[++i].second, QTextCursor::KeepAnchor);
            view.setTextCursor(cursor);
        }
    }
    QCOMPARE(view.selStart(), start);
    QCOMPARE(view.selLength(), length);
}

void TestRichTextView::find_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expected");
    QTest::newRow("word with tashkeel") << u"كَتَبَ"_qs << 0 << 40 << 11;
    QTest::newRow("its letters alone do not match") << u"كتب"_qs << 0 << 40 << -1;
    QTest::newRow("starting on a mark's letter") << u"تَبَ"_qs << 0 << 40 << 13;
    QTest::newRow("filling the range exactly") << u"لله"_qs << 6 << 3 << 6;
    QTest::newRow("one short at the range end") << u"لله"_qs << 6 << 2 << -1;
    QTest::newRow("range starts inside the hit") << u"لله"_qs << 7 << 10 << -1;
    QTest::newRow("at the very start") << u"الحمد"_qs << 0 << 5 << 0;
    QTest::newRow("case-sensitive") << u"word"_qs << 0 << 40 << 35;
    QTest::newRow("case-sensitive, none left") << u"Word"_qs << 31 << 9 << -1;
    QTest::newRow("negative start clipped") << u"الحمد"_qs << -5 << 20 << 0;
    QTest::newRow("length past the end clipped") << u"word."_qs << 30 << 1000 << 35;
    QTest::newRow("start past the end") << u"word"_qs << 100 << 10 << -1;
    QTest::newRow("no hit") << u"xyz"_qs << 0 << 40 << -1;
    QTest::newRow("empty query") << QString() << 0 << 40 << -1;
}

void TestRichTextView::find()
{
    QFETCH(QString, query);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, expected);
    RichTextView view;
    view.loadFromFile(m_findFile);
    QCOMPARE(view.text(), findText);
    QCOMPARE(view.find(query, start, length), expected);
    TextOnlyDocument text;
    text.loadFromFile(m_findFile);
    QCOMPARE(text.find(query, start, length), expected);
}

// Where the caret stands against the view, in pixels from the view's top edge; the view
// is scrolled half-way down a long chapter first. A caret in view stays where it is; one
// out of view has its line brought to a third of the height, so what follows shows too.
void TestRichTextView::scrollCaretIntoView_data()
{
    QTest::addColumn<int>("caretY");        // INT_MAX: the end of the text
    QTest::addColumn<QString>("expected");   // "stays", "third" or "end"
    QTest::newRow("far above the view") << -3000 << "third";
    QTest::newRow("its line cut by the top edge") << -6 << "third";
    QTest::newRow("inside the view") << 150 << "stays";
    QTest::newRow("near the top edge") << 20 << "stays";
    QTest::newRow("its line cut by the bottom edge") << 306 << "third";
    QTest::newRow("far below the view") << 5000 << "third";
    QTest::newRow("at the end of the text") << INT_MAX << "end";
}

void TestRichTextView::scrollCaretIntoView()
{
    QFETCH(int, caretY);
    QFETCH(QString, expected);
    RichTextView view;
    view.resize(711, 308);
    view.loadFromFile(QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial9.rtf"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();
    // The layout reports the chapter's final height a moment after laying it out.
    const int docHeight = qRound(view.document()->documentLayout()->documentSize().height());
    QTRY_COMPARE(bar->maximum(), docHeight - view.viewport()->height());
    bar->setValue(bar->maximum() / 2);
    const int top = bar->value();
    const int height = view.viewport()->height();

    const int pos = caretY == INT_MAX
        ? view.textLength()
        : view.document()->documentLayout()->hitTest(QPointF(view.viewport()->width() / 2.0, top + caretY),
                                                     Qt::FuzzyHit);
    // Setting the selection never scrolls; the explicit step does.
    view.setSelStart(pos);
    QCOMPARE(bar->value(), top);
    const QRect before = view.cursorRect();
    QCOMPARE(before.top() >= 0 && before.bottom() < height, expected == "stays");
    view.scrollCaretIntoView();
    const QRect caret = view.cursorRect();
    if (expected == "stays") {
        QCOMPARE(bar->value(), top);
    } else if (expected == "third") {
        QCOMPARE(caret.top(), height / 3);
    } else {
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY2(caret.top() >= 0 && caret.bottom() < height, qPrintable(QString::number(caret.top())));
    }
    // Selecting the hit's length afterwards keeps it where it was brought.
    const int shown = bar->value();
    view.setSelLength(5);
    QCOMPARE(bar->value(), shown);
    view.scrollCaretIntoView();
    QCOMPARE(bar->value(), shown);
}

void TestRichTextView::buildsRightToLeftBlocksTablesAndNotes()
{
    RichTextView view;
    view.loadFromFile(fixtures + "chapter.rtf");
    const QTextDocument *doc = view.document();

    const QTextBlock heading = doc->firstBlock();
    QCOMPARE(heading.blockFormat().layoutDirection(), Qt::RightToLeft);
    QCOMPARE(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(heading.blockFormat().headingLevel(), 1);
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(heading.begin().fragment().charFormat().fontFamilies().toStringList(),
             QStringList{u"Traditional Arabic"_qs});

    const QTextBlock subheading = doc->findBlock(int(view.text().indexOf(u"آداب"_qs)));
    QCOMPARE(subheading.blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);

    QTextCursor mark(const_cast<QTextDocument *>(doc));
    mark.setPosition(int(view.text().indexOf(u"الناس."_qs)) + 7);
    QCOMPARE(mark.charFormat().anchorHref(), u"#note-1"_qs);
    QCOMPARE(mark.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QVERIFY(view.text().endsWith(u"\u20292 وهذا مما اتفقت عليه كلمة المربّين قديماً وحديثاً."_qs));

    view.loadFromFile(fixtures + "table-note.rtf");
    QTextCursor inTable(view.document());
    inTable.setPosition(int(view.text().indexOf(u"الفجر"_qs)));
    QTextTable *table = inTable.currentTable();
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(inTable).column(), 1);   // the first cell stands at the right
}

void TestRichTextView::copiesSelection()
{
    RichTextView view;
    view.loadFromFile(m_findFile);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"untouched"_qs);
    view.copySelection();
    QCOMPARE(clipboard->text(), u"untouched"_qs);

    view.setSelStart(11);
    view.setSelLength(11);
    view.copySelection();
    QCOMPARE(clipboard->text(), u"كَتَبَ زيدٌ"_qs);
    const QString html = clipboard->mimeData()->html();
    QVERIFY(html.contains(u"dir=\"rtl\""_qs) || html.contains(u"dir='rtl'"_qs));
    QVERIFY(html.contains(u"كَتَبَ زيدٌ"_qs));
}

void TestRichTextView::ignoresTyping()
{
    RichTextView view;
    view.loadFromFile(m_findFile);
    view.show();
    view.takeFocus();
    QTest::keyClicks(&view, "abc");
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(view.text(), findText);
}

void TestRichTextView::showsSelectionOnlyWithFocus()
{
    QWidget window;
    RichTextView view(&window);
    QLineEdit other(&window);
    view.setGeometry(0, 0, 300, 120);
    other.setGeometry(0, 130, 100, 20);
    view.loadFromFile(m_findFile);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    QApplication::processEvents();
    const QImage plain = view.grab().toImage();

    view.setSelStart(0);
    view.setSelLength(22);
    QApplication::processEvents();
    QVERIFY(!view.hasFocus());
    QCOMPARE(view.grab().toImage(), plain);

    view.takeFocus();
    QApplication::processEvents();
    QVERIFY(view.hasFocus());
    QVERIFY(view.grab().toImage() != plain);
}

// The chapter as the reader shows it; the picture is left in the build's test folder
// to be looked at.
void TestRichTextView::rendersChapter()
{
    RichTextView view;
    view.resize(711, 308);
    view.loadFromFile(fixtures + "chapter.rtf");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.grab().save(QDir::current().filePath("richtextview-chapter.png")));
    const QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->geometry().right() < view.width() / 2);
    QCOMPARE(view.horizontalScrollBar()->isVisible(), false);

    // Every line shows whole, the hanging indents of the list too. A line's extent
    // comes from its layout; the caret at its start says where the view puts it.
    const int width = view.viewport()->width();
    const QAbstractTextDocumentLayout *layout = view.document()->documentLayout();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            QTextCursor start(block);
            start.setPosition(block.position() + line.textStart());
            const qreal shift = view.cursorRect(start).x() - (blockRect.x() + line.cursorToX(line.textStart()));
            const QRectF shown = line.naturalTextRect().translated(blockRect.x() + shift, 0);
            QVERIFY2(shown.left() >= -1 && shown.right() <= width + 1,
                     qPrintable(QStringLiteral("block %1 line %2 from %3 to %4")
                                    .arg(block.blockNumber()).arg(i).arg(shown.left()).arg(shown.right())));
        }
    }
}

void TestRichTextView::pageRectInTwips_data()
{
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QRect>("twips");
    const QRect page(100, 100, 4200, 6300);   // right 4300, bottom 6400
    QTest::newRow("600 dpi") << page << 600 << 600 << QRect(240, 240, 10080, 15120);
    QTest::newRow("1200 dpi") << page << 1200 << 1200 << QRect(120, 120, 5040, 7560);
    QTest::newRow("remainders dropped, each axis its own") << page << 700 << 360
                                                            << QRect(205, 400, 8845 - 205, 25600 - 400);
}

void TestRichTextView::pageRectInTwips()
{
    QFETCH(QRect, pixels);
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QRect, twips);
    QCOMPARE(RichTextView::pageRectInTwips(pixels, dpiX, dpiY), twips);
}

// Printable areas in printer pixels: A4 and Letter paper without hardware margins.
void TestRichTextView::printAreaStaysOnThePaper_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSizeF>("printable");
    QTest::addColumn<QRectF>("area");
    const QRectF whole(100, 100, 4200, 6300);
    QTest::newRow("600 dpi, A4") << 600 << QSizeF(4961, 7016) << whole;
    QTest::newRow("600 dpi, Letter") << 600 << QSizeF(5100, 6600) << whole;
    QTest::newRow("1200 dpi, A4") << 1200 << QSizeF(9921, 14031) << whole;
    QTest::newRow("300 dpi, A4") << 300 << QSizeF(2480, 3508) << QRectF(100, 100, 2280, 3308);
    QTest::newRow("300 dpi, Letter") << 300 << QSizeF(2550, 3300) << QRectF(100, 100, 2350, 3100);
    QTest::newRow("150 dpi, A4") << 150 << QSizeF(1240, 1754) << QRectF(100, 100, 1040, 1554);
}

void TestRichTextView::printAreaStaysOnThePaper()
{
    QFETCH(int, dpi);
    QFETCH(QSizeF, printable);
    QFETCH(QRectF, area);
    QCOMPARE(RichTextView::printArea(QRect(100, 100, 4200, 6300), dpi, dpi, printable), area);
}

void TestRichTextView::printsWholeDocument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRect>("pageRect");
    QTest::addColumn<bool>("severalPages");
    QTest::newRow("chapter on small pages") << fixtures + "chapter.rtf" << QRect(100, 100, 4200, 1200) << true;
    QTest::newRow("empty document, one page") << QString() << QRect(100, 100, 4200, 6300) << false;
}

void TestRichTextView::printsWholeDocument()
{
    QFETCH(QString, path);
    QFETCH(QRect, pageRect);
    QFETCH(bool, severalPages);
    RichTextView view;
    if (!path.isEmpty())
        view.loadFromFile(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath("print.pdf");
    printer.setOutputFileName(pdf);
    view.printTo(printer, pageRect);
    const int pages = pdfPageCount(pdf);
    if (severalPages)
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
    else
        QCOMPARE(pages, 1);
}

void TestRichTextView::needsDefaultPrinter()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a default printer is set up here");
    RichTextView view;
    try {
        view.print(QRect(100, 100, 4200, 6300), u"print"_qs);
        QFAIL("printed without a printer");
    } catch (const std::runtime_error &e) {
        QCOMPARE(std::string(e.what()), std::string("There is no default printer currently selected"));
    }
}

QTEST_MAIN(TestRichTextView)
#include "tst_richtextview.moc"
