// Faults the program meets in a reader's hands, injected through the store's blobs
// and the real file system while the real windows run a command: a missing, damaged
// or truncated chapter, a staged file the view cannot read, a staging directory that
// cannot be used, a link taking a staged file's name, a link planted at the staging
// lock, a full disk, no default printer, a print server that never answers.
// Each shows its exact error box, leaves no descriptor open, and the next command
// works; a fault in the middle of a search keeps the rows found before it.

#include "tests/lib/contentfixtures.h"
#include "tests/lib/readertest.h"
#include "tests/lib/searchtest.h"

#include "pages/html.h"
#include "pages/pageview.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/windows.h"

#include <QDir>
#include <QPrinterInfo>
#include <QSignalSpy>

#include <QElapsedTimer>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace risala;
using namespace risala::test;

namespace {

enum class Fault {
    MissingBlob,
    DamagedBlob,
    TruncatedBlob,
    UnreadableStagedFile,
    StagingDirUnusable,
    LinkAtStagingFile,
    LinkAtLock,
    FullDisk,
};

// The program's own blobs; one of them can be made to strike when it is looked up,
// which happens after its staging file was created and before anything is written.
class StrikingBlobs : public BlobSource {
public:
    using Strike = std::function<void(std::optional<QByteArray> &blob)>;

    void strikeAt(const QString &name, Strike strike)
    {
        m_name = name;
        m_strike = std::move(strike);
    }
    void disarm() { m_strike = {}; }

    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        std::optional<QByteArray> blob = m_real.find(type, name);
        if (m_strike && name == m_name)
            m_strike(blob);
        return blob;
    }

private:
    ResourceBlobSource m_real;
    QString m_name;
    Strike m_strike;
};

StrikingBlobs blobs;
QString linkTarget;   // the file a planted link points at

// A fault made ready for one staging; undone when it goes.
class ArmedFault {
public:
    // fileName is the staging file, blobName the blob staged into it. Without
    // blobBefore the fault is there before the command starts. With it (a search,
    // where blobBefore is staged just before blobName), the fault strikes in the
    // middle: the blob faults when blobName is looked up, the file system faults
    // while blobBefore is staged, so that blobName's staging is the first to meet them.
    ArmedFault(Fault fault, const QString &fileName, const QString &blobName, const QString &blobBefore = {})
        : m_fault(fault)
    {
        const QString staged = stagingFilePath(fileName);
        ensureStagingDir();
        switch (fault) {
        case Fault::MissingBlob:
            blobs.strikeAt(blobName, [](std::optional<QByteArray> &blob) { blob.reset(); });
            message = QStringLiteral("Resource %1 not found.").arg(blobName);
            break;
        case Fault::DamagedBlob:
            blobs.strikeAt(blobName, [](std::optional<QByteArray> &blob) {
                for (qsizetype i = blob->size() / 2; i < blob->size() / 2 + 16; ++i)
                    (*blob)[i] = char((*blob)[i] ^ 0x5a);
            });
            message = QStringLiteral("error.");
            break;
        case Fault::TruncatedBlob:
            blobs.strikeAt(blobName, [](std::optional<QByteArray> &blob) { blob->truncate(blob->size() / 2); });
            message = QStringLiteral("error.");
            break;
        case Fault::UnreadableStagedFile:
            // A folder takes the staged file's name after the store opened the file.
            blobs.strikeAt(blobName, [staged](std::optional<QByteArray> &) {
                QFile::remove(staged);
                QDir().mkdir(staged);
            });
            message = QStringLiteral("Failed to Load Stream.");
            break;
        case Fault::StagingDirUnusable:
            if (blobBefore.isEmpty()) {
                // A file where the directory should be: it cannot be made.
                removeStagingDir();
                writeFile(stagingDirectory(), "not a directory");
            } else {
                // Writable by others from the chapter before on: no longer private.
                blobs.strikeAt(blobBefore, [](std::optional<QByteArray> &) {
                    ::chmod(QFile::encodeName(stagingDirectory()).constData(), 0777);
                });
            }
            message = QStringLiteral("Cannot create file %1.").arg(staged);
            break;
        case Fault::LinkAtStagingFile:
            // A link to an outside file takes the staged file's name after the store
            // made the file: the load does not follow it (a link there before the
            // staging is simply replaced).
            writeFile(linkTarget, "the link's target");
            m_targetBytes = "the link's target";
            blobs.strikeAt(blobName, [staged](std::optional<QByteArray> &) {
                QFile::remove(staged);
                QFile::link(linkTarget, staged);
            });
            message = QStringLiteral("Failed to Load Stream.");
            break;
        case Fault::LinkAtLock: {
            // The lock file is shared with other copies and never replaced: a link in
            // its place stops staging. In a search the link comes while the chapter
            // before holds the lock.
            const QString lock = stagingFilePath(QStringLiteral("staging.lock"));
            writeFile(linkTarget, "the link's target");
            m_targetBytes = "the link's target";
            const auto plant = [lock] {
                QFile::remove(lock);
                QFile::link(linkTarget, lock);
            };
            if (blobBefore.isEmpty())
                plant();
            else
                blobs.strikeAt(blobBefore, [plant](std::optional<QByteArray> &) { plant(); });
            message = QStringLiteral("Cannot create file %1.").arg(lock);
            break;
        }
        case Fault::FullDisk:
            // Enough for every chapter but the largest (chapter 9, about 208 KiB) in the
            // middle of a search; too little for any document otherwise.
            m_limit = std::make_unique<FileSizeLimit>(blobBefore.isEmpty() ? 1024 : 100 * 1024);
            message = QStringLiteral("Stream write error.");
            break;
        }
    }

