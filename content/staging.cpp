#include "content/staging.h"

#include "content/stagingfile.h"

namespace risala {

StagedEntry::StagedEntry(std::shared_ptr<const FileDescriptor> dir, QString fileName)
    : m_dir(std::move(dir)), m_fileName(std::move(fileName))
{
}

namespace {

using Stage = std::function<QString(const FileDescriptor &dir)>;

// The directory is opened and checked once; the lock, the staged file, its reading
// back and its deletion all go through that one descriptor, so a link put in the
// directory's place meanwhile changes nothing.
StagedEntry stageAndLoad(const QString &fileName, const Stage &stage, const ViewLoader &load,
                              AfterLoad after)
{
    auto dir = std::make_shared<const FileDescriptor>(openStagingDirectory());
    // Another running copy may be staging into the same file: it waits until the view
    // has read this one.
    const StagingLock lock(*dir);
    const QString path = stage(*dir);
    load(path, readStagingFile(*dir, fileName));
    if (after == AfterLoad::Delete)
        removeStagingFile(*dir, fileName);   // a file that cannot be deleted stays, unreported
    return StagedEntry(std::move(dir), fileName);
}

} // namespace

StagedEntry stageChapterAndLoad(const ContentStore &store, int n, const ViewLoader &load,
                                     AfterLoad after)
{
    return stageAndLoad(
        QStringLiteral("5.rtf"), [&](const FileDescriptor &dir) { return store.stageChapter(n, dir); }, load,
        after);
}

StagedEntry stagePageAndLoad(const ContentStore &store, int n, const ViewLoader &load,
                                  AfterLoad after)
{
    return stageAndLoad(
        QString::number(n) + QStringLiteral(".htm"),
        [&](const FileDescriptor &dir) { return store.stagePage(n, dir); }, load, after);
}

void deleteStagedFile(const StagedEntry &file)
{
    const StagingLock lock(*file.m_dir);
    removeStagingFile(*file.m_dir, file.m_fileName);
}

} // namespace risala
