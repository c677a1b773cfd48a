#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ruvello {

namespace {

constexpr qint64 kFrameHeaderBytes = 3 * sizeof(quint32);

// Left to guess the format, QImageReader loads every image-format plugin to
// ask it, the SVG one and libQt6Svg among them; told it is PNG and not to
// guess, it uses the built-in reader.
QImage readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage readReadyFrame(const QResource& resource)
{
    // Compressed it would need a copy to inflate into; the build stores
    // frames uncompressed, so this is only the safe way out.
    const QByteArray inflated = resource.compressionAlgorithm() == QResource::NoCompression
                                    ? QByteArray()
                                    : resource.uncompressedData();
    const uchar* data =
        inflated.isNull() ? resource.data() : reinterpret_cast<const uchar*>(inflated.constData());
    const qint64 size = inflated.isNull() ? resource.size() : inflated.size();
    if (data == nullptr || size < kFrameHeaderBytes)
        return {};
    quint32 header[3];
    std::memcpy(header, data, sizeof header);
    const quint32 width = header[0], height = header[1], opaque = header[2];
    constexpr quint32 kLargest = 1u << 14;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest || opaque > 1 ||
        size != kFrameHeaderBytes + 4 * qint64{width} * height)
        return {};
    const uchar* pixels = data + kFrameHeaderBytes;
    // Opaque premultiplied pixels are RGB32 pixels bit for bit; so marked,
    // they are copied to the screen rather than blended pixel by pixel.
    const QImage frame(pixels, static_cast<int>(width), static_cast<int>(height),
                       static_cast<qsizetype>(4 * width),
                       opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // QImage reads its rows as 32-bit words: a misaligned frame, or one only
    // inflated here, gets a copy of its own.
    const bool aligned = reinterpret_cast<std::uintptr_t>(pixels) % alignof(quint32) == 0;
    return aligned && inflated.isNull() ? frame : frame.copy();
}

// ":/ruvello/compasses.png" -> ":/ruvello/compasses.frame"
QString readyFrameOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'.')) + QStringLiteral(".frame");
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

QImage ReadFrame(const QString& resource)
{
    if (!resource.endsWith(QLatin1String(".frame")))
        return readPng(resource);
    const QResource ready(resource);
    return ready.isValid() ? readReadyFrame(ready) : QImage();
}

void AddPicture(QIcon& icon, const QString& resource, qreal screenScale)
{
    QImage first = ReadFrame(readyFrameOf(resource));
    if (first.isNull())
        first = readPng(resource);
    if (first.isNull())
        return;
    icon.addPixmap(QPixmap::fromImage(std::move(first)));
    // Only the sharpest sibling the screens can use is read, so a 1x screen
    // decodes nothing more.
    for (int scale = std::min(3, static_cast<int>(std::ceil(screenScale))); scale >= 2; --scale) {
        const QString sibling = atScale(resource, scale);
        if (QFile::exists(sibling)) {
            icon.addPixmap(QPixmap::fromImage(readPng(sibling)));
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
