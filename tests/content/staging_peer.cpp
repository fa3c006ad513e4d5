// Another running copy of the program, as far as the staging files go.
//   staging_peer CHAPTER COUNT  COUNT times: stage the chapter, read the file back and
//                               delete it under the staging lock, as the reader does.
//                               Exits 0 when every read equalled the chapter's document,
//                               1 at the first that did not, 2 on an error.
//   staging_peer hold SECONDS   opens a staging session (the lock a search holds), prints
//                               "held" once it has it and keeps it for SECONDS (or until
//                               it is killed).
//   staging_peer where          stages chapter 1 twice through the staging helper and
//                               prints the staging directory; exits 0 when both loads
//                               equalled the chapter and both went to that directory.

#include "tests/lib/contentfixtures.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace risala;

namespace {

int holdLock(int seconds)
{
    ensureStagingDir();
    const StagingSession session;
    std::printf("held\n");
    std::fflush(stdout);
    QThread::sleep(static_cast<unsigned long>(seconds));
    return 0;
}

int stageWhereTheProgramWould()
{
    const QByteArray expected = test::readFile(test::chapterSource(1));
    for (int i = 0; i < 2; ++i) {
        ensureStagingDir();
        QByteArray loaded;
        const QString path = stageChapterAndLoad(
            ContentStore::instance(), 1, [&](const QString &, const QByteArray &bytes) { loaded = bytes; },
            AfterLoad::Keep).path();
        if (loaded != expected || path != stagingFilePath(QStringLiteral("5.rtf"))) {
            std::fprintf(stderr, "staging %d: wrong file at %s\n", i + 1, qPrintable(path));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(stagingDirectory()));
    return 0;
}

int stageRepeatedly(int chapter, int count)
{
    const QByteArray expected = test::readFile(test::chapterSource(chapter));
    for (int i = 0; i < count; ++i) {
        ensureStagingDir();
        QByteArray loaded;
        stageChapterAndLoad(
            ContentStore::instance(), chapter, [&](const QString &, const QByteArray &bytes) { loaded = bytes; },
            AfterLoad::Delete);
        if (loaded != expected) {
            std::fprintf(stderr, "chapter %d: torn file at staging %d\n", chapter, i + 1);
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (argc == 3 && std::strcmp(argv[1], "hold") == 0)
            return holdLock(std::atoi(argv[2]));
        if (argc == 2 && std::strcmp(argv[1], "where") == 0)
            return stageWhereTheProgramWould();
        if (argc == 3)
            return stageRepeatedly(std::atoi(argv[1]), std::atoi(argv[2]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "staging_peer: %s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "usage: staging_peer CHAPTER COUNT | hold SECONDS | where\n");
    return 2;
}
