#include "skin/picture.h"

#include "skin/jpeg.h"

#include <QFile>
#include <QResource>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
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
    m_failed = false;
    m_path = path;
    m_sharpData = QByteArray();
    m_sharpChecked = false;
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

QImage Picture::image()
{
    if (m_failed || m_data.isEmpty())
        return {};
    // A damaged picture is reported once; afterwards it paints as the black ground.
    m_failed = true;
    QImage decoded = risala::decodeJpeg(m_data, m_path);
    m_failed = false;
    return decoded;
}

bool Picture::useSharp()
{
    if (devicePixelRatioF() <= 1.0 || m_sharpPath.isEmpty() || m_sharpFailed)
        return false;
    if (!m_sharpChecked) {
        // A broken sharp rendering is reported once; the picture then stays at 1x.
        m_sharpFailed = true;
        QByteArray data = readResource(m_sharpPath);
        if (risala::jpegSize(data, m_sharpPath) != m_size * 2)
            throw std::runtime_error(QStringLiteral("Cannot decode picture %1: not twice the size of %2")
                                         .arg(m_sharpPath, m_path).toStdString());
        m_sharpData = std::move(data);
        m_sharpChecked = true;
        m_sharpFailed = false;
    }
    return true;
}

// Decodes the picture's rows under `dirty` and draws them. Where the picture's pixels
// meet the screen's one to one (the 1x picture at its size on an ordinary screen, the
// 2x one on a screen of twice the density), each strip is drawn as it comes out of the
// decoder; otherwise the rows are gathered and scaled in one go, so that smoothing
// leaves no seams between strips.
void Picture::paintRows(QPainter &painter, const QRect &dirty, bool sharp)
{
    const QRect target = m_stretch ? rect() : QRect(QPoint(0, 0), m_size);
    const QRect area = dirty & target;
    if (area.isEmpty() || target.isEmpty())
        return;
    const QSize source = sharp ? m_size * 2 : m_size;
    const qreal rowsPerPixel = qreal(source.height()) / target.height();
    const QString &name = sharp ? m_sharpPath : m_path;
    const QByteArray &data = sharp ? m_sharpData : m_data;
    const qreal dpr = devicePixelRatioF();
    const bool oneToOne = qFuzzyCompare(target.width() * dpr, qreal(source.width()))
                          && qFuzzyCompare(target.height() * dpr, qreal(source.height()));
    // One row more on either side when scaling: smoothing reads the neighbours.
    const int margin = oneToOne ? 0 : 1;
    const int first = std::max(0, int(std::floor((area.top() - target.top()) * rowsPerPixel)) - margin);
    const int last = std::min(source.height(),
                              int(std::ceil((area.bottom() + 1 - target.top()) * rowsPerPixel)) + margin);
    const auto placed = [&](int top, int rows) {
        return QRectF(target.left(), target.top() + top / rowsPerPixel, target.width(), rows / rowsPerPixel);
    };
    if (oneToOne) {
        risala::decodeJpegRows(data, name, first, last, [&](const QImage &strip, int top, int rows) {
            painter.drawImage(placed(top, rows), strip, QRectF(0, 0, source.width(), rows));
        });
        return;
    }
    QImage band(source.width(), last - first, QImage::Format_RGB32);
    risala::decodeJpegRows(data, name, first, last, [&](const QImage &strip, int top, int rows) {
        for (int n = 0; n < rows; ++n)
            std::copy_n(strip.constScanLine(n), strip.bytesPerLine(), band.scanLine(top - first + n));
    });
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed(first, last - first), band);
}

void Picture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (m_failed || m_data.isEmpty())
        return;
    const bool sharp = useSharp();
    if (!sharp) {
        // A damaged picture is reported once; afterwards it paints as the black ground.
        m_failed = true;
        paintRows(painter, event->rect(), false);
        m_failed = false;
        return;
    }
    // A sharp rendering that turns out damaged is reported once; 1x from then on.
    m_sharpFailed = true;
    paintRows(painter, event->rect(), true);
    m_sharpFailed = false;
}

} // namespace risala
