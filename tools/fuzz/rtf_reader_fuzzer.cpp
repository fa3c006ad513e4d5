// Feeds arbitrary bytes to the RTF reader, with and without notes, and to the plain
// text reading the views fall back to. The sanitizers catch memory faults and
// undefined behaviour; the checks below catch text a document must never hold and
// sink calls in an order no sink can follow.

#include "heapbound.h"
#include "checkingsink.h"

#include "rtf/rawtext.h"
#include "rtf/richtextfile.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkText(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t')
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const heapbound::Guard guard(size);
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (bool notes : {true, false}) {
        rtf::RtfTextSink sink;
        CheckingSink checked(sink);
        rtf::readRtf(bytes, checked, rtf::RtfReadOptions{notes});
        checked.checkFinished();
        checkText(sink.rawText());
        rtf::rawTextAsLines(sink.rawText());
    }
    rtf::RtfTextSink plain;
    CheckingSink checked(plain);
    rtf::readPlainText(bytes, checked);
    checked.checkFinished();
    checkText(plain.rawText());
    return 0;
}
