// Staging chapters and pages from the blobs in the program, and from damaged,
// missing and unusual blobs.

#include "tests/lib/contentfixtures.h"

#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>
#include <zlib.h>

using namespace risala;
using namespace risala::test;

namespace {

QByteArray compressed(const QByteArray &plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                  reinterpret_cast<const Bytef *>(plain.constData()), static_cast<uLong>(plain.size()), 9) != Z_OK)
        return {};
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

} // namespace

class TestContentStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void stagesEveryDocument_data();
    void stagesEveryDocument();
    void blobsAreStoredAsBuilt_data();
    void blobsAreStoredAsBuilt();
    void keysIgnoreCase();
    void stagingAgainOverwrites_data();
    void stagingAgainOverwrites();
    void largeChapterInflatesInPieces();
    void bytesAfterTheStreamAreIgnored();
    void damagedChapter_data();
    void damagedChapter();
    void missingBlob_data();
    void missingBlob();
    void fullDisk_data();
    void fullDisk();

private:
    TemporaryRuntimeDir m_runtime;
    FakeBlobs m_blobs;
    ContentStore m_store{m_blobs};
};

void TestContentStore::initTestCase()
{
    QVERIFY(m_runtime.isValid());
}

void TestContentStore::init()
{
    removeStagingDir();
    ensureStagingDir();
    m_blobs.clear();
}

// kind is "chapter" or "page"; every document the program ships.
static void documentTable()
{
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("source");
    for (int n = 1; n <= 9; ++n)
        QTest::addRow("chapter %d", n) << true << n << QStringLiteral("5.rtf") << chapterSource(n);
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("page %d", n) << false << n << QStringLiteral("%1.htm").arg(n) << pageSource(n);
}

static QString stage(const ContentStore &store, bool chapter, int n)
{
    return stageAndKeep(store, chapter, n);
}

void TestContentStore::stagesEveryDocument_data()
{
    documentTable();
}

void TestContentStore::stagesEveryDocument()
{
    QFETCH(bool, chapter);
    QFETCH(int, n);
    QFETCH(QString, fileName);
    QFETCH(QString, source);
    const QByteArray expected = readFile(source);
    QVERIFY(!expected.isEmpty());

    const QString path = stage(ContentStore::instance(), chapter, n);
    QCOMPARE(path, stagingFilePath(fileName));
    QCOMPARE(readFile(path), expected);
}

void TestContentStore::blobsAreStoredAsBuilt_data()
{
    documentTable();
}

// Chapters are one zlib stream at the highest level with nothing after it; pages
// are the documents as they are.
void TestContentStore::blobsAreStoredAsBuilt()
{
    QFETCH(bool, chapter);
    QFETCH(int, n);
    QFETCH(QString, source);
    const QByteArray document = readFile(source);
    const std::optional<QByteArray> blob = ResourceBlobSource().find(
        chapter ? QStringLiteral("rtf") : QStringLiteral("htm"),
        (chapter ? QStringLiteral("trial%1") : QStringLiteral("first%1")).arg(n));
    QVERIFY(blob);
    if (!chapter) {
        QCOMPARE(*blob, document);
        return;
    }
    QVERIFY(blob->startsWith("\x78\xDA"));
    QByteArray inflated(document.size(), Qt::Uninitialized);
    uLongf inflatedSize = static_cast<uLongf>(inflated.size());
    uLong consumed = static_cast<uLong>(blob->size());
    QCOMPARE(uncompress2(reinterpret_cast<Bytef *>(inflated.data()), &inflatedSize,
                         reinterpret_cast<const Bytef *>(blob->constData()), &consumed),
             Z_OK);
    QCOMPARE(consumed, static_cast<uLong>(blob->size()));
    QCOMPARE(inflated, document);
}

void TestContentStore::keysIgnoreCase()
{
    const ResourceBlobSource blobs;
    const std::optional<QByteArray> lower = blobs.find(QStringLiteral("rtf"), QStringLiteral("trial4"));
    QVERIFY(lower);
    QCOMPARE(blobs.find(QStringLiteral("RTF"), QStringLiteral("Trial4")), lower);
    QVERIFY(blobs.find(QStringLiteral("htm"), QStringLiteral("first3")));
    QVERIFY(!blobs.find(QStringLiteral("rtf"), QStringLiteral("trial10")));
    QVERIFY(!blobs.find(QStringLiteral("htm"), QStringLiteral("trial1")));
    QVERIFY(!blobs.find(QStringLiteral("rtf"), QString())); // the folder, not a blob
}

void TestContentStore::stagingAgainOverwrites_data()
{
    documentTable();
}

// An earlier, longer file is truncated, and a second staging gives the same bytes.
void TestContentStore::stagingAgainOverwrites()
{
    QFETCH(bool, chapter);
    QFETCH(int, n);
    QFETCH(QString, fileName);
    QFETCH(QString, source);
    const QByteArray expected = readFile(source);
    QVERIFY(writeFile(stagingFilePath(fileName), QByteArray(expected.size() * 3, 'x')));

    const QString path = stage(m_store, chapter, n);
    QCOMPARE(readFile(path), expected);
    QCOMPARE(stage(m_store, chapter, n), path);
    QCOMPARE(readFile(path), expected);
}

