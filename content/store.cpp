#include "content/store.h"

#include "content/inflatestream.h"
#include "content/stagingfile.h"

#include <QFileInfo>
#include <QResource>

#include <stdexcept>

namespace risala {

std::optional<QByteArray> ResourceBlobSource::find(const QString &type, const QString &name) const
{
    const QString path = QStringLiteral(":/") + type.toUpper() + QLatin1Char('/') + name.toUpper();
    // A name that reaches a resource folder ("rtf", "") is no blob.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QResource resource(path);
    // The blobs are stored uncompressed, so this is the bytes in the image, not a copy.
    return resource.uncompressedData();
}

ContentStore::ContentStore(const BlobSource &blobs)
    : m_blobs(blobs)
{
}

namespace {

// The shared store's blobs: the program's resources, or what a test put in their place.
class InstanceBlobs : public BlobSource {
public:
    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        return (m_replacement ? *m_replacement : m_resources).find(type, name);
    }
    void replaceWith(const BlobSource *blobs) { m_replacement = blobs; }

private:
    ResourceBlobSource m_resources;
    const BlobSource *m_replacement = nullptr;
};

InstanceBlobs &instanceBlobs()
{
    static InstanceBlobs blobs;
    return blobs;
}

} // namespace

ContentStore &ContentStore::instance()
{
    static ContentStore store(instanceBlobs());
    return store;
}

void ContentStore::setInstanceBlobs(const BlobSource *blobs)
{
    instanceBlobs().replaceWith(blobs);
}

namespace {

std::optional<QByteArray> findBlob(const BlobSource &blobs, const QString &type, const QString &name)
{
    std::optional<QByteArray> blob = blobs.find(type, name);
    if (!blob)
        throw std::runtime_error("Resource " + name.toStdString() + " not found");
    return blob;
}

} // namespace

QString ContentStore::stageChapter(int n, const platform::FileDescriptor &dir) const
{
    // Declared in the reverse of their release order (file, decompression stream,
    // blob), which holds on every way out; the file is created first all the same.
    std::optional<QByteArray> blob;
    std::optional<InflateStream> inflated;
    StagingWriter file(dir, QStringLiteral("5.rtf"));

    blob = findBlob(m_blobs, QStringLiteral("rtf"), QStringLiteral("trial") + QString::number(n));
    inflated.emplace(QByteArrayView(*blob));

    char buffer[4096];
    for (;;) {
        const std::size_t count = inflated->read(buffer, sizeof buffer);
        if (count == 0)
            break;
        file.write(buffer, count);
    }
    file.close();
    return file.path();
}

QString ContentStore::stagePage(int n, const platform::FileDescriptor &dir) const
{
    const std::optional<QByteArray> blob =
        findBlob(m_blobs, QStringLiteral("htm"), QStringLiteral("first") + QString::number(n));
    StagingWriter file(dir, QString::number(n) + QStringLiteral(".htm"));
    file.write(blob->constData(), static_cast<std::size_t>(blob->size()));
    file.close();
    return file.path();
}

} // namespace risala