    ~ArmedFault()
    {
        blobs.disarm();
        m_limit.reset();
        const QFileInfo dir(stagingDirectory());
        if (!dir.isDir() || dir.isSymLink())
            removeStagingDir();
        else
            ::chmod(QFile::encodeName(dir.filePath()).constData(), 0700);
        for (const QFileInfo &entry : QDir(stagingDirectory()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir().rmdir(entry.filePath());
            else if (entry.fileName() != QLatin1String("lock") && !entry.fileName().startsWith(u'.'))
                QFile::remove(entry.filePath());
        }
    }

    // A planted link's target still holds what it held.
    bool targetUntouched() const { return m_targetBytes.isNull() || readFile(linkTarget) == m_targetBytes; }

    QString message;

private:
    Fault m_fault;
    std::unique_ptr<FileSizeLimit> m_limit;
    QByteArray m_targetBytes;
};

// The faults a chapter's staging can meet. A search checks the staging directory and
// takes the lock once, before its first chapter, so the directory's and the lock's
// faults meet it there (searchChecksTheDirectoryOnce), never in the middle.
void addChapterFaults(bool forSearch = false)
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("chapter");
    QTest::newRow("missing chapter blob") << Fault::MissingBlob << 5;
    QTest::newRow("damaged chapter") << Fault::DamagedBlob << 5;
    QTest::newRow("truncated chapter") << Fault::TruncatedBlob << 5;
    QTest::newRow("staged file unreadable") << Fault::UnreadableStagedFile << 5;
    if (!forSearch)
        QTest::newRow("staging directory unusable") << Fault::StagingDirUnusable << 5;
    QTest::newRow("link at the staging file") << Fault::LinkAtStagingFile << 5;
    if (!forSearch)
        QTest::newRow("link at the staging lock") << Fault::LinkAtLock << 5;
    QTest::newRow("full disk") << Fault::FullDisk << (forSearch ? 9 : 5);
}

// Runs a command as the program does, from its event loop, so that a failure reaches
// the application's error box. errorBoxOf waits for the box and returns its text;
// runsWithoutError lets the command and the work it queued finish and tells whether
// no box came.
QString errorBoxOf(const std::function<void()> &command)
{
    AnsweredBoxes box;
    QMetaObject::invokeMethod(qApp, command, Qt::QueuedConnection);
    box.waitSeen(10000);
    QTest::qWait(20);   // the command unwinds once the box is closed
    return box.text();
}

bool runsWithoutError(const std::function<void()> &command)
{
    AnsweredBoxes box;
    bool done = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            command();
            done = true;
        },
        Qt::QueuedConnection);
    const bool finished = QTest::qWaitFor([&] { return done; }, 10000);
    QTest::qWait(50);
    return finished && !box.seen();
}

void searchFor(const QString &query)
{
    searchf->Edit1->setText(query);
    QTest::mouseClick(searchf->Label4, Qt::LeftButton);
}

