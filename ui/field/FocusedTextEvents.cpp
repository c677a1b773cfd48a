#include "FocusedTextEvents.h"

#include <QWidget>

namespace ruvello {

void FocusedTextEvents::Install()
{
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler(&FocusedTextEvents::update);
    if (previous != &FocusedTextEvents::update)
        instance().m_next = previous;
}

bool FocusedTextEvents::Passes(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::Focus:
        m_announcedFocus = event.object();
        return true;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged: {
        const auto* widget = qobject_cast<const QWidget*>(event.object());
        return widget != nullptr && widget == m_announcedFocus && widget->hasFocus();
    }
    default:
        return true;
    }
}

FocusedTextEvents& FocusedTextEvents::instance()
{
    static FocusedTextEvents filter;
    return filter;
}

void FocusedTextEvents::update(QAccessibleEvent* event)
{
    FocusedTextEvents& filter = instance();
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
