// Where the reader's view sets the lines of a document, against a reference word
// processor's geometry of the same file (tools/reference/reference-geometry wrote the
// .geometry files beside the fixtures): list labels and the text after them, tab stops,
// indents, the space between paragraphs, tables and notes, at several text sizes and as
// printed (the document laid out for a printer of 600 or 300 dpi, as printing lays it
// out). Distances are in pixels at 96 per inch from the text area's edges, so a size of
// 250 % is measured in its own pixels divided by 2.5, a printer's in its own by 6.25.

#include "content/fonts/fonts.h"
#include "views/richtextview.h"
#include "views/textzoom.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

using namespace risala;

namespace {

const QString fixtures = QStringLiteral(RISALA_SOURCE_DIR "/tests/views/fixtures/");

// The fixtures' text area: a Letter page less an inch on either side.
constexpr qreal textWidth = 9360 / 15.0;

// Both sides place glyphs by their advances, with the same fonts and the same shaping;
// what is left is rounding (Qt sets lengths in whole device pixels at some steps, the word
// processor in its own units) and the size of a space where a tab follows a label.
constexpr qreal tolerance = 3;

struct Line {
    qreal leading = 0;      // the first word's start from the leading edge
    qreal afterLabel = -1;  // the text after a list label, from the leading edge
    bool labelled = false;  // the line starts with a list label
    qreal middle = 0;       // from the top of the text
    QList<qreal> starts;    // of every word, from the leading edge, in reading order
};

QList<Line> referenceLines(const QString &fixture)
{
    QList<Line> lines;
    QFile file(fixtures + fixture + ".geometry");
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &row : file.readAll().split('\n')) {
        const QList<QByteArray> fields = row.split('\t');
        if (fields.size() >= 5) {
            Line line{fields[0].toDouble(), fields[2].toDouble(), fields[2] != "-", fields[3].toDouble(), {}};
            for (const QByteArray &start : fields.value(5).split(','))
                line.starts << start.toDouble();
            lines << line;
        }
    }
    return lines;
}

bool isLabel(const QString &word)
{
    static const QRegularExpression label(QStringLiteral("^([0-9]+[.)]|[a-z][.)]|\u2022)$"));
    return label.match(word).hasMatch();
}

// The extent of the glyphs of [from, from + length) of a line, by their advances.
QPair<qreal, qreal> extent(const QTextLine &line, int from, int length)
{
    qreal left = 1e9, right = -1e9;
    for (const QGlyphRun &run : line.glyphRuns(from, length)) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype i = 0; i < positions.size(); ++i) {
            left = std::min(left, positions[i].x());
            right = std::max(right, positions[i].x() + advances.value(i).x());
        }
    }
    return {left, right};
}

// A document's lines, in 96ths of an inch at the given scale of its layout.
QList<Line> documentLines(QTextDocument *doc, qreal scale)
{
    QList<Line> lines;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const qreal margin = doc->documentMargin() * scale;
    const qreal textLeft = margin, textRight = doc->textWidth() - margin;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *text = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        const bool rtl = block.textDirection() == Qt::RightToLeft;
        const QString content = block.text();
        for (int n = 0; n < text->lineCount(); ++n) {
            const QTextLine line = text->lineAt(n);
            // The words of the line, in reading order.
            QList<QPair<int, int>> words;
            const int end = line.textStart() + line.textLength();
            for (int i = line.textStart(); i < end;) {
                while (i < end && content[i].isSpace())
                    ++i;
                const int start = i;
                while (i < end && !content[i].isSpace())
                    ++i;
                if (i > start)
                    words << qMakePair(start, i - start);
            }
            if (words.isEmpty())
                continue;
            const auto leadingEdge = [&](QPair<int, int> word) {
                const auto [left, right] = extent(line, word.first, word.second);
                return (rtl ? textRight - (origin.x() + right) : origin.x() + left - textLeft) / scale;
            };
            Line measured;
            measured.leading = leadingEdge(words.first());
            if (words.size() > 1 && isLabel(content.mid(words.first().first, words.first().second))) {
                measured.afterLabel = leadingEdge(words[1]);
                measured.labelled = true;
            }
            measured.middle = (origin.y() + line.y() + line.height() / 2) / scale;
            for (const auto &word : words)
                measured.starts << leadingEdge(word);
            lines << measured;
        }
    }
    return lines;
}

