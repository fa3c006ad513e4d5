// Feeds arbitrary bytes to the RTF reader with both sinks and stops when the text
// sink's raw text differs from the document's: positions must agree on any input.
// The document's reading also goes through the checking sink, which stops at a sink
// call out of order, and both go through the views' layout bounds, which must refuse
// a document for both sinks alike.

#include "heapbound.h"
#include "checkingsink.h"

#include "richtext/documentsink.h"
#include "rtf/layoutbounds.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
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
    const heapbound::Guard guard(size);
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Both read through the bounds the views hold documents to, which refuse a
    // document (for both alike) while it is read.
    QTextDocument document;
    bool refused = false;
    try {
        rtf::RtfDocumentSink sink(&document);
        rtf::LayoutBoundSink bounded(sink);
        CheckingSink checked(bounded);
        rtf::readRtf(bytes, checked);
        checked.checkFinished();
    } catch (const std::runtime_error &) {
        refused = true;
    }
    rtf::RtfTextSink text;
    bool textRefused = false;
    try {
        rtf::LayoutBoundSink bounded(text);
        rtf::readRtf(bytes, bounded);
    } catch (const std::runtime_error &) {
        textRefused = true;
    }
    if (refused != textRefused) {
        std::fprintf(stderr, "one sink's document was refused and the other's not\n");
        std::abort();
    }
    if (!refused && document.toRawText() != text.rawText()) {
        std::fprintf(stderr, "the sinks disagree\n");
        std::abort();
    }
    return 0;
}
