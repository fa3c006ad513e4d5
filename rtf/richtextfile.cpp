/*
 * Loads a document's bytes and sends them down one of two paths: the RTF reader, or a line
 * splitter that drives a Flow so that plain text reaches the sink as paragraphs.
 */
#include "rtf/richtextfile.h"

#include "rtf/codepage.h"
#include "rtf/rtfflow.h"
#include "rtf/textrun.h"

#include "platform/files/files.h"

#include <stdexcept>

namespace rtf {

void readPlainText(std::string_view data, RtfSink &sink)
{
    rtf::CodePageDecoder decoder;
    rtf::Flow flow(&sink);
    const RtfParaFormat paragraph;
    while (!data.empty()) {
        const auto eol = data.find_first_of("\r\n");
        QString line;
        decoder.decode(data.substr(0, eol), 1256, line);
        line = rtf::cleanText(line);
        // An empty line gives no text but its line end still ends a paragraph, so blank lines stay
        // as empty paragraphs.
        if (!line.isEmpty()) {
            flow.content(paragraph);
            sink.text(line, RtfCharFormat{});
        }
        // A last line without a line end is left to finish(), which gives its paragraph the
        // format.
        if (eol == std::string_view::npos)
            break;
        flow.endParagraph(paragraph);
        // A carriage return with its line feed is one line end; taken singly, the line feed would
        // add an empty paragraph.
        const bool crlf = data[eol] == '\r' && eol + 1 < data.size() && data[eol + 1] == '\n';
        data.remove_prefix(eol + (crlf ? 2 : 1));
    }
    flow.finish(paragraph);
}

void readRichTextFile(const QString &path, RtfSink &sink, const RtfReadOptions &options)
{
    const std::optional<QByteArray> bytes = risala::platform::readRegularFile(path, maxDocumentBytes);
    if (!bytes)
        throw std::runtime_error("Failed to Load Stream");
    readRichText(std::string_view(bytes->constData(), std::size_t(bytes->size())), sink, options);
}

void readRichText(std::string_view data, RtfSink &sink, const RtfReadOptions &options)
{
    if (looksLikeRtf(data))
        readRtf(data, sink, options);
    else
        readPlainText(data, sink);
}

} // namespace rtf
