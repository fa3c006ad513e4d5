#include "platform/platform.h"

#include <QByteArray>

#include <cups/cups.h>
#include <cstdlib>
#include <dlfcn.h>

namespace risala::platform {

namespace {

// The print system's library, opened the first time printing asks something of it rather
// than linked: linked, it and the libraries it pulls in (TLS, Kerberos, service discovery)
// would load at every start-up. By the time a chapter is printed Qt's own print support
// has opened the same library, so this finds it loaded and shares its state, the last
// call's status included. Kept open for the rest of the process.
class CupsLibrary {
public:
    static const CupsLibrary &instance()
    {
        static const CupsLibrary library;
        return library;
    }

    bool loaded() const { return m_loaded; }

    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&ippGetResolution) getResolution = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;

private:
    CupsLibrary()
    {
        void *handle = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return;
        m_loaded = resolve(handle, getNamedDest, "cupsGetNamedDest")
                   && resolve(handle, getOption, "cupsGetOption")
                   && resolve(handle, freeDests, "cupsFreeDests")
                   && resolve(handle, copyDestInfo, "cupsCopyDestInfo")
                   && resolve(handle, findDestDefault, "cupsFindDestDefault")
                   && resolve(handle, freeDestInfo, "cupsFreeDestInfo")
                   && resolve(handle, getResolution, "ippGetResolution")
                   && resolve(handle, lastError, "cupsLastError")
                   && resolve(handle, lastErrorString, "cupsLastErrorString");
    }

    template<typename Function>
    static bool resolve(void *handle, Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }

    bool m_loaded = false;
};

// "600dpi" or "600x1200dpi", as a destination's own options spell it.
int horizontalDpiOf(const char *option)
{
    return option ? std::atoi(option) : 0;
}

} // namespace

int printerResolution(const QString &printerName)
{
    const CupsLibrary &cups = CupsLibrary::instance();
    if (!cups.loaded())
        return 0;
    const QByteArray name = printerName.toLocal8Bit();
    cups_dest_t *dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return 0;
    // The user's own choice for this destination first, then the printer's default.
    int dpi = horizontalDpiOf(cups.getOption("Resolution", dest->num_options, dest->options));
    if (dpi <= 0)
        dpi = horizontalDpiOf(cups.getOption("printer-resolution", dest->num_options, dest->options));
    if (dpi <= 0) {
        if (cups_dinfo_t *info = cups.copyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t *resolution =
                    cups.findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
                int vertical = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int horizontal = cups.getResolution(resolution, 0, &vertical, &units);
                dpi = units == IPP_RES_PER_CM ? horizontal * 254 / 100 : horizontal;
            }
            cups.freeDestInfo(info);
        }
    }
    cups.freeDests(1, dest);
    return dpi > 0 ? dpi : 0;
}

QString printJobRefusal()
{
    // Qt's CUPS print engine hands the finished job to cupsPrintFile() and drops its
    // result; that call is the last one into the CUPS library, so its status is still
    // there to read.
    const CupsLibrary &cups = CupsLibrary::instance();
    if (!cups.loaded() || cups.lastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QString::fromUtf8(cups.lastErrorString());
}

} // namespace risala::platform
