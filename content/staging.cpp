#include "content/staging.h"

#include <QFile>

namespace risala {

namespace {

QString loadStaged(const QString &path, const StagedFileLoader &load, StagedFile after)
{
    load(path);
    if (after == StagedFile::Delete)
        QFile::remove(path);   // a file that cannot be deleted stays, unreported
    return path;
}

} // namespace

QString stageChapterAndLoad(const ContentStore &store, int n, const StagedFileLoader &load,
                            StagedFile after)
{
    // Another running copy may be staging into the same file: it waits until the view
    // has read this one.
    const StagingLock lock;
    return loadStaged(store.stageChapter(n), load, after);
}

QString stagePageAndLoad(const ContentStore &store, int n, const StagedFileLoader &load,
                         StagedFile after)
{
    const StagingLock lock;
    return loadStaged(store.stagePage(n), load, after);
}

void deleteStagedFile(const QString &path)
{
    const StagingLock lock;
    QFile::remove(path);
}

} // namespace risala
