#include "skin/picture.h"

#include "skin/jpeg.h"

#include <QFile>
#include <QResource>
#include <QPainter>
#include <stdexcept>

namespace risala {

namespace {

// The resource's bytes; for a resource stored as is, Qt hands them over in place.
QByteArray readResource(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        throw std::runtime_error(QStringLiteral("Cannot decode picture %1: not found").arg(path).toStdString());
    return resource.uncompressedData();
}

QString sharpPath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.left(dot) + QStringLiteral("@2X") + path.mid(dot);
}

} // namespace

Picture::Picture(QWidget *parent) : ClickArea(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture::setPicture(const QString &path)
{
    QByteArray data = readResource(path);
    m_size = risala::jpegSize(data, path);
    m_data = std::move(data);
    m_image = QImage();
    m_failed = false;
    m_path = path;
    m_sharp = QImage();
    m_sharpFailed = false;
    m_sharpPath = sharpPath(path);
    if (!m_sharpPath.isEmpty() && !QFile::exists(m_sharpPath))
        m_sharpPath.clear();
    if (!m_stretch)
        resize(m_size);
    update();
}

void Picture::setStretch(bool on)
{
    m_stretch = on;
    update();
}

const QImage &Picture::image()
{
    if (m_image.isNull() && !m_failed && !m_data.isEmpty()) {
        // A damaged picture is reported once; afterwards it paints as the black ground.
        m_failed = true;
        m_image = risala::decodeJpeg(m_data, m_path);
        m_failed = false;
    }
    return m_image;
}

const QImage &Picture::sharpImage()
{
    if (m_sharp.isNull() && !m_sharpFailed && !m_sharpPath.isEmpty()) {
        // A broken sharp rendering is reported once; the picture then stays at 1x.
        m_sharpFailed = true;
        QImage sharp = risala::decodeJpeg(readResource(m_sharpPath), m_sharpPath);
        if (sharp.size() != m_size * 2)
            throw std::runtime_error(QStringLiteral("Cannot decode picture %1: not twice the size of %2")
                                         .arg(m_sharpPath, m_path).toStdString());
        m_sharp = std::move(sharp);
        m_sharpFailed = false;
    }
    return m_sharp.isNull() ? image() : m_sharp;
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target = m_stretch ? rect() : QRect(QPoint(0, 0), m_size);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(target, devicePixelRatioF() > 1.0 ? sharpImage() : image());
}

} // namespace risala
