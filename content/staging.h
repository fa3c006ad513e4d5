#pragma once
// Staging: the private directory, its lock, and the one way a window gets content
// into a view: stage under the lock, load, then keep or delete the staged file.

#include "content/store.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace risala {

namespace platform {
class FileDescriptor;
}
class StagingLock;

// The private staging directory: "risala" under the XDG runtime directory, or, when
// there is no private runtime directory, a directory of the user's own in the
// temporary directory that every run reuses. Staging requires it to be a real
// directory (not a symbolic link), owned by this user and writable by nobody else.
QString stagingDirectory();
// Full path of a staging file such as "5.rtf".
QString stagingFilePath(const QString &fileName);
// Create the staging directory (mode 0700) without testing first; any failure
// is ignored and shows up later as the file-creation error.
void ensureStagingDir();
// Test for the staging directory once and create it only when missing.
void ensureStagingDirIfMissing();

// What happens to a staged file once its view has loaded it.
enum class AfterLoad {
    Keep,    // stays in the staging directory until it is staged over
    Delete,  // deleted under the same lock, right after the load
};

// Hands a staged file to a view; throws when the view cannot take it. bytes is the
// file as read from the staging directory that was checked; path is where it lies,
// for a view that resolves addresses beside it.
using ViewLoader = std::function<void(const QString &path, const QByteArray &bytes)>;
// The same for a page, with the staging directory it was staged in held open: the
// files the page refers to are read from that directory and no other.
using PageLoader = std::function<void(const QString &path, const QByteArray &bytes,
                                      const std::shared_ptr<const platform::FileDescriptor> &folder)>;

// A staged file, with the staging directory it was staged in held open, so that a
// later delete reaches that directory and no other.
class StagedEntry {
public:
    StagedEntry(std::shared_ptr<const platform::FileDescriptor> dir, QString fileName);
    QString path() const { return stagingFilePath(m_fileName); }

private:
    friend void deleteStagedFile(const StagedEntry &file);
    std::shared_ptr<const platform::FileDescriptor> m_dir;
    QString m_fileName;
};

// Several stagings in a row in one staging directory, opened and checked once, under
// one hold of the staging lock, which another running copy then waits for until the
// session ends (the whole-book search stages every chapter in one session). Each
// staging still makes its file anew.
class StagingSession {
public:
    // Opens the directory and takes the lock, waiting for another copy as the lock
    // does; a lock that cannot be taken throws "Cannot create file <path of the
    // lock file>". A directory that is missing or not private holds no lock, and each
    // staging then throws "Cannot create file <full path>".
    StagingSession();
    ~StagingSession();
    StagingSession(const StagingSession &) = delete;
    StagingSession &operator=(const StagingSession &) = delete;

    // Stages chapter n (1..9) from store, reads the staged file back (relative to the
    // directory it was staged in, never through a link, only a regular file) and hands
    // it to load, then keeps or deletes it as `after` says. A staging failure is thrown
    // as the store says; a staged file that cannot be read back throws "Failed to Load
    // Stream"; a file that was staged then stays.
    StagedEntry stageChapterAndLoad(const ContentStore &store, int n, const ViewLoader &load, AfterLoad after);
    // The same for information page n (1..3).
    StagedEntry stagePageAndLoad(const ContentStore &store, int n, const PageLoader &load, AfterLoad after);

private:
    std::shared_ptr<const platform::FileDescriptor> m_dir;
    std::unique_ptr<StagingLock> m_lock;
};

// One staging in a session of its own: the lock is held from the staging until the
// file has been loaded (and deleted), and every failure is thrown with it released.
StagedEntry stageChapterAndLoad(const ContentStore &store, int n, const ViewLoader &load, AfterLoad after);
StagedEntry stagePageAndLoad(const ContentStore &store, int n, const PageLoader &load, AfterLoad after);
// Deletes a staged file that was kept, from the directory it was staged in, when the
// staging lock can be had at once; otherwise (another copy is staging) the file
// stays. A file that cannot be deleted stays too, and nothing is reported.
void deleteStagedFile(const StagedEntry &file);

} // namespace risala
