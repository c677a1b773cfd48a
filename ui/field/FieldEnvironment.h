#pragma once

#include "FocusedTextEvents.h"
#include "LeaveGuard.h"
#include "LocaleSeparators.h"

#include <QObject>
#include <exception>
#include <functional>

class QCoreApplication;
class QWidget;

namespace ruvello {

// Everything a numeric field needs from outside it, in one object that the
// application object makes once: the leave rule, what assistive tools see of
// the fields, the beep, where errors go and the locale's separators. Made, it
// is installed on the application (as its child, with the accessibility
// factory and update handler, and reading the separators again on every
// locale change); destroyed, it takes all of that away again.
class FieldEnvironment : public QObject
{
    Q_OBJECT

public:
    using ErrorSink = std::function<void(const std::exception&)>;
    using BeepSink = std::function<void()>;

    explicit FieldEnvironment(QCoreApplication* application);
    ~FieldEnvironment() override;

    // The environment of the running application, or nullptr.
    static FieldEnvironment* Installed();
    // The same for a widget that cannot work without one: fatal when missing.
    static FieldEnvironment& Of(const QWidget* widget);

    // The leave rule; fatal when the application's notify() does not ask it
    // first (see LeaveGuard).
    LeaveGuard& LeaveRuleFor(const QWidget* field);
    // Whether the leave rule is giving field the focus back (see LeaveGuard).
    bool IsKeeping(const LeavableField* field) const { return m_leaveGuard.IsKeeping(field); }
    // For QApplication::notify(), first thing: true when the event was refused.
    bool Intercepts(QObject* receiver, QEvent* event);

    FocusedTextEvents& TextEvents() { return m_textEvents; }

    Separators CurrentSeparators() const { return m_separators; }
    void SetSeparators(Separators separators);

    // The standard system beep, or the sink a test puts in its place.
    void Beep() const;
    void SetBeep(BeepSink sink);

    // Runs action; an exception it throws is reported instead of propagating,
    // so that none unwinds through Qt's frames.
    template <typename Action> void Guard(Action&& action) const
    {
        try {
            action();
        } catch (...) {
            Report(std::current_exception());
        }
    }
    // Hands the error to the sink; without one it is thrown on.
    void Report(std::exception_ptr error) const;
    void SetErrorSink(ErrorSink sink);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoreApplication* m_application;
    LeaveGuard m_leaveGuard;
    FocusedTextEvents m_textEvents;
    Separators m_separators;
    BeepSink m_beep;
    ErrorSink m_errors;
};

} // namespace ruvello
