// Inputs that once broke a reader, kept as they were found (minimised): each must
// load into the view and into the search's text-only document, give both the same
// text, and give the text written beside it.
//
// Hostile inputs, made here rather than kept as large files, that once took the
// reader or the view's layout far more than their size: each is read, or read and
// laid out, within bounds in bytes, depth and count, or refused before any layout. The
// time each may take is only a hang detector, many times what the work needs.

#include "tests/lib/heapmeter.h"
#include "tests/lib/pngfixtures.h"

#include "richtext/documentsink.h"
#include "rtf/rawtext.h"
#include "rtf/rtfreader.h"
#include "views/richtextview.h"
#include "views/textzoom.h"
#include "rtf/layoutbounds.h"
#include "rtf/textonlydocument.h"
#include "rtf/textsink.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

#include <algorithm>

using namespace rtf;

using namespace risala;

namespace {

const QString fixtures = QStringLiteral(RISALA_SOURCE_DIR "/tests/reliability/fixtures/");

// What a linear reading takes is well under a second for every input below.
constexpr qint64 HangMilliseconds = 30'000;

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The document's text as rtfcat prints it, in UTF-8.
QByteArray rtfcatOutput(const QByteArray &rtf)
{
    RtfTextSink sink;
    readRtf(std::string_view(rtf.constData(), std::size_t(rtf.size())), sink);
    return (rawTextAsLines(sink.rawText()) + u'\n').toUtf8();
}

// A PNG of the given size whose pixels are all transparent black, in 8-bit RGBA: it
// takes a few hundred kilobytes and decodes to 4 bytes a pixel.
QByteArray blankPng(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;   // bits per channel
    header[9] = 6;   // RGBA

    // Each row is a filter byte and its pixels, all zero.
    const QByteArray row(1 + qsizetype(width) * 4, '\0');
    QByteArray compressed;
    z_stream z{};
    deflateInit(&z, 9);
    char out[65536];
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + test::pngChunk("IHDR", header) + test::pngChunk("IDAT", compressed)
        + test::pngChunk("IEND", {});
}

// A progressive JPEG of the given size, in colour, of a few tens of kilobytes.
QByteArray progressiveJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(50);
    writer.write(image);
    return buffer.data();
}

QByteArray jpegPicture(const QByteArray &jpeg)
{
    return "{\\pict\\jpegblip\\picwgoal1500\\pichgoal1500 " + jpeg.toHex() + '}';
}

QByteArray pngPicture(const QByteArray &png, int widthTwips, int heightTwips)
{
    return "{\\pict\\pngblip\\picwgoal" + QByteArray::number(widthTwips) + "\\pichgoal"
        + QByteArray::number(heightTwips) + ' ' + png.toHex() + '}';
}

int tableDepth(const QTextFrame *frame)
{
    int deepest = 0;
    for (const QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child));
    return deepest + (qobject_cast<const QTextTable *>(frame) ? 1 : 0);
}

qsizetype tableCells(const QTextFrame *frame)
{
    qsizetype cells = 0;
    if (const auto *table = qobject_cast<const QTextTable *>(frame))
        cells = qsizetype(table->rows()) * table->columns();
    for (const QTextFrame *child : frame->childFrames())
        cells += tableCells(child);
    return cells;
}

struct Pictures {
    QList<QSizeF> frames;     // the size of each picture as the document lays it out
    qint64 largest = 0;       // bytes of the largest decoded picture
    qint64 total = 0;         // of all decoded pictures
};

Pictures pictures(const QTextDocument &document)
{
    Pictures found;
    QSet<QString> counted;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            // Pictures side by side with one format (empty frames) are one fragment.
            for (int i = 0; i < it.fragment().length(); ++i)
                found.frames << QSizeF(image.width(), image.height());
            if (counted.contains(image.name()))
                continue;
            counted.insert(image.name());
            const QImage decoded = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            found.largest = std::max(found.largest, qint64(decoded.sizeInBytes()));
            found.total += decoded.sizeInBytes();
        }
    }
    return found;
}

} // namespace

