#include "artlayout.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

#include <algorithm>

namespace artcheck {

QString sourcePath(const QString &relative)
{
    return QStringLiteral(RISALA_SOURCE_DIR "/") + relative;
}

namespace {

QRectF readRect(QXmlStreamReader &xml)
{
    QMap<QString, int> v;
    while (xml.readNextStartElement())
        v[xml.name().toString()] = xml.readElementText().toInt();
    return QRectF(v.value("x"), v.value("y"), v.value("width"), v.value("height"));
}

bool isControl(const QString &cls)
{
    return cls == "QListWidget" || cls == "QLineEdit" || cls == "RichTextView" || cls == "TextOnlyView"
        || cls == "QTextBrowser" || cls == "PageView";
}

} // namespace

UiLayout readUi(const QString &relativePath)
{
    UiLayout layout;
    QFile file(sourcePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    QXmlStreamReader xml(&file);
    QString cls, name, caption;
    QRectF rect;
    int depth = 0; // 1 = the form itself, 2 = a widget on the form
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"widget") {
            ++depth;
            // Our own widgets are named with their namespace ("risala::HotZone").
            cls = xml.attributes().value("class").toString().section(QStringLiteral("::"), -1);
            name = xml.attributes().value("name").toString();
            caption.clear();
            rect = QRectF();
        } else if (xml.isStartElement() && xml.name() == u"property" && depth == 2) {
            const auto property = xml.attributes().value("name");
            if (property == u"geometry" && xml.readNextStartElement())
                rect = readRect(xml);
            else if (property == u"accessibleName" && xml.readNextStartElement())
                caption = xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"widget") {
            if (depth == 2) {
                if (cls == "Picture")
                    layout.picture = rect.size().toSize();
                else if (cls == "HotZone")
                    layout.zones[name] = {rect, caption};
                else if (isControl(cls))
                    layout.controls[name] = rect;
            }
            --depth;
        }
    }
    if (xml.hasError())
        layout.picture = QSize();
    return layout;
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QRectF rectFrom(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return a.size() == 4 ? QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()) : QRectF();
}

QString artSourcesHash()
{
    QStringList files;
    QDirIterator it(sourcePath("content/art/src"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains("/__pycache__/"))
            files << path.mid(sourcePath("").size());
    }
    files << "tools/art/render-art";
    std::sort(files.begin(), files.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &relative : files) {
        QFile file(sourcePath(relative));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        hash.addData(relative.toUtf8() + '\0');
        hash.addData(file.readAll() + '\0');
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace artcheck
