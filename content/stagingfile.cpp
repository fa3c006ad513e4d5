#include "content/stagingfile.h"

#include "content/staging.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace risala {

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

FileDescriptor openStagingDirectory()
{
    // O_NOFOLLOW with fstat is the race-free form of lstat: the checks apply to
    // the very directory that later openat calls use.
    const QByteArray path = QFile::encodeName(stagingDirectory());
    FileDescriptor dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.isOpen())
        return {};
    struct stat info {};
    if (::fstat(dir.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return dir;
}

namespace {

[[noreturn]] void throwCannotCreate(const QString &path)
{
    throw std::runtime_error("Cannot create file " + path.toStdString());
}

[[noreturn]] void throwWriteError()
{
    throw std::runtime_error("Stream write error");
}

} // namespace

StagingFile::StagingFile(const QString &fileName)
    : m_path(stagingFilePath(fileName))
{
    const FileDescriptor dir = openStagingDirectory();
    if (!dir.isOpen())
        throwCannotCreate(m_path);
    // O_NONBLOCK only matters for something that is not a regular file (a FIFO
    // would otherwise hang here); the fstat below turns those away.
    const QByteArray name = QFile::encodeName(fileName);
    m_fd = FileDescriptor(::openat(dir.get(), name.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                                   S_IRUSR | S_IWUSR));
    struct stat info {};
    if (!m_fd.isOpen() || ::fstat(m_fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throwCannotCreate(m_path);
}

void StagingFile::write(const char *data, std::size_t size)
{
    // A full disk or the file size limit shows as a short write followed by an error.
    while (size > 0) {
        const ssize_t written = ::write(m_fd.get(), data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throwWriteError();
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void StagingFile::close()
{
    if (!m_fd.close())
        throwWriteError();
}

} // namespace risala
