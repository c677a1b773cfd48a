#include "LeaveGuard.h"

#include "Errors.h"
#include "LeavableField.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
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

// Ctrl+Tab and Shift+Ctrl+Tab: the keys of the tab control around a field.
bool isPageKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
           (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
}

// Brings the page that holds widget to the front, on every tab control around it.
void showPagesOf(QWidget* widget)
{
    for (QWidget* ancestor = widget->parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(ancestor);
        for (int index = 0; pages != nullptr && index < pages->count(); ++index) {
            if (pages->widget(index)->isAncestorOf(widget))
                pages->setCurrentIndex(index);
        }
    }
}

// A window that is closing, or not shown yet, has nothing to keep.
bool inShownWindow(const LeavableField* field)
{
    const auto* widget = dynamic_cast<const QWidget*>(field);
    return widget != nullptr && widget->window()->isVisible();
}

} // namespace

// After a refusal the field still has the focus with all its text selected,
// its page is in front, and its text and held value are as they were; no
// other field changes and no calculator is open.
//
// Qt moves the focus before any widget hears of it, and a field that took it
// back from focusOutEvent would make the field that just got it lose it
// again: two such fields would hand it back and forth for ever. So every
// input that would move the focus asks first: Tab, Shift+Tab and the page
// keys (MayLeave, TurnsPage), another field's calculator (MayFocus), and a press on any
// control that takes the focus on a click, a tab included (Intercepts, which
// the application asks first thing in notify()). Focus moved any other way,
// a page switched from code, is taken back once, after the event that moved
// it (Reclaim). While one refusal is being reported further attempts do
// nothing, so neither the box nor a second such field can start another.
LeaveGuard::LeaveGuard(Reporter report) : m_report(std::move(report)) {}

bool LeaveGuard::MayLeave(LeavableField* field)
{
    if (field->TextParses() || !inShownWindow(field))
        return true;
    if (!m_reporting)
        Refuse(field);
    return false;
}

bool LeaveGuard::MayFocus(QWidget* target)
{
    QWidget* focused = target->window()->focusWidget();
    auto* field = dynamic_cast<LeavableField*>(focused);
    return field == nullptr || focused == target || MayLeave(field);
}

bool LeaveGuard::TurnsPage(QWidget* field, const QKeyEvent* key)
{
    if (!isPageKey(key))
        return false;
    auto* leavable = dynamic_cast<LeavableField*>(field);
    if ((leavable != nullptr && !MayLeave(leavable)) || field->parentWidget() == nullptr)
        return true;
    // Sent up from the page, so that it reaches the tab control and the
    // window as a key the field ignores would, also when it came by way of
    // the field's calculator.
    QKeyEvent passed(key->type(), key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(field->parentWidget(), &passed);
    return true;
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

void LeaveGuard::Reclaim(LeavableField* field)
{
    if (m_kept != nullptr || m_reclaimPending || field->TextParses() || !inShownWindow(field))
        return;
    // Taken back after the event: inside it Qt is still handing the focus on.
    m_reclaimPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, field, kept = QPointer<QWidget>(dynamic_cast<QWidget*>(field))] {
            m_reclaimPending = false;
            if (!kept || field->TextParses() || !inShownWindow(field))
                return;
            // A box already on its way says all there is to say.
            if (m_reporting)
                Keep(field);
            else
                Refuse(field);
        },
        Qt::QueuedConnection);
}

void LeaveGuard::Refuse(LeavableField* field)
{
    m_reporting = true;
    Keep(field);
    m_report(std::make_exception_ptr(ConvertError(field->RefusalText().toStdString())));
    // The application shows the box once this event is over; until then a
    // second attempt, or one the box itself causes, has nothing to add.
    QMetaObject::invokeMethod(
        this, [this] { m_reporting = false; }, Qt::QueuedConnection);
}

void LeaveGuard::Keep(LeavableField* field)
{
    // Bringing the page to the front may hand the field the focus already.
    const QScopedValueRollback keeping(m_kept, field);
    if (auto* widget = dynamic_cast<QWidget*>(field))
        showPagesOf(widget);
    field->KeepFocus();
}

} // namespace ruvello
