#pragma once
// Which character set an HTML page is written in, and the page as text.
// The information pages are single-byte Arabic (windows-1256) and say so in a
// <meta>; a page may also be UTF-8 or declare any set the converter knows.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace risala {

// The set a page's bytes are in, as the converter names it ("windows-1256",
// "UTF-8", ...): a byte order mark decides first; then the first <meta> before
// the body that declares a set the converter knows, in either form
// (<meta charset=...> or http-equiv="Content-Type" content="...; charset=...")
// and reads ASCII as ASCII (a declared UTF-16 counts as UTF-8); otherwise
// windows-1256.
QByteArray pageCharset(QByteArrayView html);

// The page decoded by pageCharset(); bytes invalid in that set become U+FFFD.
QString decodePage(QByteArrayView html);

} // namespace risala
