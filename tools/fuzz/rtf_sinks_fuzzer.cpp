// Feeds arbitrary bytes to the RTF reader with both sinks and stops when the text
// sink's raw text differs from the document's: positions must agree on any input.
// The document's reading also goes through the checking sink, which stops at a sink
// call out of order.

#include "checkingsink.h"

#include "richtext/documentsink.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Broken pictures make the image decoders complain on every input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    QTextDocument document;
    {
        rtf::RtfDocumentSink sink(&document);
        CheckingSink checked(sink);
        rtf::readRtf(bytes, checked);
        checked.checkFinished();
    }
    rtf::RtfTextSink text;
    rtf::readRtf(bytes, text);
    if (document.toRawText() != text.rawText()) {
        std::fprintf(stderr, "the sinks disagree\n");
        std::abort();
    }
    return 0;
}
