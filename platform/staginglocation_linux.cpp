#include "platform/platform.h"

#include <QStandardPaths>

namespace risala::platform {

// The runtime directory is fixed for the life of the process, and asking Qt for it
// checks it on disk each time; every staging asks several times, so ask once. The
// checks on the staging directory itself are made at each staging all the same.
QString stagingLocation()
{
    static const QString location =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/risala");
    return location;
}

} // namespace risala::platform
