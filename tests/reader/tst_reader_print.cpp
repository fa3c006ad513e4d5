// Printing from the reader's print zone on the real default CUPS printer (a cups-pdf
// printer at 600 dpi, which scripts/test sets up, and one at 300 dpi): the job, the PDF
// it produced, and where the ink lies on the page. With no default printer: the error box.

#include "tests/lib/readertest.h"

#include "reader/book.h"
#include "shell/windows.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <pwd.h>
#include <unistd.h>

using namespace risala;
using namespace risala::test;

namespace {

// The printed area at 600 dpi: left 100, top 100, right 4300, bottom 6400 printer
// pixels, rendered back at 600 dpi. The edges may blur by a pixel or two.
constexpr int printDpi = 600;
const QRect printedArea(QPoint(100, 100), QPoint(4300, 6400));
constexpr int edgeBlur = 3;

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool cupsAnswers()
{
    return output("lpstat", {"-r"}).contains("scheduler is running");
}

QString defaultPrinterName()
{
    static const QRegularExpression line("system default destination: (\\S+)");
    return line.match(output("lpstat", {"-d"})).captured(1);
}

struct Job {
    int id = 0;
    QString name;
    QString state;
};

// Jobs from ipptool's table of job-id, job-name, job-state.
QList<Job> ippJobs(const QString &printer, const QStringList &request)
{
    QList<Job> jobs;
    const QStringList lines = output("ipptool", QStringList{"-c"} + request.mid(1)
                                                    + QStringList{"ipp://localhost/printers/" + printer,
                                                                  request.first()})
                                  .split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(',');
        if (fields.size() < 3)
            continue;
        jobs << Job{fields.first().toInt(), fields.mid(1, fields.size() - 2).join(','), fields.last()};
    }
    return jobs;
}

QList<Job> jobsOf(const QString &printer)
{
    return ippJobs(printer, {RISALA_SOURCE_DIR "/tests/reader/jobs.test"});
}

Job jobOf(const QString &printer, int id)
{
    const QList<Job> jobs =
        ippJobs(printer, {RISALA_SOURCE_DIR "/tests/reader/job.test", "-d", QStringLiteral("job=%1").arg(id)});
    return jobs.isEmpty() ? Job{} : jobs.first();
}

int lastJobId(const QString &printer)
{
    int last = 0;
    for (const Job &job : jobsOf(printer))
        last = std::max(last, job.id);
    return last;
}

// The first job after `after` once it has finished, one way or another.
Job finishedJobAfter(const QString &printer, int after)
{
    Job found;
    // A job that never finishes comes back as Job{}, which the caller's checks reject.
    (void)QTest::qWaitFor(
        [&] {
            for (const Job &job : jobsOf(printer)) {
                if (job.id > after && (job.state == "completed" || job.state == "aborted"
                                       || job.state == "canceled")) {
                    found = jobOf(printer, job.id);
                    return true;
                }
            }
            return false;
        },
        60000);
    return found;
}

// Where cups-pdf writes: its configured output folder (with ${HOME} and ${USER} of
// the job's owner, this process's user) and the folder for anonymous jobs.
QStringList pdfFolders()
{
    const passwd *user = getpwuid(geteuid());
    const QString home = QString::fromLocal8Bit(user->pw_dir);
    const QString name = QString::fromLocal8Bit(user->pw_name);
    QStringList folders{home + "/PDF", "/var/spool/cups-pdf/ANONYMOUS"};
    QFile config("/etc/cups/cups-pdf.conf");
    if (config.open(QIODevice::ReadOnly)) {
        static const QRegularExpression setting("^\\s*(Out|AnonDirName)\\s+(\\S+)");
        for (const QByteArray &line : config.readAll().split('\n')) {
            const QRegularExpressionMatch m = setting.match(QString::fromLocal8Bit(line));
            if (m.hasMatch())
                folders.prepend(m.captured(2).replace("${HOME}", home).replace("${USER}", name));
        }
    }
    return folders;
}

// The PDF of job `id`: cups-pdf ends its name in "job_<id>.pdf".
QString pdfOfJob(int id)
{
    const QString suffix = QStringLiteral("job_%1.pdf").arg(id);
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &folder : pdfFolders()) {
                QDirIterator files(folder, {"*.pdf"}, QDir::Files);
                while (files.hasNext()) {
                    const QString file = files.next();
                    if (file.endsWith(suffix))
                        found = file;
                }
            }
            return !found.isEmpty();
        },
        30000);
    return found;
}

