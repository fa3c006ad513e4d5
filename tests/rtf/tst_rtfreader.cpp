// The RTF reader, through the text sink: one row per reading rule, one per kind of
// broken input. Expected texts are lines as rtfcat prints them; a link is written
// [text](target) and a bold run *text*, so that formats show where they matter.

#include "rtf/rawtext.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <QTest>

using namespace rtf;

namespace {

class MarkedTextSink : public RtfTextSink {
public:
    void text(const QString &run, const RtfCharFormat &format) override
    {
        QString marked = run;
        if (format.bold)
            marked = u'*' + marked + u'*';
        if (!format.link.isEmpty())
            marked = u'[' + marked + u"]("_qs + format.link + u')';
        RtfTextSink::text(marked, format);
    }
};

QString readAsLines(const QByteArray &rtf, bool notes = true)
{
    MarkedTextSink sink;
    readRtf(std::string_view(rtf.constData(), std::size_t(rtf.size())), sink, RtfReadOptions{notes});
    return rawTextAsLines(sink.rawText());
}

// The raw text with its structure shown: '|' starts a cell, ']' ends a table and '/'
// ends a paragraph.
QString readAsStructure(const QByteArray &rtf)
{
    RtfTextSink sink;
    readRtf(std::string_view(rtf.constData(), std::size_t(rtf.size())), sink);
    QString text = sink.rawText();
    text.replace(QChar(0xFDD0), u'|').replace(QChar(0xFDD1), u']').replace(QChar(0x2029), u'/');
    return text;
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void readsRule_data();
    void readsRule();
    void readsTables_data();
    void readsTables();
    void survivesBrokenInput_data();
    void survivesBrokenInput();
    void recognisesRtf();
};

void TestRtfReader::readsRule_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("expected");

