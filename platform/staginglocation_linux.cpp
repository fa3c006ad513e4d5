#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

namespace risala::platform {

namespace {

// Qt gives no runtime location when XDG_RUNTIME_DIR is unset and its own fallback,
// <TMPDIR>/runtime-<user>, is not a private directory of this user's (anyone can make
// that name first). Then this run stages into a directory of its own: mkdtemp makes it
// under a name nobody can guess or take first, mode 0700. Empty when even that fails.
QString privateTemporaryDirectory()
{
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/risala-XXXXXX"));
    if (::mkdtemp(name.data()) == nullptr)
        return {};
    return QFile::decodeName(name);
}

QString decideLocation()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return privateTemporaryDirectory();
    return runtime + QStringLiteral("/risala");
}

} // namespace

// The runtime directory is fixed for the life of the process, and asking Qt for it
// checks it on disk each time; every staging asks several times, so ask once (and make
// at most one private directory a run). The checks on the staging directory itself are
// made at each staging all the same.
QString stagingLocation()
{
    static const QString location = decideLocation();
    return location;
}

} // namespace risala::platform
