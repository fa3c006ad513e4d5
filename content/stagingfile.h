#pragma once
// Files in the private staging directory, opened relative to the directory as it was
// checked and without ever following a symbolic link. Internal to the content store.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace risala {

// Owns one open file descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release();
    // Closes now and reports whether the system did (false when it lost data).
    bool close();

private:
    int m_fd = -1;
};

// The staging directory opened as a directory, or nothing when it is missing, a
// symbolic link, not a directory, owned by someone else, or writable by others.
// Files are then opened relative to it, so the directory checked is the one used.
FileDescriptor openStagingDirectory();

// One staging file, made anew for writing in the staging directory opened as dir:
// whatever was at the name (an earlier file, a hard or symbolic link) is removed,
// never written through, and the new file gets mode 0600.
class StagingWriter {
public:
    // Throws "Cannot create file <full path>", also when dir is not open.
    StagingWriter(const FileDescriptor &dir, const QString &fileName);

    // Writes all size bytes or throws "Stream write error".
    void write(const char *data, std::size_t size);
    // Closes the file; throws "Stream write error" when the system reports lost data.
    // Without an explicit close, the file is closed when the object goes.
    void close();

    const QString &path() const { return m_path; }

private:
    QString m_path;
    FileDescriptor m_fd;
};

// The whole of the staging file fileName in dir, which must be a regular file (not a
// link, a folder or a device). Throws "Failed to Load Stream" when it cannot be read.
QByteArray readStagingFile(const FileDescriptor &dir, const QString &fileName);

// Removes the staging file fileName from dir, or the link in its place; a failure is
// ignored and the file stays.
void removeStagingFile(const FileDescriptor &dir, const QString &fileName);

} // namespace risala
