// rtfcat [--body] FILE
// Prints the text of a document as the rich text view holds it, in UTF-8: one
// paragraph (or table cell) a line, then an empty line and the notes. --body leaves
// out the notes and annotations, keeping the note marks in the body.

#include "richtext/rawtext.h"
#include "richtext/richtextfile.h"
#include "richtext/textsink.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char **argv)
{
    RtfReadOptions options;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--body") == 0)
            options.notes = false;
        else if (!path)
            path = argv[i];
        else
            path = nullptr, i = argc;
    }
    if (!path) {
        std::fputs("usage: rtfcat [--body] FILE\n", stderr);
        return 1;
    }
    try {
        RtfTextSink sink;
        readRichTextFile(QString::fromLocal8Bit(path), sink, options);
        const QByteArray out = (rawTextAsLines(sink.rawText()) + u'\n').toUtf8();
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "rtfcat: %s: %s\n", path, e.what());
        return 1;
    }
}