class TestMalformedInput : public QObject {
    Q_OBJECT
private slots:
    void readsAsBefore_data();
    void readsAsBefore();
    void readsWithinBounds_data();
    void readsWithinBounds();
    void laysOutWithinBounds_data();
    void laysOutWithinBounds();
    void rtflayoutPrintsTheText_data();
    void rtflayoutPrintsTheText();
    void refusedBeforeLayout_data();
    void refusedBeforeLayout();
    void laysOutAtTheBounds_data();
    void laysOutAtTheBounds();
    void formatRunsStayLinear_data();
    void formatRunsStayLinear();
    void laysOutWithinMemory_data();
    void laysOutWithinMemory();
};

void TestMalformedInput::readsAsBefore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lines");   // the text, one paragraph a line, as rtfcat prints it
    // A code page no converter knows, with the fallback converter opened for it
    // too: the converter was closed twice at the end of the reading.
    QTest::newRow("unknown code page") << "rtf/unknown-codepage.rtf" << QStringLiteral("é");
    // A JPEG picture of one byte, found by fuzzing: Qt's image reader, asked what the
    // picture decodes to, answered with a value no image format has.
    QTest::newRow("picture without a header") << "rtf/broken-picture-header.rtf" << QString();
}

void TestMalformedInput::readsAsBefore()
{
    QFETCH(QString, file);
    QFETCH(QString, lines);
    RichTextView view;
    view.loadFromFile(fixtures + file);
    TextOnlyDocument text;
    text.loadFromFile(fixtures + file);
    QCOMPARE(view.text(), text.text());
    QCOMPARE(rawTextAsLines(text.text()), lines);
}

