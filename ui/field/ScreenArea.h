#pragma once

#include <QPoint>
#include <QRect>

namespace ruvello::ScreenArea {

// Where rect goes to lie inside available, moved no more than it must; to
// available's top left corner on a side where it is larger:
// KeptInside((354, 207, 353 x 298), (0, 0, 640 x 512)) -> (287, 207).
QPoint KeptInside(const QRect& rect, const QRect& available);

} // namespace ruvello::ScreenArea
