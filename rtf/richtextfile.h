#pragma once
// Reading a document file into a sink, the way the views load files: as RTF when it
// begins with "{\rtf", else as plain text in code page 1256, one paragraph a line.

#include "rtf/rtfreader.h"

#include <QString>

#include <string_view>

namespace rtf {

// Larger inputs are no documents anyone reads; the bound keeps a file that grows
// without end from being read until memory runs out.
inline constexpr qint64 maxDocumentBytes = qint64(256) << 20;

// Throws std::runtime_error("Failed to Load Stream") when the file cannot be opened
// or read, is no regular file or is larger than maxDocumentBytes.
void readRichTextFile(const QString &path, RtfSink &sink, const RtfReadOptions &options = {});

// The same for a document's bytes already read; any bytes can be read.
void readRichText(std::string_view data, RtfSink &sink, const RtfReadOptions &options = {});

void readPlainText(std::string_view data, RtfSink &sink);

} // namespace rtf
