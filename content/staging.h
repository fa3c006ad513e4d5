#pragma once
// Staging: the private directory, its lock, and the one way a window gets content
// into a view: stage under the lock, load, then keep or delete the staged file.

#include "content/store.h"

#include <QString>

#include <functional>

namespace risala {

// The private staging directory ("risala" under the XDG runtime directory).
// Staging requires it to be a real directory (not a symbolic link), owned by
// this user and writable by nobody else.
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
// waits while another copy holds the lock. Within one process the lock nests: an
// inner StagingLock while an outer one is held takes nothing and never blocks.
// When the lock file cannot be opened (the directory is missing or not private),
// nothing is held and the staging that follows reports the failure.
class StagingLock {
public:
    StagingLock();
    ~StagingLock();
    StagingLock(const StagingLock &) = delete;
    StagingLock &operator=(const StagingLock &) = delete;
};

// What happens to a staged file once its view has loaded it.
enum class StagedFile {
    Keep,    // stays in the staging directory until it is staged over
    Delete,  // deleted under the same lock, right after the load
};

// Reads a staged file into a view; throws when it cannot.
using StagedFileLoader = std::function<void(const QString &path)>;

// Stages chapter n (1..9) from store under the staging lock, hands the staged file to
// load, then keeps or deletes it as `after` says, still under the lock. Returns the
// staged file's path. A staging or load failure is thrown with the lock released; a
// file that was staged then stays.
QString stageChapterAndLoad(const ContentStore &store, int n, const StagedFileLoader &load,
                            StagedFile after);
// The same for information page n (1..3).
QString stagePageAndLoad(const ContentStore &store, int n, const StagedFileLoader &load,
                         StagedFile after);
// Deletes a staged file that was kept, under the staging lock; a file that cannot be
// deleted stays, unreported.
void deleteStagedFile(const QString &path);

} // namespace risala
