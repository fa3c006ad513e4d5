// Placeholder implementation, replaced by the real store.
#include "content/store.h"
#include <stdexcept>
namespace risala {
std::optional<QByteArray> ResourceBlobSource::find(const QString &, const QString &) const { return std::nullopt; }
StagingLock::StagingLock() {}
StagingLock::~StagingLock() {}
ContentStore::ContentStore(const BlobSource &blobs) : m_blobs(blobs) {}
QString ContentStore::stageChapter(int n) const { throw std::runtime_error("Resource trial" + std::to_string(n) + " not found"); }
QString ContentStore::stagePage(int n) const { throw std::runtime_error("Resource first" + std::to_string(n) + " not found"); }
ContentStore &ContentStore::instance() { static ResourceBlobSource src; static ContentStore s(src); return s; }
QString stagingDirectory() { return {}; }
QString stagingFilePath(const QString &f) { return f; }
void ensureStagingDir() {}
void ensureStagingDirIfMissing() {}
}
