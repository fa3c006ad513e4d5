#pragma once
// Reading files without being led astray: a descriptor that closes itself, folders
// opened once so that files are then reached relative to the very folder that was
// opened, and one bounded reader that takes only regular files and never blocks on
// a pipe or a device. Qt Core only, so that the RTF reader may use it too.

#include <QByteArray>
#include <QString>

#include <optional>

namespace risala::platform {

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

// Why a read gave no bytes.
struct ReadFailure {
    enum Kind {
        System,          // the system refused (systemError says why)
        Folder,          // the name is a folder
        NotRegularFile,  // a pipe, a device, a socket
        TooLarge,        // more than the bound
    };
    Kind kind = System;
    int systemError = 0;   // errno for System; EISDIR and EFBIG for Folder and TooLarge
    qint64 bound = 0;      // the bound a file larger than it broke

    // "it is a folder", "it is not a regular file", "it is larger than N bytes" or
    // the system's reason.
    QString reason() const;
};

// The folder at path opened for reaching files in it. With followLinks false, a
// symbolic link at path itself is not followed and gives nothing.
FileDescriptor openFolder(const QString &path, bool followLinks);

// The bytes of the regular file at path, at most maxBytes of them, or nothing (and
// why in *failure). Opened without blocking, following the path as given.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, ReadFailure *failure = nullptr);

// The same for the file fileName (a plain name) in the opened folder dir; a symbolic
// link at that name is not followed and gives nothing.
std::optional<QByteArray> readRegularFileIn(const FileDescriptor &dir, const QString &fileName, qint64 maxBytes,
                                            ReadFailure *failure = nullptr);

// Everything an open descriptor yields up to its end (a pipe or a terminal too), at
// most maxBytes; for standard input, which is whatever the caller was given.
std::optional<QByteArray> readToEnd(int fd, qint64 maxBytes, ReadFailure *failure = nullptr);

} // namespace risala::platform
