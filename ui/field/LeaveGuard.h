#pragma once

#include <QObject>
#include <exception>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace ruvello {

class LeavableField;

// The rule for leaving a numeric field whose text does not parse: the focus
// stays, and one message box ("'e5' ist kein gültiger Gleitkommawert.") says
// why. It is decided before Qt moves the focus, by every input that would.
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

    // Whether key, pressed in field, turns the page: Ctrl+Tab and
    // Shift+Ctrl+Tab do. It goes on up from the field, to the tab control
    // around it, unless the field may not be left.
    bool TurnsPage(QWidget* field, const QKeyEvent* key);

    // Whether field is being given the focus back: it comes back, not anew.
    bool IsKeeping(const LeavableField* field) const { return m_kept == field; }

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

    bool m_hooked = false;            // Intercepts has been called: clicks are checked
    bool m_reporting = false;         // a refusal's message box has not come up yet
    LeavableField* m_kept = nullptr;  // taking the focus back: its loser has nothing to say
    bool m_reclaimPending = false;    // a focus moved from code is taken back after the event
    bool m_swallowingPointer = false; // the rest of a refused press goes nowhere either
};

} // namespace ruvello
