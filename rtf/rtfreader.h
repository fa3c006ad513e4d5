#pragma once
// The RTF reader: one call reads a whole document and pushes it to a sink.
//
//   RtfTextSink sink;
//   readRtf(bytes, sink);
//
// It reads what word processors write (Word, WordPad, LibreOffice): code pages by
// font character set, Unicode escapes, tables, fields, pictures, footnotes. Any byte
// string is read in linear time and bounded nesting; from broken input the sink gets
// the text read up to the break.

#include "rtf/rtfsink.h"

#include <string_view>

namespace rtf {

struct RtfReadOptions {
    // Footnotes, endnotes and annotations after the body. Without them the body keeps
    // the footnote marks and loses the annotation marks.
    bool notes = true;
};

// True when the bytes begin, after optional white space, with "{\rtf".
bool looksLikeRtf(std::string_view data);

void readRtf(std::string_view data, RtfSink &sink, const RtfReadOptions &options = {});

} // namespace rtf
