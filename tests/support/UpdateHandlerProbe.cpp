#include "UpdateHandlerProbe.h"

#include <QAccessible>
#include <QWidget>

namespace ruvello::testing {

namespace {

bool g_heard = false;

void probe(QAccessibleEvent*)
{
    g_heard = true;
}

} // namespace

bool QtHandsEventsToTheUpdateHandler()
{
    // A widget, so that Qt finds an interface for the event on either path.
    QWidget widget;
    widget.setObjectName(QStringLiteral("probe"));
    g_heard = false;
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(&probe);
    QAccessibleEvent event(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    QAccessible::installUpdateHandler(installed);
    return g_heard;
}

} // namespace ruvello::testing
