// rtfcat [--body] FILE...
// Prints the text of documents as the rich text view holds it, in UTF-8: one
// paragraph (or table cell) a line, then an empty line and the notes. --body leaves
// out the notes and annotations, keeping the note marks in the body. "-" reads
// standard input. Exit status 0, 1 when any file could not be read, 2 on a usage error.

#include "rtf/rawtext.h"
#include "rtf/richtextfile.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"
#include "platform/files/files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char usage[] =
    "Usage: rtfcat [--body] FILE...\n"
    "Print the text of each document as Risala's reader holds it, in UTF-8: one\n"
    "paragraph or table cell a line, then an empty line and the footnotes,\n"
    "endnotes and annotations. A file that does not begin with {\\rtf is read as\n"
    "plain text in code page 1256. The texts of several files follow one another\n"
    "in the order given.\n"
    "\n"
    "  --body     leave out footnotes, endnotes and annotations (the marks of\n"
    "             footnotes stay in the text)\n"
    "  -          read standard input\n"
    "  --         take every later argument as a file name\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 when every file was read, 1 when any file could not be read\n"
    "(the others are still printed), 2 on a usage error.\n";

// The document's bytes, or why it could not be read in the system's words (and
// "not a regular file" for a pipe or a device named as a file).
std::optional<QByteArray> readDocument(const char *path, bool standardInput, std::string &why)
{
    using risala::platform::ReadFailure;
    ReadFailure failure;
    std::optional<QByteArray> bytes = standardInput
        ? risala::platform::readToEnd(STDIN_FILENO, rtf::maxDocumentBytes, &failure)
        : risala::platform::readRegularFile(QFile::decodeName(path), rtf::maxDocumentBytes, &failure);
    if (!bytes)
        why = failure.kind == ReadFailure::NotRegularFile ? "not a regular file" : std::strerror(failure.systemError);
    return bytes;
}

// Prints one document's text; false (with the reason on standard error) when it
// could not be read.
bool printDocument(const char *name, bool standardInput, const rtf::RtfReadOptions &options)
{
    const char *shown = standardInput ? "standard input" : name;
    std::string why;
    const std::optional<QByteArray> bytes = readDocument(name, standardInput, why);
    if (!bytes) {
        std::fprintf(stderr, "rtfcat: %s: %s\n", shown, why.c_str());
        return false;
    }
    try {
        rtf::RtfTextSink sink;
        const std::string_view data(bytes->constData(), std::size_t(bytes->size()));
        if (rtf::looksLikeRtf(data))
            rtf::readRtf(data, sink, options);
        else
            rtf::readPlainText(data, sink);
        const QByteArray out = (rtf::rawTextAsLines(sink.rawText()) + u'\n').toUtf8();
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "rtfcat: %s: %s\n", shown, e.what());
        return false;
    }
}

int usageError(const char *what, const char *argument)
{
    if (argument)
        std::fprintf(stderr, "rtfcat: %s '%s'\n", what, argument);
    else
        std::fprintf(stderr, "rtfcat: %s\n", what);
    std::fputs("Try 'rtfcat --help' for more information.\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    rtf::RtfReadOptions options;
    std::vector<const char *> files;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
            files.push_back(argv[i]);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--body") {
            options.notes = false;
        } else if (arg == "--help") {
            std::fputs(usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else if (arg == "--version") {
            std::fputs("rtfcat (risala) " RISALA_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else {
            return usageError("unknown option", argv[i]);
        }
    }
    if (files.empty())
        return usageError("no file given", nullptr);

    bool allRead = true;
    bool stdinRead = false;
    for (const char *file : files) {
        // "-" is standard input (a file of that name is "./-"), which can be read once.
        const bool standardInput = std::string_view(file) == "-";
        if (standardInput && stdinRead) {
            std::fputs("rtfcat: standard input: already read\n", stderr);
            allRead = false;
            continue;
        }
        stdinRead = stdinRead || standardInput;
        allRead = printDocument(file, standardInput, options) && allRead;
        std::fflush(stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "rtfcat: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return allRead ? 0 : 1;
}
