#include "pages/pagefiles.h"

#include "richtext/picturedata.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace risala {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads an open descriptor that must be a regular file of at most maxBytes. The
// descriptor was opened with O_NONBLOCK, which a regular file ignores.
std::optional<QByteArray> readOpenFile(int fd, qint64 maxBytes, QString *why)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        if (why)
            *why = systemReason(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        if (why)
            *why = QStringLiteral("it is a folder");
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (why)
            *why = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
    if (info.st_size > maxBytes) {
        if (why)
            *why = tooLarge;
        return std::nullopt;
    }
    // The file may grow while it is read: read one byte past the bound to tell.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) {
                if (why)
                    *why = tooLarge;
                return std::nullopt;
            }
            bytes.resize(qsizetype(qMin<qint64>(maxBytes + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (why)
                *why = systemReason(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes) {
        if (why)
            *why = tooLarge;
        return std::nullopt;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *why)
{
    const Descriptor fd(::open(QFile::encodeName(path).constData(), readFlags));
    if (fd.get() < 0) {
        if (why)
            *why = systemReason(errno);
        return std::nullopt;
    }
    return readOpenFile(fd.get(), maxBytes, why);
}

PageFolder::PageFolder(const QString &path)
    : m_path(QDir::cleanPath(QDir(path).absolutePath()))
{
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

PageFolder::~PageFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArray> PageFolder::readFile(const QUrl &url, qint64 maxBytes) const
{
    if (m_fd < 0 || !url.isLocalFile())
        return std::nullopt;
    const QFileInfo file(QDir::cleanPath(url.toLocalFile()));
    const QString name = file.fileName();
    if (file.path() != m_path || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return std::nullopt;
    const Descriptor fd(::openat(m_fd, QFile::encodeName(name).constData(), readFlags | O_NOFOLLOW));
    if (fd.get() < 0)
        return std::nullopt;
    return readOpenFile(fd.get(), maxBytes, nullptr);
}

std::optional<QByteArray> dataUrlBytes(const QUrl &url)
{
    // data:[<media type>][;base64],<data>
    const QByteArray address = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = address.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray header = QByteArray::fromPercentEncoding(address.left(comma)).trimmed().toLower();
    QByteArray data = QByteArray::fromPercentEncoding(address.mid(comma + 1));
    if (header.endsWith(";base64"))
        data = QByteArray::fromBase64(data);
    return data;
}

QImage decodePagePicture(const QByteArray &bytes, qint64 &pixelsLeft)
{
    // Only what drawing needs reaches the decoder.
    QBuffer buffer;
    buffer.setData(rtf::drawablePictureBytes(bytes));
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "gif" && format != "bmp")
        return {};
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    // The bounds are in pixels of 4 bytes; decoding may take more (see the decoder's
    // working memory in decodingBytesPerPixel).
    const qint64 cost = pixels * rtf::decodingBytesPerPixel(buffer.data()) / 4;
    if (cost > maxPicturePixels || cost > pixelsLeft)
        return {};
    // The reader refuses to allocate more than the header promised, in whole MiB.
    reader.setAllocationLimit(int((cost * 4 + (1 << 20) - 1) >> 20) + 1);
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > pixels)
        return {};
    pixelsLeft -= cost;
    return image;
}

} // namespace risala
