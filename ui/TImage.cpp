/*
 * Draws an icon from a resource, stretched over the whole widget at the screen's pixel ratio.
 * After AlignLeft, the widget watches its parent's resize events and keeps itself at the parent's
 * left edge, as tall as the parent.
 */
#include "TImage.h"

#include "Pictures.h"

#include <QEvent>
#include <QPainter>

namespace ruvello {

TImage::TImage(const QString& resource, QWidget* parent) : QWidget(parent), m_resource(resource) {}

void TImage::AlignLeft(int width)
{
    m_alignedWidth = width;
    parentWidget()->installEventFilter(this);
    FollowParent();
}

bool TImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FollowParent();
    // The event is not consumed, so the parent still gets its resize.
    return QWidget::eventFilter(watched, event);
}

void TImage::FollowParent()
{
    setGeometry(0, 0, m_alignedWidth, parentWidget()->height());
}

void TImage::paintEvent(QPaintEvent*)
{
    // The icon is built on the first paint, not when the widget is made.
    if (m_icon.isNull())
        m_icon = PictureIcon(m_resource);
    // The frame that best fits the screen's scale, stretched as designed.
    const QPixmap pixmap = m_icon.pixmap(size(), devicePixelRatioF());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pixmap);
}

} // namespace ruvello
