#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace ruvello {

// Where a window may lie: the available area (the screen less its panels) of
// the screen that holds the middle of `window`'s frame, or of the primary
// screen when none does; at a scale above 100 %, less a pixel at the edges
// where rounding could put the window (`framed`: its frame) past them.
QRect AvailableAreaOf(const QWidget& window, bool framed = false);

// `window` moved just enough to lie inside `available`, or to its top left
// corner where it is larger: (354, 207, 353 x 298) in 640 x 512 -> (287, 207);
// 894 x 564 in 640 x 480 -> (0, 0).
QPoint InsideOf(const QRect& window, const QRect& available);

// The top left corner of a window of `size` centred in `available`, kept
// inside it as InsideOf keeps it.
QPoint CentredIn(QSize size, const QRect& available);

} // namespace ruvello