// Whatever the shipped chapters' sizes, a chapter many times the 4096-byte piece
// comes out whole, including stretches that do not compress at all.
void TestContentStore::largeChapterInflatesInPieces()
{
    QByteArray document;
    QRandomGenerator random(4096);
    while (document.size() < 300 * 1024) {
        document += readFile(chapterSource(9));
        for (int i = 0; i < 1000; ++i)
            document += char(random.bounded(256));
    }
    m_blobs.replace(QStringLiteral("rtf"), QStringLiteral("trial9"), compressed(document));
    QCOMPARE(readFile(stageAndKeep(m_store, true, 9)), document);
}

void TestContentStore::bytesAfterTheStreamAreIgnored()
{
    const QByteArray blob = *ResourceBlobSource().find(QStringLiteral("rtf"), QStringLiteral("trial2"));
    m_blobs.replace(QStringLiteral("rtf"), QStringLiteral("trial2"),
                    blob + "not a stream" + compressed("a second stream"));
    QCOMPARE(readFile(stageAndKeep(m_store, true, 2)), readFile(chapterSource(2)));
}

void TestContentStore::damagedChapter_data()
{
    const QByteArray blob = *ResourceBlobSource().find(QStringLiteral("rtf"), QStringLiteral("trial5"));
    QTest::addColumn<QByteArray>("damaged");
    QByteArray header = blob;
    header[1] = '\x00';
    QByteArray middle = blob;
    middle[middle.size() / 2] = char(middle[middle.size() / 2] ^ 0x55);
    QByteArray checksum = blob;
    checksum[checksum.size() - 1] = char(checksum[checksum.size() - 1] ^ 0x01);
    QTest::newRow("bad header") << header;
    QTest::newRow("byte changed in the middle") << middle;
    QTest::newRow("bad checksum") << checksum;
    QTest::newRow("ends halfway") << blob.left(blob.size() / 2);
    QTest::newRow("ends before the checksum") << blob.chopped(4);
    QTest::newRow("ends after the header") << blob.left(2);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not compressed") << readFile(chapterSource(5));
}

// "error", every descriptor released, and the next staging creates the file again.
void TestContentStore::damagedChapter()
{
    QFETCH(QByteArray, damaged);
    m_blobs.replace(QStringLiteral("rtf"), QStringLiteral("trial5"), damaged);
    const qsizetype descriptors = openDescriptorCount();

    QCOMPARE(errorOf([&] { stageAndKeep(m_store, true, 5); }), QStringLiteral("error"));
    QCOMPARE(openDescriptorCount(), descriptors);

    QCOMPARE(readFile(stageAndKeep(ContentStore::instance(), true, 5)), readFile(chapterSource(5)));
}

void TestContentStore::missingBlob_data()
{
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fileCreated");
    // A chapter's file is created before its blob is looked up; a page's after.
    QTest::newRow("chapter 3") << true << 3 << true << "Resource trial3 not found" << "5.rtf" << true;
    QTest::newRow("chapter 10") << true << 10 << false << "Resource trial10 not found" << "5.rtf" << true;
    QTest::newRow("page 2") << false << 2 << true << "Resource first2 not found" << "2.htm" << false;
    QTest::newRow("page 4") << false << 4 << false << "Resource first4 not found" << "4.htm" << false;
}

void TestContentStore::missingBlob()
{
    QFETCH(bool, chapter);
    QFETCH(int, n);
    QFETCH(bool, dropped);
    QFETCH(QString, message);
    QFETCH(QString, fileName);
    QFETCH(bool, fileCreated);
    if (dropped)
        m_blobs.remove(chapter ? QStringLiteral("rtf") : QStringLiteral("htm"),
                       (chapter ? QStringLiteral("trial%1") : QStringLiteral("first%1")).arg(n));
    const qsizetype descriptors = openDescriptorCount();

    QCOMPARE(errorOf([&] { stage(m_store, chapter, n); }), message);
    QCOMPARE(openDescriptorCount(), descriptors);
    const QFileInfo staged(stagingFilePath(fileName));
    QCOMPARE(staged.exists(), fileCreated);
    if (fileCreated)
        QCOMPARE(staged.size(), 0);
}

void TestContentStore::fullDisk_data()
{
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("source");
    QTest::newRow("chapter 9") << true << 9 << chapterSource(9);
    QTest::newRow("page 1") << false << 1 << pageSource(1);
}

void TestContentStore::fullDisk()
{
    QFETCH(bool, chapter);
    QFETCH(int, n);
    QFETCH(QString, source);
    const QByteArray expected = readFile(source);
    const qsizetype descriptors = openDescriptorCount();

    QString message;
    {
        const FileSizeLimit limit(static_cast<rlim_t>(expected.size() / 2));
        message = errorOf([&] { stage(m_store, chapter, n); });
    }
    QCOMPARE(message, QStringLiteral("Stream write error"));
    QCOMPARE(openDescriptorCount(), descriptors);

    QCOMPARE(readFile(stage(m_store, chapter, n)), expected);
}

QTEST_GUILESS_MAIN(TestContentStore)
#include "tst_content_store.moc"
