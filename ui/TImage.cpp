#include "TImage.h"

#include <QEvent>
#include <QPainter>

namespace ruvello {

TImage::TImage(const QString& resource, QWidget* parent) : QWidget(parent), m_renderer(resource)
{
    m_renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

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
    return QWidget::eventFilter(watched, event);
}

void TImage::FollowParent()
{
    setGeometry(0, 0, m_alignedWidth, parentWidget()->height());
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_renderer.render(&painter, rect());
}

} // namespace ruvello
