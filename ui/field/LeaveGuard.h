#pragma once

#include <QObject>

class QCoreApplication;
class QEvent;
class QWidget;

namespace ruvello {

class TRxCalcEdit;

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
// The application object installs one and calls Intercepts from its
// notify(); a field finds it with Of(). A field shown under an application
// without one, or whose notify() never asks it, would let clicks leave
// freely, so Of() stops the program with a message instead.
class LeaveGuard : public QObject
{
    Q_OBJECT

public:
    LeaveGuard() = default;
    ~LeaveGuard() override;

    // Makes this the guard of application, as a child of it.
    void InstallOn(QCoreApplication* application);

    // The guard of the running application; fatal when there is none, or
    // when the application's notify() does not call Intercepts.
    static LeaveGuard& Of(const QWidget* field);

    // Whether the focus may leave field. If not, refuses: reports the text
    // once and keeps the field as described above.
    bool MayLeave(TRxCalcEdit* field);

    // Whether target may take the focus from the focus widget of its window.
    bool MayFocus(QWidget* target);

    // For QApplication::notify(), before Qt acts on the event: true when the
    // event would take the focus from a field that must keep it, and was
    // refused. The caller then drops it.
    bool Intercepts(QObject* receiver, QEvent* event);

    // The focus has already left field (its focusOutEvent): unless its text
    // parses, brings it back once the current event is over.
    void Reclaim(TRxCalcEdit* field);

private:
    void Refuse(TRxCalcEdit* field);
    void Keep(TRxCalcEdit* field);

    bool m_hooked = false;         // Intercepts has been called: clicks are checked
    bool m_reporting = false;      // a refusal's message box has not come up yet
    bool m_keeping = false;        // a field is taking the focus back: its loser has nothing to say
    bool m_reclaimPending = false; // a focus moved from code is taken back after the event
    bool m_swallowingPointer = false; // the rest of a refused press goes nowhere either
};

} // namespace ruvello