int pageCount(const QString &pdf)
{
    static const QRegularExpression pages("Pages:\\s+(\\d+)");
    return pages.match(output("pdfinfo", {pdf})).captured(1).toInt();
}

QImage renderPage(const QString &pdf, int page, const QString &scratch, int dpi = printDpi)
{
    const QString prefix = scratch + "/page";
    output("pdftoppm", {"-q", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                        QString::number(page), "-gray", "-singlefile", pdf, prefix});
    // A page at 600 dpi is larger than Qt reads by default.
    QImageReader::setAllocationLimit(512);
    return QImage(prefix + ".pgm");
}

// The ink on a page: its bounding box and the right end of each line of text.
struct Ink {
    QRect box;
    QList<int> lineRightEnds;
};

Ink inkOf(const QImage &page)
{
    Ink ink;
    int lineRight = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar *row = page.constScanLine(y);
        int left = -1, right = -1;
        for (int x = 0; x < page.width(); ++x) {
            if (row[x] < 160) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (right >= 0) {
            ink.box |= QRect(QPoint(left, y), QPoint(right, y));
            lineRight = std::max(lineRight, right);
        } else if (lineRight >= 0) {
            ink.lineRightEnds << lineRight;
            lineRight = -1;
        }
    }
    return ink;
}

#define REQUIRE_DEFAULT_CUPS_PRINTER()                                                      \
    if (!cupsAnswers())                                                                     \
        QSKIP("no CUPS server answers (scripts/test starts one)");                          \
    if (defaultPrinterName().isEmpty())                                                     \
        QSKIP("CUPS has no default printer (scripts/test sets one up)")

// Clicks the print zone and returns the finished job; fails on an error box.
Job printFromZone(const QString &printer)
{
    const int before = lastJobId(printer);
    AnsweredBoxes box;
    QTest::mouseClick(bookf->Label5, Qt::LeftButton);
    if (box.seen())
        qWarning() << "error box:" << box.text();
    return box.seen() ? Job{} : finishedJobAfter(printer, before);
}

} // namespace

