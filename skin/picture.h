#pragma once
// A window's artwork: a JPEG from the program's resources, shown at its natural size
// (or stretched over the widget), decoded by libjpeg. It also reports clicks (ClickArea).

#include "skin/clickarea.h"

#include <QImage>

class QPainter;

namespace risala {

class Picture : public ClickArea {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit Picture(QWidget *parent = nullptr);

    QString picture() const { return m_path; }
    // Takes the picture at a resource path such as ":/ART/MAIN.JPG" and sizes the widget
    // to it. Its header is read at once (a missing or foreign picture throws here). The
    // pixels are decoded while they are painted and not kept: once painted, the window's
    // backing store holds them, and a later paint (the window shown again, a control
    // over the picture repainted) decodes just the rows it covers once more. A sharper
    // rendering at twice the size ("…@2X.JPG"), when present, is used on high-density
    // screens.
    void setPicture(const QString &path);

    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

    QSize naturalSize() const { return m_size; }
    // The whole picture decoded; throws (once) when its data is damaged, and is null
    // from then on.
    QImage image();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool useSharp();
    void paintRows(QPainter &painter, const QRect &dirty, bool sharp);

    QString m_path;
    QByteArray m_data;     // the resource's bytes, in place
    QSize m_size;
    bool m_failed = false;
    QString m_sharpPath;   // the 2x rendering, when there is one
    QByteArray m_sharpData;
    bool m_sharpChecked = false;
    bool m_sharpFailed = false;
    bool m_stretch = false;
};

} // namespace risala
