#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace ruvello {

namespace {

// Left to guess the format, QImageReader loads every image-format plugin to
// ask it, the SVG one and libQt6Svg among them; told it is PNG and not to
// guess, it uses the built-in reader.
QPixmap readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// ":/ruvello/compasses.png", 2 -> ":/ruvello/compasses@2x.png"
QString atScale(QString path, int scale)
{
    return path.insert(path.lastIndexOf(u'.'), QStringLiteral("@%1x").arg(scale));
}

} // namespace

qreal ScreensScale()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void AddPicture(QIcon& icon, const QString& resource, qreal screenScale)
{
    const QPixmap frame = readPng(resource);
    if (frame.isNull())
        return;
    icon.addPixmap(frame);
    // Only the sharpest sibling the screens can use is read, so a 1x screen
    // decodes nothing more.
    for (int scale = std::min(3, static_cast<int>(std::ceil(screenScale))); scale >= 2; --scale) {
        const QString sibling = atScale(resource, scale);
        if (QFile::exists(sibling)) {
            icon.addPixmap(readPng(sibling));
            return;
        }
    }
}

QIcon PictureIcon(const QString& resource, qreal screenScale)
{
    QIcon icon;
    AddPicture(icon, resource, screenScale);
    return icon;
}

} // namespace ruvello