// Read as rtfcat reads: the output stays within 4 times the input and a megabyte,
// the heap grows by at most 8 times the input and 64 megabytes, and the text holds
// the sample given.
void TestMalformedInput::readsWithinBounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("sample");

    QTest::newRow("note numbers at the largest number")
        << QByteArray(R"({\rtf1\ftnstart2147483647\chftn\chftn})") << u"21474836472147483647"_qs;
    QTest::newRow("a long hyperlink instruction with 2,000 results")
        << R"({\rtf1{\field{\*\fldinst HYPERLINK ")" + QByteArray(100'000, 'a') + "\"}"
               + repeated(R"({\fldrslt x})", 2'000) + "}}"
        << QString(2'000, u'x');
    QTest::newRow("a long annotation author with 1,000 marks")
        << R"({\rtf1{\*\atnid )" + QByteArray(100'000, 'a') + "}" + repeated(R"(\chatn)", 1'000) + "}"
        << u"[aaaaaaaa1][aaaaaaaa1]"_qs;
    QTest::newRow("200,000 Chicago-style note marks")
        << R"({\rtf1\ftnnchi)" + repeated(R"(\chftn)", 200'000) + "}" << u"‡‡‡‡§§§§1718"_qs;
    QTest::newRow("500,000 footnotes")
        << R"({\rtf1 )" + repeated(R"({\footnote x})", 500'000) + "}" << u"\n500000 x\n"_qs;
    QTest::newRow("a row of 64 cells, then 500,000 rows of one")
        << R"({\rtf1\trowd\pard\intbl )" + repeated(R"(a\cell )", 64) + R"(\row)"
               + repeated(R"(\cell\row)", 500'000) + "}"
        << u"a\na\n"_qs;
    QByteArray codePages(R"({\rtf1 )");
    for (int n = 100'000; n < 700'000; ++n)
        codePages += R"(\ansicpg)" + QByteArray::number(n) + R"( \'e9)";
    QTest::newRow("600,000 code pages by number") << codePages + "}" << u"éé"_qs;
}

void TestMalformedInput::readsWithinBounds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, sample);
    const qint64 start = heapmeter::inUse();
    heapmeter::resetPeak();
    QElapsedTimer clock;
    clock.start();
    const QByteArray output = rtfcatOutput(rtf);
    const qint64 elapsed = clock.elapsed();
    const qint64 heap = heapmeter::peak() - start;

    QVERIFY2(elapsed < HangMilliseconds, qPrintable(QString::number(elapsed) + " ms"));
    QVERIFY2(output.size() <= 4 * rtf.size() + (1 << 20),
             qPrintable(QString::number(output.size()) + " bytes out of " + QString::number(rtf.size())));
    if (heapmeter::available())
        QVERIFY2(heap <= 8 * rtf.size() + (64 << 20),
                 qPrintable(QString::number(heap >> 20) + " MiB for " + QString::number(rtf.size() >> 10) + " KiB"));
    QVERIFY(QString::fromUtf8(output).contains(sample));
}

// Loaded into a view the size of the reader's and laid out (or, where Qt's layout
// alone would take seconds, only built into a document): tables nest at most four
// deep, hold no more cells than the document has, pictures decode within their bounds
// and keep their size, and the document's text is the text sink's.
void TestMalformedInput::laysOutWithinBounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("layOut");
    QTest::addColumn<QList<QSizeF>>("frames");   // the pictures' sizes, in pixels

    QTest::newRow("tables nested 16 deep, 30 times")
        << R"({\rtf1 )" + repeated(R"(\pard\intbl\itap16 x\nestcell )", 30) + "}" << true << QList<QSizeF>();
    QTest::newRow("a row of 64 cells, then 1,000 rows of one")
        << R"({\rtf1\trowd\pard\intbl )" + repeated(R"(a\cell )", 64) + R"(\row)"
               + repeated(R"(\intbl b\cell\row)", 1'000) + "}"
        << true << QList<QSizeF>();
    QTest::newRow("60,000 rows read")
        << R"({\rtf1 )" + repeated(R"(\intbl b\cell\row)", 60'000) + "}" << false << QList<QSizeF>();

    // 5600 x 5600 pixels: 120 MiB decoded, which Qt's own limit lets through.
    QTest::newRow("a picture too large to decode")
        << R"({\rtf1 a)" + pngPicture(blankPng(5'600, 5'600), 1'500, 750) + "b}"
        << true << QList<QSizeF>{QSizeF(100, 50)};
    // 2800 x 2800 pixels: 30 MiB each, 150 MiB together.
    const QByteArray large = pngPicture(blankPng(2'800, 2'800), 3'000, 3'000);
    QTest::newRow("pictures too large together")
        << R"({\rtf1 )" + repeated(large, 5) + "}" << true << QList<QSizeF>(5, QSizeF(200, 200));
}

void TestMalformedInput::laysOutWithinBounds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, layOut);
    QFETCH(QList<QSizeF>, frames);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("5.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();

    QElapsedTimer clock;
    clock.start();
    RichTextView view;
    QTextDocument built;
    const QTextDocument *document = &built;
    if (layOut) {
        view.resize(711, 308);
        view.show();
        view.loadFromFile(path);
        (void)view.document()->documentLayout()->documentSize();
        document = view.document();
    } else {
        RtfDocumentSink sink(&built);
        readRtf(std::string_view(rtf.constData(), std::size_t(rtf.size())), sink);
    }
    QVERIFY2(clock.elapsed() < HangMilliseconds, qPrintable(QString::number(clock.elapsed()) + " ms"));

    const QTextFrame *root = document->rootFrame();
    QVERIFY(tableDepth(root) <= 4);
    QVERIFY2(tableCells(root) <= rtf.count("\\cell") + rtf.count("\\nestcell"),
             qPrintable(QString::number(tableCells(root)) + " cells"));
    const Pictures found = pictures(*document);
    QCOMPARE(found.frames, frames);
    QVERIFY(found.largest <= RtfDocumentSink::MaxImageBytes);
    QVERIFY(found.total <= RtfDocumentSink::MaxDocumentImageBytes);

    // A document only built is compared with the text sink's reading; one the view
    // loaded, with the search's view loading it alike.
    if (layOut) {
        TextOnlyDocument text;
        text.loadFromFile(path);
        QCOMPARE(document->toRawText(), text.text());
    } else {
        RtfTextSink text;
        readRtf(std::string_view(rtf.constData(), std::size_t(rtf.size())), text);
        QCOMPARE(document->toRawText(), text.rawText());
    }
}

// rtflayout lays a hostile document out in the reader's view, from a file or from
// standard input, and prints what rtfcat prints.
void TestMalformedInput::rtflayoutPrintsTheText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("fromStandardInput");
    const QByteArray nested = R"({\rtf1 a\chftn{\footnote note}\par )"
        + repeated(R"(\pard\intbl\itap16 x\nestcell )", 30) + "}";
    QTest::newRow("tables nested 16 deep, from a file") << nested << false;
    QTest::newRow("tables nested 16 deep, from standard input") << nested << true;
}

void TestMalformedInput::rtflayoutPrintsTheText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, fromStandardInput);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();

    QProcess rtflayout;
    if (fromStandardInput) {
        rtflayout.setStandardInputFile(path);
        rtflayout.start(QStringLiteral(RTFLAYOUT_PATH), {QStringLiteral("-")});
    } else {
        rtflayout.start(QStringLiteral(RTFLAYOUT_PATH), {path});
    }
    QVERIFY(rtflayout.waitForFinished(int(HangMilliseconds)));
    QCOMPARE(rtflayout.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rtflayout.exitCode(), 0);
    QProcess rtfcat;
    rtfcat.start(QStringLiteral(RTFCAT_PATH), {path});
    QVERIFY(rtfcat.waitForFinished(int(HangMilliseconds)));
    const QByteArray text = rtfcat.readAllStandardOutput();
    QVERIFY(text.contains("note"));
    QCOMPARE(rtflayout.readAllStandardOutput(), text);
}

