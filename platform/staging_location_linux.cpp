#include "platform/platform.h"

#include <QStandardPaths>

namespace risala::platform {

QString stagingLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/risala");
}

} // namespace risala::platform
