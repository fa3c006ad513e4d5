// Reads arbitrary bytes as RTF into a QTextDocument and, in the same reading, into
// the text sink. The search counts positions in the text sink's raw text and the
// reader shows the document, so the two must hold the same raw text on any input;
// a difference aborts with both lengths and where they part.

#include "checkingsink.h"
#include "teesink.h"

#include "richtext/documentsink.h"
#include "richtext/rtfreader.h"
#include "richtext/textsink.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Fonts and pictures need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf-document-fuzzer";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // Broken pictures make the image decoders complain on every input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    QTextDocument document;
    RtfDocumentSink documentSink(&document);
    RtfTextSink textSink;
    TeeSink both(documentSink, textSink);
    CheckingSink checked(both);
    readRtf(bytes, checked);
    checked.checkFinished();
    const QString fromDocument = document.toRawText();
    const QString &fromText = textSink.rawText();
    if (fromDocument != fromText) {
        qsizetype at = 0;
        while (at < fromDocument.size() && at < fromText.size() && fromDocument[at] == fromText[at])
            ++at;
        std::fprintf(stderr, "raw text differs: document %lld, text sink %lld characters, first difference at %lld\n",
                     static_cast<long long>(fromDocument.size()), static_cast<long long>(fromText.size()),
                     static_cast<long long>(at));
        std::abort();
    }
    return 0;
}
