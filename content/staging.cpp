#include "content/staging.h"

#include "content/stagingfile.h"

#include <stdexcept>

namespace risala {

StagedEntry::StagedEntry(std::shared_ptr<const platform::FileDescriptor> dir, QString fileName)
    : m_dir(std::move(dir)), m_fileName(std::move(fileName))
{
}

// The directory is opened and checked once; the lock, every staged file, its reading
// back and its deletion all go through that one descriptor, so a link put in the
// directory's place meanwhile changes nothing.
StagingSession::StagingSession()
    : m_dir(std::make_shared<const platform::FileDescriptor>(openStagingDirectory())),
      m_lock(std::make_unique<StagingLock>(*m_dir))
{
}

StagingSession::~StagingSession() = default;

namespace {

QByteArray readStagedFile(const platform::FileDescriptor &dir, const QString &fileName)
{
    std::optional<QByteArray> bytes = platform::readRegularFileIn(dir, fileName, maxStagedFileBytes);
    if (!bytes)
        throw std::runtime_error("Failed to Load Stream");
    return *std::move(bytes);
}

} // namespace

StagedEntry StagingSession::stageChapterAndLoad(const ContentStore &store, int n, const ViewLoader &load,
                                                AfterLoad after)
{
    const QString fileName = QStringLiteral("5.rtf");
    const QString path = store.stageChapter(n, *m_dir);
    load(path, readStagedFile(*m_dir, fileName));
    if (after == AfterLoad::Delete)
        removeStagingFile(*m_dir, fileName);   // a file that cannot be deleted stays, unreported
    return StagedEntry(m_dir, fileName);
}

StagedEntry StagingSession::stagePageAndLoad(const ContentStore &store, int n, const PageLoader &load,
                                             AfterLoad after)
{
    const QString fileName = QString::number(n) + QStringLiteral(".htm");
    const QString path = store.stagePage(n, *m_dir);
    load(path, readStagedFile(*m_dir, fileName), m_dir);
    if (after == AfterLoad::Delete)
        removeStagingFile(*m_dir, fileName);
    return StagedEntry(m_dir, fileName);
}

StagedEntry stageChapterAndLoad(const ContentStore &store, int n, const ViewLoader &load, AfterLoad after)
{
    // Another running copy may be staging into the same file: it waits until the view
    // has read this one.
    StagingSession session;
    return session.stageChapterAndLoad(store, n, load, after);
}

StagedEntry stagePageAndLoad(const ContentStore &store, int n, const PageLoader &load, AfterLoad after)
{
    StagingSession session;
    return session.stagePageAndLoad(store, n, load, after);
}

void deleteStagedFile(const StagedEntry &file)
{
    // The page window deletes its page when it closes; waiting there for another copy
    // would hold the window up for nothing, and the file may as well stay.
    const StagingLock lock(*file.m_dir, StagingLock::Wait::None);
    if (lock.held())
        removeStagingFile(*file.m_dir, file.m_fileName);
}

} // namespace risala
