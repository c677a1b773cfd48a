#include "TImage.h"

#include "Pictures.h"

#include <QEvent>
#include <QPainter>

namespace ruvello {

namespace {

bool covers(QSize frame, QSize device)
{
    return frame.width() >= device.width() && frame.height() >= device.height();
}

// The smallest frame that covers the widget's device pixels, else the
// largest there is.
QSize frameFor(const QIcon& icon, QSize device)
{
    QSize best;
    for (const QSize& frame : icon.availableSizes()) {
        const bool better = covers(frame, device)
                                ? !covers(best, device) || frame.width() < best.width()
                                : !covers(best, device) && frame.width() > best.width();
        if (best.isEmpty() || better)
            best = frame;
    }
    return best;
}

} // namespace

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
    return QWidget::eventFilter(watched, event);
}

void TImage::FollowParent()
{
    setGeometry(0, 0, m_alignedWidth, parentWidget()->height());
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_icon.isNull())
        m_icon = PictureIcon(m_resource);
    // The frame drawn as it is, stretched once by the painter: QIcon would
    // first shrink it to keep its aspect, and scaled twice it blurs.
    const QPixmap frame = m_icon.pixmap(frameFor(m_icon, size() * devicePixelRatioF()), 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), frame);
}

} // namespace ruvello
