// The search walk over a small book: what it finds, in what order, where it stops, and
// what it leaves staged.

#include "rtf/textonlydocument.h"
#include "model/booksearch.h"
#include "tests/lib/contentfixtures.h"
#include "tests/lib/fixturebook.h"

#include <QtTest>

#include <numeric>

using namespace rtf;

using namespace risala;
using namespace risala::test;

namespace {

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const Tser_table kUntouched{-7, -7, -7, QStringLiteral("untouched")};

} // namespace

class TestBookSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_runtime.isValid()); }
    void init();

    void findsEveryOccurrence_data();
    void findsEveryOccurrence();
    void fullTableStopsTheWalk_data();
    void fullTableStopsTheWalk();
    void emptyQueryStagesNothing();
    void missingChapterEndsTheWalk();

private:
    SearchOutcome search(const QString &query)
    {
        fillSearchTitles(m_titles);
        return BookSearch(m_store, m_view).run(query, m_hits, m_titles);
    }

    TemporaryRuntimeDir m_runtime;
    FixtureBook m_book;
    ContentStore m_store{m_book};
    TextOnlyDocument m_view;
    HitTable m_hits;
    SearchTitles m_titles;
};

void TestBookSearch::init()
{
    removeStagingDir();
    m_book = FixtureBook();
    m_hits.fill(kUntouched);
}

void TestBookSearch::findsEveryOccurrence_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("chapters");
    QTest::addColumn<QString>("firstTitle");
    QTest::newRow("word only in the last chapter")
        << QStringLiteral("استفسار") << QList<int>{9, 9} << QStringLiteral("أسئلة ");
    QTest::newRow("common word, chapter 1 first")
        << QStringLiteral("الصبر") << QList<int>{1, 1, 5} << QStringLiteral("المقدمة");
    QTest::newRow("word in several chapters")
        << QStringLiteral("الداعية") << QList<int>{1, 2, 3} << QStringLiteral("المقدمة");
    QTest::newRow("Latin word") << QStringLiteral("Internet") << QList<int>{2, 5, 6, 9}
                                << QStringLiteral("موضوع الرسالة");
    QTest::newRow("other letter case") << QStringLiteral("internet") << QList<int>{} << QString();
    QTest::newRow("two letters in a run of three")
        << QStringLiteral("هه") << QList<int>{3} << QStringLiteral("خصائص الداعية");
    QTest::newRow("phrase with a space")
        << QStringLiteral("ثم الصبر") << QList<int>{5} << QStringLiteral("أن يكون بصيراً بما يدعو إليه");
}

void TestBookSearch::findsEveryOccurrence()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, chapters);
    QFETCH(QString, firstTitle);

    const SearchOutcome outcome = search(query);
    QVERIFY(!outcome.failure);
    QVERIFY(!outcome.tableFull);
    QCOMPARE(outcome.count, chapters.size());
    int previousEnd = 0;
    for (int k = 0; k < outcome.count; ++k) {
        const Tser_table &hit = m_hits[k];
        QCOMPARE(hit.chapter, chapters[k]);
        QCOMPARE(hit.title, m_titles[hit.chapter - 1]);
        QCOMPARE(hit.sel_length, query.size());
        QCOMPARE(m_book.chapters[hit.chapter - 1].mid(hit.sel_start, hit.sel_length), query);
        // Text order within a chapter, and no hit overlapping the one before.
        if (k > 0 && m_hits[k - 1].chapter == hit.chapter)
            QVERIFY(hit.sel_start >= previousEnd);
        previousEnd = hit.sel_start + hit.sel_length;
    }
    if (outcome.count > 0)
        QCOMPARE(m_hits[0].title, firstTitle);
    QCOMPARE(m_hits[outcome.count].title, kUntouched.title);
    // The staged file stays and holds the last chapter searched.
    QCOMPARE(readFile(stagingFilePath(QStringLiteral("5.rtf"))), FixtureBook::rtfDocument(m_book.chapters[8]));
}

void TestBookSearch::fullTableStopsTheWalk_data()
{
    QTest::addColumn<QList<int>>("perChapter");   // occurrences of "x" in chapters 1..9
    QTest::addColumn<int>("lastHitChapter");      // chapter of the last entry written
    QTest::addColumn<int>("stagedChapter");       // the last chapter staged, still in 5.rtf
    QTest::addColumn<bool>("full");               // a hit was left out
    QTest::newRow("1200 over chapters 2 and 4") << QList<int>{0, 700, 0, 500, 0, 0, 0, 0, 0} << 4 << 4 << true;
    QTest::newRow("1001 in chapter 3") << QList<int>{0, 0, 1001, 0, 0, 0, 0, 0, 0} << 3 << 3 << true;
    QTest::newRow("1000 ending chapter 3, one more in 8")
        << QList<int>{0, 0, 1000, 0, 0, 0, 0, 1, 0} << 3 << 8 << true;
    QTest::newRow("exactly 1000, all in chapter 3") << QList<int>{0, 0, 1000, 0, 0, 0, 0, 0, 0} << 3 << 9 << false;
    QTest::newRow("1000 ending the book") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 1000} << 9 << 9 << false;
    QTest::newRow("999") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 999} << 9 << 9 << false;
}

// The table holds 1000 hits; the search says it is full only when a hit was left out,
// so after the 1000th it looks on only until it finds one more.
void TestBookSearch::fullTableStopsTheWalk()
{
    QFETCH(QList<int>, perChapter);
    QFETCH(int, lastHitChapter);
    QFETCH(int, stagedChapter);
    QFETCH(bool, full);
    for (int n = 0; n < 9; ++n)
        m_book.chapters[n] = QStringLiteral("فصل ") + repeated(QStringLiteral("x "), perChapter[n]);

    const SearchOutcome outcome = search(QStringLiteral("x"));
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.tableFull, full);
    QCOMPARE(outcome.count, std::min<int>(1000, std::accumulate(perChapter.begin(), perChapter.end(), 0)));
    QCOMPARE(m_hits[outcome.count - 1].chapter, lastHitChapter);
    QCOMPARE(m_book.looked.last(), QStringLiteral("trial%1").arg(stagedChapter));
    QCOMPARE(readFile(stagingFilePath(QStringLiteral("5.rtf"))),
             FixtureBook::rtfDocument(m_book.chapters[stagedChapter - 1]));
}

void TestBookSearch::emptyQueryStagesNothing()
{
    const SearchOutcome outcome = search(QString());
    QCOMPARE(outcome.count, 0);
    QVERIFY(!outcome.failure);
    QVERIFY(m_book.looked.isEmpty());
    QCOMPARE(m_hits[0].title, kUntouched.title);
}

void TestBookSearch::missingChapterEndsTheWalk()
{
    m_book.missing = QStringList{QStringLiteral("trial5")};
    const SearchOutcome outcome = search(QStringLiteral("الداعية"));
    QCOMPARE(outcome.count, 3);
    QCOMPARE(m_hits[2].chapter, 3);
    QCOMPARE(m_hits[3].title, kUntouched.title);
    QVERIFY(outcome.failure);
    QCOMPARE(errorOf([&] { std::rethrow_exception(outcome.failure); }),
             QStringLiteral("Resource trial5 not found"));
    QCOMPARE(m_book.looked.last(), QStringLiteral("trial5"));
}

QTEST_GUILESS_MAIN(TestBookSearch)
#include "tst_book_search.moc"
