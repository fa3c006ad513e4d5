// The staging directory: both ways callers create it, its privacy, where it goes when
// the runtime directory cannot be had, what staging never writes, reads or deletes
// through, and the lock that makes two running copies take turns.

#include "tests/lib/contentfixtures.h"

#include <QElapsedTimer>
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

// The program's blobs; the first lookup after strikeOnce() runs the given change first,
// so that it happens in the middle of a staging.
class StrikingBlobs : public BlobSource {
public:
    void strikeOnce(std::function<void()> change) { m_change = std::move(change); }
    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        if (m_change)
            std::exchange(m_change, {})();
        return m_real.find(type, name);
    }

private:
    ResourceBlobSource m_real;
    mutable std::function<void()> m_change;
};

QByteArray documentOf(bool chapter, int n)
{
    return readFile(chapter ? chapterSource(n) : pageSource(n));
}

} // namespace

Q_DECLARE_METATYPE(risala::AfterLoad)

class TestStagingDirectory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createsPrivateDirectory_data();
    void createsPrivateDirectory();
    void unsafeDirectoryIsRefused_data();
    void unsafeDirectoryIsRefused();
    void fallbackIsOneDirectoryPerUser_data();
    void fallbackIsOneDirectoryPerUser();
    void whateverIsAtTheNameIsReplaced_data();
    void whateverIsAtTheNameIsReplaced();
    void loadAndDeleteStayInTheCheckedDirectory_data();
    void loadAndDeleteStayInTheCheckedDirectory();
    void lockThatCannotBeTakenFails_data();
    void lockThatCannotBeTakenFails();
    void lockMakesAnotherCopyWait();
    void twoCopiesNeverSeeATornFile();

private:
    QString movedStagingDir() const { return m_runtime.path() + QStringLiteral("/moved"); }
    // Moves the checked staging directory aside and puts a link to the outside
    // directory in its place.
    void replaceStagingDirByLink();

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
    QDir(movedStagingDir()).removeRecursively();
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
    QCOMPARE(readFile(stageAndKeep(ContentStore::instance(), true, 1)), readFile(chapterSource(1)));
    QCOMPARE(readFile(stageAndKeep(ContentStore::instance(), false, 3)), readFile(pageSource(3)));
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
    QCOMPARE(errorOf([] { stageAndKeep(ContentStore::instance(), true, 1); }), cannotCreate(QStringLiteral("5.rtf")));
    QCOMPARE(errorOf([] { stageAndKeep(ContentStore::instance(), false, 2); }), cannotCreate(QStringLiteral("2.htm")));
    QVERIFY(QDir(m_outside.path()).isEmpty());
}

void TestStagingDirectory::replaceStagingDirByLink()
{
    QVERIFY(QDir().rename(stagingDirectory(), movedStagingDir()));
    QVERIFY(QFile::link(m_outside.path(), stagingDirectory()));
}

void TestStagingDirectory::fallbackIsOneDirectoryPerUser_data()
{
    QTest::addColumn<QString>("runtime");      // what XDG_RUNTIME_DIR names
    QTest::addColumn<QString>("tmpdir");       // what TMPDIR names
    QTest::addColumn<bool>("nameTaken");       // another user holds <tmp>/risala-<uid>
    QTest::newRow("no runtime directory") << "unset" << "directory" << false;
    QTest::newRow("runtime directory writable by others") << "0777" << "directory" << false;
    QTest::newRow("runtime directory is a link") << "link" << "directory" << false;
    QTest::newRow("runtime directory of another user") << "owner" << "directory" << false;
    QTest::newRow("the fallback's name taken by another user") << "unset" << "directory" << true;
    QTest::newRow("TMPDIR names nothing") << "unset" << "missing" << false;
    QTest::newRow("TMPDIR names a file") << "unset" << "file" << false;
}

