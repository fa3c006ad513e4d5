#pragma once

// What the artwork tests read: the windows' layouts (.ui), the renderer's record of what it drew
// where (content/art/geometry.json) and the hash of the artwork's sources.

#include <QJsonObject>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>

namespace artcheck {

struct UiZone {
    QRectF rect;
    QString caption;
};

struct UiLayout {
    QSize picture;
    QMap<QString, UiZone> zones;      // hot zones by name
    QMap<QString, QRectF> controls;   // lists, edits and views by name
};

// A path inside the source tree.
QString sourcePath(const QString &relative);

// The layout of a window, from its .ui file; an empty picture size when the file cannot be read.
UiLayout readUi(const QString &relativePath);

// A JSON file's top-level object; empty when the file is missing or not JSON.
QJsonObject readJson(const QString &path);

// [x, y, w, h] as written by the renderer.
QRectF rectFrom(const QJsonValue &value);

// The hash the renderer records over content/art/src and itself.
QString artSourcesHash();

} // namespace artcheck
