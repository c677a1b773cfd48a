#pragma once

#include <QAccessible>
#include <QObject>
#include <QPointer>

class QWidget;

namespace ruvello {

// Hands caret and text selection events to assistive tools only from the
// widget that has the focus, and from it only once its focus event has gone
// out. A screen reader reads an event when it gets to it and asks the
// widget's state then: a caret event from a field assigned while another had
// the focus, or sent while the field took the focus (Qt announces the focus
// after the widget has handled it, select-all included), finds the field
// focused by the time a busy reader gets to it. Orca then takes the field
// for its focus without a word and says nothing when the focus event comes.
// Every other event goes on as it came.
class FocusedTextEvents : public QObject
{
public:
    // Puts the filter in front of the handler installed so far (Qt's bridge
    // when there is none), unless it is there already, and watches the
    // widget's focus.
    static void Install(QWidget* widget);

    // Whether the event reaches assistive tools.
    bool Passes(const QAccessibleEvent& event);

    // Watches FocusIn: from it to the focus event, the widget's text events
    // are held back. Returning from a popup is announced by nobody, and
    // holds nothing back.
    bool eventFilter(QObject* watched, QEvent* event) override;

    static FocusedTextEvents& Instance();

private:
    static void update(QAccessibleEvent* event);
    void handOn(QAccessibleEvent* event) const;

    QAccessible::UpdateHandler m_next = nullptr;
    QPointer<QObject> m_focusToAnnounce;
};

} // namespace ruvello
