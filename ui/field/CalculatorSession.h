#pragma once

#include "ExtendedFloat.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QWidget;

namespace ruvello {

class CalculatorField;
class FieldEnvironment;
class PopupCalculator;

// The calculator a numeric field drops down, from opening to closing: the
// popup, whether it is open, the edit text kept while the field shows the
// display, the keys it takes, and what accepting or cancelling puts back.
// The field keeps its text and value and tells the session nothing else.
class CalculatorSession : public QObject
{
    Q_OBJECT

public:
    // widget is field's own, which the calculator drops down under and which
    // keeps the focus; a left press on acceptArea accepts.
    CalculatorSession(CalculatorField& field, QWidget* widget, QWidget* acceptArea);
    ~CalculatorSession() override;

    bool IsOpen() const { return m_open; }

    // Opens on the field's text (0 when it does not parse), unless the field
    // is hidden or disabled or another field may not give up the focus.
    void DropDown();
    void CloseUp(bool accept);

    // The field's edit text while the display is shown: what a cancel gives back.
    QString KeptText() const { return m_kept; }
    void SetKeptText(const QString& text) { m_kept = text; }

    // While open, every key the field is sent; while closed, Alt+Down, which
    // drops it down. Returns whether the key was taken.
    bool TakesKey(QKeyEvent* event);

private:
    FieldEnvironment& environment();
    void ensurePopup();
    void keyWhileOpen(QKeyEvent* event);
    void accepted(Extended result);
    void cancelled();
    void showDisplay(const QString& display);

    CalculatorField& m_field;
    QWidget* m_widget;
    QWidget* m_acceptArea;
    FieldEnvironment* m_environment = nullptr; // found on first use
    QPointer<PopupCalculator> m_popup;
    bool m_open = false;
    QString m_kept;
};

} // namespace ruvello
