#include "shell/skin/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace risala {

QString applicationTitleFor(const QString &programFileName)
{
    QString name = programFileName;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

static MessageBoxAnswer &boxAnswer()
{
    static MessageBoxAnswer answer;
    return answer;
}

MessageBoxAnswer answerMessageBoxesWith(MessageBoxAnswer answer)
{
    return std::exchange(boxAnswer(), std::move(answer));
}

// The answer runs from the box's own loop, once the box is up.
static void answerOnceUp(QMessageBox &box)
{
    if (boxAnswer())
        QTimer::singleShot(0, &box, [&box, answer = boxAnswer()] { answer(box); });
}

static QWidget *messageParent()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// A window manager puts the box's caption on a title bar beside the window's icon and
// its buttons; a box only as wide as a short message gets the caption cut to "…". The
// box is kept wide enough for the caption in a bold title font and for about eight
// title-bar squares: the icon, three buttons and their padding.
static int widthForCaption(const QMessageBox &box)
{
    QFont title = box.font();
    title.setBold(true);
    const int caption = QFontMetrics(title).horizontalAdvance(box.windowTitle());
    const int square = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return caption + 8 * square;
}

static void showBox(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, messageParent());
    box.setLayoutDirection(Qt::LeftToRight);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The box sizes itself to its layout when shown; a spacer across it sets the floor.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(widthForCaption(box), 0), grid->rowCount(), 0, 1, grid->columnCount());
    answerOnceUp(box);
    box.exec();
}

void showInformation(const QString &text)
{
    showBox(QMessageBox::NoIcon, text);
}

void showError(const QString &message)
{
    showBox(QMessageBox::Critical, errorBoxText(message));
}

} // namespace risala
