// Any bytes as a chapter file, loaded into a view the size of the reader's and laid
// out completely at its width, as the reader shows a chapter: the sanitizers watch the
// reader and the document sink, and Qt's layout behind them must finish within the
// fuzzer's time limit. The view's text must be the text sink's, as everywhere.

#include "heapbound.h"
#include "views/richtextview.h"
#include "rtf/textonlydocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
QTemporaryDir *folder = nullptr;
risala::RichTextView *view = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf-layout-fuzzer";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    // Broken pictures make the image decoders complain on every input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    folder = new QTemporaryDir;
    view = new risala::RichTextView;
    view->resize(711, 308);
    view->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const heapbound::Guard guard(size);
    const QString path = folder->filePath(QStringLiteral("5.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    // A document beyond what the layout can take is refused by both views alike.
    bool refused = false;
    try {
        view->loadFromFile(path);
    } catch (const std::runtime_error &) {
        refused = true;
    }
    rtf::TextOnlyDocument text;
    bool textRefused = false;
    try {
        text.loadFromFile(path);
    } catch (const std::runtime_error &) {
        textRefused = true;
    }
    if (refused != textRefused) {
        std::fprintf(stderr, "one view refused the document and the other did not\n");
        std::abort();
    }
    if (refused)
        return 0;
    (void)view->document()->documentLayout()->documentSize();
    if (view->text() != text.text()) {
        std::fprintf(stderr, "the view's text is not the text sink's\n");
        std::abort();
    }
    return 0;
}
