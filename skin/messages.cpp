/*
 * Shows modal message boxes titled after the executable; error texts are first given a closing
 * full stop if they end in a letter or digit.
 */
#include "skin/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace risala {

QString applicationTitleFor(const QString &programFileName)
{
    QString name = programFileName;
    // Cuts at the first dot, not the last: "RISALA.EXE" gives "Risala", and a name starting with a
    // dot gives an empty title.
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
    // Compares code units: "disk full" gains a stop, while "Stop!" stays, as '!' sorts before '.'.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

static QWidget *messageParent()
{
    // A box raised from within a modal dialog must belong to that dialog, not the window beneath.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

static void showBox(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, messageParent());
    box.setLayoutDirection(Qt::LeftToRight);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
