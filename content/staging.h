#pragma once
// Staging: the private directory, its lock, and the one way a window gets content
// into a view: stage under the lock, load, then keep or delete the staged file.

#include "content/store.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace risala {

class FileDescriptor;

// The private staging directory: "risala" under the XDG runtime directory, or, when
// there is no usable runtime directory, a private directory of this run's own in the
// temporary directory. Staging requires it to be a real directory (not a symbolic
// link), owned by this user and writable by nobody else.
QString stagingDirectory();
// Full path of a staging file such as "5.rtf".
QString stagingFilePath(const QString &fileName);
// Create the staging directory (mode 0700) without testing first; any failure
// is ignored and shows up later as the file-creation error.
void ensureStagingDir();
// Test for the staging directory once and create it only when missing.
void ensureStagingDirIfMissing();


// Holds the staging directory's advisory lock, so two running copies of the
// program take turns: take it before staging and keep it until the staged file
// has been loaded (and deleted, where the caller deletes it). The constructor
// waits while another copy holds the lock, for a few seconds at most. Within one
// process the lock nests: an inner StagingLock while an outer one is held takes
// nothing and never blocks.
// When the directory itself is missing or not private, nothing is held and the
// staging that follows reports that. Otherwise a lock file that cannot be opened
// (anything but a regular file in its place) or a lock still held by another copy
// when the wait ends throws "Cannot create file <path of the lock file>".
class StagingLock {
public:
    StagingLock();
    // In the staging directory as the caller opened and checked it.
    explicit StagingLock(const FileDescriptor &dir);
    ~StagingLock();
    StagingLock(const StagingLock &) = delete;
    StagingLock &operator=(const StagingLock &) = delete;
};

// What happens to a staged file once its view has loaded it.
enum class AfterLoad {
    Keep,    // stays in the staging directory until it is staged over
    Delete,  // deleted under the same lock, right after the load
};

// Hands a staged file to a view; throws when the view cannot take it. bytes is the
// file as read from the staging directory that was checked; path is where it lies,
// for a view that resolves addresses beside it.
using ViewLoader = std::function<void(const QString &path, const QByteArray &bytes)>;

// A staged file, with the staging directory it was staged in held open, so that a
// later delete reaches that directory and no other.
class StagedEntry {
public:
    StagedEntry(std::shared_ptr<const FileDescriptor> dir, QString fileName);
    QString path() const { return stagingFilePath(m_fileName); }

private:
    friend void deleteStagedFile(const StagedEntry &file);
    std::shared_ptr<const FileDescriptor> m_dir;
    QString m_fileName;
};

// Stages chapter n (1..9) from store under the staging lock, reads the staged file
// back (relative to the directory it was staged in, never through a link, only a
// regular file) and hands it to load, then keeps or deletes it as `after` says, still
// under the lock. A staging or lock failure is thrown as the store and the lock say; a
// staged file that cannot be read back throws "Failed to Load Stream". Every failure
// is thrown with the lock released; a file that was staged then stays.
StagedEntry stageChapterAndLoad(const ContentStore &store, int n, const ViewLoader &load,
                                     AfterLoad after);
// The same for information page n (1..3).
StagedEntry stagePageAndLoad(const ContentStore &store, int n, const ViewLoader &load,
                                  AfterLoad after);
// Deletes a staged file that was kept, under the staging lock, from the directory it
// was staged in; a file that cannot be deleted stays, unreported. A lock that cannot
// be taken is thrown as for staging.
void deleteStagedFile(const StagedEntry &file);

} // namespace risala
