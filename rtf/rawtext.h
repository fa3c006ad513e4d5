#pragma once
// Working with a document's raw text (QTextDocument::toRawText and its equal from
// RtfTextSink), where positions are document positions.

#include <QString>
#include <QStringView>

namespace rtf {

// Offset of the first occurrence of query that lies wholly inside
// [start, start + length), case-sensitive, searching forwards; -1 when there is none
// or the query is empty. The range is clipped to the text.
int findInRawText(QStringView text, QStringView query, int start, int length);

// The raw text as lines: paragraph and line separators and table boundaries become
// line feeds, pictures (U+FFFC) are left out. This is what rtfcat prints.
QString rawTextAsLines(QStringView text);

} // namespace rtf
