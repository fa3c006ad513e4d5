// Any bytes as a page: the set chosen is always one the converter can decode with,
// and decoding by it finishes.

#include "heapbound.h"
#include "pages/pagecharset.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const heapbound::Guard guard(size);
    const QByteArrayView page(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray charset = risala::pageCharset(page);
    if (charset.isEmpty() || !QStringDecoder(charset.constData()).isValid())
        std::abort();
    (void)risala::decodePage(page);
    return 0;
}