// Without a private runtime directory, every run stages into the same directory of the
// user's own in the temporary directory, <TMPDIR>/risala-<uid> (mode 0700), made only
// once; only when another user holds that name does a run make one of its own. A TMPDIR
// that names no directory counts as unset, and nothing is ever made at the root.
void TestStagingDirectory::fallbackIsOneDirectoryPerUser()
{
    QFETCH(QString, runtime);
    QFETCH(QString, tmpdir);
    QFETCH(bool, nameTaken);
    if ((runtime == QLatin1String("owner") || nameTaken) && ::geteuid() != 0)
        QSKIP("giving a directory to another user needs root");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString uid = QString::number(::geteuid());
    const QString base = tmpdir == QLatin1String("directory") ? tmp.path() : QStringLiteral("/tmp");
    const QString perUser = base + QStringLiteral("/risala-") + uid;
    // A directory this test makes in the machine's /tmp goes again at its end.
    const bool perUserThere = QFileInfo::exists(perUser);
    const auto cleanUp = qScopeGuard([&] {
        if (!perUserThere && base == QLatin1String("/tmp"))
            QDir(perUser).removeRecursively();
    });

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString xdg = tmp.filePath(QStringLiteral("xdg"));
    const QByteArray xdgName = QFile::encodeName(xdg);
    if (runtime == QLatin1String("unset")) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    } else {
        if (runtime == QLatin1String("link")) {
            QVERIFY(QFile::link(m_outside.path(), xdg));
        } else {
            QVERIFY(QDir().mkdir(xdg));
            if (runtime == QLatin1String("owner"))
                QVERIFY(::chown(xdgName.constData(), 65534, 65534) == 0 && ::chmod(xdgName.constData(), 0700) == 0);
            else
                QVERIFY(::chmod(xdgName.constData(), 0777) == 0);
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdg);
    }
    if (tmpdir == QLatin1String("missing")) {
        env.insert(QStringLiteral("TMPDIR"), tmp.filePath(QStringLiteral("missing")));
    } else if (tmpdir == QLatin1String("file")) {
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("file")), "not a directory"));
        env.insert(QStringLiteral("TMPDIR"), tmp.filePath(QStringLiteral("file")));
    } else {
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
    }
    if (nameTaken) {
        QVERIFY(QDir().mkdir(perUser));
        QVERIFY(::chown(QFile::encodeName(perUser).constData(), 65534, 65534) == 0);
    }
    const QStringList atRoot = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // Two runs, one after the other.
    QStringList used;
    for (int run = 0; run < 2; ++run) {
        QProcess peer;
        peer.setProcessEnvironment(env);
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QStringLiteral(STAGING_PEER), {QStringLiteral("where")});
        QVERIFY(peer.waitForFinished(30000));
        QCOMPARE(peer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(peer.exitCode(), 0);
        used.append(QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed());
    }
    const QStringList atRootAfter = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    QCOMPARE(atRootAfter, atRoot);

    QVERIFY2(used[0].startsWith(base + QLatin1Char('/')), qPrintable(used[0]));
    if (nameTaken) {
        QVERIFY2(used[0] != perUser && used[0].startsWith(base + QStringLiteral("/risala-")), qPrintable(used[0]));
    } else {
        QCOMPARE(used[0], perUser);
        QCOMPARE(used[1], perUser);
        struct stat info {};
        QVERIFY(::lstat(QFile::encodeName(perUser).constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QCOMPARE(info.st_uid, ::geteuid());
    }
    QVERIFY(QDir(m_outside.path()).isEmpty());
}

void TestStagingDirectory::whateverIsAtTheNameIsReplaced_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("inPlace");
    for (const char *fileName : {"5.rtf", "1.htm"}) {
        QTest::addRow("%s: hard link to an outside file", fileName) << fileName << "hard link";
        QTest::addRow("%s: link to an outside file", fileName) << fileName << "link";
        QTest::addRow("%s: dangling link", fileName) << fileName << "dangling link";
        QTest::addRow("%s: earlier file readable by others", fileName) << fileName << "0644";
    }
}

