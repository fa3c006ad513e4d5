#pragma once
// Shared by the content tests and their peer process: the source documents the
// blobs are built from, a private runtime directory, a blob source that can
// replace or drop single blobs, and a file size limit that stands in for a full disk.

#include "content/staging.h"
#include "tests/lib/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>

namespace risala::test {

inline QString chapterSource(int n)
{
    return QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial%1.rtf").arg(n);
}

inline QString pageSource(int n)
{
    return QStringLiteral(RISALA_SOURCE_DIR "/content/pages/first%1.htm").arg(n);
}

// Points this process (and the processes it starts) at a fresh runtime directory,
// so the staging directory lives in it. Create it before the first staging.
class TemporaryRuntimeDir {
public:
    TemporaryRuntimeDir() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path())); }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Removes the staging directory, or whatever a test left in its place, without
// following a link into its target.
inline void removeStagingDir()
{
    const QFileInfo info(stagingDirectory());
    if (info.isSymLink() || info.isFile())
        QFile::remove(info.filePath());
    else
        QDir(info.filePath()).removeRecursively();
}

// The program's own blobs, with chosen ones replaced by other bytes or missing.
class FakeBlobs : public BlobSource {
public:
    void replace(const QString &type, const QString &name, const QByteArray &bytes) { m_changed[key(type, name)] = bytes; }
    void remove(const QString &type, const QString &name) { m_changed[key(type, name)] = std::nullopt; }
    void clear() { m_changed.clear(); }

    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        const auto changed = m_changed.constFind(key(type, name));
        return changed != m_changed.constEnd() ? *changed : m_real.find(type, name);
    }

private:
    static QString key(const QString &type, const QString &name) { return type + QLatin1Char('/') + name; }
    ResourceBlobSource m_real;
    QHash<QString, std::optional<QByteArray>> m_changed;
};

// Stages chapter n (or page n) as the program does, through the staging helper, and
// keeps the file; returns its path. Throws as the staging does.
inline QString stageAndKeep(const ContentStore &store, bool chapter, int n)
{
    if (chapter)
        return stageChapterAndLoad(store, n, [](const QString &, const QByteArray &) {}, AfterLoad::Keep).path();
    return stagePageAndLoad(
               store, n,
               [](const QString &, const QByteArray &, const std::shared_ptr<const platform::FileDescriptor> &) {},
               AfterLoad::Keep)
        .path();
}

// The message a staging throws, or an empty string when it succeeds.
inline QString errorOf(const std::function<void()> &staging)
{
    try {
        staging();
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

inline QString cannotCreate(const QString &fileName)
{
    return QStringLiteral("Cannot create file ") + stagingFilePath(fileName);
}

// Lowers this process's file size limit for its lifetime: writing past it fails
// with EFBIG (SIGXFSZ ignored) as on a full disk, and needs no root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

#ifdef STAGING_PEER
// Another running copy that takes the staging lock and keeps it for `seconds` (or
// until it is killed); true once it has it.
inline bool startLockHolder(QProcess &peer, int seconds)
{
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(STAGING_PEER), {QStringLiteral("hold"), QString::number(seconds)});
    QElapsedTimer clock;
    clock.start();
    while (!peer.canReadLine() && clock.elapsed() < 30000)
        if (!peer.waitForReadyRead(1000) && peer.state() == QProcess::NotRunning)
            return false;
    return peer.readLine().trimmed() == "held";
}
#endif

// Counts this process's open descriptors, to see that a failed staging released all.
inline qsizetype openDescriptorCount()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

} // namespace risala::test
