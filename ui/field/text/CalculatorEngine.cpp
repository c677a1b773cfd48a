/*
 * Runs a pocket calculator. Keys from Press, or characters mapped by KeyForCharacter, update a
 * typed operand kept as an ASCII string with '.', a shown value, a pending operation and an
 * accumulator. Shown() gives the operand in effect, parsing the typed text while typing; Operator
 * and Equals apply the pending operation to the accumulator and that operand, and Show puts the
 * result on the display. A non-finite result, a division by zero, the root of a negative or the
 * reciprocal of zero goes through Fail, whose error only Clear removes.
 */
#include "CalculatorEngine.h"

#include "NumericText.h"

#include <algorithm>

namespace ruvello {

namespace {

// The display holds as many digits as the results it shows.
constexpr int kDisplayDigits = 15;

// The typed text uses '.' internally; the display maps it to the locale's separator.
constexpr Separators kTypedSeparators{u'.', u','};

} // namespace

CalculatorEngine::CalculatorEngine(Extended startValue)
{
    // A non-finite start value opens the calculator in its error state, showing "Error" until
    // Clear.
    if (!Show(startValue)) {
        m_shown = 0;
    }
}

bool CalculatorEngine::Press(Key key)
{
    // Clear is handled before the error check, so it is the one key that still works after a
    // failure. false means the key was refused or caused an error.
    if (key == Key::Clear) {
        Clear();
        return true;
    }
    if (m_error) {
        return false;
    }
    switch (key) {
    case Key::Digit0:
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
    case Key::Digit5:
    case Key::Digit6:
    case Key::Digit7:
    case Key::Digit8:
    case Key::Digit9:
        // The key's distance from Digit0 gives the character: Digit7 is '0' + 7.
        return TypeDigit(
            static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(Key::Digit0))));
    case Key::DecimalSeparator:
        return TypeDecimalSeparator();
    case Key::ChangeSign:
        return ChangeSign();
    case Key::Add:
        return Operator(Operation::Add);
    case Key::Subtract:
        return Operator(Operation::Subtract);
    case Key::Multiply:
        return Operator(Operation::Multiply);
    case Key::Divide:
        return Operator(Operation::Divide);
    case Key::Equals:
        return Equals();
    case Key::Percent:
        return Percent();
    case Key::SquareRoot:
    case Key::Reciprocal:
        return Unary(key);
    case Key::Backspace:
        return Backspace();
    // Already handled above; listed so the switch names every key.
    case Key::Clear:
        break;
    }
    return false;
}

std::optional<CalculatorEngine::Key> CalculatorEngine::KeyForCharacter(QChar character,
                                                                       Separators separators)
{
    if (character >= u'0' && character <= u'9') {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (character.unicode() - u'0'));
    }
    // '.' and ',' count as the separator in every locale, beside the locale's own; '=' and both
    // line-end characters mean Equals.
    if (character == u'.' || character == u',' || character == separators.decimal) {
        return Key::DecimalSeparator;
    }
    switch (character.unicode()) {
    case u'+':
        return Key::Add;
    case u'-':
        return Key::Subtract;
    case u'*':
        return Key::Multiply;
    case u'/':
        return Key::Divide;
    case u'=':
    case u'\r':
    case u'\n':
        return Key::Equals;
    case u'%':
        return Key::Percent;
    case u'Q':
    case u'q':
        return Key::SquareRoot;
    case u'R':
    case u'r':
        return Key::Reciprocal;
    case u'_':
        return Key::ChangeSign;
    case u'C':
    case u'c':
        return Key::Clear;
    case u'\b':
        return Key::Backspace;
    default:
        return std::nullopt;
    }
}

QString CalculatorEngine::Display(Separators separators) const
{
    if (m_error) {
        return QStringLiteral("Error");
    }
    if (m_typing) {
        // The typed string is shown with '.' replaced by the locale's separator, so "-0.5" reads
        // "-0,5" where the separator is a comma.
        QString text = QString::fromLatin1(m_typed);
        text.replace(u'.', separators.decimal);
        return text;
    }
    return NumericText::CalculatorText(m_shown, separators);
}

bool CalculatorEngine::HasError() const
{
    return m_error;
}

Extended CalculatorEngine::Result() const
{
    // An error reads as 0.
    return m_error ? Extended(0) : Shown();
}

Extended CalculatorEngine::Shown() const
{
    if (!m_typing) {
        return m_shown;
    }
    // The typed text always uses '.', hence the fixed separators; a text that does not parse
    // counts as 0.
    return NumericText::Parse(QString::fromLatin1(m_typed), kTypedSeparators).value_or(Extended(0));
}

