#pragma once

#include <QObject>
#include <exception>
#include <functional>

class QEvent;
class QWidget;

namespace ruvello {

class LeavableField;

// The one owner of the rule for leaving a numeric field whose text does not
// parse: the focus stays. The attempt shows one message box ("'e5' ist kein
// gültiger Gleitkommawert."), after which the field still has the focus with
// all its text selected, its page is in front, and its text and held value are
// as they were; no other field changes and no calculator is open.
//
// Qt moves the focus before any widget hears of it, and a field that took it
// back from focusOutEvent would make the field that just got it lose it
// again: two such fields would hand it back and forth for ever. So the rule is
// decided before the focus moves, by every input that would move it: Tab and
// Shift+Tab and the page keys (the field asks MayLeave), another field's
// calculator (MayFocus), and a press on any control that takes the focus on a
// click, a tab included (the application asks Intercepts first thing in
// notify()). Focus moved any other way, a page switched from code, is taken
// back once, after the event that moved it (Reclaim). While one refusal is
// being reported further attempts do nothing, so neither the box nor a second
// such field can start another.
//
// The field environment owns the one guard; the application object asks
// Intercepts from its notify(), and a field under a notify() that never
// asks would let clicks leave freely, so the environment stops the program
// instead (IsAsked).
class LeaveGuard : public QObject
{
    Q_OBJECT

public:
    using Reporter = std::function<void(std::exception_ptr error)>;

    // A refusal's error goes to report.
    explicit LeaveGuard(Reporter report);

    // Whether notify() has asked Intercepts yet.
    bool IsAsked() const { return m_hooked; }

    // Whether the focus may leave field. If not, refuses: reports the text
    // once and keeps the field as described above.
    bool MayLeave(LeavableField* field);

    // Whether target may take the focus from the focus widget of its window.
    bool MayFocus(QWidget* target);

    // For QApplication::notify(), before Qt acts on the event: true when the
    // event would take the focus from a field that must keep it, and was
    // refused. The caller then drops it.
    bool Intercepts(QObject* receiver, QEvent* event);

    // The focus has already left field (its focusOutEvent): unless its text
    // parses, brings it back once the current event is over.
    void Reclaim(LeavableField* field);

private:
    void Refuse(LeavableField* field);
    void Keep(LeavableField* field);

    Reporter m_report;

    bool m_hooked = false;         // Intercepts has been called: clicks are checked
    bool m_reporting = false;      // a refusal's message box has not come up yet
    bool m_keeping = false;        // a field is taking the focus back: its loser has nothing to say
    bool m_reclaimPending = false; // a focus moved from code is taken back after the event
    bool m_swallowingPointer = false; // the rest of a refused press goes nowhere either
};

} // namespace ruvello