class TestReaderPrint : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        createWindows();
        bookf->show();
    }
    void cleanup() { destroyWindows(); }

    void longChapterPrintsInsideTheRectangle()
    {
        REQUIRE_DEFAULT_CUPS_PRINTER();
        QVERIFY2(QPrinterInfo::defaultPrinter().supportedResolutions().contains(printDpi),
                 "the test printer offers 600 dpi");
        // The longest chapter, chosen by the list as a user would.
        int longest = 1;
        for (int n = 2; n <= 9; ++n)
            if (chapterText(n).size() > chapterText(longest).size())
                longest = n;
        bookf->ListBox1->setCurrentRow(longest - 1);
        QTRY_COMPARE_WITH_TIMEOUT(bookf->RichEdit1->text(), chapterText(longest), 5000);

        const QString printer = defaultPrinterName();
        const Job job = printFromZone(printer);
        QCOMPARE(job.name, QStringLiteral("print"));
        QCOMPARE(job.state, QStringLiteral("completed"));
        const QString pdf = pdfOfJob(job.id);
        QVERIFY2(!pdf.isEmpty(), "cups-pdf wrote no PDF for the job");
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 2, qPrintable(QString("%1 page(s)").arg(pages)));

        QTemporaryDir scratch;
        const QImage page1 = renderPage(pdf, 1, scratch.path());
        QVERIFY(!page1.isNull());
        const Ink first = inkOf(page1);
        QVERIFY(!first.box.isEmpty());
        QVERIFY2(printedArea.adjusted(-edgeBlur, -edgeBlur, edgeBlur, edgeBlur).contains(first.box),
                 qPrintable(QString("ink at %1,%2 to %3,%4").arg(first.box.left()).arg(first.box.top())
                                .arg(first.box.right()).arg(first.box.bottom())));
        // The lines use the whole width, and most end at its right edge (headings,
        // indented paragraphs and list items keep their own places).
        QVERIFY(first.box.left() < printedArea.left() + printDpi);
        QVERIFY(first.box.right() > printedArea.right() - printDpi / 10);
        int rightAligned = 0;
        for (int end : first.lineRightEnds)
            if (end > printedArea.right() - printDpi / 10)
                ++rightAligned;
        QVERIFY2(rightAligned * 2 > int(first.lineRightEnds.size()),
                 qPrintable(QString("%1 of %2 lines end at the right edge")
                                .arg(rightAligned).arg(first.lineRightEnds.size())));
        // Every page keeps to the same rectangle.
        const QImage lastPage = renderPage(pdf, pages, scratch.path());
        QVERIFY(!lastPage.isNull());
        const Ink last = inkOf(lastPage);
        QVERIFY(!last.box.isEmpty());
        QVERIFY(printedArea.adjusted(-edgeBlur, -edgeBlur, edgeBlur, edgeBlur).contains(last.box));
        QFile::remove(pdf);
    }

    void emptyViewPrintsOneEmptyPage()
    {
        REQUIRE_DEFAULT_CUPS_PRINTER();
        QCOMPARE(bookf->RichEdit1->textLength(), 0);
        const Job job = printFromZone(defaultPrinterName());
        QCOMPARE(job.name, QStringLiteral("print"));
        QCOMPARE(job.state, QStringLiteral("completed"));
        const QString pdf = pdfOfJob(job.id);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pageCount(pdf), 1);
        QTemporaryDir scratch;
        const QImage page = renderPage(pdf, 1, scratch.path());
        QVERIFY(!page.isNull());
        QVERIFY(inkOf(page).box.isEmpty());
        QFile::remove(pdf);
    }

    // A job the print system refuses: its reason in the error box. The refusing
    // printer (scripts/lib/printer.sh) is made this process's default by LPDEST.
    void refusedJobShowsTheReason()
    {
        REQUIRE_DEFAULT_CUPS_PRINTER();
        const QString refusing = QStringLiteral("risala-pdf-refusing");
        if (!output("lpstat", {"-a", refusing}).contains("not accepting"))
            QSKIP("no refusing test printer (scripts/test sets one up)");
        qputenv("LPDEST", refusing.toLocal8Bit());
        const auto restore = qScopeGuard([] { qunsetenv("LPDEST"); });
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), refusing);
        AnsweredBoxes box;
        QTest::mouseClick(bookf->Label5, Qt::LeftButton);
        QVERIFY(box.seen());
        QCOMPARE(box.text(), "Destination \"" + refusing + "\" is not accepting jobs.");
    }

    // On a printer at 300 dpi the rectangle's right and bottom edges lie far beyond the
    // paper: the chapter is printed into the part of it on the page, so its lines wrap
    // on the paper, over more pages, with a margin on every side. The 300 dpi test
    // printer (scripts/lib/printer.sh) is made this process's default by LPDEST.
    void lowResolutionPrintKeepsToThePaper()
    {
        REQUIRE_DEFAULT_CUPS_PRINTER();
        const QString printer = QStringLiteral("risala-pdf-300");
        if (!output("lpstat", {"-a", printer}).contains("accepting requests"))
            QSKIP("no 300 dpi test printer (scripts/test sets one up)");
        qputenv("LPDEST", printer.toLocal8Bit());
        const auto restore = qScopeGuard([] { qunsetenv("LPDEST"); });
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), printer);
        bookf->ListBox1->setCurrentRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(bookf->RichEdit1->text(), chapterText(2), 5000);

        const Job job = printFromZone(printer);
        QCOMPARE(job.name, QStringLiteral("print"));
        QCOMPARE(job.state, QStringLiteral("completed"));
        const QString pdf = pdfOfJob(job.id);
        QVERIFY2(!pdf.isEmpty(), "cups-pdf wrote no PDF for the job");
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 2, qPrintable(QString("%1 page(s)").arg(pages)));

        constexpr int renderDpi = 150;
        constexpr int margin = renderDpi / 10;   // a tenth of an inch
        QTemporaryDir scratch;
        for (int page = 1; page <= pages; ++page) {
            const QImage image = renderPage(pdf, page, scratch.path(), renderDpi);
            QVERIFY(!image.isNull());
            const QRect ink = inkOf(image).box;
            QVERIFY(!ink.isEmpty());
            const QRect inside = image.rect().adjusted(margin, margin, -margin, -margin);
            QVERIFY2(inside.contains(ink),
                     qPrintable(QString("page %1 of %2x%3 pixels: ink at %4,%5 to %6,%7")
                                    .arg(page).arg(image.width()).arg(image.height())
                                    .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())));
        }
        QFile::remove(pdf);
    }

    // Run by ctest a second time with CUPS_SERVER naming a socket where no server listens.
    void noDefaultPrinterShowsTheError()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer exists (tst_reader_print_no_default runs this without one)");
        AnsweredBoxes box;
        QTest::mouseClick(bookf->Label5, Qt::LeftButton);
        QVERIFY(box.seen());
        QCOMPARE(box.text(), QStringLiteral("There is no default printer currently selected."));
    }
};

int main(int argc, char **argv)
{
    return runReaderTest<TestReaderPrint>(argc, argv);
}

#include "tst_reader_print.moc"
