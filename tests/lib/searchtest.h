#pragma once
// What tests of the search window share.

#include "search/search.h"

#include <QStringList>

namespace risala::test {

// The result list's rows as the window lists them.
inline QStringList resultRows()
{
    QStringList texts;
    for (int i = 0; i < searchf->ListBox1->count(); ++i)
        texts.append(searchf->ListBox1->item(i)->text());
    return texts;
}

} // namespace risala::test
