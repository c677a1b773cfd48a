#pragma once

#include <QIcon>
#include <QString>

namespace ruvello {

// The highest scale among the application's screens; 1 without an application.
qreal ScreensScale();

// Adds a PNG resource to the icon, with its @2x or @3x sibling for screens
// of that scale, as QIcon::addFile would, but read by Qt's built-in PNG
// reader alone.
//   AddPicture(icon, ":/ruvello/compasses.png", 2.0)
//   -> frames compasses.png (150 x 270) and compasses@2x.png (300 x 540)
void AddPicture(QIcon& icon, const QString& resource, qreal screenScale = ScreensScale());

// The icon of one PNG resource and its sibling, as AddPicture().
QIcon PictureIcon(const QString& resource, qreal screenScale = ScreensScale());

} // namespace ruvello
