#pragma once

#include "ExtendedFloat.h"
#include "LocaleSeparators.h"

#include <QChar>
#include <QString>
#include <optional>
#include <string>

namespace ruvello {

// The drop-down calculator's arithmetic, a pocket-calculator state machine
// with no widget: digits build the display, an operator completes the
// pending operation and shows its result, Equals completes it. Any result
// with no defined value or beyond the extended range shows "Error", after
// which only Clear is taken.
class CalculatorEngine
{
public:
    enum class Key
    {
        Digit0,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        DecimalSeparator,
        ChangeSign,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equals,
        Percent,
        SquareRoot,
        Reciprocal,
        Clear,
        Backspace
    };

    // Shows startValue (the field's number, 0 when the field is empty).
    explicit CalculatorEngine(Extended startValue = 0);

    // Applies a key; false when the key is refused or ends in "Error" (the
    // caller beeps).
    bool Press(Key key);

    // The key for a character typed while the calculator is open: digits,
    // ".", "," and the decimal separator, + - * / = %, Q/q square root,
    // R/r reciprocal, _ change sign, C/c clear, Backspace, Enter as Equals.
    static std::optional<Key> KeyForCharacter(QChar character, Separators separators);

    // The number being typed, the last result via NumericText::CalculatorText, or "Error".
    QString Display(Separators separators) const;

    bool HasError() const;

    // The number currently shown; 0 while in error.
    Extended Result() const;

private:
    enum class Operation
    {
        None,
        Add,
        Subtract,
        Multiply,
        Divide
    };

    bool TypeDigit(char digit);
    bool TypeDecimalSeparator();
    bool ChangeSign();
    bool Backspace();
    bool Operator(Operation operation);
    bool Equals();
    bool Percent();
    bool Unary(Key key);
    void Clear();

    Extended Shown() const;
    // Stores a result as the shown number; false (and error) when it is not finite.
    bool Show(Extended value);
    bool Fail();
    static std::optional<Extended> Apply(Operation operation, Extended left, Extended right);

    Extended m_shown = 0;       // the shown number when not typing
    Extended m_accumulator = 0; // left operand of m_pending
    Operation m_pending = Operation::None;
    bool m_typing = false;       // m_typed holds the number being typed
    bool m_operandGiven = false; // a number was typed or transformed since the last operator
    bool m_error = false;
    std::string m_typed; // "-", digits and '.' as typed
};

} // namespace ruvello
