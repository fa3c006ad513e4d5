#pragma once
// A window's artwork: a JPEG from the program's resources, shown at its natural size
// (or stretched over the widget), decoded by libjpeg. It also reports clicks (ClickArea).

#include "shell/skin/clickarea.h"

#include <QImage>

#include <functional>
#include <vector>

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
    // over the picture repainted) decodes just the part it covers once more. Small
    // parts, which the controls over the picture have repainted again and again (a
    // scroll bar, a caret), are kept while the window is shown, at most 128 K pixels
    // of them. A sharper rendering at twice the size ("…@2X.JPG"), when present, is
    // used on high-density screens.
    void setPicture(const QString &path);

    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

    // The whole picture decoded; throws (once) when its data is damaged, and is null
    // from then on.
    QImage image();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Decoded pixels of a small part of the picture (or of its sharp rendering).
    struct KeptPart {
        QRect area;           // in the rendering's pixels
        QImage pixels;
        bool sharp;
        quint64 lastUse;
    };
    static constexpr qint64 kKeptPixels = 128 * 1024;

    bool useSharp();
    void paintRows(QPainter &painter, const QRect &dirty, bool sharp);
    bool paintKeptPart(QPainter &painter, const QRect &wanted, bool sharp,
                       const std::function<QRectF(const QRect &)> &placed);
    void keepPart(KeptPart part);

    QString m_path;
    QByteArray m_data;     // the resource's bytes, in place
    QSize m_size;
    bool m_failed = false;
    QString m_sharpPath;   // the 2x rendering, when there is one
    QByteArray m_sharpData;
    bool m_sharpChecked = false;
    bool m_sharpFailed = false;
    bool m_stretch = false;
    std::vector<KeptPart> m_kept;
    quint64 m_uses = 0;
};

} // namespace risala
