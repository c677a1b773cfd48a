#pragma once

#include "CalculatorEngine.h"

#include <QFrame>
#include <QPointer>

class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QMouseEvent;
class QWindow;

namespace ruvello {

class FieldEnvironment;

// The calculator that drops down under a numeric field. It has no display of
// its own: the field shows Display() while the popup is open. Qt sends keys
// to the active popup; the popup hands them back through keyPressed() so the
// field raises its key-down event first, and its CalculatorSession then
// passes them on to TypeKey().
// A press outside closes it, which cancels, and then acts on what it hit.
// It is a grabbing popup: without the grab, a press off the program's
// windows or on the title bar would never reach it and would leave it open.
class PopupCalculator : public QFrame
{
    Q_OBJECT

public:
    static constexpr QSize FixedSize{104, 127};

    explicit PopupCalculator(QWidget* parent = nullptr);

    // Opens under anchor with a new calculation that shows startValue.
    void PopUp(QWidget* anchor, Extended startValue);

    // Under anchor (global coordinates) with right edges aligned, above it
    // when there is no room below, and always inside available.
    static QRect Placement(const QRect& anchor, QSize size, const QRect& available);

    // Keyboard entry: digits, operators, Q, R, _, C and Backspace go to the
    // calculation; Enter, "=" and "%" accept; Escape cancels; anything else beeps.
    void TypeKey(int key, const QString& text);

    // Completes the pending operation and closes with its result; refused
    // with a beep when that ends in "Error".
    void Accept();
    void Cancel();

    // A left-button press on this widget (the field's button) accepts instead
    // of cancelling.
    void SetAcceptArea(QWidget* widget);

    QString Display() const;

signals:
    void accepted(Extended result);
    void cancelled();
    void displayChanged(const QString& display);
    void keyPressed(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool press(CalculatorEngine::Key key);
    void buttonClicked(int index);
    bool inAcceptArea(QPointF globalPosition) const;
    bool closeAndPassOn(QMouseEvent* event);
    void passOn(QMouseEvent* event);

    FieldEnvironment& m_environment;
    CalculatorEngine m_engine;
    QButtonGroup* m_buttons = nullptr;
    QAbstractButton* m_decimalButton = nullptr;
    QPointer<QWidget> m_acceptArea;
    bool m_accepting = false;
    // Where the rest of a press that closed us goes: its window, which X
    // keeps sending to us until the buttons are up.
    QPointer<QWindow> m_passedOnTo;
    QPointer<QWindow> m_watchedWindow; // our own, whose mouse events we see first
};

} // namespace ruvello
