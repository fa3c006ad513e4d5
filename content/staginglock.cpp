#include "content/stagingfile.h"
#include "content/staging.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace risala {

namespace {

// The lock is process-wide and taken by the outermost StagingLock only: flock
// locks belong to an open file, so a second open in the same process would wait
// for itself. Staging happens on the user-interface thread alone.
int lockDepth = 0;
FileDescriptor lockFile;

FileDescriptor openLockedFile()
{
    const FileDescriptor dir = openStagingDirectory();
    if (!dir.isOpen())
        return {};
    FileDescriptor file(::openat(dir.get(), "staging.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                                 S_IRUSR | S_IWUSR));
    if (!file.isOpen())
        return {};
    int status;
    do
        status = ::flock(file.get(), LOCK_EX);
    while (status != 0 && errno == EINTR);
    if (status != 0)
        return {};
    return file;
}

} // namespace

StagingLock::StagingLock()
{
    if (lockDepth++ == 0)
        lockFile = openLockedFile();
}

StagingLock::~StagingLock()
{
    // Closing the only descriptor of the open file releases its flock.
    if (--lockDepth == 0)
        lockFile.close();
}

} // namespace risala
