// Feeds arbitrary bytes to the RTF reader, with and without notes. The sanitizers
// catch memory faults and undefined behaviour; the check below catches text a
// document must never hold.

#include "richtext/rtfreader.h"
#include "richtext/textsink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (bool notes : {true, false}) {
        RtfTextSink sink;
        readRtf(bytes, sink, RtfReadOptions{notes});
        for (QChar c : sink.rawText())
            if (c.unicode() < 0x20 && c != u'\t')
                std::abort();
    }
    return 0;
}
