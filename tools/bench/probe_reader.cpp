// risala-probe-reader: the least a Qt program does to show what the reader shows, the
// floor for the program's memory: a QTextEdit of the reader's view size, right to left,
// showing chapter 9 (built by the program's RTF reader from the chapter in the program
// image, drawn in the bundled fonts), and a QListWidget with the nine chapter titles,
// both in one plain window. It lays the chapter out completely, as the reader's view
// does while it is shown, and ends after the next paint.

#include "tools/bench/firstpaint.h"

#include "content/fonts/fonts.h"
#include "content/inflatestream.h"
#include "content/store.h"
#include "model/booksearch.h"
#include "richtext/documentsink.h"
#include "rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QListWidget>
#include <QTextEdit>

#include <cstdio>
#include <string_view>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    risala::registerBundledFonts();
    QApplication::setFont(risala::windowFont());

    const auto blob = risala::ResourceBlobSource().find(QStringLiteral("rtf"), QStringLiteral("trial9"));
    if (!blob) {
        std::fputs("risala-probe-reader: chapter 9 is not in the program image\n", stderr);
        return 1;
    }
    QByteArray chapter;
    {
        risala::InflateStream stream{QByteArrayView(*blob)};
        char buffer[4096];
        for (std::size_t count; (count = stream.read(buffer, sizeof buffer)) != 0;)
            chapter.append(buffer, qsizetype(count));
    }

    QWidget window;
    window.resize(800, 600);
    QListWidget titles(&window);
    titles.setGeometry(44, 57, 713, 112);
    SearchTitles names;
    risala::fillSearchTitles(names);
    for (int n = 0; n < kChapterCount; ++n)
        titles.addItem(names[std::size_t(n)]);
    QTextEdit view(&window);
    view.setGeometry(45, 243, 711, 308);
    view.setLayoutDirection(Qt::RightToLeft);
    view.setReadOnly(true);
    {
        QTextOption option = view.document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        view.document()->setDefaultTextOption(option);
        rtf::RtfDocumentSink sink(view.document());
        rtf::readRtf(std::string_view(chapter.constData(), std::size_t(chapter.size())), sink);
    }
    chapter = QByteArray();
    window.show();
    view.document()->documentLayout()->documentSize();   // laid out completely
    risala::bench::ExitAfterFirstPaint exit(view.viewport());
    return app.exec();
}
