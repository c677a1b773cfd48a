#pragma once

#include <QAccessible>
#include <QPointer>

namespace ruvello {

// Hands caret and text selection events to assistive tools only from the
// object whose focus they have already been told of. A screen reader reads
// an event when it gets to it, and asks the object's state then: a caret
// event from a field that was assigned a value while another had the focus,
// or from a field whose focus has not been announced yet, finds the field
// focused by the time a busy reader gets to it. Orca then takes the field
// for its focus without a word and says nothing when the focus event comes.
// Every other event goes on as it came.
class FocusedTextEvents
{
public:
    // Puts the filter in front of the handler installed so far (Qt's bridge
    // when there is none); does nothing when it is in front already.
    static void Install();

    // Whether the event reaches assistive tools; remembers announced focus.
    bool Passes(const QAccessibleEvent& event);

private:
    static FocusedTextEvents& instance();
    static void update(QAccessibleEvent* event);
    void handOn(QAccessibleEvent* event) const;

    QAccessible::UpdateHandler m_next = nullptr;
    QPointer<QObject> m_announcedFocus;
};

} // namespace ruvello
