#include "FocusedTextEvents.h"

#include "AssistedText.h"
#include "FieldEnvironment.h"

#include <QLineEdit>
#include <QWidget>
#include <memory>

namespace ruvello {

namespace {

// The field whose line edit `object` is, if any.
QObject* fieldOfEditPart(QObject* object)
{
    if (object == nullptr)
        return nullptr;
    const auto* field = dynamic_cast<const AssistedText*>(object->parent());
    return field != nullptr && &field->EditPart() == object ? object->parent() : nullptr;
}

// The line edit's event of its text, caret, selection, state or value, told
// as the field's: to tools the field is one editable text. Its other events
// (shown, hidden, moved) are the field's own already, and go nowhere.
std::unique_ptr<QAccessibleEvent> asFieldEvent(QAccessibleEvent* event, QObject* field)
{
    std::unique_ptr<QAccessibleEvent> copy;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        copy = std::make_unique<QAccessibleTextInsertEvent>(field, inserted->changePosition(),
                                                            inserted->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        copy = std::make_unique<QAccessibleTextRemoveEvent>(field, removed->changePosition(),
                                                            removed->textRemoved());
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        copy = std::make_unique<QAccessibleTextUpdateEvent>(
            field, updated->changePosition(), updated->textRemoved(), updated->textInserted());
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        copy = std::make_unique<QAccessibleTextSelectionEvent>(field, selection->selectionStart(),
                                                               selection->selectionEnd());
        break;
    }
    case QAccessible::TextCaretMoved:
        copy = std::make_unique<QAccessibleTextCursorEvent>(field, 0);
        break;
    case QAccessible::StateChanged:
        return std::make_unique<QAccessibleStateChangeEvent>(
            field, static_cast<QAccessibleStateChangeEvent*>(event)->changedStates());
    case QAccessible::ValueChanged:
        return std::make_unique<QAccessibleValueChangeEvent>(
            field, static_cast<QAccessibleValueChangeEvent*>(event)->value());
    default:
        return nullptr;
    }
    static_cast<QAccessibleTextCursorEvent*>(copy.get())
        ->setCursorPosition(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
    return copy;
}

} // namespace

void FocusedTextEvents::Install()
{
    if (m_installed)
        return;
    m_next = QAccessible::installUpdateHandler(&FocusedTextEvents::update);
    m_installed = true;
}

void FocusedTextEvents::Remove()
{
    if (!m_installed)
        return;
    QAccessible::installUpdateHandler(m_next);
    m_next = nullptr;
    m_installed = false;
}

void FocusedTextEvents::FocusEntering(QObject* field, Qt::FocusReason reason)
{
    if (reason != Qt::PopupFocusReason)
        m_focusToAnnounce = field;
    else
        m_announcedFocus = field;
}

bool FocusedTextEvents::Passes(const QAccessibleEvent& event)
{
    const auto* widget = qobject_cast<const QWidget*>(event.object());
    switch (event.type()) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        // A field tells nothing of a change it did not make, nor of its undoing.
        if (const auto* field = dynamic_cast<const AssistedText*>(event.object());
            field != nullptr && !field->Tells(event.type()))
            return false;
        break;
    default:
        break;
    }
    switch (event.type()) {
    case QAccessible::Focus:
        if (event.object() == m_focusToAnnounce)
            m_focusToAnnounce = nullptr;
        m_announcedFocus = event.object();
        return true;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return widget != nullptr && widget->hasFocus() && widget != m_focusToAnnounce;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated: {
        // Each key typed into one field rewrites the seven others: a screen
        // reader says nothing of a text it is not on, and Orca 48 deals with
        // such events only when its input is quiet, so that seconds later it
        // still reads stale ones as news of a focus that came back meanwhile.
        // A field written as another one is left has the focus already,
        // though not yet announced. Before any focus was announced (a screen
        // reader started late), the focus alone counts.
        return widget == nullptr || (widget->hasFocus() && (m_announcedFocus == nullptr ||
                                                            event.object() == m_announcedFocus));
    }
    case QAccessible::Selection:
        // Qt 6.8's bridge tells of the container's selection change as well
        // as of the item's selected state; Qt 6.4's only of the latter.
        return widget == nullptr || widget->hasFocus();
    default:
        return true;
    }
}

void FocusedTextEvents::update(QAccessibleEvent* event)
{
    // Qt's handler takes no context: the filter is the installed environment's.
    FieldEnvironment* environment = FieldEnvironment::Installed();
    if (environment == nullptr)
        return;
    FocusedTextEvents& filter = environment->TextEvents();
    if (QObject* field = fieldOfEditPart(event->object())) {
        const std::unique_ptr<QAccessibleEvent> fieldEvent = asFieldEvent(event, field);
        if (fieldEvent != nullptr && filter.Passes(*fieldEvent))
            filter.handOn(fieldEvent.get());
        return;
    }
    if (filter.Passes(*event))
        filter.handOn(event);
}

void FocusedTextEvents::handOn(QAccessibleEvent* event)
{
    if (m_next != nullptr) {
        m_next(event);
        return;
    }
    // Qt has no public way on to its bridge but the path this handler takes
    // the place of: step aside for the one event, then stand in front again.
    // A handler installed meanwhile stays, behind this one.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    const QAccessible::UpdateHandler meanwhile =
        QAccessible::installUpdateHandler(&FocusedTextEvents::update);
    if (meanwhile != nullptr && meanwhile != &FocusedTextEvents::update)
        m_next = meanwhile;
}

} // namespace ruvello
