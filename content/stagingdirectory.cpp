#include "content/staging.h"

#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace risala {

QString stagingDirectory()
{
    return platform::stagingLocation();
}

QString stagingFilePath(const QString &fileName)
{
    return stagingDirectory() + QLatin1Char('/') + fileName;
}

// mkdir never replaces what is there, so an existing directory (or anything else
// in its place) is left as it is; staging then checks that it is private.
static void createStagingDir()
{
    (void)::mkdir(QFile::encodeName(stagingDirectory()).constData(), S_IRWXU);
}

void ensureStagingDir()
{
    createStagingDir();
}

void ensureStagingDirIfMissing()
{
    if (!QFileInfo::exists(stagingDirectory()))
        createStagingDir();
}

} // namespace risala
