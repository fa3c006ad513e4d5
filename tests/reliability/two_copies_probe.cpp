// two_copies_probe SECONDS reader|search [--no-lock]
// One running copy of the program as far as chapters go. For SECONDS it stages
// chapters in an order of its own, takes the staging lock as the windows do, loads
// each staged file with the RTF reader and compares the text with that chapter's
// text; as the reader it deletes the file after loading, as the search it leaves it.
// Prints "MODE: N loads, T torn" and exits 1 when a load was torn, 2 on an error.
// --no-lock leaves the lock out, to show that the comparison sees tearing.

#include "content/staging.h"
#include "content/stagingfile.h"
#include "rtf/textonlydocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstring>

using namespace rtf;

using namespace risala;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || (std::strcmp(argv[2], "reader") != 0 && std::strcmp(argv[2], "search") != 0)) {
        std::fprintf(stderr, "usage: two_copies_probe SECONDS reader|search [--no-lock]\n");
        return 2;
    }
    const qint64 milliseconds = qint64(std::atof(argv[1]) * 1000);
    const bool asReader = std::strcmp(argv[2], "reader") == 0;
    const bool locking = !(argc > 3 && std::strcmp(argv[3], "--no-lock") == 0);

    QStringList expected{QString()};
    for (int n = 1; n <= 9; ++n) {
        TextOnlyDocument source;
        source.loadFromFile(QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial%1.rtf").arg(n));
        expected.append(source.text());
    }

    QRandomGenerator order(quint32(QCoreApplication::applicationPid()));
    int loads = 0;
    int torn = 0;
    QElapsedTimer clock;
    clock.start();
    try {
        while (clock.elapsed() < milliseconds) {
            const int chapter = int(order.bounded(1, 10));
            if (asReader)
                ensureStagingDir();
            else
                ensureStagingDirIfMissing();
            TextOnlyDocument view;
            if (locking) {
                // As the windows stage: the staging helper, which holds the lock.
                stageChapterAndLoad(
                    ContentStore::instance(), chapter,
                    [&](const QString &, const QByteArray &bytes) { view.loadFromBytes(bytes); },
                    asReader ? AfterLoad::Delete : AfterLoad::Keep);
            } else {
                const QString path = ContentStore::instance().stageChapter(chapter, openStagingDirectory());
                view.loadFromFile(path);
                if (asReader)
                    QFile::remove(path);
            }
            ++loads;
            if (view.text() != expected[chapter])
                ++torn;
        }
    } catch (const std::exception &error) {
        // Without the lock the other copy may delete the file between staging and loading.
        if (locking) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.what());
            return 2;
        }
        ++torn;
    }
    std::printf("%s: %d loads, %d torn\n", argv[2], loads, torn);
    return locking && torn > 0 ? 1 : 0;
}
