#include "pages/pagefiles.h"

#include "platform/files/files.h"
#include "richtext/picturedata.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace risala {

PageFolder::PageFolder(const QString &path)
    : m_path(QDir::cleanPath(QDir(path).absolutePath())),
      m_fd(std::make_shared<const platform::FileDescriptor>(platform::openFolder(m_path, true)))
{
}

PageFolder::PageFolder(const QString &path, std::shared_ptr<const platform::FileDescriptor> opened)
    : m_path(QDir::cleanPath(QDir(path).absolutePath())), m_fd(std::move(opened))
{
}

bool PageFolder::isOpen() const
{
    return m_fd && m_fd->isOpen();
}

std::optional<QByteArray> PageFolder::readFile(const QUrl &url, qint64 maxBytes) const
{
    if (!isOpen() || !url.isLocalFile())
        return std::nullopt;
    const QFileInfo file(QDir::cleanPath(url.toLocalFile()));
    const QString name = file.fileName();
    if (file.path() != m_path || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return std::nullopt;
    return platform::readRegularFileIn(*m_fd, name, maxBytes);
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
