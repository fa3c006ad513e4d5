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

// Without a staging directory (the platform found no private place at all) a file
// has only its name, so that no message points at a folder that is not ours.
QString stagingFilePath(const QString &fileName)
{
    const QString dir = stagingDirectory();
    return dir.isEmpty() ? fileName : dir + QLatin1Char('/') + fileName;
}

// mkdir never replaces what is there, so an existing directory (or anything else
// in its place) is left as it is; staging then checks that it is private.
static void createStagingDir()
{
    const QString dir = stagingDirectory();
    if (!dir.isEmpty())
        (void)::mkdir(QFile::encodeName(dir).constData(), S_IRWXU);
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
