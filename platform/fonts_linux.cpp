#include "platform/platform.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace risala::platform {

void hideInstalledFonts()
{
    // A configuration of fontconfig's rule files alone (the conf.d directory beside its
    // main file), without the main file, which is what names the font directories. Qt
    // then finds it in place and loads no other.
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    FcChar8 *rules = FcConfigGetFilename(config, reinterpret_cast<const FcChar8 *>("conf.d"));
    if (rules)
        FcConfigParseAndLoad(config, rules, FcFalse);
    FcStrFree(rules);
    // Being current, the configuration holds a reference of its own.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

void showInstalledFonts()
{
    // The machine's whole configuration again, and Qt's font list read anew from it.
    FcInitReinitialize();
    QFontDatabase::removeAllApplicationFonts();
}

} // namespace risala::platform