    // Code pages.
    QTest::newRow("bytes of a font without charset follow \\ansicpg1256")
        << QByteArray(R"({\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fnil Arial;}}\f0 \'e3\'d1\'cd\'c8\'c7\par})")
        << true << u"مرحبا"_qs;
    QTest::newRow("\\fcharset178 under \\ansicpg1252, right-to-left run by \\af")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;})"
                      R"({\f1\fnil\fcharset178 Traditional Arabic;}}\pard\rtlpar\qr)"
                      R"({\ltrch\f0\rtlch\af1 \'e3\'d1\'cd\'c8\'c7}\par})")
        << true << u"مرحبا"_qs;
    QTest::newRow("left-to-right run by \\f, as Word writes Arabic")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Times;}{\f1\fcharset178 Arial;}})"
                      R"({\rtlch\fcs1 \af0\afs28 \ltrch\fcs0 \f1\fs28 \'e3\'d1\'cd\'c8\'c7}})")
        << true << u"مرحبا"_qs;
    QTest::newRow("a Western font stays Western under \\ansicpg1256")
        << QByteArray(R"({\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fcharset0 Times;}}\f0 caf\'e9})")
        << true << u"café"_qs;
    QTest::newRow("double-byte pair, escaped and with a raw trail byte")
        << QByteArray(R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 \'82\'a0\'82`})")
        << true << u"あＡ"_qs;

    // Unicode.
    QTest::newRow("\\u with one fallback character")
        << QByteArray(R"({\rtf1\uc1\u1575?\u1604?})") << true << u"ال"_qs;
    QTest::newRow("\\uc2 skips two escaped bytes")
        << QByteArray(R"({\rtf1\uc2\u12354\'82\'a0x})") << true << u"あx"_qs;
    QTest::newRow("\\uc2 fallback of an escaped byte and a plain one, across a line break")
        << QByteArray("{\\rtf1\\ansicpg1256\\uc2\\u1575\\'c7\r\nb\\'e1 \\'e3}") << true << u"ال م"_qs;
    QTest::newRow("escaped words and plain spaces, line breaks anywhere between")
        << QByteArray("{\\rtf1\\ansicpg1256 \\'e3\r\n\\'d1 \\'cd\\'c8\r\n.\\'c7}") << true << u"مر حب.ا"_qs;
    QTest::newRow("\\uc0 skips nothing")
        << QByteArray(R"({\rtf1\uc0\u1575 a})") << true << u"اa"_qs;
    QTest::newRow("\\uc holds in its group only")
        << QByteArray(R"({\rtf1{\uc2\u1575 xy}\u1604 zw})") << true << u"الw"_qs;
    QTest::newRow("a control word counts as one fallback character")
        << QByteArray(R"({\rtf1\uc1\u1575\tab b})") << true << u"اb"_qs;
    QTest::newRow("negative \\u, surrogate pair")
        << QByteArray(R"({\rtf1\uc1\u-10179?\u-8704?})") << true << u"😀"_qs;
    QTest::newRow("\\upr reads its \\ud part")
        << QByteArray(R"({\rtf1{\upr{x}{\*\ud{\u1575 ?}}}})") << true << u"ا"_qs;

    // Groups and destinations.
    QTest::newRow("group state restored")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset0 Times;}{\f1\fcharset178 Arial;}}\f0 {\f1 \'c7}\'c7{\b b}c})")
        << true << u"اÇ*b*c"_qs;
    QTest::newRow("unknown \\* destination skipped, unknown word ignored")
        << QByteArray(R"({\rtf1 a{\*\unknown b{c}}d{\unknownword e}})") << true << u"ade"_qs;
    QTest::newRow("tables, info, header and footer skipped")
        << QByteArray(R"({\rtf1{\info{\title t}}{\header h}{\footer f}{\stylesheet{s;}}{\*\generator g;}body})")
        << true << u"body"_qs;
    QTest::newRow("\\bin skips raw bytes, a picture leaves no text")
        << QByteArray(R"({\rtf1 a{\pict\pngblip\bin3 }}x}b})") << true << u"ab"_qs;
    QTest::newRow("object shows its result")
        << QByteArray(R"({\rtf1{\object{\*\objdata 0102}{\result shown}}})") << true << u"shown"_qs;
    QTest::newRow("hidden and deleted text left out")
        << QByteArray(R"({\rtf1 a{\v hidden}b{\deleted gone}c})") << true << u"abc"_qs;

    // Characters and breaks.
    QTest::newRow("special characters")
        << QByteArray(R"({\rtf1 a\~b\-c\_d\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\tab e})")
        << true << u"a\u00a0bc\u2011d—–‘’“”•\te"_qs;
    // A control word's name is its letters, a to z in either case, and nothing else:
    // whatever byte ends it, however long it is, wherever the input ends.
    QTest::newRow("names ended by the bytes around the letters and by encoded letters")
        << QByteArray("{\\rtf1\\ansicpg1256 \\emdash\xda\\endash\xc1\\ldblquote[\\rdblquote`"
                      "\\lquote@\\rquote{}\\bullet}")
        << true << u"—ع–ء“[”`‘@’•"_qs;
    QTest::newRow("letters of either case lengthen a name past the words it starts with")
        << QByteArray(R"({\rtf1 a\emdashZ b\ldblquoteX c\PAR d\tabz e})") << true << u"abcde"_qs;
    QTest::newRow("a name of nine letters at the end of the input")
        << QByteArray(R"({\rtf1 x\ldblquote)") << true << u"x“"_qs;
    QTest::newRow("a short name at the end of the input")
        << QByteArray(R"({\rtf1 x\bullet)") << true << u"x•"_qs;
    QTest::newRow("paragraphs, empty paragraph, line and page breaks")
        << QByteArray(R"({\rtf1 a\par\par b\line c\page d\par})") << true << u"a\n\nb\nc\nd"_qs;
    QTest::newRow("list label is text, a symbol bullet shows as a bullet")
        << QByteArray(R"({\rtf1{\fonttbl{\f2\fcharset2 Symbol;}}{\listtext\f2 \'b7\tab}item})")
        << true << u"•\titem"_qs;

    // Tables.
    QTest::newRow("table cells")
        << QByteArray(R"({\rtf1 before\par\trowd\cellx100\cellx200\pard\intbl x\cell y\cell\row\pard after\par})")
        << true << u"before\nx\ny\nafter"_qs;
    QTest::newRow("right-to-left table reads from its right edge")
        << QByteArray(R"({\rtf1\trowd\rtlrow\cellx100\cellx200\pard\intbl\rtlpar a\cell b\cell\row})")
        << true << u"\nb\na\n"_qs;
    QTest::newRow("nested table")
        << QByteArray(R"({\rtf1\trowd\cellx500\pard\intbl\itap1 outer\par\pard\intbl\itap2 in1\nestcell in2\nestcell)"
                      R"({\*\nesttableprops\trowd\cellx100\cellx200\nestrow}{\nonesttables fallback})"
                      R"(\pard\intbl\itap1 \cell\row\pard end})")
        << true << u"\nouter\nin1\nin2\n\nend"_qs;

    // Fields.
    QTest::newRow("hyperlink result is a link")
        << QByteArray(R"({\rtf1 see {\field{\*\fldinst{HYPERLINK "http://example.org/a b" \o "tip"}}{\fldrslt{\ul here}}} now})")
        << true << u"see [here](http://example.org/a b) now"_qs;
    QTest::newRow("hyperlink to a place")
        << QByteArray(R"({\rtf1{\field{\*\fldinst HYPERLINK \\l "sec1"}{\fldrslt there}}})")
        << true << u"[there](#sec1)"_qs;
    QTest::newRow("other field shows its result")
        << QByteArray(R"({\rtf1 page {\field{\*\fldinst PAGE}{\fldrslt 3}}})") << true << u"page 3"_qs;

    // Notes.
    const QByteArray footnote(R"({\rtf1 text{\super\chftn}{\footnote\pard\plain{\super\chftn} The note.} more\par})");
    QTest::newRow("footnote after the body, linked both ways")
        << footnote << true << u"text[1](#note-1) more\n\n[1](#ref-1) The note."_qs;
    QTest::newRow("footnote left out of the body, mark kept")
        << footnote << false << u"text1 more"_qs;
    QTest::newRow("endnotes numbered apart")
        << QByteArray(R"({\rtf1 a\chftn{\footnote\ftnalt\chftn x}b\chftn{\footnote\chftn y}})")
        << true << u"a[i](#note-1)b[1](#note-2)\n\n[i](#ref-1) x\n[1](#ref-2) y"_qs;
    const QByteArray annotation(R"({\rtf1 text{\*\atnid AB}\chatn{\*\annotation{\*\atnref 0}\chatn comment}.})");
    QTest::newRow("annotation after the body") << annotation << true
                                               << u"text[[AB1]](#note-1).\n\n[[AB1]](#ref-1) comment"_qs;
    QTest::newRow("annotation left out with its mark") << annotation << false << u"text."_qs;
}

void TestRtfReader::readsRule()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, notes);
    QFETCH(QString, expected);
    QCOMPARE(readAsLines(rtf, notes), expected);
}

