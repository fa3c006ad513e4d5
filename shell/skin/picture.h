#pragma once
// A window's artwork: a JPEG from the program's resources, shown at its natural size
// (or stretched over the widget), decoded by libjpeg. It also reports clicks.

#include "shell/skin/clicktracker.h"

#include <QImage>
#include <QWidget>

class Picture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit Picture(QWidget *parent = nullptr);

    QString picture() const { return m_path; }
    // Loads and decodes the picture at a resource path such as ":/ART/MAIN.JPG" and
    // sizes the widget to it. A sharper rendering at twice the size ("…@2X.JPG"), when
    // present, is used on high-density screens. Throws when the picture cannot be decoded.
    void setPicture(const QString &path);

    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

    QSize naturalSize() const { return m_image.size(); }
    const QImage &image() const { return m_image; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_path;
    QImage m_image;
    QImage m_sharp;   // optional 2x rendering
    bool m_stretch = false;
    ClickTracker m_click;
};
