#include "shell/skin/picture.h"

#include "shell/skin/jpeg.h"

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
    m_kept.clear();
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

// Decodes the part of the picture under `dirty` and draws it. Where the picture's pixels
// meet the screen's one to one (the 1x picture at its size on an ordinary screen, the
// 2x one on a screen of twice the density), each strip is drawn as it comes out of the
// decoder; otherwise the strips are gathered and scaled in one go, so that smoothing
// leaves no seams between them.
void Picture::paintRows(QPainter &painter, const QRect &dirty, bool sharp)
{
    const QRect target = m_stretch ? rect() : QRect(QPoint(0, 0), m_size);
    const QRect area = dirty & target;
    if (area.isEmpty() || target.isEmpty())
        return;
    const QSize source = sharp ? m_size * 2 : m_size;
    const qreal sx = qreal(source.width()) / target.width();
    const qreal sy = qreal(source.height()) / target.height();
    const QString &name = sharp ? m_sharpPath : m_path;
    const QByteArray &data = sharp ? m_sharpData : m_data;
    const qreal dpr = devicePixelRatioF();
    const bool oneToOne = qFuzzyCompare(target.width() * dpr, qreal(source.width()))
                          && qFuzzyCompare(target.height() * dpr, qreal(source.height()));
    // One pixel more on every side when scaling: smoothing reads the neighbours.
    const int margin = oneToOne ? 0 : 1;
    const int left = std::max(0, int(std::floor((area.left() - target.left()) * sx)) - margin);
    const int top = std::max(0, int(std::floor((area.top() - target.top()) * sy)) - margin);
    const int right = std::min(source.width(), int(std::ceil((area.right() + 1 - target.left()) * sx)) + margin);
    const int bottom = std::min(source.height(), int(std::ceil((area.bottom() + 1 - target.top()) * sy)) + margin);
    const QRect wanted(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // Where a part of the picture goes in the widget.
    const auto placed = [&](const QRect &part) {
        return QRectF(target.left() + part.left() / sx, target.top() + part.top() / sy,
                      part.width() / sx, part.height() / sy);
    };
    if (oneToOne) {
        const bool whole = wanted == QRect(QPoint(0, 0), source);
        if (!whole && paintKeptPart(painter, wanted, sharp, placed))
            return;
        if (whole || qint64(wanted.width()) * wanted.height() > kKeptPixels) {
            risala::decodeJpegArea(data, name, wanted, [&](const QImage &strip, QPoint at, int rows) {
                const QRect part(at, QSize(strip.width(), rows));
                painter.drawImage(placed(part), strip, QRectF(0, 0, part.width(), rows));
            });
            return;
        }
        // A small part, such as the strip under a scroll bar: kept for its next paint.
        KeptPart part{QRect(), QImage(), sharp, 0};
        risala::decodeJpegArea(data, name, wanted, [&](const QImage &strip, QPoint at, int rows) {
            if (part.pixels.isNull()) {
                part.area = QRect(at.x(), wanted.top(), strip.width(), wanted.height());
                part.pixels = QImage(part.area.size(), QImage::Format_RGB32);
            }
            for (int n = 0; n < rows; ++n)
                std::copy_n(strip.constScanLine(n), part.pixels.bytesPerLine(),
                            part.pixels.scanLine(at.y() - part.area.top() + n));
        });
        if (!part.pixels.isNull()) {
            painter.drawImage(placed(part.area), part.pixels);
            keepPart(std::move(part));
        }
        return;
    }
    QImage band;
    QRect bandArea;
    risala::decodeJpegArea(data, name, wanted, [&](const QImage &strip, QPoint at, int rows) {
        if (band.isNull()) {
            bandArea = QRect(at.x(), wanted.top(), strip.width(), wanted.height());
            band = QImage(bandArea.size(), QImage::Format_RGB32);
        }
        for (int n = 0; n < rows; ++n)
            std::copy_n(strip.constScanLine(n), band.bytesPerLine(), band.scanLine(at.y() - bandArea.top() + n));
    });
    if (band.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed(bandArea), band);
}

bool Picture::paintKeptPart(QPainter &painter, const QRect &wanted, bool sharp,
                            const std::function<QRectF(const QRect &)> &placed)
{
    for (KeptPart &part : m_kept) {
        if (part.sharp == sharp && part.area.contains(wanted)) {
            part.lastUse = ++m_uses;
            painter.drawImage(placed(wanted), part.pixels, QRectF(wanted.translated(-part.area.topLeft())));
            return true;
        }
    }
    return false;
}

void Picture::keepPart(KeptPart part)
{
    part.lastUse = ++m_uses;
    m_kept.push_back(std::move(part));
    // The least recently used go first, until what is kept fits.
    const auto pixels = [this] {
        qint64 total = 0;
        for (const KeptPart &kept : m_kept)
            total += qint64(kept.area.width()) * kept.area.height();
        return total;
    };
    while (pixels() > kKeptPixels) {
        const auto oldest = std::min_element(m_kept.begin(), m_kept.end(), [](const KeptPart &a, const KeptPart &b) {
            return a.lastUse < b.lastUse;
        });
        m_kept.erase(oldest);
    }
}

void Picture::hideEvent(QHideEvent *event)
{
    // A hidden window is painted whole when it is shown again.
    m_kept.clear();
    ClickArea::hideEvent(event);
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