void TestRtfReader::readsTables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    const QByteArray two(R"(\trowd\cellx100\cellx200\pard\intbl )");
    QTest::newRow("rows with as many cells share a table")
        << QByteArray(R"({\rtf1 )" + two + R"(a\cell b\cell\row )" + two + R"(c\cell d\cell\row})") << u"|a|b|c|d]"_qs;
    QTest::newRow("a row with fewer cells than the one before is a table of its own")
        << QByteArray(R"({\rtf1 )" + two + R"(a\cell b\cell\row\intbl c\cell\row\intbl d\cell\row})")
        << u"|a|b]|c|d]"_qs;
    QTest::newRow("a row with more cells than the one before is a table of its own")
        << QByteArray(R"({\rtf1\intbl a\cell\row\intbl b\cell c\cell\row})") << u"|a]|b|c]"_qs;
    QTest::newRow("right-to-left rows of their own read from their right edge")
        << QByteArray(R"({\rtf1\trowd\rtlrow\pard\intbl\rtlpar a\cell b\cell\row\intbl\rtlpar c\cell\row})")
        << u"|b|a]|c]"_qs;
    QTest::newRow("a nested row with fewer cells is a nested table of its own")
        << QByteArray(R"({\rtf1\pard\intbl\itap2 a\nestcell b\nestcell\nestrow c\nestcell\nestrow\itap1\cell\row})")
        << u"||a|b]|c]]"_qs;
    QByteArray rows(R"({\rtf1 )");
    for (int i = 0; i < 1'001; ++i)
        rows += R"(\intbl b\cell\row)";
    QTest::newRow("a table ends after 1,000 rows, the next row starts another")
        << rows + "}" << QString(u"|b"_qs).repeated(1'000) + u"]|b]"_qs;
    QTest::newRow("tables nested deeper than four read into the fourth, a paragraph a cell")
        << QByteArray(R"({\rtf1\pard\intbl\itap6 a\nestcell b\nestcell\nestrow\itap4 c\nestcell\nestrow})")
        << u"||||a/b/c]]]]"_qs;
}

void TestRtfReader::readsTables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(readAsStructure(rtf), expected);
}

