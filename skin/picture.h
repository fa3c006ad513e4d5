#pragma once
// A window's artwork: a JPEG from the program's resources, shown at its natural size
// (or stretched over the widget), decoded by libjpeg. It also reports clicks (ClickArea).

#include "skin/clickarea.h"

#include <QImage>

namespace risala {

class Picture : public ClickArea {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit Picture(QWidget *parent = nullptr);

    QString picture() const { return m_path; }
    // Takes the picture at a resource path such as ":/ART/MAIN.JPG" and sizes the widget
    // to it. Its header is read at once (a missing or foreign picture throws here); the
    // pixels are decoded when the picture is first painted, so windows that are created
    // at start but shown later cost nothing until then. A sharper rendering at twice the
    // size ("…@2X.JPG"), when present, is used on high-density screens.
    void setPicture(const QString &path);

    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

    QSize naturalSize() const { return m_size; }
    // The decoded picture; throws (once) when its data is damaged.
    const QImage &image();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &sharpImage();

    QString m_path;
    QByteArray m_data;     // the resource's bytes, in place
    QSize m_size;
    QImage m_image;        // decoded on first use
    bool m_failed = false;
    QString m_sharpPath;   // the 2x rendering, when there is one
    QImage m_sharp;        // decoded on first use
    bool m_sharpFailed = false;
    bool m_stretch = false;
};

} // namespace risala
