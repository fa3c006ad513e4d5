#include "shell/skin/picture.h"

#include "shell/skin/jpeg.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

namespace {

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot decode picture %1: not found").arg(path).toStdString());
    return file.readAll();
}

QString sharpPath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.left(dot) + QStringLiteral("@2X") + path.mid(dot);
}

} // namespace

Picture::Picture(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture::setPicture(const QString &path)
{
    m_image = risala::decodeJpeg(readResource(path), path);
    m_path = path;
    m_sharp = QImage();
    const QString sharp = sharpPath(path);
    if (!sharp.isEmpty() && QFile::exists(sharp)) {
        m_sharp = risala::decodeJpeg(readResource(sharp), sharp);
        if (m_sharp.size() != m_image.size() * 2)
            throw std::runtime_error(QStringLiteral("Cannot decode picture %1: not twice the size of %2")
                                         .arg(sharp, path).toStdString());
    }
    if (!m_stretch)
        resize(m_image.size());
    update();
}

void Picture::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target = m_stretch ? rect() : QRect(QPoint(0, 0), m_image.size());
    const bool sharp = !m_sharp.isNull() && devicePixelRatioF() > 1.0;
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(target, sharp ? m_sharp : m_image);
}

void Picture::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_click.release(event, rect()))
        emit clicked();
}

void Picture::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_click.doubleClick();
    event->accept();
}