// Staging writes a file of its own, made anew: nothing that was at the name is written
// through or followed, and the outside file a link named keeps what it held.
void TestStagingDirectory::whateverIsAtTheNameIsReplaced()
{
    QFETCH(QString, fileName);
    QFETCH(QString, inPlace);
    const bool chapter = fileName == QLatin1String("5.rtf");
    const QString staged = stagingFilePath(fileName);
    const QString target = m_outside.filePath(QStringLiteral("target"));
    ensureStagingDir();
    if (inPlace == QLatin1String("hard link")) {
        QVERIFY(writeFile(target, "untouched"));
        QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(staged).constData()) == 0);
    } else if (inPlace == QLatin1String("link")) {
        QVERIFY(writeFile(target, "untouched"));
        QVERIFY(QFile::link(target, staged));
    } else if (inPlace == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, staged));
    } else {
        QVERIFY(writeFile(staged, "an earlier file"));
        QVERIFY(::chmod(QFile::encodeName(staged).constData(), 0644) == 0);
    }

    QString path;
    QCOMPARE(errorOf([&] {
                 path = stageAndKeep(ContentStore::instance(), chapter, chapter ? 4 : 1);
             }),
             QString());
    QCOMPARE(path, staged);
    QCOMPARE(readFile(staged), documentOf(chapter, chapter ? 4 : 1));
    struct stat info {};
    QVERIFY(::lstat(QFile::encodeName(staged).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_nlink, nlink_t(1));
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    if (inPlace == QLatin1String("dangling link"))
        QVERIFY(!QFileInfo::exists(target));
    else if (inPlace != QLatin1String("0644"))
        QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestStagingDirectory::loadAndDeleteStayInTheCheckedDirectory_data()
{
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<AfterLoad>("after");
    QTest::addColumn<bool>("replacedBeforeDelete");
    QTest::newRow("chapter, replaced while staging, deleted after the load")
        << true << AfterLoad::Delete << false;
    QTest::newRow("chapter, replaced while staging, kept") << true << AfterLoad::Keep << false;
    QTest::newRow("page, replaced while staging") << false << AfterLoad::Keep << false;
    QTest::newRow("page, replaced before the later delete") << false << AfterLoad::Keep << true;
}

// The staging directory is checked once, when a staging starts; the file is loaded and
// deleted in that very directory, even when a link to another directory has taken the
// directory's name since. The other directory's file is neither shown nor deleted.
void TestStagingDirectory::loadAndDeleteStayInTheCheckedDirectory()
{
    QFETCH(bool, chapter);
    QFETCH(AfterLoad, after);
    QFETCH(bool, replacedBeforeDelete);
    const QString fileName = chapter ? QStringLiteral("5.rtf") : QStringLiteral("1.htm");
    const QString outsideFile = m_outside.filePath(fileName);
    QVERIFY(writeFile(outsideFile, "{\\rtf1 planted}"));
    ensureStagingDir();
    StrikingBlobs blobs;
    const ContentStore store(blobs);
    if (!replacedBeforeDelete)
        blobs.strikeOnce([this] { replaceStagingDirByLink(); });

    QByteArray loaded;
    const auto load = [&](const QString &, const QByteArray &bytes) { loaded = bytes; };
    const auto loadPage = [&](const QString &path, const QByteArray &bytes,
                              const std::shared_ptr<const platform::FileDescriptor> &) { load(path, bytes); };
    std::optional<StagedEntry> staged;
    QCOMPARE(errorOf([&] {
                 staged.emplace(chapter ? stageChapterAndLoad(store, 4, load, after)
                                        : stagePageAndLoad(store, 1, loadPage, after));
             }),
             QString());
    QCOMPARE(loaded, documentOf(chapter, chapter ? 4 : 1));
    if (replacedBeforeDelete) {
        replaceStagingDirByLink();
        deleteStagedFile(*staged);
    }
    QCOMPARE(readFile(outsideFile), QByteArray("{\\rtf1 planted}"));
    const QString checkedFile = movedStagingDir() + QLatin1Char('/') + fileName;
    QCOMPARE(QFileInfo::exists(checkedFile), after == AfterLoad::Keep && !replacedBeforeDelete);
}

void TestStagingDirectory::lockThatCannotBeTakenFails_data()
{
    QTest::addColumn<QString>("inPlace");
    QTest::newRow("link to an outside file") << "link";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("directory") << "directory";
    QTest::newRow("held by another copy") << "held";
}

// Staging without the lock would let two copies tear each other's files, and waiting
// for ever would freeze the window: either way the action fails, naming the lock, and
// nothing is staged. Once the lock can be had again, staging works.
void TestStagingDirectory::lockThatCannotBeTakenFails()
{
    QFETCH(QString, inPlace);
    ensureStagingDir();
    const QString lockPath = stagingFilePath(QStringLiteral("staging.lock"));
    const QString target = m_outside.filePath(QStringLiteral("target"));
    QProcess holder;
    if (inPlace == QLatin1String("link")) {
        QVERIFY(writeFile(target, "untouched"));
        QVERIFY(QFile::link(target, lockPath));
    } else if (inPlace == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, lockPath));
    } else if (inPlace == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(lockPath));
    } else {
        QVERIFY(startLockHolder(holder, 40));
    }

    bool loaded = false;
    const auto stage = [&] {
        stageChapterAndLoad(
            ContentStore::instance(), 2, [&](const QString &, const QByteArray &) { loaded = true; },
            AfterLoad::Keep);
    };
    QElapsedTimer clock;
    clock.start();
    const QString message = errorOf(stage);
    const qint64 waited = clock.elapsed();
    if (holder.state() != QProcess::NotRunning) {
        holder.kill();
        holder.waitForFinished();
    }
    QVERIFY2(waited < 20000, qPrintable(QString::number(waited)));   // hang detector
    QCOMPARE(message, QStringLiteral("Cannot create file ") + lockPath);
    QVERIFY(!loaded);
    QVERIFY(!QFileInfo::exists(stagingFilePath(QStringLiteral("5.rtf"))));
    if (inPlace == QLatin1String("link"))
        QCOMPARE(readFile(target), QByteArray("untouched"));
    else if (inPlace == QLatin1String("dangling link"))
        QVERIFY(!QFileInfo::exists(target));

    if (inPlace == QLatin1String("directory"))
        QVERIFY(QDir().rmdir(lockPath));
    else
        QFile::remove(lockPath);
    QCOMPARE(errorOf(stage), QString());
    QVERIFY(loaded);
}

// While this process stages (here a session, as a search holds it), another copy's
// staging waits for it. A staging inside the session neither waits for itself nor
// lets go of the session's lock.
void TestStagingDirectory::lockMakesAnotherCopyWait()
{
    ensureStagingDir();
    QProcess peer;
    {
        StagingSession outer;
        QCOMPARE(errorOf([] { stageAndKeep(ContentStore::instance(), true, 1); }), QString());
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
