#pragma once
// Files in the private staging directory, opened relative to the directory as it was
// checked and without ever following a symbolic link, and the lock that makes two
// running copies take turns. Internal to the content store.

#include "platform/files/files.h"

#include <QString>

#include <cstddef>

namespace risala {

// The staging directory opened as a directory, or nothing when it is missing, a
// symbolic link, not a directory, owned by someone else, or writable by others.
// Files are then opened relative to it, so the directory checked is the one used.
platform::FileDescriptor openStagingDirectory();

// A staged file is the store's own inflated chapter or copied page, a few hundred
// kilobytes; the bound only keeps a file grown in its place from filling memory.
inline constexpr qint64 maxStagedFileBytes = qint64(256) << 20;

// One staging file, made anew for writing in the staging directory opened as dir:
// whatever was at the name (an earlier file, a hard or symbolic link) is removed,
// never written through, and the new file gets mode 0600.
class StagingWriter {
public:
    // Throws "Cannot create file <full path>", also when dir is not open.
    StagingWriter(const platform::FileDescriptor &dir, const QString &fileName);

    // Writes all size bytes or throws "Stream write error".
    void write(const char *data, std::size_t size);
    // Closes the file; throws "Stream write error" when the system reports lost data.
    // Without an explicit close, the file is closed when the object goes.
    void close();

    const QString &path() const { return m_path; }

private:
    QString m_path;
    platform::FileDescriptor m_fd;
};

// Removes the staging file fileName from dir, or the link in its place; a failure is
// ignored and the file stays.
void removeStagingFile(const platform::FileDescriptor &dir, const QString &fileName);

// Holds the staging directory's advisory lock, staging.lock in the directory as the
// caller opened and checked it, so two running copies of the program take turns.
// Within one process the lock nests: a lock taken while another is held takes
// nothing and never blocks. A directory that is not open holds nothing (the staging
// that follows reports that).
class StagingLock {
public:
    enum class Wait {
        // Waits while another copy holds the lock, for a few seconds at most; a lock
        // file that cannot be opened (anything but a regular file in its place) or a
        // lock still held by another copy when the wait ends throws "Cannot create
        // file <path of the lock file>".
        Bounded,
        // Takes the lock only when it can be had at once, and never throws; held()
        // says whether it was.
        None,
    };
    explicit StagingLock(const platform::FileDescriptor &dir, Wait wait = Wait::Bounded);
    ~StagingLock();
    StagingLock(const StagingLock &) = delete;
    StagingLock &operator=(const StagingLock &) = delete;

    bool held() const { return m_held; }

private:
    bool m_held = false;
};

} // namespace risala