void showAt(RichTextView &view, int percent)
{
    TextZoom *zoom = TextZoom::attach(&view);
    while (zoom->percent() < percent)
        zoom->zoomIn();
    QCOMPARE(zoom->percent(), percent);
    const qreal scale = percent / 100.0;
    view.setLineWrapMode(QTextEdit::FixedPixelWidth);
    view.setLineWrapColumnOrWidth(qRound((textWidth + 2 * view.document()->documentMargin()) * scale));
    view.document()->documentLayout()->documentSize();   // lays it all out
}

// Where a document is measured: in the view at a text size ("150 %"), or laid out as it
// is printed, for a printer of a resolution ("600 dpi"), the lines wrapping at the same
// width in inches.
const QStringList &shownAt()
{
    static const QStringList all{"100 %", "150 %", "250 %", "600 dpi", "300 dpi"};
    return all;
}

QList<Line> measuredIn(const QString &path, const QString &shown)
{
    RichTextView view;
    view.resize(2000, 800);
    view.loadFromFile(path);
    const int number = shown.section(u' ', 0, 0).toInt();
    if (shown.endsWith(u"dpi")) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(number);
        const std::unique_ptr<QTextDocument> doc = view.printLayout(&printer);
        doc->setTextWidth(textWidth * number / 96.0);
        return documentLines(doc.get(), number / 96.0);
    }
    showAt(view, number);
    return documentLines(view.document(), number / 100.0);
}

QList<Line> measuredAt(const QString &fixture, const QString &shown)
{
    return measuredIn(fixtures + fixture + ".rtf", shown);
}

QString describe(const QList<Line> &lines)
{
    QStringList rows;
    for (const Line &line : lines)
        rows << QStringLiteral("%1/%2@%3").arg(line.leading, 0, 'f', 1).arg(line.afterLabel, 0, 'f', 1).arg(line.middle, 0, 'f', 1);
    return rows.join(QStringLiteral(" "));
}

} // namespace

