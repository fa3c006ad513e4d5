#include "content/stagingfile.h"

#include "content/staging.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace risala {

platform::FileDescriptor openStagingDirectory()
{
    // O_NOFOLLOW with fstat is the race-free form of lstat: the checks apply to
    // the very directory that later openat calls use.
    const QString location = stagingDirectory();
    platform::FileDescriptor dir = platform::openFolder(location, false);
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

StagingWriter::StagingWriter(const platform::FileDescriptor &dir, const QString &fileName)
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
    m_fd = platform::FileDescriptor(::openat(dir.get(), name.constData(),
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

void removeStagingFile(const platform::FileDescriptor &dir, const QString &fileName)
{
    if (dir.isOpen())
        (void)::unlinkat(dir.get(), QFile::encodeName(fileName).constData(), 0);
}

} // namespace risala