bool CalculatorEngine::TypeDigit(char digit)
{
    if (!m_typing) {
        m_typed.assign(1, '0');
        m_typing = true;
    }
    m_operandGiven = true;
    // The sign is ignored when counting digits.
    const bool negative = m_typed.front() == '-';
    const std::string_view unsignedPart = std::string_view(m_typed).substr(negative ? 1 : 0);
    if (unsignedPart == "0") {
        // A leading zero is replaced, not followed.
        m_typed.resize(m_typed.size() - 1);
        m_typed.push_back(digit);
        return true;
    }
    const auto digits = std::count_if(unsignedPart.begin(), unsignedPart.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
    // "0.x": the zero before the separator takes no place of its own.
    const int shownDigits = static_cast<int>(digits) - (unsignedPart.starts_with("0.") ? 1 : 0);
    // "0.12345678901234" has 15 digits but shows 14, so one more is taken; "123456789012345" shows
    // 15 and refuses the next.
    if (shownDigits >= kDisplayDigits) {
        return false;
    }
    m_typed.push_back(digit);
    return true;
}

bool CalculatorEngine::TypeDecimalSeparator()
{
    // The first press after a result starts from "0", giving "0."; a second separator is refused.
    if (!m_typing) {
        m_typed.assign(1, '0');
        m_typing = true;
    }
    m_operandGiven = true;
    if (m_typed.find('.') != std::string::npos) {
        return false;
    }
    m_typed.push_back('.');
    return true;
}

bool CalculatorEngine::ChangeSign()
{
    // While typing, only the text's sign flips. A shown result is negated instead and counts as a
    // given operand for the next operator.
    if (m_typing) {
        if (m_typed.front() == '-') {
            m_typed.erase(0, 1);
        } else {
            m_typed.insert(0, 1, '-');
        }
        return true;
    }
    m_shown = -m_shown;
    m_operandGiven = true;
    return true;
}

bool CalculatorEngine::Backspace()
{
    if (!m_typing) {
        // A result is not edited digit by digit.
        return true;
    }
    m_typed.pop_back();
    // Removing the last digit, or leaving only the sign, returns to "0": "-5" becomes "-" and then
    // "0".
    if (m_typed.empty() || m_typed == "-") {
        m_typed.assign(1, '0');
    }
    return true;
}

void CalculatorEngine::Clear()
{
    m_shown = 0;
    m_accumulator = 0;
    m_pending = Operation::None;
    m_typing = false;
    m_operandGiven = false;
    m_error = false;
    m_typed.clear();
}

bool CalculatorEngine::Show(Extended value)
{
    // Typing always ends here; a non-finite value fails instead and the call returns false.
    m_typing = false;
    m_typed.clear();
    if (!IsFinite(value)) {
        return Fail();
    }
    m_shown = value;
    return true;
}

bool CalculatorEngine::Fail()
{
    m_error = true;
    m_typing = false;
    m_typed.clear();
    m_pending = Operation::None;
    m_shown = 0;
    m_accumulator = 0;
    // Returning false lets callers return Fail() directly.
    return false;
}

std::optional<Extended> CalculatorEngine::Apply(Operation operation, Extended left, Extended right)
{
    switch (operation) {
    case Operation::None:
        // With nothing pending, the right operand passes through, so the first operator only
        // stores the shown value.
        return right;
    case Operation::Add:
        return left + right;
    case Operation::Subtract:
        return left - right;
    case Operation::Multiply:
        return left * right;
    case Operation::Divide:
        if (right == 0) {
            return std::nullopt;
        }
        return left / right;
    }
    return std::nullopt;
}

bool CalculatorEngine::Operator(Operation operation)
{
    if (m_pending != Operation::None && !m_operandGiven) {
        // A second operator in a row replaces the first.
        m_pending = operation;
        return true;
    }
    // Operators chain without precedence. In 2 + 3 ×, the × computes 2 + 3 = 5, leaving 5 in the
    // accumulator with Multiply pending.
    const auto result = Apply(m_pending, m_accumulator, Shown());
    if (!result || !Show(*result)) {
        return Fail();
    }
    m_accumulator = m_shown;
    m_pending = operation;
    m_operandGiven = false;
    return true;
}

bool CalculatorEngine::Equals()
{
    // "7 + =" takes the shown 7 as the second operand, like a pocket calculator.
    const auto result = Apply(m_pending, m_accumulator, Shown());
    if (!result || !Show(*result)) {
        return Fail();
    }
    // The pending operation is cleared, so pressing = again applies nothing and keeps the result.
    m_pending = Operation::None;
    m_operandGiven = true;
    return true;
}

bool CalculatorEngine::Percent()
{
    const Extended percent = Shown();
    Extended operand = percent / 100;
    // 200 + 10 % shows 20 and Equals gives 220. With nothing pending, 10 % is 0.1; with × pending,
    // 50 × 10 % gives 50 × 0.1 = 5.
    if (m_pending == Operation::Add || m_pending == Operation::Subtract) {
        // x + y% adds y percent of x.
        operand = m_accumulator * percent / 100;
    }
    if (!Show(operand)) {
        return Fail();
    }
    return Equals();
}

bool CalculatorEngine::Unary(Key key)
{
    const Extended x = Shown();
    Extended result = 0;
    // The result replaces the shown value and leaves the pending operation alone, so 9 + 16 √ =
    // gives 9 + 4 = 13.
    if (key == Key::SquareRoot) {
        if (x < 0) {
            return Fail();
        }
        result = Sqrt(x);
    } else {
        if (x == 0) {
            return Fail();
        }
        result = 1 / x;
    }
    if (!Show(result)) {
        return Fail();
    }
    m_operandGiven = true;
    return true;
}

} // namespace ruvello
