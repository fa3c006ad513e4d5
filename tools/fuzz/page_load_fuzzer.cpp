// Any bytes as an information page, loaded the way the page window loads one: written
// to a page file, navigated to, built by the page view once control is back in the
// event loop, and laid out to its end on an offscreen view. The sanitizers watch our
// charset scanning, markup measuring and page loading and Qt's HTML import and layout
// behind them; a page that is neither refused nor shown aborts, and one whose import
// or layout runs past the fuzzer's time limit is a finding.

#include "heapbound.h"
#include "pages/pageview.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
QTemporaryDir *folder = nullptr;
risala::PageView *view = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "page-load-fuzzer";
    static char *argv[] = {name, nullptr};
    // Never destroyed: tearing the application down in the exit handlers, under the
    // view still shown, is not what is fuzzed here.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    folder = new QTemporaryDir;
    view = new risala::PageView;
    view->resize(706, 481);
    view->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const heapbound::Guard guard(size);
    const QString path = folder->filePath(QStringLiteral("1.htm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    bool shown = false;
    const QMetaObject::Connection done = QObject::connect(view, &risala::PageView::pageShown, [&] { shown = true; });
    bool refused = false;
    try {
        view->navigate(path);
    } catch (const std::runtime_error &) {
        refused = true;   // beyond the view's bounds: the window shows the message
    }
    QFile::remove(path);   // the view has the bytes already, as the window relies on
    for (int i = 0; i < 100 && !refused && !shown; ++i)
        QCoreApplication::processEvents();
    QObject::disconnect(done);
    if (!refused && !shown) {
        std::fprintf(stderr, "the page was never shown\n");
        std::abort();
    }
    if (shown) {
        // Paint the top, then the end, which lays the whole page out.
        (void)view->viewport()->grab();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        (void)view->viewport()->grab();
        (void)view->toPlainText();
    }
    return 0;
}
