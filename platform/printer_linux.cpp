#include "platform/platform.h"

#include <QByteArray>

#include <cups/cups.h>
#include <cstdlib>

namespace risala::platform {

namespace {

// "600dpi" or "600x1200dpi", as a destination's own options spell it.
int horizontalDpiOf(const char *option)
{
    return option ? std::atoi(option) : 0;
}

} // namespace

int printerResolution(const QString &printerName)
{
    const QByteArray name = printerName.toLocal8Bit();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return 0;
    // The user's own choice for this destination first, then the printer's default.
    int dpi = horizontalDpiOf(cupsGetOption("Resolution", dest->num_options, dest->options));
    if (dpi <= 0)
        dpi = horizontalDpiOf(cupsGetOption("printer-resolution", dest->num_options, dest->options));
    if (dpi <= 0) {
        if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t *resolution =
                    cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
                int vertical = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int horizontal = ippGetResolution(resolution, 0, &vertical, &units);
                dpi = units == IPP_RES_PER_CM ? horizontal * 254 / 100 : horizontal;
            }
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(1, dest);
    return dpi > 0 ? dpi : 0;
}

QString printJobRefusal()
{
    // Qt's CUPS print engine hands the finished job to cupsPrintFile() and drops its
    // result; that call is the last one into the CUPS library, so its status is still
    // there to read.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace risala::platform