// Documents whose layout would pass the height Qt's layout can reach (on screen at the
// largest text size, or on paper at 600 dpi), or that hold more than the view can lay
// out in time and memory, are refused by both views alike while they are read, before
// anything is laid out: the view keeps the document it had.
void TestMalformedInput::refusedBeforeLayout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text at 1,500 pt, 4,000 words")
        << R"({\rtf1\fs3000 )" + repeated("word ", 4'000) + "}";
    QTest::newRow("5,000 paragraphs with 30,000 twips before each")
        << R"({\rtf1 )" + repeated(R"(\sb30000 x\par )", 5'000) + "}";
    QTest::newRow("plain text of 600,000 lines") << repeated("x\n", 600'000);
    QTest::newRow("a word of 200,000 letters") << R"({\rtf1 )" + QByteArray(200'000, 'x') + "}";
    QTest::newRow("one word in 100,000 bold runs") << R"({\rtf1 )" + repeated(R"(x\b x\b0 )", 100'000) + "}";
    QTest::newRow("one word in 100,000 direction runs")
        << R"({\rtf1 )" + repeated(R"(\rtlch x\ltrch y)", 100'000) + "}";
    QTest::newRow("200,000 footnotes") << R"({\rtf1 )" + repeated(R"({\footnote x})", 200'000) + "}";
    QTest::newRow("300,000 Chicago-style note marks")
        << R"({\rtf1\ftnnchi )" + repeated(R"(\chftn)", 300'000) + "}";
    QTest::newRow("a row of 64 cells, then 200,000 rows of one")
        << R"({\rtf1\trowd\pard\intbl )" + repeated(R"(a\cell )", 64) + R"(\row)"
               + repeated(R"(\cell\row)", 200'000) + "}";
    QTest::newRow("10,000 footnotes holding a table each")
        << R"({\rtf1 )" + repeated(R"(x{\footnote \intbl a\cell\row})", 10'000) + "}";
    QTest::newRow("100,000 one-column rows") << R"({\rtf1 )" + repeated(R"(\intbl b\cell\row)", 100'000) + "}";
}

void TestMalformedInput::refusedBeforeLayout()
{
    QFETCH(QByteArray, bytes);
    RichTextView view;
    view.resize(711, 308);
    view.loadFromBytes(R"({\rtf1 kept})");
    TextOnlyDocument text;
    text.loadFromBytes(R"({\rtf1 kept})");
    QElapsedTimer clock;
    clock.start();
    QString refusal;
    try {
        view.loadFromBytes(bytes);
    } catch (const std::runtime_error &e) {
        refusal = QString::fromUtf8(e.what());
    }
    QString textRefusal;
    try {
        text.loadFromBytes(bytes);
    } catch (const std::runtime_error &e) {
        textRefusal = QString::fromUtf8(e.what());
    }
    QVERIFY2(clock.elapsed() < HangMilliseconds, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QCOMPARE(refusal, u"Failed to Load Stream"_qs);
    QCOMPARE(textRefusal, refusal);
    QCOMPARE(view.text(), u"kept"_qs);
    QCOMPARE(text.text(), u"kept"_qs);
}

// Documents just within the bounds, whose lengths would have passed the height Qt's
// layout reaches: their sizes and spacing are bounded, and they lay out at the
// largest text size and print at 600 dpi.
void TestMalformedInput::laysOutAtTheBounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("3,000 paragraphs with 30,000 twips before each")
        << R"({\rtf1 )" + repeated(R"(\sb30000 x\par )", 3'000) + "}";
    QTest::newRow("3,000 lines 30,000 twips high")
        << R"({\rtf1 )" + repeated(R"(\sl-30000 x\par )", 3'000) + "}";
    QTest::newRow("text at 1,500 pt, 300 words") << R"({\rtf1\fs3000 )" + repeated("word ", 300) + "}";
    QTest::newRow("200 paragraphs indented 30,000 twips")
        << R"({\rtf1 )" + repeated(R"(\li30000\ri30000 a few words\par )", 200) + "}";
}

void TestMalformedInput::laysOutAtTheBounds()
{
    QFETCH(QByteArray, rtf);
    QElapsedTimer clock;
    clock.start();
    RichTextView view;
    TextZoom *zoom = TextZoom::attach(&view);
    for (int i = 0; i < TextZoom::steps().size(); ++i)
        zoom->zoomIn();
    view.resize(711, 308);
    view.show();
    view.loadFromBytes(rtf);
    const QSizeF size = view.document()->documentLayout()->documentSize();
    QVERIFY2(clock.elapsed() < HangMilliseconds, qPrintable(QString::number(clock.elapsed()) + " ms"));

    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.blockFormat().topMargin() <= LayoutBoundSink::MaxSpacingTwips / 15.0);
        QVERIFY(block.blockFormat().lineHeight() <= LayoutBoundSink::MaxLineSpacingTwips / 15.0);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(it.fragment().charFormat().fontPointSize() <= LayoutBoundSink::MaxHalfPoints / 2);
    }
    QVERIFY(size.height() > 0);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
    clock.restart();
    view.printTo(printer, QRect(100, 100, 4200, 6300));
    QVERIFY2(clock.elapsed() < HangMilliseconds, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("print.pdf"))).size() > 0);
}

// Format changes, fonts and sizes that made the layout quadratic: the view lays them
// out in time, bounding the formatting only; the text is the text sink's.
void TestMalformedInput::formatRunsStayLinear_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("100,000 bold runs in one paragraph")
        << R"({\rtf1 )" + repeated(R"(x \b x \b0 )", 100'000) + "}";
    QTest::newRow("40,000 size runs in one paragraph")
        << R"({\rtf1 )" + repeated(R"(\fs20 x \fs22 x )", 20'000) + "}";
    QByteArray sizes(R"({\rtf1 )");
    for (int i = 0; i < 20'000; ++i)
        sizes += R"(\fs)" + QByteArray::number(6 + i % 1'000) + " x " + (i % 100 == 99 ? R"(\par )" : "");
    QTest::newRow("20,000 changes among 1,000 font sizes") << sizes + "}";
    QByteArray fonts(R"({\rtf1{\fonttbl)");
    for (int i = 0; i < 50'000; ++i)
        fonts += R"({\f)" + QByteArray::number(i) + R"(\fnil Font)" + QByteArray::number(i) + ";}";
    fonts += "}";
    for (int i = 0; i < 50'000; ++i)
        fonts += R"(\f)" + QByteArray::number(i) + " x ";
    QTest::newRow("50,000 fonts used once each") << fonts + "}";
}

void TestMalformedInput::formatRunsStayLinear()
{
    QFETCH(QByteArray, rtf);
    QElapsedTimer clock;
    clock.start();
    RichTextView view;
    view.resize(711, 308);
    view.show();
    view.loadFromBytes(rtf);
    (void)view.document()->documentLayout()->documentSize();
    QVERIFY2(clock.elapsed() < HangMilliseconds, qPrintable(QString::number(clock.elapsed()) + " ms"));

    QSet<QString> families;
    QSet<qreal> sizes;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        int runs = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it, ++runs) {
            const QTextCharFormat f = it.fragment().charFormat();
            for (const QString &family : f.fontFamilies().toStringList())
                families.insert(family);
            sizes.insert(f.fontPointSize());
        }
        QVERIFY2(runs <= LayoutBoundSink::MaxRunsPerParagraph + 1, qPrintable(QString::number(runs) + " runs"));
    }
    QVERIFY(families.size() <= LayoutBoundSink::MaxFamilies);
    QVERIFY(sizes.size() <= LayoutBoundSink::MaxSizes);
    TextOnlyDocument text;
    text.loadFromBytes(rtf);
    QCOMPARE(view.text(), text.text());
}

// Loaded and laid out within 8 times the input and 64 MB of heap, or refused: what a
// picture's decoding takes counts, whatever else its file carries.
void TestMalformedInput::laysOutWithinMemory_data()
{
    QTest::addColumn<QByteArray>("rtf");
    const QByteArray bomb = pngPicture(test::withTextChunks(blankPng(1, 1), 16), 300, 300);
    QTest::newRow("a 1 x 1 PNG with 16 text chunks of 7.9 MB") << R"({\rtf1 a)" + bomb + "b}";
    QTest::newRow("four of them") << R"({\rtf1 )" + repeated(bomb, 4) + "}";
    QTest::newRow("20 progressive JPEGs") << R"({\rtf1 )" + repeated(jpegPicture(progressiveJpeg(1'000, 1'000)), 20) + "}";
}

void TestMalformedInput::laysOutWithinMemory()
{
    QFETCH(QByteArray, rtf);
    if (!heapmeter::available())
        QSKIP("the heap is not counted here");
    RichTextView view;
    view.resize(711, 308);
    view.show();
    view.loadFromBytes(R"({\rtf1 warm})");
    (void)view.document()->documentLayout()->documentSize();
    const qint64 start = heapmeter::inUse();
    heapmeter::resetPeak();
    QElapsedTimer clock;
    clock.start();
    try {
        view.loadFromBytes(rtf);
        (void)view.document()->documentLayout()->documentSize();
        view.viewport()->grab();
    } catch (const std::runtime_error &) {
        // refused: what reading took is what counts
    }
    const qint64 heap = heapmeter::peak() - start;
    QVERIFY2(clock.elapsed() < HangMilliseconds, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QVERIFY2(heap <= 8 * rtf.size() + (64 << 20),
             qPrintable(QString::number(heap >> 20) + " MiB for " + QString::number(rtf.size() >> 10) + " KiB"));
}

QTEST_MAIN(TestMalformedInput)
#include "tst_malformed_input.moc"
