#include "FocusedTextEvents.h"

#include <QFocusEvent>
#include <QWidget>

namespace ruvello {

void FocusedTextEvents::Install(QWidget* widget)
{
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler(&FocusedTextEvents::update);
    if (previous != &FocusedTextEvents::update)
        Instance().m_next = previous;
    widget->installEventFilter(&Instance());
}

bool FocusedTextEvents::Passes(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::Focus:
        if (event.object() == m_focusToAnnounce)
            m_focusToAnnounce = nullptr;
        return true;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged: {
        const auto* widget = qobject_cast<const QWidget*>(event.object());
        return widget != nullptr && widget->hasFocus() && widget != m_focusToAnnounce;
    }
    default:
        return true;
    }
}

bool FocusedTextEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        m_focusToAnnounce = watched;
    return false;
}

FocusedTextEvents& FocusedTextEvents::Instance()
{
    static FocusedTextEvents filter;
    return filter;
}

void FocusedTextEvents::update(QAccessibleEvent* event)
{
    FocusedTextEvents& filter = Instance();
    if (filter.Passes(*event))
        filter.handOn(event);
}

void FocusedTextEvents::handOn(QAccessibleEvent* event) const
{
    if (m_next != nullptr) {
        m_next(event);
        return;
    }
    // Qt has no public way on to its bridge but the path this handler takes
    // the place of: step aside for the one event, then stand in front again.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FocusedTextEvents::update);
}

} // namespace ruvello
