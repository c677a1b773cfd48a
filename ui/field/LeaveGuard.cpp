#include "LeaveGuard.h"

#include "DefaultErrorHandler.h"
#include "Errors.h"
#include "LocaleSeparators.h"
#include "NumericText.h"
#include "TRxCalcEdit.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QWidget>
#include <exception>

namespace ruvello {

namespace {

// The widget a press on target gives the focus to, as QApplication does it:
// the first enabled widget up from target that takes the focus on a click.
QWidget* widgetFocusedByClick(QWidget* target)
{
    for (QWidget* widget = target; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            while (QWidget* proxy = widget->focusProxy())
                widget = proxy;
            return widget;
        }
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

// The widget the event would focus or act on as a page switch, if any.
QWidget* focusTakerOf(QWidget* target, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return widgetFocusedByClick(target);
    case QEvent::Wheel:
        // The wheel over the tabs turns the page without moving the focus first.
        return qobject_cast<QTabBar*>(target);
    default:
        return nullptr;
    }
}

} // namespace

LeaveGuard::~LeaveGuard()
{
    // Leaving the application sends it an event, which its notify() hands
    // to this guard: it must still be whole then, not a bare QObject.
    setParent(nullptr);
}

void LeaveGuard::InstallOn(QCoreApplication* application)
{
    setParent(application);
}

LeaveGuard& LeaveGuard::Of(const QWidget* field)
{
    QCoreApplication* application = QCoreApplication::instance();
    auto* guard = application == nullptr
                      ? nullptr
                      : application->findChild<LeaveGuard*>(QString(), Qt::FindDirectChildrenOnly);
    if (guard == nullptr || !guard->m_hooked)
        qFatal("%s is shown under an application object without a LeaveGuard that its notify()"
               " asks first: a click would leave a field whose text does not parse",
               qPrintable(field->objectName()));
    return *guard;
}

bool LeaveGuard::MayLeave(TRxCalcEdit* field)
{
    // A window that is closing has nothing to keep.
    if (field->TextParses() || !field->window()->isVisible())
        return true;
    if (!m_reporting)
        Refuse(field);
    return false;
}

bool LeaveGuard::MayFocus(QWidget* target)
{
    auto* field = qobject_cast<TRxCalcEdit*>(target->window()->focusWidget());
    return field == nullptr || field == target || MayLeave(field);
}

bool LeaveGuard::Intercepts(QObject* receiver, QEvent* event)
{
    // Widgets only: the window's own handling of the release must run, or it
    // would keep sending moves to the widget the refused press was aimed at.
    m_hooked = true;
    if (!receiver->isWidgetType())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        if (!m_swallowingPointer)
            return false;
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_swallowingPointer = false;
        return true;
    }
    QWidget* taker = focusTakerOf(static_cast<QWidget*>(receiver), event);
    if (taker == nullptr || MayFocus(taker))
        return false;
    m_swallowingPointer = type != QEvent::Wheel;
    return true;
}

void LeaveGuard::Reclaim(TRxCalcEdit* field)
{
    if (m_keeping || m_reclaimPending || field->TextParses() || !field->window()->isVisible())
        return;
    // Taken back after the event: inside it Qt is still handing the focus on.
    m_reclaimPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, kept = QPointer<TRxCalcEdit>(field)] {
            m_reclaimPending = false;
            if (!kept || kept->TextParses() || !kept->window()->isVisible())
                return;
            // A box already on its way says all there is to say.
            if (m_reporting)
                Keep(kept);
            else
                Refuse(kept);
        },
        Qt::QueuedConnection);
}

void LeaveGuard::Refuse(TRxCalcEdit* field)
{
    m_reporting = true;
    Keep(field);
    const QString text = NumericText::Normalise(field->text(), LocaleSeparators::Current());
    DefaultErrorHandler::Report(std::make_exception_ptr(ConvertError(text.toStdString())));
    // The application shows the box once this event is over; until then a
    // second attempt, or one the box itself causes, has nothing to add.
    QMetaObject::invokeMethod(
        this, [this] { m_reporting = false; }, Qt::QueuedConnection);
}

void LeaveGuard::Keep(TRxCalcEdit* field)
{
    const QScopedValueRollback keeping(m_keeping, true);
    field->KeepFocus();
}

} // namespace ruvello
