#include "ScreenPlacement.h"

#include "ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace ruvello {

QRect AvailableAreaOf(const QWidget& window, bool framed)
{
    const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return window.frameGeometry();
    QRect area = screen->availableGeometry();
    // Qt counts in whole pixels of the scaled screen, each edge rounded from
    // the screen's own: at a scale that is no whole number a window flush
    // with the edge can reach a pixel past it, and so can a frame at any
    // scale, its border being less than one scaled pixel.
    const qreal scale = screen->devicePixelRatio();
    if (scale != std::floor(scale))
        area.adjust(0, 0, -1, -1);
    if (framed && scale > 1)
        area.adjust(1, 1, -1, -1);
    return area;
}

QPoint CentredIn(QSize size, const QRect& available)
{
    QRect area(QPoint(), size);
    area.moveCenter(available.center());
    return ScreenArea::KeptInside(area, available);
}

} // namespace ruvello
