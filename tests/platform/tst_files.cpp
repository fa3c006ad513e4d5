// The one file reader every layer uses: what it takes (regular files within a bound),
// what it turns away without blocking (folders, pipes, devices, links where a name is
// read in an opened folder), and reading a pipe to its end.

#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace risala::platform;

Q_DECLARE_METATYPE(risala::platform::ReadFailure::Kind)

class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOnlyRegularFilesWithinTheBound_data();
    void readsOnlyRegularFilesWithinTheBound();
    void aFolderOpenedOnceIsTheOneRead();
    void readsAPipeToItsEnd_data();
    void readsAPipeToItsEnd();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A writer left writing once the reader has stopped at the bound gets EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("small"), "abc"));
    QVERIFY(write(QStringLiteral("ten"), "0123456789"));
    QVERIFY(write(QStringLiteral("eleven"), "0123456789A"));
    QVERIFY(QDir().mkdir(path(QStringLiteral("folder"))));
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600) == 0);
    QVERIFY(::symlink("/dev/zero", QFile::encodeName(path(QStringLiteral("device"))).constData()) == 0);
    QVERIFY(QFile::link(path(QStringLiteral("small")), path(QStringLiteral("link"))));
}

void TestFiles::readsOnlyRegularFilesWithinTheBound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inFolder");   // by name in the opened folder, else by path
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadFailure::Kind>("kind");
    QTest::addColumn<int>("error");
    for (const bool inFolder : {false, true}) {
        const char *how = inFolder ? "in the folder" : "by path";
        QTest::addRow("%s: regular file", how) << "small" << inFolder << QByteArray("abc") << ReadFailure::System << 0;
        QTest::addRow("%s: exactly the bound", how)
            << "ten" << inFolder << QByteArray("0123456789") << ReadFailure::System << 0;
        QTest::addRow("%s: a byte past the bound", how)
            << "eleven" << inFolder << QByteArray() << ReadFailure::TooLarge << EFBIG;
        QTest::addRow("%s: folder", how) << "folder" << inFolder << QByteArray() << ReadFailure::Folder << EISDIR;
        QTest::addRow("%s: pipe without a writer", how)
            << "pipe" << inFolder << QByteArray() << ReadFailure::NotRegularFile << 0;
        QTest::addRow("%s: missing", how) << "missing" << inFolder << QByteArray() << ReadFailure::System << ENOENT;
    }
    // A path is followed as given; a name in an opened folder never through a link.
    QTest::newRow("by path: link to a device")
        << "device" << false << QByteArray() << ReadFailure::NotRegularFile << 0;
    QTest::newRow("by path: link to a file") << "link" << false << QByteArray("abc") << ReadFailure::System << 0;
    QTest::newRow("in the folder: link to a file") << "link" << true << QByteArray() << ReadFailure::System << ELOOP;
}

void TestFiles::readsOnlyRegularFilesWithinTheBound()
{
    QFETCH(QString, name);
    QFETCH(bool, inFolder);
    QFETCH(QByteArray, bytes);
    QFETCH(ReadFailure::Kind, kind);
    QFETCH(int, error);
    ReadFailure failure;
    const FileDescriptor folder = openFolder(m_dir.path(), false);
    QVERIFY(folder.isOpen());
    const std::optional<QByteArray> read =
        inFolder ? readRegularFileIn(folder, name, 10, &failure) : readRegularFile(path(name), 10, &failure);
    QCOMPARE(read.has_value(), !bytes.isNull());
    if (read) {
        QCOMPARE(*read, bytes);
        return;
    }
    QCOMPARE(failure.kind, kind);
    if (kind != ReadFailure::NotRegularFile)
        QCOMPARE(failure.systemError, error);
    if (kind == ReadFailure::TooLarge)
        QCOMPARE(failure.reason(), QStringLiteral("it is larger than 10 bytes"));
}

// Files are read from the folder as it was opened, whatever takes its name later; a
// link at the folder's own name is not opened when links are not to be followed.
void TestFiles::aFolderOpenedOnceIsTheOneRead()
{
    const QString original = path(QStringLiteral("folder"));
    QVERIFY(QFile(path(QStringLiteral("small"))).copy(original + QStringLiteral("/page")));
    const FileDescriptor folder = openFolder(original, false);
    QVERIFY(folder.isOpen());
    const QString moved = path(QStringLiteral("moved"));
    QVERIFY(QDir().rename(original, moved));
    QVERIFY(QDir().mkdir(original));
    QFile other(original + QStringLiteral("/page"));
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("other") == 5);
    other.close();
    QCOMPARE(readRegularFileIn(folder, QStringLiteral("page"), 10), std::optional<QByteArray>("abc"));

    const QString link = path(QStringLiteral("folder-link"));
    QVERIFY(QFile::link(moved, link));
    QVERIFY(!openFolder(link, false).isOpen());
    QVERIFY(openFolder(link, true).isOpen());
}

void TestFiles::readsAPipeToItsEnd_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("more than one read") << 200000 << true;
    QTest::newRow("past the bound") << 400000 << false;
}

// Standard input is whatever the caller was given: a pipe is read until it ends.
void TestFiles::readsAPipeToItsEnd()
{
    QFETCH(int, size);
    QFETCH(bool, fits);
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    FileDescriptor reading(ends[0]);
    const QByteArray bytes(size, 'x');
    QThread *writer = QThread::create([&bytes, fd = ends[1]] {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
    });
    writer->start();
    ReadFailure failure;
    const std::optional<QByteArray> read = readToEnd(reading.get(), 300000, &failure);
    reading.close();   // a writer still writing past the bound stops
    writer->wait();
    delete writer;
    QCOMPARE(read.has_value(), fits);
    if (read)
        QCOMPARE(*read, bytes);
    else
        QCOMPARE(failure.kind, ReadFailure::TooLarge);
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
