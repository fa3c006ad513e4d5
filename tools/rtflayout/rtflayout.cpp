// rtflayout FILE
// Reads a document (FILE, or standard input for "-") into a view the size of the
// reader's, lays it out completely at the view's width on the offscreen platform, and
// prints the view's text as rtfcat does: UTF-8, one paragraph (or table cell) a line,
// then the notes. Exit 0 on success, 1 with a message when the file cannot be read.

#include "rtf/rawtext.h"
#include "views/richtextview.h"
#include "content/fonts/fonts.h"
#include "platform/platform.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// The reader's text view (711 x 308, right to left).
constexpr int ViewWidth = 711;
constexpr int ViewHeight = 308;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs("usage: rtflayout FILE   (- reads standard input)\n", stderr);
        return 1;
    }
    const char *path = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Broken pictures make the image decoders complain; the text is what is printed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Only the program's own fonts, as in the program: no installed font is a fallback.
    risala::platform::hideInstalledFonts();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    try {
        // Text is laid out in the program's own fonts, as in the reader.
        risala::registerBundledFonts();
        QApplication::setFont(risala::windowFont());

        risala::RichTextView view;
        view.resize(ViewWidth, ViewHeight);
        view.show();
        const QString file = std::strcmp(path, "-") == 0 ? QStringLiteral("/dev/stdin") : QString::fromLocal8Bit(path);
        view.loadFromFile(file);
        QCoreApplication::processEvents();
        // Asking for the size finishes the layout the view would otherwise spread over
        // idle time.
        (void)view.document()->documentLayout()->documentSize();

        const QByteArray out = (rtf::rawTextAsLines(view.text()) + u'\n').toUtf8();
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "rtflayout: %s: %s\n", path, e.what());
        return 1;
    }
}
