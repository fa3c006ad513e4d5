// Any bytes as an information page, loaded the way the page window loads one: written
// to a page file, navigated to, and built by the page view once control is back in
// the event loop. The sanitizers watch our charset scanning and page loading and
// Qt's HTML import behind them; a page that never appears aborts.

#include "pages/pageview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    static QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    folder = new QTemporaryDir;
    view = new risala::PageView;
    view->resize(706, 481);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = folder->filePath(QStringLiteral("1.htm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    bool shown = false;
    const QMetaObject::Connection done = QObject::connect(view, &risala::PageView::pageShown, [&] { shown = true; });
    view->navigate(path);
    QFile::remove(path);   // the view has the bytes already, as the window relies on
    for (int i = 0; i < 100 && !shown; ++i)
        QCoreApplication::processEvents();
    QObject::disconnect(done);
    if (!shown) {
        std::fprintf(stderr, "the page was never shown\n");
        std::abort();
    }
    (void)view->toPlainText();
    return 0;
}
