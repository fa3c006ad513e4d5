// The code page decoder reads every byte as the page's ICU converter does, whether
// it reads the page through its table of single bytes or through the converter.

#include "rtf/codepage.h"

#include <QTest>

#include <unicode/ucnv.h>

#include <string>

namespace {

// What ICU itself makes of the bytes, undefined bytes left out as the decoder leaves them.
QString icuReading(const std::string &bytes, const char *converterName)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open(converterName, &status);
    if (U_FAILURE(status))
        return QStringLiteral("(no converter)");
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    QString out(qsizetype(bytes.size()) * 2, Qt::Uninitialized);
    UChar *target = reinterpret_cast<UChar *>(out.data());
    const char *source = bytes.data();
    ucnv_toUnicode(conv, &target, target + out.size(), &source, bytes.data() + bytes.size(), nullptr, true,
                   &status);
    out.truncate(target - reinterpret_cast<UChar *>(out.data()));
    ucnv_close(conv);
    return out;
}

} // namespace

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void readsAsItsConverter_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("converter");
        QTest::newRow("Arabic") << 1256 << QByteArray("windows-1256");
        QTest::newRow("Western") << 1252 << QByteArray("windows-1252");
        QTest::newRow("Hebrew, with undefined bytes") << 1255 << QByteArray("windows-1255");
        QTest::newRow("Thai") << 874 << QByteArray("windows-874");
        QTest::newRow("DOS") << 437 << QByteArray("cp437");
        QTest::newRow("Mac Roman") << 10000 << QByteArray("windows-10000");
        QTest::newRow("Shift JIS, two bytes a character") << 932 << QByteArray("windows-932");
    }
    void readsAsItsConverter()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, converter);
        // Every byte, high ones among plain ASCII, and a double-byte lead before a trail.
        std::string bytes;
        for (int b = 0; b < 256; ++b) {
            bytes += char(b);
            if (b % 7 == 0)
                bytes += "a ";
        }
        bytes += "\x82\xa0";
        rtf::CodePageDecoder decoder;
        QString whole;
        decoder.decode(bytes, codePage, whole);
        QCOMPARE(whole, icuReading(bytes, converter.constData()));
        // The high bytes in pieces, as runs of text come: for a page of one byte a
        // character the pieces read as the whole.
        if (codePage != 932) {
            const std::string high = bytes.substr(bytes.find('\x80'));
            QString whole, pieces;
            decoder.decode(high, codePage, whole);
            for (std::size_t at = 0; at < high.size(); at += 13)
                decoder.decode(std::string_view(high).substr(at, 13), codePage, pieces);
            QCOMPARE(pieces, whole);
        }
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
