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
    const QString location = stagingDirectory();
    if (location.isEmpty())
        return {};
    const QByteArray path = QFile::encodeName(location);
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

[[noreturn]] void throwLoadError()
{
    throw std::runtime_error("Failed to Load Stream");
}

} // namespace

StagingWriter::StagingWriter(const FileDescriptor &dir, const QString &fileName)
    : m_path(stagingFilePath(fileName))
{
    if (!dir.isOpen())
        throwCannotCreate(m_path);
    // Writing into whatever is at the name would write through a hard link, and
    // O_TRUNC would follow a symbolic one; so the name is cleared and the file made
    // exclusively, which never opens an existing inode. A folder at the name is not
    // removed, and the exclusive create then fails.
    const QByteArray name = QFile::encodeName(fileName);
    (void)::unlinkat(dir.get(), name.constData(), 0);
    m_fd = FileDescriptor(::openat(dir.get(), name.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!m_fd.isOpen())
        throwCannotCreate(m_path);
}

void StagingWriter::write(const char *data, std::size_t size)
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

void StagingWriter::close()
{
    if (!m_fd.close())
        throwWriteError();
}

QByteArray readStagingFile(const FileDescriptor &dir, const QString &fileName)
{
    if (!dir.isOpen())
        throwLoadError();
    // O_NONBLOCK keeps a FIFO in the file's place from hanging the open; the fstat
    // then turns away anything that is not a regular file.
    const FileDescriptor file(::openat(dir.get(), QFile::encodeName(fileName).constData(),
                                       O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throwLoadError();
    // Read straight into the array, sized by the file's length and one byte more, so
    // that the end of the file shows in the second read; a file that grows meanwhile
    // is read on to its end all the same.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(size + size / 2 + 4096);
        const ssize_t count = ::read(file.get(), bytes.data() + size, std::size_t(bytes.size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throwLoadError();
        if (count == 0) {
            bytes.truncate(size);
            return bytes;
        }
        size += count;
    }
}

void removeStagingFile(const FileDescriptor &dir, const QString &fileName)
{
    if (dir.isOpen())
        (void)::unlinkat(dir.get(), QFile::encodeName(fileName).constData(), 0);
}

} // namespace risala