// Found in most chapters, chapter 9 included, and fewer than a thousand times.
const QString query = QStringLiteral("الداعية");

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        linkTarget = m_dir.filePath(QStringLiteral("target"));
        ContentStore::setInstanceBlobs(&blobs);
        createWindows();
        for (int n = 1; n <= 9; ++n)
            m_chapters.append(chapterText(n));
        // Open once what the windows open on first use (fonts, converters, the box's
        // icon), so that the descriptor counts below see only the commands.
        bookf->show();
        clickRow(bookf->ListBox1, 0);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[0]);
        QCOMPARE(errorBoxOf([] { throw std::runtime_error("warming up"); }), QStringLiteral("warming up."));
        bookf->hide();
        // Qt spreads large fills and conversions over a thread pool of its own, whose
        // threads (each holding a descriptor) start as the work asks for them: one
        // conversion of a large picture starts them all now.
        QImage large(2048, 2048, QImage::Format_ARGB32);
        large.fill(Qt::white);
        QCOMPARE(large.convertToFormat(QImage::Format_RGB888).size(), large.size());
    }
    void cleanupTestCase()
    {
        destroyWindows();
        ContentStore::setInstanceBlobs(nullptr);
    }
    void cleanup()
    {
        bookf->hide();
        searchf->hide();
    }

    void readerChapterClick_data() { addChapterFaults(); }
    void readerChapterClick()
    {
        QFETCH(Fault, fault);
        QFETCH(int, chapter);
        bookf->show();
        clickRow(bookf->ListBox1, 0);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[0]);
        const qsizetype descriptors = openDescriptorCount();
        {
            const ArmedFault armed(fault, QStringLiteral("5.rtf"), QStringLiteral("trial%1").arg(chapter));
            QCOMPARE(errorBoxOf([&] { clickRow(bookf->ListBox1, chapter - 1); }), armed.message);
            QVERIFY(armed.targetUntouched());
        }
        QCOMPARE(openDescriptorCount(), descriptors);
        QCOMPARE(bookf->RichEdit1->text(), m_chapters[0]);   // the failed load replaced nothing
        clickRow(bookf->ListBox1, 2);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[2]);
    }

    void searchKeepsEarlierRows_data() { addChapterFaults(true); }
    void searchKeepsEarlierRows()
    {
        QFETCH(Fault, fault);
        QFETCH(int, chapter);
        searchf->show();
        QVERIFY(runsWithoutError([] { searchFor(query); }));
        const QStringList allRows = resultRows();
        QStringList earlier;
        for (int k = 0; k < allRows.size() && ser_hits[k].chapter < chapter; ++k)
            earlier.append(allRows[k]);
        QVERIFY2(!earlier.isEmpty() && earlier.size() < allRows.size(), "the query must be found before and after the fault");

        const qsizetype descriptors = openDescriptorCount();
        {
            const ArmedFault armed(fault, QStringLiteral("5.rtf"), QStringLiteral("trial%1").arg(chapter),
                                   QStringLiteral("trial%1").arg(chapter - 1));
            QCOMPARE(errorBoxOf([] { searchFor(query); }), armed.message);
            QCOMPARE(resultRows(), earlier);
            QVERIFY(armed.targetUntouched());
        }
        QCOMPARE(openDescriptorCount(), descriptors);
        QVERIFY(runsWithoutError([] { searchFor(query); }));
        QCOMPARE(resultRows(), allRows);
    }

    void searchChecksTheDirectoryOnce_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("staging directory unusable at the start") << Fault::StagingDirUnusable << false;
        QTest::newRow("link at the staging lock at the start") << Fault::LinkAtLock << false;
        QTest::newRow("staging directory opened to others while it runs") << Fault::StagingDirUnusable << true;
        QTest::newRow("link at the staging lock while it runs") << Fault::LinkAtLock << true;
    }
    // A search opens and checks the staging directory and takes its lock once, for all
    // nine chapters: a directory or lock fault there when it starts ends it before any
    // row, and one that comes while it runs (after chapter 4) no longer reaches it.
    void searchChecksTheDirectoryOnce()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, whileRunning);
        searchf->show();
        QVERIFY(runsWithoutError([] { searchFor(query); }));
        const QStringList allRows = resultRows();
        QVERIFY(!allRows.isEmpty());

        const qsizetype descriptors = openDescriptorCount();
        {
            const ArmedFault armed(fault, QStringLiteral("5.rtf"), QStringLiteral("trial5"),
                                   whileRunning ? QStringLiteral("trial4") : QString());
            if (whileRunning) {
                QVERIFY(runsWithoutError([] { searchFor(query); }));
                QCOMPARE(resultRows(), allRows);
            } else {
                QCOMPARE(errorBoxOf([] { searchFor(query); }), armed.message);
                QCOMPARE(resultRows(), QStringList());
            }
            QVERIFY(armed.targetUntouched());
        }
        QCOMPARE(openDescriptorCount(), descriptors);
        QVERIFY(runsWithoutError([] { searchFor(query); }));
        QCOMPARE(resultRows(), allRows);
    }

    void openingAHit_data() { addChapterFaults(); }
    void openingAHit()
    {
        QFETCH(Fault, fault);
        QFETCH(int, chapter);
        searchf->show();
        QVERIFY(runsWithoutError([] { searchFor(query); }));
        int row = 0;
        while (row < searchf->ListBox1->count() && ser_hits[row].chapter != chapter)
            ++row;
        QVERIFY(row < searchf->ListBox1->count());
        searchf->ListBox1->setCurrentRow(row);
        searchf->hit_start = searchf->hit_length = searchf->hit_chapter = 0;

        const qsizetype descriptors = openDescriptorCount();
        {
            const ArmedFault armed(fault, QStringLiteral("5.rtf"), QStringLiteral("trial%1").arg(chapter));
            QCOMPARE(errorBoxOf([] { searchf->ListBox1DblClick(); }), armed.message);
            QVERIFY(armed.targetUntouched());
        }
        QCOMPARE(openDescriptorCount(), descriptors);
        QCOMPARE(searchf->hit_chapter, 0);   // the record keeps its earlier values
        QVERIFY(!bookf->isVisible());
        QVERIFY(runsWithoutError([] { searchf->ListBox1DblClick(); }));
        QTRY_VERIFY(bookf->isVisible());
        QCOMPARE(searchf->hit_chapter, chapter);
        QCOMPARE(bookf->RichEdit1->text(), m_chapters[chapter - 1]);
    }

    void openingAPage_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("missing page blob") << Fault::MissingBlob;
        QTest::newRow("staging directory unusable") << Fault::StagingDirUnusable;
        QTest::newRow("link at the staging lock") << Fault::LinkAtLock;
        QTest::newRow("full disk") << Fault::FullDisk;
    }
    void openingAPage()
    {
        QFETCH(Fault, fault);
        const qsizetype descriptors = openDescriptorCount();
        {
            const ArmedFault armed(fault, QStringLiteral("1.htm"), QStringLiteral("first1"));
            QCOMPARE(errorBoxOf([] { htmlf->openPage(1); }), armed.message);
            QVERIFY(armed.targetUntouched());
        }
        QVERIFY(!htmlf->isVisible());
        QCOMPARE(openDescriptorCount(), descriptors);

        QSignalSpy shown(htmlf->WebBrowser1, &PageView::pageShown);
        const QMetaObject::Connection closing = connect(htmlf->WebBrowser1, &PageView::pageShown, htmlf,
                                                        [] { htmlf->close(); }, Qt::QueuedConnection);
        QVERIFY(runsWithoutError([] { htmlf->openPage(1); }));
        disconnect(closing);
        QCOMPARE(shown.count(), 1);
        QVERIFY(!QFile::exists(stagingFilePath(QStringLiteral("1.htm"))));
    }

    // Runs with a printer setting that reaches no CUPS server (ctest: tst_faults_no_printer).
    void noDefaultPrinter()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer exists; tst_faults_no_printer runs this without one");
        bookf->show();
        clickRow(bookf->ListBox1, 1);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[1]);
        const qsizetype descriptors = openDescriptorCount();
        QCOMPARE(errorBoxOf([] { QTest::mouseClick(bookf->Label5, Qt::LeftButton); }),
                 QStringLiteral("There is no default printer currently selected."));
        QCOMPARE(openDescriptorCount(), descriptors);
        clickRow(bookf->ListBox1, 3);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[3]);
    }

    // A print server that takes the connection and never says a word: the print zone
    // waits a few seconds, the windows repainting meanwhile, then shows the box it
    // shows when there is no printer.
    void silentPrintServer()
    {
        const QByteArray path = qgetenv("CUPS_SERVER");
        if (!path.startsWith('/') || !path.endsWith("silent-cups-server.sock"))
            QSKIP("tst_faults_silent_print_server runs this with a silent server's socket");
        ::unlink(path.constData());
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(server >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        QVERIFY(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(server, 16) == 0);   // connections are taken, never read

        bookf->show();
        clickRow(bookf->ListBox1, 1);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[1]);
        // Paints asked for during the wait are done during the wait.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        bookf->RichEdit1->viewport()->installEventFilter(&counter);
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, [] { bookf->RichEdit1->viewport()->update(); });
        repaint.start(100);
        QElapsedTimer clock;
        clock.start();
        qint64 waited = 0;
        int paintsWhileWaiting = 0;
        const QString box = errorBoxOf([&] {
            QTest::mouseClick(bookf->Label5, Qt::LeftButton);
            waited = clock.elapsed();
            paintsWhileWaiting = counter.paints;
        });
        repaint.stop();
        bookf->RichEdit1->viewport()->removeEventFilter(&counter);
        ::close(server);
        ::unlink(path.constData());
        QCOMPARE(box, QStringLiteral("There is no default printer currently selected."));
        QVERIFY2(waited >= RichTextView::PrintServerWaitMilliseconds - 500 && waited < 20'000,
                 qPrintable(QString::number(waited) + " ms"));
        QVERIFY2(paintsWhileWaiting >= 10, qPrintable(QString::number(paintsWhileWaiting) + " paints"));
        clickRow(bookf->ListBox1, 3);
        QTRY_COMPARE(bookf->RichEdit1->text(), m_chapters[3]);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_chapters;
};

int main(int argc, char **argv)
{
    return runReaderTest<TestFaults>(argc, argv);
}

#include "tst_faults.moc"
