// The information message, the error box and the application-wide failure handler.

#include "shell/skin/application.h"
#include "shell/skin/messages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

using namespace risala;

namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    int buttons = 0;
    QWidget *parent = nullptr;
};

// Records the next message box to appear and presses its OK button.
void catchNextBox(SeenBox &seen)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->deleteLater();
        poll->stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.direction = box->layoutDirection();
        seen.buttons = int(box->buttons().size());
        seen.parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    poll->start();
}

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
        SeenBox seen;
        catchNextBox(seen);
        risala::showInformation(QString::fromUtf8("ليس هناك نتائج للبحث"));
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
        SeenBox seen;
        QTimer::singleShot(0, [&] {
            catchNextBox(seen);
            risala::showError(QStringLiteral("error"));
            window.accept();
        });
        window.exec();
        QCOMPARE(seen.text, QStringLiteral("error."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.parent, static_cast<QWidget *>(&window));
    }

    // A failure that escapes a handler ends that command only: the error box shows it and
    // the loop goes on delivering events.
    void failureInAHandlerShowsTheErrorBox()
    {
        Thrower thrower;
        SeenBox seen;
        catchNextBox(seen);
        QTimer::singleShot(0, &thrower, &Thrower::fail);
        bool later = false;
        QTimer::singleShot(20, [&] { later = true; });
        QTRY_VERIFY(later);
        QTRY_COMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, QStringLiteral("Resource trial3 not found."));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestMessages test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messages.moc"
