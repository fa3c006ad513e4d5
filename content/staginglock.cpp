#include "content/stagingfile.h"

#include "content/staging.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// glibc has the field but not the name the manual gives it.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace risala {

namespace {

// How long a staging waits for another copy to let go of the lock. Another copy holds
// it for one staging and load (milliseconds); a copy that holds it longer is stuck, and
// the window must not freeze with it.
constexpr int kLockWaitSeconds = 3;

// The lock is process-wide and taken by the outermost StagingLock only: flock
// locks belong to an open file, so a second open in the same process would wait
// for itself. Staging happens on the user-interface thread alone.
int lockDepth = 0;
platform::FileDescriptor lockFile;

[[noreturn]] void throwCannotLock()
{
    const QString path = stagingFilePath(QStringLiteral("staging.lock"));
    throw std::runtime_error("Cannot create file " + path.toStdString());
}

// flock has no timeout of its own. A timer of this thread's interrupts a blocked flock
// with SIGALRM, whose handler (installed for good at the first wait) does nothing and
// does not restart the call. The timer fires at the deadline and then every 100 ms, so
// that a signal landing just before the call is entered cannot leave it blocked.
class WaitDeadline {
public:
    WaitDeadline()
    {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        ::pthread_sigmask(SIG_UNBLOCK, &alarm, &m_oldMask);
        static const bool handlerInstalled = [] {
            struct sigaction action {};
            action.sa_handler = [](int) {};
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;   // no SA_RESTART: the blocked call returns EINTR
            return ::sigaction(SIGALRM, &action, nullptr) == 0;
        }();
        sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event.sigev_notify_thread_id = ::gettid();
        m_armed = handlerInstalled && ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
        if (!m_armed)
            return;
        itimerspec when {};
        when.it_value.tv_sec = kLockWaitSeconds;
        when.it_interval.tv_nsec = 100 * 1000 * 1000;
        ::timer_settime(m_timer, 0, &when, nullptr);
        ::clock_gettime(CLOCK_MONOTONIC, &m_deadline);
        m_deadline.tv_sec += kLockWaitSeconds;
    }
    ~WaitDeadline()
    {
        if (m_armed)
            ::timer_delete(m_timer);
        ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    }
    WaitDeadline(const WaitDeadline &) = delete;
    WaitDeadline &operator=(const WaitDeadline &) = delete;

    bool armed() const { return m_armed; }
    bool passed() const
    {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec > m_deadline.tv_sec
            || (now.tv_sec == m_deadline.tv_sec && now.tv_nsec >= m_deadline.tv_nsec);
    }

private:
    sigset_t m_oldMask {};
    timer_t m_timer {};
    timespec m_deadline {};
    bool m_armed = false;
};

bool waitForLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return false;
    const WaitDeadline deadline;
    if (!deadline.armed())
        return false;   // no way to bound the wait: better fail than freeze
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0)
            return true;
        if (errno != EINTR || deadline.passed())
            return false;
    }
}

// The lock file, locked; nothing when it cannot be opened or locked (at once, or
// within the bounded wait).
platform::FileDescriptor openLockedFile(const platform::FileDescriptor &dir, StagingLock::Wait wait)
{
    // The lock file is shared with the other copies, so it is never replaced: a link,
    // a folder or anything else in its place is a failure, not something to remove.
    platform::FileDescriptor file(::openat(dir.get(), "staging.lock",
                                           O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const bool locked = wait == StagingLock::Wait::Bounded ? waitForLock(file.get())
                                                           : ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
    return locked ? std::move(file) : platform::FileDescriptor();
}

} // namespace

StagingLock::StagingLock(const platform::FileDescriptor &dir, Wait wait)
{
    // A directory that is missing or not private holds no lock; the staging that
    // follows refuses it and says so.
    if (lockDepth == 0) {
        if (!dir.isOpen())
            return;
        lockFile = openLockedFile(dir, wait);
        if (!lockFile.isOpen()) {
            if (wait == Wait::Bounded)
                throwCannotLock();
            return;
        }
    }
    m_held = true;
    ++lockDepth;
}

StagingLock::~StagingLock()
{
    // Closing the only descriptor of the open file releases its flock.
    if (m_held && --lockDepth == 0)
        lockFile.close();
}

} // namespace risala
