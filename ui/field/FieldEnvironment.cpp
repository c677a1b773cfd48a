#include "FieldEnvironment.h"

#include "TRxCalcEditAccessible.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

namespace ruvello {

FieldEnvironment::FieldEnvironment(QCoreApplication* application)
    : m_application(application), m_leaveGuard([this](std::exception_ptr error) { Report(error); }),
      m_separators(LocaleSeparators::FromSystem())
{
    setParent(application);
    // Before the first field is made: the factory answers for every one.
    QAccessible::installFactory(&TRxCalcEditAccessible::Factory);
    m_textEvents.Install();
    application->installEventFilter(this);
}

FieldEnvironment::~FieldEnvironment()
{
    m_application->removeEventFilter(this);
    m_textEvents.Remove();
    QAccessible::removeFactory(&TRxCalcEditAccessible::Factory);
    // Leaving the application sends it an event, which its notify() hands
    // to this environment: it must still be whole then, not a bare QObject.
    setParent(nullptr);
}

FieldEnvironment* FieldEnvironment::Installed()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr
               ? nullptr
               : application->findChild<FieldEnvironment*>(QString(), Qt::FindDirectChildrenOnly);
}

namespace {

[[noreturn]] void unguarded(const QWidget* widget)
{
    qFatal("%s is shown under an application object whose notify() does not ask"
           " FieldEnvironment::Intercepts() first: a click would leave a field whose text does"
           " not parse",
           qPrintable(widget->objectName()));
}

} // namespace

FieldEnvironment& FieldEnvironment::Of(const QWidget* widget)
{
    FieldEnvironment* environment = Installed();
    if (environment == nullptr)
        unguarded(widget);
    return *environment;
}

LeaveGuard& FieldEnvironment::LeaveRuleFor(const QWidget* field)
{
    if (!m_leaveGuard.IsAsked())
        unguarded(field);
    return m_leaveGuard;
}

bool FieldEnvironment::Intercepts(QObject* receiver, QEvent* event)
{
    return m_leaveGuard.Intercepts(receiver, event);
}

void FieldEnvironment::SetSeparators(Separators separators)
{
    m_separators = separators;
}

void FieldEnvironment::Beep() const
{
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

void FieldEnvironment::SetBeep(BeepSink sink)
{
    m_beep = std::move(sink);
}

void FieldEnvironment::Report(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (!m_errors)
            throw;
        m_errors(e);
    } catch (...) {
        if (!m_errors)
            throw;
        m_errors(std::runtime_error("Unbekannter Fehler"));
    }
}

void FieldEnvironment::SetErrorSink(ErrorSink sink)
{
    m_errors = std::move(sink);
}

bool FieldEnvironment::eventFilter(QObject* watched, QEvent* event)
{
    // Before QApplication hands the change on to every widget, where the
    // fields redraw themselves in the new separators.
    if (watched == m_application && event->type() == QEvent::LocaleChange)
        m_separators = LocaleSeparators::FromSystem();
    return false;
}

} // namespace ruvello