void TestRtfReader::survivesBrokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("header only") << QByteArray(R"({\rtf)") << QString();
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 abc{\b def)") << u"abc*def*"_qs;
    QTest::newRow("stray closing braces") << QByteArray(R"({\rtf1 a}}b})") << u"a"_qs;
    QTest::newRow("stray brace before the document") << QByteArray(R"(}{\rtf1 a})") << u"a"_qs;
    QTest::newRow("truncated control word") << QByteArray(R"({\rtf1 ab\pa)") << u"ab"_qs;
    QTest::newRow("truncated hex escape") << QByteArray(R"({\rtf1 ab\'4)") << u"ab"_qs;
    QTest::newRow("backslash at the end") << QByteArray(R"({\rtf1 a\)") << u"a"_qs;
    QTest::newRow("invalid hex escape") << QByteArray(R"({\rtf1 a\'zzb})") << u"azzb"_qs;
    QTest::newRow("truncated \\bin") << QByteArray(R"({\rtf1 ab{\pict\pngblip\bin99999 xy)") << u"ab"_qs;
    QTest::newRow("absurd numbers")
        << QByteArray(R"({\rtf1\fs99999999999999 a\u99999999?b\uc-5\u1575 c\bin-7 d})") << u"abاcd"_qs;
    QTest::newRow("code page ICU does not know reads as 1252")
        << QByteArray(R"({\rtf1\ansi\ansicpg1 caf\'e9\par})") << u"café"_qs;
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b\0}", 12) << u"ab"_qs;
    QTest::newRow("nesting far too deep")
        << QByteArray(R"({\rtf1 a)") + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "b}"
        << u"ab"_qs;
    QTest::newRow("row and cell ends without a table")
        << QByteArray(R"({\rtf1 \row\nestrow\cell x})") << u"\n\nx"_qs;
    QTest::newRow("footnote never closed") << QByteArray(R"({\rtf1 a\chftn{\footnote b)")
                                           << u"a[1](#note-1)\n\n[1](#ref-1) b"_qs;

    // A row of 100 cells: past the 64th the cells join the last one as paragraphs,
    // so each still shows on its own line.
    QByteArray wide(R"({\rtf1\trowd\pard\intbl )");
    QString lines;
    for (int i = 1; i <= 100; ++i) {
        wide += "c" + QByteArray::number(i) + "\\cell ";
        lines += u'\n' + u"c"_qs + QString::number(i);
    }
    QTest::newRow("row wider than the cell limit") << wide + "\\row}" << lines + u'\n';
}

void TestRtfReader::survivesBrokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(readAsLines(rtf), expected);
}

void TestRtfReader::recognisesRtf()
{
    QVERIFY(looksLikeRtf(" \r\n\t{\\rtf1\\ansi}"));
    QVERIFY(looksLikeRtf("{\\rtf"));
    QVERIFY(!looksLikeRtf("/{\\rtf1 a}"));
    QVERIFY(!looksLikeRtf("{\\rt"));
    QVERIFY(!looksLikeRtf(""));
}

QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