class TestPageGeometry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }

    // Every line's start, and the text after a label, where the reference has them.
    void linesStartWhereTheReferenceStartsThem_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("shown");
        for (const QString &fixture : {QStringLiteral("list-ltr"), QStringLiteral("tabs"), QStringLiteral("indents")})
            for (const QString &shown : shownAt())
                QTest::addRow("%s at %s", qPrintable(fixture), qPrintable(shown)) << fixture << shown;
    }
    void linesStartWhereTheReferenceStartsThem()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, shown);
        const QList<Line> reference = referenceLines(fixture);
        const QList<Line> ours = measuredAt(fixture, shown);
        QVERIFY(!reference.isEmpty());
        QVERIFY2(ours.size() == reference.size(),
                 qPrintable(QStringLiteral("%1 lines, the reference %2: %3").arg(ours.size()).arg(reference.size()).arg(describe(ours))));
        for (qsizetype i = 0; i < ours.size(); ++i) {
            const QString where = QStringLiteral("line %1: %2 against %3").arg(i + 1)
                                      .arg(describe({ours[i]}), describe({reference[i]}));
            QVERIFY2(std::abs(ours[i].leading - reference[i].leading) <= tolerance, qPrintable(where));
            QVERIFY2(ours[i].labelled == reference[i].labelled, qPrintable(where));
            // The distance from the line before: line heights and paragraph spacing.
            if (i > 0)
                QVERIFY2(std::abs((ours[i].middle - ours[i - 1].middle) - (reference[i].middle - reference[i - 1].middle))
                             <= tolerance,
                         qPrintable(where));
            if (reference[i].labelled)
                QVERIFY2(std::abs(ours[i].afterLabel - reference[i].afterLabel) <= tolerance, qPrintable(where));
        }
    }

    // A right-to-left list, as the book sets every list: the label 360 twips in from the
    // right edge, the text after it and the lines below at the indent, 720 twips. (The
    // reference word processor draws such a list at its list level's indent instead,
    // the label outside the text area: its left-to-right list, mirrored, is the measure.)
    void rightToLeftListHangsItsLabel_data()
    {
        QTest::addColumn<QString>("shown");
        for (const QString &shown : shownAt())
            QTest::addRow("at %s", qPrintable(shown)) << shown;
    }
    void rightToLeftListHangsItsLabel()
    {
        QFETCH(QString, shown);
        const QList<Line> ours = measuredAt(QStringLiteral("list-rtl"), shown);
        const QList<Line> mirrored = referenceLines("list-ltr");
        QVERIFY(mirrored.size() > 2);
        const Line label = mirrored[1], continuation = mirrored[2];
        int labels = 0, continuations = 0;
        for (const Line &line : ours) {
            const QString where = describe({line});
            if (line.labelled) {
                ++labels;
                QVERIFY2(std::abs(line.leading - label.leading) <= tolerance, qPrintable(where));
                QVERIFY2(std::abs(line.afterLabel - label.afterLabel) <= tolerance, qPrintable(where));
            } else if (line.leading > tolerance) {
                ++continuations;
                QVERIFY2(std::abs(line.leading - continuation.leading) <= tolerance, qPrintable(where));
            }
        }
        QCOMPARE(labels, 3);
        QVERIFY(continuations >= 2);
    }

    // List items of one style that ask for it are set at the pitch of their lines, with no
    // space between them; the body before and after keeps its space.
    void contextualSpacingDropsTheSpaceBetweenItems_data() { rightToLeftListHangsItsLabel_data(); }
    void contextualSpacingDropsTheSpaceBetweenItems()
    {
        QFETCH(QString, shown);
        const QList<Line> ours = measuredAt(QStringLiteral("contextual"), shown);
        const QList<Line> reference = referenceLines("contextual");
        QCOMPARE(ours.size(), reference.size());
        // Between the items, and from the body to the list and back.
        for (qsizetype i = 1; i < ours.size(); ++i) {
            const qreal pitch = ours[i].middle - ours[i - 1].middle;
            const qreal expected = reference[i].middle - reference[i - 1].middle;
            QVERIFY2(std::abs(pitch - expected) <= 1.5,
                     qPrintable(QStringLiteral("lines %1 and %2: %3 against %4").arg(i).arg(i + 1).arg(pitch).arg(expected)));
        }
    }

    // Every list of the book: each label hangs 360 twips before the text after it, as in the
    // reference, and the text after it starts at the indent of 720 twips. (The reference draws the book's right-to-left lists 720 twips
    // further right, at the list level's indent of its own, the labels outside the text
    // area: what the paragraphs' \lin720 says is held here, and the label's distance to
    // its text against the reference.)
    void chapterListsHangTheirLabels_data()
    {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("shown");
        for (int chapter = 1; chapter <= 9; ++chapter)
            for (const QString &shown : shownAt())
                QTest::addRow("chapter %d at %s", chapter, qPrintable(shown)) << chapter << shown;
    }
    void chapterListsHangTheirLabels()
    {
        QFETCH(int, chapter);
        QFETCH(QString, shown);
        const QList<Line> ours = measuredIn(QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial%1.rtf").arg(chapter), shown);
        QList<Line> labels, reference;
        for (const Line &line : ours)
            if (line.labelled)
                labels << line;
        for (const Line &line : referenceLines(QStringLiteral("chapters/trial%1").arg(chapter)))
            if (line.labelled && line.afterLabel - line.leading < 60)
                reference << line;
        QCOMPARE(labels.size(), reference.size());
        QVERIFY(!labels.isEmpty());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QString where = QStringLiteral("label %1: %2 against %3").arg(i + 1)
                                      .arg(describe({labels[i]}), describe({reference[i]}));
            QVERIFY2(std::abs(labels[i].leading - 360 / 15.0) <= tolerance, qPrintable(where));
            QVERIFY2(std::abs(labels[i].afterLabel - 720 / 15.0) <= tolerance, qPrintable(where));
            QVERIFY2(std::abs((labels[i].afterLabel - labels[i].leading) - (reference[i].afterLabel - reference[i].leading))
                         <= tolerance,
                     qPrintable(where));
        }
    }

    // A table's columns as its rows define them (\cellx), its cells' padding as they and
    // their row give it (\trgaph, \clpad), in either direction: where each word of a row
    // starts, the cells of a row being lines at one height.
    void tableColumnsAsDefined_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("mirrored");   // the reference's rows, for a right-to-left table
        for (const QString &shown : shownAt()) {
            const QByteArray name = shown.toUtf8();
            const char *at = name.constData();
            QTest::addRow("table at %s", at) << QStringLiteral("table") << shown << QList<int>{};
            QTest::addRow("table-merge at %s", at) << QStringLiteral("table-merge") << shown << QList<int>{};
            // Its two rows against the row of one-word cells; the paragraphs around not.
            QTest::addRow("table-rtl at %s", at) << QStringLiteral("table-rtl") << shown << QList<int>{-1, 2, 2, -1};
        }
    }
    // (The reference word processor sets a right-to-left table against the page's left edge,
    // its first cell on the right; \trleft names the row's leading edge, which is the
    // right one, so its mirror is the measure: the left-to-right table with a word a cell.)
    void tableColumnsAsDefined()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, shown);
        QFETCH(QList<int>, mirrored);
        QList<Line> rows;
        for (const Line &line : measuredAt(fixture, shown)) {
            if (!rows.isEmpty() && std::abs(rows.last().middle - line.middle) < 3)
                rows.last().starts += line.starts;
            else
                rows << line;
        }
        QList<Line> reference = referenceLines(QStringLiteral("table"));
        if (mirrored.isEmpty()) {
            reference = referenceLines(fixture);
        } else {
            QCOMPARE(rows.size(), mirrored.size());
            QList<Line> rowsOf, measured;
            for (qsizetype i = 0; i < mirrored.size(); ++i) {
                if (mirrored[i] >= 0) {
                    rowsOf << reference.value(mirrored[i]);
                    measured << rows[i];
                }
            }
            reference = rowsOf;
            rows = measured;
        }
        QCOMPARE(rows.size(), reference.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QList<qreal> ours = rows[i].starts, theirs = reference[i].starts;
            std::sort(ours.begin(), ours.end());
            std::sort(theirs.begin(), theirs.end());
            QStringList shown;
            for (qreal start : ours)
                shown << QString::number(start, 'f', 1);
            const QString where = QStringLiteral("row %1: %2").arg(i + 1).arg(shown.join(u' '));
            QVERIFY2(ours.size() == theirs.size(), qPrintable(where));
            for (qsizetype w = 0; w < ours.size(); ++w)
                QVERIFY2(std::abs(ours[w] - theirs[w]) <= tolerance, qPrintable(where));
        }
    }

    // Borders where a table's cells ask for them and nowhere else, none between the parts of
    // a cell merged over rows: the lines a vertical cut through each column crosses, in the
    // view's own pixels.
    void tableBordersAsDefined_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QList<int>>("crossed");   // in each column, in reading order
        for (int percent : {100, 250}) {
            // The first row framed, the second without borders.
            QTest::addRow("table at %d %%", percent) << QStringLiteral("table") << percent << QList<int>{2, 2, 2};
            QTest::addRow("table-rtl at %d %%", percent) << QStringLiteral("table-rtl") << percent << QList<int>{2, 2, 2};
            // The first column one cell over both rows, the second two.
            QTest::addRow("table-merge at %d %%", percent) << QStringLiteral("table-merge") << percent << QList<int>{2, 3};
        }
    }
    void tableBordersAsDefined()
    {
        QFETCH(QString, fixture);
        QFETCH(int, percent);
        QFETCH(QList<int>, crossed);
        RichTextView view;
        view.resize(2000, 800);
        view.loadFromFile(fixtures + fixture + ".rtf");
        showAt(view, percent);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTextDocument *doc = view.document();
        QTextTable *table = nullptr;
        for (QTextFrame *frame : doc->rootFrame()->childFrames())
            if ((table = qobject_cast<QTextTable *>(frame)))
                break;
        QVERIFY(table);
        QCOMPARE(table->columns(), crossed.size());
        const QImage image = view.viewport()->grab().toImage();
        const QRectF frame = doc->documentLayout()->frameBoundingRect(table);
        const bool rtl = table->format().layoutDirection() == Qt::RightToLeft;
        for (int cell = 0; cell < table->columns(); ++cell) {
            const QTextTableCell top = table->cellAt(0, rtl ? table->columns() - 1 - cell : cell);
            const QRectF text = doc->documentLayout()->blockBoundingRect(top.firstCursorPosition().block());
            // Inside the cell, on the side its text does not reach.
            const int x = qRound(rtl ? text.left() + 2 : text.right() - 2);
            int lines = 0;
            bool inInk = false;
            for (int y = qFloor(frame.top()) - 2; y <= qCeil(frame.bottom()) + 2; ++y) {
                const bool ink = image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 200;
                lines += ink && !inInk;
                inInk = ink;
            }
            QVERIFY2(lines == crossed[cell], qPrintable(QStringLiteral("column %1: %2 lines").arg(cell + 1).arg(lines)));
        }
    }

    // A note written with a hanging indent keeps its first line, and its mark, inside the
    // view, whether its mark stands in the body or in a table cell.
    void hangingNoteStaysInTheView_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("shown");
        for (const QString &fixture : {QStringLiteral("note"), QStringLiteral("note-table")})
            for (const QString &shown : shownAt())
                QTest::addRow("%s at %s", qPrintable(fixture), qPrintable(shown)) << fixture << shown;
    }
    void hangingNoteStaysInTheView()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, shown);
        const QList<Line> ours = measuredAt(fixture, shown);
        QVERIFY(ours.size() >= 3);
        for (const Line &line : ours)
            QVERIFY2(line.leading >= -1, qPrintable(describe(ours)));
    }

    // The note's mark, where the notes follow the text, is set as the note sets its own
    // mark: raised, so smaller than the note's text, and the note's first line no taller
    // than its other lines.
    void noteMarkIsTheNotesSize_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("percent");
        for (const QString &fixture : {QStringLiteral("note"), QStringLiteral("note-table")})
            for (int percent : {100, 150, 250})
                QTest::addRow("%s at %d %%", qPrintable(fixture), percent) << fixture << percent;
    }
    void noteMarkIsTheNotesSize()
    {
        QFETCH(QString, fixture);
        QFETCH(int, percent);
        RichTextView view;
        view.resize(2000, 800);
        view.loadFromFile(fixtures + fixture + ".rtf");
        showAt(view, percent);
        const QTextBlock note = view.document()->lastBlock();
        const QTextLayout *layout = note.layout();
        QVERIFY(layout->lineCount() >= 2);
        const QTextLine first = layout->lineAt(0);
        const QList<QGlyphRun> mark = first.glyphRuns(0, 1), text = first.glyphRuns(2, 1);
        QVERIFY(!mark.isEmpty() && !text.isEmpty());
        const qreal markSize = mark.first().rawFont().pixelSize(), textSize = text.first().rawFont().pixelSize();
        const QString sizes = QStringLiteral("mark %1 px, text %2 px").arg(markSize).arg(textSize);
        QVERIFY2(markSize < textSize, qPrintable(sizes));
        QVERIFY2(first.height() <= layout->lineAt(1).height() + 1,
                 qPrintable(QStringLiteral("first line %1 px, second %2").arg(first.height()).arg(layout->lineAt(1).height())));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPageGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page_geometry.moc"
