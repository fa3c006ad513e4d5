// Inputs that once broke a reader, kept as they were found (minimised): each must
// load into the view and into the search's text-only document, give both the same
// text, and give the text written beside it.

#include "richtext/rawtext.h"
#include "views/richtextview.h"
#include "richtext/textonlydocument.h"

#include <QtTest>

using namespace risala;

namespace {
const QString fixtures = QStringLiteral(RISALA_SOURCE_DIR "/tests/reliability/fixtures/");
}

class TestMalformedInput : public QObject {
    Q_OBJECT
private slots:
    void readsAsBefore_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lines");   // the text, one paragraph a line, as rtfcat prints it
        // A code page no converter knows, with the fallback converter opened for it
        // too: the converter was closed twice at the end of the reading.
        QTest::newRow("unknown code page") << "rtf/unknown-codepage.rtf" << QStringLiteral("é");
    }
    void readsAsBefore()
    {
        QFETCH(QString, file);
        QFETCH(QString, lines);
        RichTextView view;
        view.loadFromFile(fixtures + file);
        TextOnlyDocument text;
        text.loadFromFile(fixtures + file);
        QCOMPARE(view.text(), text.text());
        QCOMPARE(rawTextAsLines(text.text()), lines);
    }
};

QTEST_MAIN(TestMalformedInput)
#include "tst_malformed_input.moc"
