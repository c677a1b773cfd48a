#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace ruvello {

// The highest scale among the application's screens; 1 without an application.
qreal ScreensScale();

// Adds a picture resource to the icon, with its @2x or @3x sibling for
// screens of that scale, as QIcon::addFile would, but read by Qt's built-in
// PNG reader alone. The frame for scale 1 may be stored ready to draw, as
// "name.frame" beside the name: the rasteriser writes a header of three
// 32-bit words, width, height and 1 if every pixel is opaque (else 0), then
// the rows of premultiplied ARGB32 pixels, all in the build machine's byte
// order. An opaque frame is read as RGB32, the same bits, which the painter
// copies instead of blending. Such a frame is used where it lies in
// the program's data, with nothing decoded or copied.
//   AddPicture(icon, ":/ruvello/compasses.png", 2.0)
//   -> frames compasses.frame (150 x 270) and compasses@2x.png (300 x 540)
void AddPicture(QIcon& icon, const QString& resource, qreal screenScale = ScreensScale());

// The icon of one picture resource and its sibling, as AddPicture().
QIcon PictureIcon(const QString& resource, qreal screenScale = ScreensScale());

// One stored frame as it is drawn: a "*.frame" resource as above, else a PNG.
// A null image when the resource is missing or damaged.
QImage ReadFrame(const QString& resource);

} // namespace ruvello
