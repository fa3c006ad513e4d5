// pagelayout FILE
// Loads an information page (FILE) into a page view the size of the page window's, as
// the window does: navigated to, built once control is back in the event loop, then
// painted at its top and at its end, which lays the whole page out, on the offscreen
// platform. Prints the page's text. Exit 0 when the page was shown, 1 with the view's
// message when it was refused.

#include "content/fonts/fonts.h"
#include "pages/pageview.h"
#include "platform/platform.h"

#include <QApplication>
#include <QScrollBar>

#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs("usage: pagelayout FILE\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Broken pictures make the image decoders complain; the text is what is printed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The program's own fonts only, as in the program.
    risala::platform::hideInstalledFonts();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    risala::registerBundledFonts();
    QApplication::setFont(risala::windowFont());
    risala::PageView view;
    view.resize(706, 481);
    view.show();
    bool shown = false;
    QObject::connect(&view, &risala::PageView::pageShown, [&shown] { shown = true; });
    try {
        view.navigate(QString::fromLocal8Bit(argv[1]));
    } catch (const std::runtime_error &e) {
        std::fprintf(stderr, "pagelayout: %s\n", e.what());
        return 1;
    }
    while (!shown)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    (void)view.viewport()->grab();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    (void)view.viewport()->grab();
    const QByteArray out = view.toPlainText().toUtf8() + '\n';
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
