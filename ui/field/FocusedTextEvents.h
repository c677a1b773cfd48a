#pragma once

#include <QAccessible>
#include <QPointer>

class QObject;

namespace ruvello {

// Hands caret and text selection events to assistive tools only from the
// widget that has the focus, and from it only once its focus event has gone
// out: a busy screen reader that reads such an event late finds the field
// focused and, taking it for its focus, says nothing when the focus event
// comes. A text's changes go out only while its widget has the focus, and
// that focus was announced: typing into one field rewrites all the others,
// which nobody reads unless on them. A control's change of its one selected item goes out only
// while the control has the focus: Orca 48 takes the item chosen in a control without it for the
// focus, so a page tab that Ctrl+Tab chose from a field would be announced after the field, and
// Orca's focus left on the tab. Every other event goes on as it came.
class FocusedTextEvents
{
public:
    // Puts the filter in front of the update handler installed so far (Qt's
    // bridge when there is none); Remove() puts that one back.
    void Install();
    void Remove();

    // A field's FocusIn: its text events are held back until its focus event.
    // Returning from a popup is announced by nobody, and holds nothing back.
    void FocusEntering(QObject* field, Qt::FocusReason reason);

    // Whether the event reaches assistive tools.
    bool Passes(const QAccessibleEvent& event);

private:
    static void update(QAccessibleEvent* event);
    void handOn(QAccessibleEvent* event);

    bool m_installed = false;
    QAccessible::UpdateHandler m_next = nullptr;
    QPointer<QObject> m_focusToAnnounce;
    // The focus last announced, or returned to from a popup.
    QPointer<QObject> m_announcedFocus;
};

} // namespace ruvello
