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

// The top left corner of a window of `size` centred in `available`, kept
// inside it as ScreenArea::KeptInside keeps it.
QPoint CentredIn(QSize size, const QRect& available);

} // namespace ruvello
