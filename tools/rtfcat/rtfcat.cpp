// rtfcat [--body] FILE...
// Prints the text of documents as the rich text view holds it, in UTF-8: one
// paragraph (or table cell) a line, then an empty line and the notes. --body leaves
// out the notes and annotations, keeping the note marks in the body. "-" reads
// standard input. Exit status 0, 1 when any file could not be read, 2 on a usage error.

#include "rtf/rawtext.h"
#include "rtf/richtextfile.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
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

// Larger inputs are no documents anyone reads; the bound keeps a device such as
// /dev/zero from being read until memory runs out.
constexpr std::size_t maxDocumentBytes = std::size_t(256) << 20;

// The whole contents of an open descriptor, or the errno of the failure.
std::optional<std::string> readAll(int fd, int &error)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        if (bytes.size() + std::size_t(n) > maxDocumentBytes) {
            error = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, std::size_t(n));
    }
}

std::optional<std::string> readDocument(const char *path, bool standardInput, int &error)
{
    if (standardInput)
        return readAll(STDIN_FILENO, error);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::optional<std::string> bytes = readAll(fd, error);
    ::close(fd);
    return bytes;
}

// Prints one document's text; false (with the reason on standard error) when it
// could not be read.
bool printDocument(const char *name, bool standardInput, const rtf::RtfReadOptions &options)
{
    const char *shown = standardInput ? "standard input" : name;
    int error = 0;
    const std::optional<std::string> bytes = readDocument(name, standardInput, error);
    if (!bytes) {
        std::fprintf(stderr, "rtfcat: %s: %s\n", shown, std::strerror(error));
        return false;
    }
    try {
        rtf::RtfTextSink sink;
        const std::string_view data(*bytes);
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
