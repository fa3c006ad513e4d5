// The windows on a dark desktop palette: the reader's controls keep black text on their
// cream ground and the desktop's highlight for the selection; the search window's
// controls take the desktop's colours as they are.

#include "tests/lib/readertest.h"

#include "reader/book.h"
#include "search/search.h"
#include "shell/windows.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

using namespace risala;
using namespace risala::test;

namespace {

// A dark desktop: light blue text on dark ground, an orange highlight no other colour
// here has.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0x90, 0xd0, 0xff));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::Text, QColor(0x90, 0xd0, 0xff));
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Highlight, QColor(0xe0, 0x70, 0x10));
    dark.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x30));
    return dark;
}

int pixelsNear(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

int darkInk(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 80)
                ++count;
    return count;
}

const QColor paper(255, 255, 236);

} // namespace

class TestReaderPalette : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setPalette(darkPalette());
        risala::createWindows();
        bookf->show();
        QCoreApplication::processEvents();
    }
    void cleanupTestCase() { risala::destroyWindows(); }

    // Each control with the cream ground writes in black: its ink is dark, and none of
    // the dark palette's light text shows on the cream.
    void readerTextIsBlackOnCream_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("chapter list") << "ListBox1";
        QTest::newRow("find box") << "Edit1";
        QTest::newRow("text view") << "RichEdit1";
    }
    void readerTextIsBlackOnCream()
    {
        QFETCH(QString, control);
        {
            const QSignalBlocker quiet(bookf->ListBox1);
            bookf->ListBox1->setCurrentRow(-1);
        }
        bookf->Edit1->setText(QStringLiteral("Risala رسالة"));
        bookf->RichEdit1->setPlainText(QStringLiteral("رسالة في سطر Risala\n").repeated(5));
        QCoreApplication::processEvents();
        QWidget *widget = bookf->findChild<QWidget *>(control);
        QVERIFY(widget);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            widget = area->viewport();
        const QImage image = widget->grab().toImage();
        const QRect inside = image.rect().adjusted(3, 3, -3, -3);
        QVERIFY(pixelsNear(image, inside, paper) > inside.width() * inside.height() / 2);
        QVERIFY2(darkInk(image, inside) > 20, "no dark text on the cream ground");
        QCOMPARE(pixelsNear(image, inside, darkPalette().color(QPalette::Text)), 0);
    }

    // The selection takes the desktop's highlight, in the list and in the text.
    void readerSelectionTakesTheHighlight()
    {
        const QColor highlight = darkPalette().color(QPalette::Highlight);
        {
            // Selected without a click: no chapter is loaded over the text below.
            const QSignalBlocker quiet(bookf->ListBox1);
            bookf->ListBox1->setCurrentRow(0);
        }
        bookf->RichEdit1->loadFromBytes("{\\rtf1 Risala risala risala risala\\par}");
        // The view shows its selection only while it has the focus.
        bookf->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(bookf));
        bookf->RichEdit1->takeFocus();
        bookf->RichEdit1->setSelStart(0);
        bookf->RichEdit1->setSelLength(12);
        QCoreApplication::processEvents();
        const QImage list = bookf->ListBox1->viewport()->grab().toImage();
        QVERIFY(pixelsNear(list, QRect(0, 0, list.width(), 13), highlight) > 200);
        const QImage text = bookf->RichEdit1->viewport()->grab().toImage();
        QVERIFY(pixelsNear(text, text.rect(), highlight) > 50);
    }

    // The search window's query box and result list keep the desktop's own colours.
    void searchControlsKeepTheDesktopColours()
    {
        searchf->show();
        searchf->Edit1->setText(QStringLiteral("Risala"));
        QCoreApplication::processEvents();
        const QColor base = darkPalette().color(QPalette::Base);
        for (QWidget *widget : {static_cast<QWidget *>(searchf->Edit1),
                                static_cast<QWidget *>(searchf->ListBox1->viewport())}) {
            const QImage image = widget->grab().toImage();
            const QRect inside = image.rect().adjusted(3, 3, -3, -3);
            QVERIFY2(pixelsNear(image, inside, base) > inside.width() * inside.height() / 2,
                     qPrintable(widget->objectName()));
        }
        const QImage box = searchf->Edit1->grab().toImage();
        QVERIFY(pixelsNear(box, box.rect().adjusted(3, 3, -3, -3), darkPalette().color(QPalette::Text)) > 10);
        searchf->hide();
    }
};

int main(int argc, char **argv)
{
    return runReaderTest<TestReaderPalette>(argc, argv);
}

#include "tst_reader_palette.moc"
