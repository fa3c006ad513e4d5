#include "platform/platform.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace risala::platform {

namespace {

// What lies at path (not following a link there), or nothing.
bool entryAt(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A directory a staging directory may go in: an absolute path other than the root.
bool isUsableParent(const QString &path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) != QLatin1String("/");
}

// The XDG runtime directory when it is set and private: a real directory (not a
// link), this user's own, open to nobody else.
QString privateRuntimeDirectory()
{
    const QString path = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!isUsableParent(path) || !entryAt(path, info) || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return QDir::cleanPath(path);
}

// TMPDIR when it names a directory (following a link, as the user set it), else /tmp.
QString temporaryDirectory()
{
    const QString path = qEnvironmentVariable("TMPDIR");
    struct stat info {};
    if (isUsableParent(path) && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return QDir::cleanPath(path);
    return QStringLiteral("/tmp");
}

// Without a private runtime directory the user stages into <tmp>/risala-<uid>, the
// same for every run (staging makes it, mode 0700, and checks it each time). Anyone
// can make that name first; when another user holds it, this run makes a directory
// of its own with mkdtemp under a name nobody can guess or take first. If even that
// fails, the name stays, and staging refuses it with the whole path in the message.
QString userTemporaryDirectory()
{
    const QString tmp = temporaryDirectory();
    const QString perUser = tmp + QStringLiteral("/risala-") + QString::number(::geteuid());
    struct stat info {};
    if (!entryAt(perUser, info) || info.st_uid == ::geteuid())
        return perUser;
    QByteArray name = QFile::encodeName(tmp + QStringLiteral("/risala-XXXXXX"));
    if (::mkdtemp(name.data()) == nullptr)
        return perUser;
    return QFile::decodeName(name);
}

QString decideLocation()
{
    const QString runtime = privateRuntimeDirectory();
    if (runtime.isEmpty())
        return userTemporaryDirectory();
    return runtime + QStringLiteral("/risala");
}

} // namespace

// The runtime directory is fixed for the life of the process, so it is looked at once
// (and at most one private directory is made a run). The checks on the staging
// directory itself are made at each staging all the same.
QString stagingLocation()
{
    static const QString location = decideLocation();
    return location;
}

} // namespace risala::platform
