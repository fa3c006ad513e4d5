#pragma once
// Reading the files a page view shows: the pictures and style sheets beside the page.
// Every read is bounded, never blocks and takes only regular files (the reader in
// platform/files), so a page (or whoever can write beside it) cannot make the view
// read a device, wait on a pipe, or reach outside the page's own folder.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QUrl;

namespace risala {

namespace platform {
class FileDescriptor;
}

// A page's own folder, opened once: files are then read by name relative to that
// very folder, so replacing the folder or a file in it with a link to elsewhere
// reaches nothing outside it.
class PageFolder {
public:
    // Opens the folder at path; isOpen() is false when it cannot be opened.
    explicit PageFolder(const QString &path);
    // The folder at path as the caller opened (and checked) it already.
    PageFolder(const QString &path, std::shared_ptr<const platform::FileDescriptor> opened);

    bool isOpen() const;
    // The folder's path, cleaned and absolute.
    const QString &path() const { return m_path; }

    // The bytes of the file a local file address names, when that file lies directly
    // in this folder, is a regular file (not a link) and has at most maxBytes bytes;
    // nothing otherwise.
    std::optional<QByteArray> readFile(const QUrl &url, qint64 maxBytes) const;

private:
    QString m_path;
    std::shared_ptr<const platform::FileDescriptor> m_fd;
};

// The bytes a data: address carries (percent-encoded or base64); nothing when the
// address is malformed.
std::optional<QByteArray> dataUrlBytes(const QUrl &url);

// Pictures a page may decode, in pixels: one picture, and all of one page's
// pictures together. At four bytes a pixel once drawn, 16 MiB and 64 MiB.
inline constexpr qint64 maxPicturePixels = 4 * 1024 * 1024;
inline constexpr qint64 maxPagePicturePixels = 16 * 1024 * 1024;

// Decodes a PNG, JPEG, GIF or BMP picture when its size, read from its header
// before anything is decoded, fits in one picture's bound and in pixelsLeft, and
// takes that size from pixelsLeft. Any other bytes, or a picture too large, give a
// null image and take nothing.
QImage decodePagePicture(const QByteArray &bytes, qint64 &pixelsLeft);

} // namespace risala
