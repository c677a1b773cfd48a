#include "CalculatorSession.h"

#include "CalculatorField.h"
#include "FieldEnvironment.h"
#include "HelpKey.h"
#include "NumericText.h"
#include "PopupCalculator.h"

#include <QKeyEvent>
#include <QWidget>

namespace ruvello {

namespace {

bool isAltDown(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
}

} // namespace

CalculatorSession::CalculatorSession(CalculatorField& field, QWidget* widget, QWidget* acceptArea)
    : m_field(field), m_widget(widget), m_acceptArea(acceptArea)
{}

CalculatorSession::~CalculatorSession()
{
    if (m_popup) {
        // Its hide on deletion must not call back into a half-destroyed field.
        m_popup->disconnect(this);
        delete m_popup;
    }
}

FieldEnvironment& CalculatorSession::environment()
{
    if (m_environment == nullptr)
        m_environment = &FieldEnvironment::Of(m_widget);
    return *m_environment;
}

void CalculatorSession::DropDown()
{
    // The calculator takes the focus from any other field, which may refuse.
    if (m_open || !m_widget->isVisible() || !m_widget->isEnabled() ||
        !environment().LeaveRuleFor(m_widget).MayFocus(m_widget))
        return;
    ensurePopup();
    if (!m_widget->hasFocus())
        m_widget->setFocus(Qt::OtherFocusReason);
    // Read after the focus came: entering may have rebuilt the text.
    const QString text = m_field.CurrentText();
    Extended start =
        NumericText::Parse(text, environment().CurrentSeparators()).value_or(Extended(0));
    if (start == 0)
        start = 0; // a lone "-" starts the calculator at 0, not -0
    m_kept = text;
    m_open = true;
    m_popup->PopUp(m_widget, start);
    m_widget->update();
}

void CalculatorSession::CloseUp(bool accept)
{
    if (!m_open || !m_popup)
        return;
    if (accept)
        m_popup->Accept();
    else
        m_popup->Cancel();
}

bool CalculatorSession::TakesKey(QKeyEvent* event)
{
    if (m_open) {
        keyWhileOpen(event);
        return true;
    }
    if (isAltDown(event)) {
        DropDown();
        return true;
    }
    return false;
}

void CalculatorSession::keyWhileOpen(QKeyEvent* event)
{
    if (isAltDown(event)) {
        m_popup->Accept();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Moving the focus away cancels; the page keys then turn the page.
        CloseUp(false);
        if (!environment().LeaveRuleFor(m_widget).TurnsPage(m_widget, event))
            m_field.MoveFocus(event->key() == Qt::Key_Tab &&
                              !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (IsHelpKey(event)) {
        // F1 is the window's, as any key the field does not take: the
        // calculator cancels, as for a press elsewhere, and the key goes on.
        CloseUp(false);
        m_field.PassKeyOn(event);
        return;
    }
    m_popup->TypeKey(event->key(), event->text());
}

void CalculatorSession::ensurePopup()
{
    if (m_popup)
        return;
    m_popup = new PopupCalculator(m_widget);
    m_popup->SetAcceptArea(m_acceptArea);
    connect(m_popup, &PopupCalculator::accepted, this, &CalculatorSession::accepted);
    connect(m_popup, &PopupCalculator::cancelled, this, &CalculatorSession::cancelled);
    connect(m_popup, &PopupCalculator::displayChanged, this, &CalculatorSession::showDisplay);
    connect(m_popup, &PopupCalculator::keyPressed, this,
            [this](QKeyEvent* event) { m_field.CalculatorKeyPressed(event); });
}

void CalculatorSession::accepted(Extended result)
{
    if (!m_open)
        return;
    m_open = false;
    m_field.ShowQuietly(m_kept);
    // Raises Change() once if the result reads differently.
    m_field.PutText(NumericText::CalculatorText(result, environment().CurrentSeparators()));
    m_field.SelectAll();
    m_widget->update();
}

void CalculatorSession::cancelled()
{
    if (!m_open)
        return;
    m_open = false;
    m_field.ShowQuietly(m_kept);
    m_field.SelectAll();
    m_widget->update();
}

void CalculatorSession::showDisplay(const QString& display)
{
    if (m_open)
        m_field.ShowQuietly(display);
}

} // namespace ruvello
