#pragma once
// Texts that more than one window shows.

#include <QString>

namespace risala {

// Find next in the reader and the whole-book search found nothing.
inline QString noResultsMessage()
{
    return QStringLiteral("ليس هناك نتائج للبحث");
}

// The whole-book search stopped at the hit table's size.
inline QString tableFullMessage()
{
    return QStringLiteral("عُرضت أول 1000 نتيجة فقط");
}

} // namespace risala
