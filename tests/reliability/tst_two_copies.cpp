// Two running copies of the program share the staging files: two probes, one loading
// chapters as the reader does and one as the search does, stage and load chapters at
// the same time for a bounded time, and every loaded text must be its chapter's text.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Outcome {
    int exitCode = -1;
    int loads = 0;
    int torn = 0;
    QString output;
};

// Runs a reader probe and a search probe side by side in one runtime directory.
std::pair<Outcome, Outcome> runSideBySide(const QString &seconds, const QStringList &extra = {})
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess reader, search;
    for (QProcess *p : {&reader, &search}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
    }
    reader.start(QStringLiteral(PROBE_PATH), QStringList{seconds, QStringLiteral("reader")} + extra);
    search.start(QStringLiteral(PROBE_PATH), QStringList{seconds, QStringLiteral("search")} + extra);
    const auto outcome = [](QProcess &p) {
        Outcome o;
        if (!p.waitForFinished(120000))
            p.kill();
        o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.output = QString::fromUtf8(p.readAll()).trimmed();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) loads, (\\d+) torn")).match(o.output);
        if (m.hasMatch()) {
            o.loads = m.captured(1).toInt();
            o.torn = m.captured(2).toInt();
        }
        return o;
    };
    Outcome first = outcome(reader);
    Outcome second = outcome(search);
    return {first, second};
}

} // namespace

class TestTwoCopies : public QObject {
    Q_OBJECT
private slots:
    void neverShowATornChapter()
    {
        const auto [reader, search] = runSideBySide(QStringLiteral("8"));
        qInfo("%s; %s", qPrintable(reader.output), qPrintable(search.output));
        QCOMPARE(reader.exitCode, 0);
        QCOMPARE(search.exitCode, 0);
        QCOMPARE(reader.torn + search.torn, 0);
        // Both really ran side by side, many times over.
        QVERIFY(reader.loads > 20);
        QVERIFY(search.loads > 20);
    }

    // Without the lock the same probes do see torn chapters, which is what makes the
    // test above mean something. How many is up to the scheduler, so it is only shown.
    void withoutTheLockTheProbesSeeTearing()
    {
        const auto [reader, search] = runSideBySide(QStringLiteral("3"), {QStringLiteral("--no-lock")});
        qInfo("without the lock: %s; %s", qPrintable(reader.output), qPrintable(search.output));
        QCOMPARE(reader.exitCode, 0);
        QCOMPARE(search.exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestTwoCopies)
#include "tst_two_copies.moc"
