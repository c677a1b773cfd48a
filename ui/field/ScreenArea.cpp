/*
 * Clamps each axis of a rectangle's top-left corner separately to keep the rectangle inside an
 * area.
 */
#include "ScreenArea.h"

#include <algorithm>

namespace ruvello::ScreenArea {

QPoint KeptInside(const QRect& rect, const QRect& available)
{
    // A width of 700 in 640 gives max(0, -60) = 0, which pins it to the left edge.
    const int x = std::clamp(rect.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - rect.width()));
    const int y = std::clamp(rect.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - rect.height()));
    return {x, y};
}

} // namespace ruvello::ScreenArea
