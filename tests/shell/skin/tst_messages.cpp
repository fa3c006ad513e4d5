// The information message, the error box and the application-wide failure handler.

#include "shell/skin/application.h"
#include "shell/skin/messages.h"
#include "tests/lib/modal.h"

#include <QtTest>
#include <stdexcept>

using namespace risala;
using namespace risala::test;

namespace {

class Thrower : public QObject {
    Q_OBJECT
public:
    bool after = false;
public slots:
    void fail() { throw std::runtime_error("Resource trial3 not found"); }
};

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void informationMessage()
    {
        AnsweredBoxes boxes;
        risala::showInformation(QString::fromUtf8("ليس هناك نتائج للبحث"));
        QVERIFY(boxes.seen());
        const SeenBox seen = boxes.boxes().first();
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("tst_skin_messages"));
        QCOMPARE(seen.text, QString::fromUtf8("ليس هناك نتائج للبحث"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.direction, Qt::LeftToRight);
        QCOMPARE(seen.buttons, 1);
    }

    void errorBoxOpensOverTheActiveWindow()
    {
        QDialog window;
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
        AnsweredBoxes boxes;
        QTimer::singleShot(0, [&] {
            risala::showError(QStringLiteral("error"));
            window.accept();
        });
        window.exec();
        QVERIFY(boxes.seen());
        const SeenBox seen = boxes.boxes().first();
        QCOMPARE(seen.text, QStringLiteral("error."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.parent, static_cast<QWidget *>(&window));
    }

    // A failure that escapes a handler ends that command only: the error box shows it and
    // the loop goes on delivering events.
    void failureInAHandlerShowsTheErrorBox()
    {
        Thrower thrower;
        AnsweredBoxes boxes;
        QTimer::singleShot(0, &thrower, &Thrower::fail);
        bool later = false;
        QTimer::singleShot(20, [&] { later = true; });
        QTRY_VERIFY(later);
        QTRY_VERIFY(boxes.seen());
        QCOMPARE(boxes.boxes().first().icon, QMessageBox::Critical);
        QCOMPARE(boxes.text(), QStringLiteral("Resource trial3 not found."));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestMessages test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messages.moc"
