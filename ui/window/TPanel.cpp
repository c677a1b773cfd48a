#include "TPanel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace ruvello {

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    // Two bevels of one pixel each.
    setContentsMargins(2, 2, 2, 2);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    qDrawShadePanel(&painter, rect(), colours, /*sunken=*/true, 1);
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), colours, /*sunken=*/false, 1);
}

} // namespace ruvello
