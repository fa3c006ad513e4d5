#include "platform/files/files.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace risala::platform {

FileDescriptor::~FileDescriptor()
{
    close();
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return true;
    // On Linux the descriptor is gone even when close fails, EINTR included; only
    // a real error (EIO) means written data may be lost.
    const int status = ::close(release());
    return status == 0 || errno == EINTR;
}

QString ReadFailure::reason() const
{
    switch (kind) {
    case Folder:
        return QStringLiteral("it is a folder");
    case NotRegularFile:
        return QStringLiteral("it is not a regular file");
    case TooLarge:
        return QStringLiteral("it is larger than %1 bytes").arg(bound);
    case System:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(systemError));
}

namespace {

// O_NONBLOCK keeps a FIFO from holding the open until a writer comes; a regular
// file ignores it. O_NOCTTY keeps a terminal from becoming ours.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::nullopt_t fail(ReadFailure *failure, ReadFailure::Kind kind, int error, qint64 bound = 0)
{
    if (failure)
        *failure = ReadFailure{kind, error, bound};
    return std::nullopt;
}

// Reads fd to its end into bytes, which holds `got` bytes already and has room for
// more; false (errno set) on a read error, and stops once more than maxBytes are in.
bool readInto(int fd, QByteArray &bytes, qint64 maxBytes, qint64 &got)
{
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                return true;
            bytes.resize(qsizetype(qMin<qint64>(maxBytes + 1, got + got / 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        got += n;
    }
}

std::optional<QByteArray> readOpenFile(const FileDescriptor &file, qint64 maxBytes, ReadFailure *failure)
{
    if (!file.isOpen())
        return fail(failure, ReadFailure::System, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return fail(failure, ReadFailure::System, errno);
    if (S_ISDIR(info.st_mode))
        return fail(failure, ReadFailure::Folder, EISDIR);
    if (!S_ISREG(info.st_mode))
        return fail(failure, ReadFailure::NotRegularFile, 0);
    if (info.st_size > maxBytes)
        return fail(failure, ReadFailure::TooLarge, EFBIG, maxBytes);
    // Sized by the file's length and one byte more, so that the end shows in the
    // second read; a file that grows meanwhile is read on, up to one byte past the
    // bound, to tell.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    if (!readInto(file.get(), bytes, maxBytes, got))
        return fail(failure, ReadFailure::System, errno);
    if (got > maxBytes)
        return fail(failure, ReadFailure::TooLarge, EFBIG, maxBytes);
    bytes.truncate(qsizetype(got));
    return bytes;
}

} // namespace

FileDescriptor openFolder(const QString &path, bool followLinks)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW)));
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, ReadFailure *failure)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), readFlags));
    return readOpenFile(file, maxBytes, failure);
}

std::optional<QByteArray> readRegularFileIn(const FileDescriptor &dir, const QString &fileName, qint64 maxBytes,
                                            ReadFailure *failure)
{
    if (!dir.isOpen())
        return fail(failure, ReadFailure::System, EBADF);
    const FileDescriptor file(::openat(dir.get(), QFile::encodeName(fileName).constData(), readFlags | O_NOFOLLOW));
    return readOpenFile(file, maxBytes, failure);
}

std::optional<QByteArray> readToEnd(int fd, qint64 maxBytes, ReadFailure *failure)
{
    QByteArray bytes;
    qint64 got = 0;
    if (!readInto(fd, bytes, maxBytes, got))
        return fail(failure, errno == EISDIR ? ReadFailure::Folder : ReadFailure::System, errno);
    if (got > maxBytes)
        return fail(failure, ReadFailure::TooLarge, EFBIG, maxBytes);
    bytes.truncate(qsizetype(got));
    return bytes;
}

} // namespace risala::platform
