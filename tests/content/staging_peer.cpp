// staging_peer CHAPTER COUNT: another running copy of the program, as far as the
// staging files go. COUNT times it takes the staging lock, stages the chapter,
// reads the file back and deletes it, as the reader does. Exits 0 when every
// read equalled the chapter's document, 1 at the first that did not, 2 on an error.

#include "tests/lib/contentfixtures.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace risala;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: staging_peer CHAPTER COUNT\n");
        return 2;
    }
    const int chapter = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    const QByteArray expected = test::readFile(test::chapterSource(chapter));
    try {
        for (int i = 0; i < count; ++i) {
            ensureStagingDir();
            const StagingLock lock;
            const QString path = ContentStore::instance().stageChapter(chapter);
            if (test::readFile(path) != expected) {
                std::fprintf(stderr, "chapter %d: torn file at staging %d\n", chapter, i + 1);
                return 1;
            }
            QFile::remove(path);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "chapter %d: %s\n", chapter, error.what());
        return 2;
    }
    return 0;
}
