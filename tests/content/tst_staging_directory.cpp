// The staging directory: both ways callers create it, its privacy, what staging
// refuses to write through, and the lock that makes two running copies take turns.

#include "tests/lib/contentfixtures.h"

#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace risala;
using namespace risala::test;

namespace {

mode_t permissionsOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

void startPeer(QProcess &peer, int chapter, int count)
{
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(STAGING_PEER), {QString::number(chapter), QString::number(count)});
}

} // namespace

class TestStagingDirectory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createsPrivateDirectory_data();
    void createsPrivateDirectory();
    void unsafeDirectoryIsRefused_data();
    void unsafeDirectoryIsRefused();
    void plantedLinkIsNotFollowed_data();
    void plantedLinkIsNotFollowed();
    void lockMakesAnotherCopyWait();
    void twoCopiesNeverSeeATornFile();

private:
    TemporaryRuntimeDir m_runtime;
    QTemporaryDir m_outside; // where planted links point
};

void TestStagingDirectory::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(m_outside.isValid());
    QVERIFY(stagingDirectory().startsWith(m_runtime.path() + QLatin1Char('/')));
}

void TestStagingDirectory::init()
{
    removeStagingDir();
    QDir(m_outside.path()).removeRecursively();
    QDir().mkpath(m_outside.path());
}

void TestStagingDirectory::createsPrivateDirectory_data()
{
    QTest::addColumn<bool>("testFirst");
    QTest::addColumn<bool>("present");
    QTest::newRow("create without testing, missing") << false << false;
    QTest::newRow("create without testing, present") << false << true;
    QTest::newRow("test then create, missing") << true << false;
    QTest::newRow("test then create, present") << true << true;
}

// A directory the user made with the usual mode (0755) is private enough: nobody
// else can write in it. One that staging creates is 0700, its files 0600.
void TestStagingDirectory::createsPrivateDirectory()
{
    QFETCH(bool, testFirst);
    QFETCH(bool, present);
    if (present) {
        QVERIFY(QDir().mkdir(stagingDirectory()));
        QVERIFY(::chmod(QFile::encodeName(stagingDirectory()).constData(), 0755) == 0);
    }

    testFirst ? ensureStagingDirIfMissing() : ensureStagingDir();
    QCOMPARE(permissionsOf(stagingDirectory()), present ? mode_t(0755) : mode_t(0700));
    QCOMPARE(readFile(ContentStore::instance().stageChapter(1)), readFile(chapterSource(1)));
    QCOMPARE(readFile(ContentStore::instance().stagePage(3)), readFile(pageSource(3)));
    QCOMPARE(permissionsOf(stagingFilePath(QStringLiteral("5.rtf"))), mode_t(0600));
    QCOMPARE(permissionsOf(stagingFilePath(QStringLiteral("3.htm"))), mode_t(0600));
}

void TestStagingDirectory::unsafeDirectoryIsRefused_data()
{
    QTest::addColumn<QString>("inPlace");
    QTest::newRow("regular file") << "file";
    QTest::newRow("link to a directory") << "link";
    QTest::newRow("writable by others") << "0777";
    QTest::newRow("writable by the group") << "0770";
    QTest::newRow("owned by another user") << "owner";
}

// Checked by mode and owner, never by trying to write, so this holds as root too.
void TestStagingDirectory::unsafeDirectoryIsRefused()
{
    QFETCH(QString, inPlace);
    const QByteArray dir = QFile::encodeName(stagingDirectory());
    if (inPlace == QLatin1String("file")) {
        QVERIFY(writeFile(stagingDirectory(), "not a directory"));
    } else if (inPlace == QLatin1String("link")) {
        QVERIFY(::symlink(QFile::encodeName(m_outside.path()).constData(), dir.constData()) == 0);
    } else if (inPlace == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("giving a directory to another user needs root");
        QVERIFY(QDir().mkdir(stagingDirectory()));
        QVERIFY(::chown(dir.constData(), 65534, 65534) == 0);
    } else {
        QVERIFY(QDir().mkdir(stagingDirectory()));
        QVERIFY(::chmod(dir.constData(), static_cast<mode_t>(inPlace.toUInt(nullptr, 8))) == 0);
    }

    ensureStagingDir();
    ensureStagingDirIfMissing();
    const StagingLock lock;
    QCOMPARE(errorOf([] { ContentStore::instance().stageChapter(1); }), cannotCreate(QStringLiteral("5.rtf")));
    QCOMPARE(errorOf([] { ContentStore::instance().stagePage(2); }), cannotCreate(QStringLiteral("2.htm")));
    QVERIFY(QDir(m_outside.path()).isEmpty());
}

void TestStagingDirectory::plantedLinkIsNotFollowed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("chapter file, link to a file") << "5.rtf" << true;
    QTest::newRow("chapter file, dangling link") << "5.rtf" << false;
    QTest::newRow("page file, link to a file") << "3.htm" << true;
}

void TestStagingDirectory::plantedLinkIsNotFollowed()
{
    QFETCH(QString, fileName);
    QFETCH(bool, targetExists);
    const QString target = m_outside.filePath(QStringLiteral("target"));
    if (targetExists)
        QVERIFY(writeFile(target, "untouched"));
    ensureStagingDir();
    QVERIFY(QFile::link(target, stagingFilePath(fileName)));

    const QString message = errorOf([&] {
        fileName == QLatin1String("5.rtf") ? ContentStore::instance().stageChapter(4)
                                           : ContentStore::instance().stagePage(3);
    });
    QCOMPARE(message, cannotCreate(fileName));
    QVERIFY(QFileInfo(stagingFilePath(fileName)).isSymLink());
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(readFile(target), QByteArray("untouched"));
}

// While this process holds the lock, another copy's staging waits for it. A lock
// taken inside a held one neither waits for itself nor lets go of the outer one.
void TestStagingDirectory::lockMakesAnotherCopyWait()
{
    ensureStagingDir();
    QProcess peer;
    {
        const StagingLock outer;
        {
            const StagingLock inner;
        }
        startPeer(peer, 2, 1);
        QVERIFY(peer.waitForStarted());
        QVERIFY(!peer.waitForFinished(500));
    }
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(peer.exitCode(), 0);
}

// Each copy reads back the chapter it staged; without turns one would read the
// other's chapter, or a file cut short while the other rewrites it.
void TestStagingDirectory::twoCopiesNeverSeeATornFile()
{
    ensureStagingDir();
    QProcess first;
    QProcess second;
    startPeer(first, 1, 200);
    startPeer(second, 9, 200);
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestStagingDirectory)
#include "tst_staging_directory.moc"
