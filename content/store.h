#pragma once
// The content store: the only way book content enters the program.
// Chapters and pages live as blobs in the program image; the store stages one into
// a fixed file in the staging directory, and the staging helper (content/staging.h,
// the only caller) reads that file back and hands its bytes to a viewer.
// Every failure throws std::runtime_error carrying the text the error box shows
// (UTF-8, as a path may hold any character).

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace risala {

namespace platform {
class FileDescriptor;
}

// Where blobs come from. The program uses the Qt resources compiled into the
// executable; tests substitute damaged or missing blobs.
class BlobSource {
public:
    virtual ~BlobSource() = default;
    // type and name are the lower-case keys ("rtf", "trial3"); lookup ignores case.
    virtual std::optional<QByteArray> find(const QString &type, const QString &name) const = 0;
};

// Blobs compiled into the executable as resources under upper-case keys (":/RTF/TRIAL1").
class ResourceBlobSource : public BlobSource {
public:
    std::optional<QByteArray> find(const QString &type, const QString &name) const override;
};

// Stages blobs into the staging directory. Nothing is cached: every call reads
// the blob (and inflates a chapter) anew. Throws, with every stream and the file
// released first:
//   "Resource trial3 not found"       no such blob (the name key);
//   "Cannot create file <full path>"  the file, or the private directory, is unusable;
//   "error"                           damaged or truncated compressed data;
//   "Stream write error"              the file cannot be written in full.
class ContentStore {
public:
    explicit ContentStore(const BlobSource &blobs);

    // Inflate chapter n (1..9) into 5.rtf in the staging directory as the caller
    // opened and checked it (content/stagingfile.h), and return the file's path.
    // The file is made anew before the blob is looked up.
    QString stageChapter(int n, const platform::FileDescriptor &dir) const;
    // Copy page n (1..3) into n.htm there and return that path.
    // The blob is looked up before the file is made.
    QString stagePage(int n, const platform::FileDescriptor &dir) const;

    // The shared store over the program's own resources.
    static ContentStore &instance();
    // For tests only: the shared store reads its blobs from `blobs` (which the caller
    // keeps alive) until called again; nullptr gives it the program's resources back.
    static void setInstanceBlobs(const BlobSource *blobs);

private:
    const BlobSource &m_blobs;
};

} // namespace risala
