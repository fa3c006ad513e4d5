// Which character set a page is read in, and the text that comes out.

#include "pages/pagecharset.h"

#include <QtTest>

class TestCharset : public QObject {
    Q_OBJECT
private slots:
    void detection_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("http-equiv Content-Type")
            << QByteArray("<html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=utf-8\"></head><body></body></html>")
            << QByteArray("UTF-8");
        QTest::newRow("http-equiv upper case, content first, single quotes")
            << QByteArray("<HTML><HEAD><META CONTENT='text/html;CHARSET = iso-8859-6' "
                          "HTTP-EQUIV='content-type'></HEAD>")
            << QByteArray("ISO-8859-6");
        QTest::newRow("meta charset unquoted")
            << QByteArray("<!DOCTYPE html><html><head><meta charset=utf-8><title>t</title>")
            << QByteArray("UTF-8");
        QTest::newRow("meta charset quoted, self-closing")
            << QByteArray("<head>\n<meta charset=\"ISO-8859-6\"/>\n</head>") << QByteArray("ISO-8859-6");
        QTest::newRow("byte order mark beats the meta")
            << QByteArray("\xEF\xBB\xBF<head><meta charset=\"windows-1256\"></head>") << QByteArray("UTF-8");
        QTest::newRow("none declared") << QByteArray("<html><body><p>\xC7\xE1</p></body></html>")
                                       << QByteArray("windows-1256");
        QTest::newRow("unknown set passed over")
            << QByteArray("<head><meta charset=\"no-such-set\"><meta charset=\"utf-8\"></head>")
            << QByteArray("UTF-8");
        QTest::newRow("only an unknown set")
            << QByteArray("<head><meta charset=\"no-such-set\"></head>") << QByteArray("windows-1256");
        QTest::newRow("a meta in a comment is no declaration")
            << QByteArray("<head><!-- <meta charset=\"utf-8\"> --><meta charset=iso-8859-6></head>")
            << QByteArray("ISO-8859-6");
        QTest::newRow("a quoted '>' does not end the tag")
            << QByteArray("<head><meta name=\"a>b\" charset=\"utf-8\"></head>") << QByteArray("UTF-8");
        QTest::newRow("nothing after the head counts")
            << QByteArray("<head></head><body><p>charset=utf-8</p><meta charset=\"utf-8\"></body>")
            << QByteArray("windows-1256");
        QTest::newRow("another http-equiv is no declaration")
            << QByteArray("<head><meta http-equiv=\"refresh\" content=\"5; charset=utf-8\"></head>")
            << QByteArray("windows-1256");
        QTest::newRow("UTF-16 in a meta means UTF-8")
            << QByteArray("<head><meta charset=\"utf-16\"></head>") << QByteArray("UTF-8");
        QTest::newRow("a set known by a label only")
            << QByteArray("<head><meta charset=\"ibm-1256\"></head>") << QByteArray("ibm-1256");
        QTest::newRow("UTF-16 by another label means UTF-8")
            << QByteArray("<head><meta charset=\"unicode\"></head>") << QByteArray("UTF-8");
        // A set that does not read ASCII as ASCII cannot be what the <meta> was read in.
        for (const char *set : {"IBM037", "UTF-32", "UTF-32LE", "UTF-7", "BOCU-1", "SCSU", "lmbcs6"})
            QTest::addRow("%s ignored", set)
                << QByteArray("<head><meta charset=\"") + set + "\"></head>" << QByteArray("windows-1256");
        QTest::newRow("ignored set passed over")
            << QByteArray("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=IBM037\">"
                          "<meta charset=\"utf-8\"></head>")
            << QByteArray("UTF-8");
        QTest::newRow("cut off inside a value")
            << QByteArray("<head><meta charset=\"utf-8") << QByteArray("windows-1256");
        QTest::newRow("cut off before the tag's end")
            << QByteArray("<head><meta charset=utf-8") << QByteArray("windows-1256");
    }
    void detection()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, charset);
        QCOMPARE(risala::pageCharset(page), charset);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("text");
        const QString arabic = QString::fromUtf8("الرسالة");
        QTest::newRow("windows-1256 by default")
            << QByteArray("<p>\xC7\xE1\xD1\xD3\xC7\xE1\xC9</p>") << "<p>" + arabic + "</p>";
        QTest::newRow("UTF-8 declared")
            << QByteArray("<meta charset=utf-8><p>") + arabic.toUtf8() + "</p>"
            << "<meta charset=utf-8><p>" + arabic + "</p>";
        QTest::newRow("byte order mark dropped")
            << QByteArray("\xEF\xBB\xBF") + arabic.toUtf8() << arabic;
        QTest::newRow("UTF-8 cut inside a letter")
            << QByteArray("<meta charset=utf-8>\xD8") << QString::fromUtf8("<meta charset=utf-8>\uFFFD");
    }
    void decoding()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, text);
        QCOMPARE(risala::decodePage(page), text);
    }
};

QTEST_GUILESS_MAIN(TestCharset)
#include "tst_charset.moc"
