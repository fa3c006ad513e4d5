#pragma once
// Reading a field's instruction text.

#include <QString>

namespace rtf {

// The target of a HYPERLINK field ("http://…", or "#name" for \l "name"), or an empty
// string for any other field.
QString hyperlinkTarget(const QString &instruction);

} // namespace rtf
