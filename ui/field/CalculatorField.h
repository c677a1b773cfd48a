#pragma once

#include <QString>

class QKeyEvent;

namespace ruvello {

// What a calculator session asks of the field it drops down from, and no more.
class CalculatorField
{
public:
    // The edit text as it stands.
    virtual QString CurrentText() const = 0;
    // Shows text without raising Change(): the display, or the edit text back.
    virtual void ShowQuietly(const QString& text) = 0;
    // Puts text in as an assignment would: Change() fires when it differs.
    virtual void PutText(const QString& text) = 0;
    virtual void SelectAll() = 0;
    // A key the calculator was sent: the field raises its key-down event first.
    virtual void CalculatorKeyPressed(QKeyEvent* event) = 0;
    // Tab and Shift+Tab, with the leave rule the field applies to them.
    virtual void MoveFocus(bool next) = 0;
    // A key that is not the field's goes on to the window around it.
    virtual void PassKeyOn(const QKeyEvent* event) = 0;

protected:
    ~CalculatorField() = default;
};

} // namespace ruvello
