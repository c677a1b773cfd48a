// The calculator's key handling: after every key the display is a number
// or exactly "Error", error takes only Clear, refused keys change nothing,
// and typed sums come out as the same arithmetic done here.

#include "CalculatorEngine.h"
#include "FuzzSupport.h"
#include "NumericText.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace ruvello;
using namespace ruvello::fuzz;

namespace {

using Key = CalculatorEngine::Key;
// Fuzzes the calculator engine in one of two ways. When the first value drawn from 0..3 is 0, it
// types a short random sum on a cleared engine and compares the engine's result with the same
// left-to-right long double arithmetic. Otherwise it opens the engine on a fuzzed number and feeds
// it keys, as typed characters or as raw button indices up to Backspace's value, until the bytes
// run out. After every step CheckDisplay requires that the display is exactly "Error" with a
// result of 0, or else a finite, ungrouped number that parses back to the result.
constexpr int kKeyCount = static_cast<int>(Key::Backspace) + 1;

std::string Quote(const QString& text)
{
    return "\"" + Utf8(text) + "\"";
}

bool IsDigitKey(Key key)
{
    return key >= Key::Digit0 && key <= Key::Digit9;
}

Key DigitKey(int digit)
{
    return static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
}

// Counts digits before any exponent 'E', skipping only the zeros ahead of the first nonzero digit.
// Separators and signs are skipped without ending that leading run, so trailing zeros still count:
// "-0.00450" gives 3, and "0.0120E5" gives 3.
int SignificantDigits(const QString& display)
{
    int count = 0;
    bool leading = true;
    for (const QChar c : display) {
        if (c == u'E') {
            break;
        }
        if (!IsAsciiDigit(c) || (leading && c == u'0')) {
            continue;
        }
        leading = false;
        ++count;
    }
    return count;
}

void CheckDisplay(const CalculatorEngine& engine, Separators separators, const std::string& context)
{
    const QString display = engine.Display(separators);
    if (engine.HasError()) {
        // In error, only the exact text counts, and the result must read as 0.
        Check(display == u"Error", context + ": in error, display " + Quote(display));
        Check(engine.Result() == 0, context + ": in error, result not 0");
        return;
    }
    Check(display != u"Error", context + ": shows Error without being in error");
    Check(!MentionsNonFinite(display), context + ": display " + Quote(display));
    Check(display.size() <= 24, context + ": display " + Quote(display) + " too long");
    Check(!display.contains(separators.thousands), context + ": display grouped");
    Check(display.count(separators.decimal) <= 1, context + ": two decimal separators");
    Check(SignificantDigits(display) <= 15,
          context + ": display " + Quote(display) + " holds more than 15 digits");
    const auto shown = NumericText::Parse(display, separators);
    Check(shown.has_value() && std::isfinite(*shown),
          context + ": display " + Quote(display) + " is not a number");
    const long double result = engine.Result();
    Check(std::isfinite(result), context + ": result not finite");
    // The tolerance is relative, so a result of 0 must be shown as exactly 0.
    Check(std::fabs(*shown - result) <= std::fabs(result) * 1e-14L,
          context + ": display " + Quote(display) + " is not the result " + Describe(result));
}

// The keys of a number with up to 15 digits, and its value.
struct Operand
{
    std::vector<Key> keys;
    long double value;
    std::string text;
};

// The bounds keep the total at 15 digits or fewer, and they demand a fraction digit when there is
// no integer digit. The fraction is still dropped when ConsumeBool is false, which leaves an empty
// text that becomes "0". Example: 0 integer digits, 2 fraction digits and true give ".05", typed
// as DecimalSeparator, 0, 5, with value 0.05.
Operand ConsumeOperand(FuzzedDataProvider& data)
{
    const int integerDigits = data.ConsumeIntegralInRange<int>(0, 15);
    const int fractionDigits = data.ConsumeIntegralInRange<int>(integerDigits == 0 ? 1 : 0,
                                                                15 - std::max(integerDigits, 0));
    std::string text;
    for (int i = 0; i < integerDigits; ++i) {
        // The first integer digit is drawn from 1..9, so no operand has a leading zero.
        text += static_cast<char>('0' + data.ConsumeIntegralInRange<int>(i == 0 ? 1 : 0, 9));
    }
    if (fractionDigits > 0 && data.ConsumeBool()) {
        text += '.';
        for (int i = 0; i < fractionDigits; ++i) {
            text += static_cast<char>('0' + data.ConsumeIntegralInRange<int>(0, 9));
        }
    }
    if (text.empty()) {
        text = "0";
    }
    // The value comes from the same text that the keys spell out, so engine and reference start
    // from identical operands.
    Operand operand{{}, std::strtold(text.c_str(), nullptr), text};
    for (const char c : text) {
        operand.keys.push_back(c == '.' ? Key::DecimalSeparator : DigitKey(c - '0'));
    }
    return operand;
}

// The extended arithmetic of one pending operation; nothing for a division by zero.
std::optional<long double> Apply(Key operation, long double left, long double right)
{
    switch (operation) {
    case Key::Add:
        return left + right;
    case Key::Subtract:
        return left - right;
    case Key::Multiply:
        return left * right;
    case Key::Divide:
        return right == 0 ? std::nullopt : std::optional(left / right);
    default:
        // The first pending key is Equals, so the first operand simply replaces the starting 0.
        return right;
    }
}

// a op b op c … followed by = or % typed on a cleared calculator, against
// the same left to right arithmetic in extended precision; "x + y %" adds
// y percent of x, "x * y %" multiplies by y / 100.
void CheckArithmetic(FuzzedDataProvider& data, Separators separators)
{
    // The opening value is discarded by Clear at once; only the engine's cleared state matters to
    // the sum.
    CalculatorEngine engine(ConsumeFiniteValue(data));
    engine.Press(Key::Clear);
    std::optional<long double> expected = 0.0L;
    std::string sum;
    constexpr Key kOperators[] = {Key::Add, Key::Subtract, Key::Multiply, Key::Divide};
    Key pending = Key::Equals;
    const int operands = data.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < operands; ++i) {
        const Operand operand = ConsumeOperand(data);
        sum += operand.text;
        for (const Key key : operand.keys) {
            Check(engine.Press(key), "typing " + sum + " refused a key");
        }
        const bool last = i + 1 == operands;
        const Key op = !last                ? kOperators[data.ConsumeIntegralInRange<int>(0, 3)]
                       : data.ConsumeBool() ? Key::Percent
                                            : Key::Equals;
        long double right = operand.value;
        if (op == Key::Percent) {
            // The percent operand is built from the left side before Apply, so "200 + 10 %" gives
            // right = 200 × 10 / 100 = 20 and a total of 220, while "50 * 10 %" multiplies by 0.1
            // to give 5. Dereferencing expected is valid here because the loop stops as soon as it
            // becomes empty.
            right = pending == Key::Add || pending == Key::Subtract
                        ? *expected * operand.value / 100
                        : operand.value / 100;
        }
        expected = Apply(pending, *expected, right);
        engine.Press(op);
        sum += op == Key::Add        ? " + "
               : op == Key::Subtract ? " - "
               : op == Key::Multiply ? " * "
               : op == Key::Divide   ? " / "
               : op == Key::Percent  ? " %"
                                     : " =";
        pending = op;
        // Later operands are never typed once Error is shown, since the engine would refuse them.
        if (!expected) {
            break; // the division by zero ended in Error; only Clear is taken now
        }
    }
    const std::string context = "calculator " + sum;
    CheckDisplay(engine, separators, context);
    if (!expected) {
        Check(engine.HasError(), context + ": division by zero without Error");
        return;
    }
    Check(!engine.HasError(), context + ": Error");
    // Exact equality is required: the engine must do the same extended arithmetic, not merely
    // something close to it.
    Check(engine.Result() == *expected,
          context + ": result " + Describe(engine.Result()) + ", expected " + Describe(*expected));
    Check(engine.Display(separators) == NumericText::CalculatorText(*expected, separators),
          context + ": display " + Quote(engine.Display(separators)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    SeparatedInput input(bytes, size);
    FuzzedDataProvider& data = input.data;
    const Separators separators = input.separators;

    // This draw consumes the first byte of the data and routes about a quarter of the inputs to
    // the typed-sum check.
    if (data.ConsumeIntegralInRange<int>(0, 3) == 0) {
        CheckArithmetic(data, separators);
        return 0;
    }

    // Opened on the field's number: its display is that number's calculator form.
    const long double start =
        data.ConsumeBool()
            ? ConsumeFiniteValue(data)
            : NumericText::Parse(ConsumeText(data, separators, 24), separators).value_or(0.0L);
    CalculatorEngine engine(start);
    CheckDisplay(engine, separators, "opened on " + Describe(start));
    Check(engine.Display(separators) == NumericText::CalculatorText(start, separators),
          "opened on " + Describe(start) + ", display " + Quote(engine.Display(separators)));
    Check(engine.Result() == start, "opened on " + Describe(start) + ", result differs");

    std::string keys;
    while (data.remaining_bytes() > 0) {
        // A key by character, as typed into the field, or a button.
        Key key;
        if (data.ConsumeBool()) {
            const QString typed = ConsumeText(data, separators, 1);
            // An empty text means the bytes ran out, so the loop ends.
            if (typed.isEmpty()) {
                break;
            }
            const QChar c = typed[0];
            const auto mapped = CalculatorEngine::KeyForCharacter(c, separators);
            if (IsAsciiDigit(c)) {
                Check(mapped == DigitKey(c.unicode() - u'0'), "digit typed as another key");
            }
            // Both '.' and ',' must map to the decimal key whatever the separators are, along with
            // the locale's own decimal mark.
            if (c == separators.decimal || c == u'.' || c == u',') {
                Check(mapped == Key::DecimalSeparator, "decimal mark typed as another key");
            }
            if (!mapped) {
                // Characters with no key are skipped and left out of the recorded key string.
                continue;
            }
            key = *mapped;
            keys += Utf8(typed);
        } else {
            key = static_cast<Key>(data.ConsumeIntegralInRange<int>(0, kKeyCount - 1));
            keys += "[" + std::to_string(static_cast<int>(key)) + "]";
        }

        // The state before the press is taken so the checks can tell a refused key from one that
        // changed nothing.
        const bool errorBefore = engine.HasError();
        const QString displayBefore = engine.Display(separators);
        const bool taken = engine.Press(key);
        const std::string context = "opened on " + Describe(start) + ", keys " + keys;
        CheckDisplay(engine, separators, context);
        // Clear is checked before the error rules because it is the one key taken while in error.
        if (key == Key::Clear) {
            Check(taken && !engine.HasError() && engine.Display(separators) == u"0" &&
                      engine.Result() == 0,
                  context + ": Clear did not clear");
            continue;
        }
        if (errorBefore) {
            Check(!taken && engine.HasError(), context + ": a key other than Clear taken in error");
            continue;
        }
        // A key that drives the engine into Error must report itself as not taken.
        if (engine.HasError()) {
            Check(!taken, context + ": Error reported as taken");
            continue;
        }
        if (!taken) {
            Check(engine.Display(separators) == displayBefore,
                  context + ": a refused key changed the display");
        } else if (IsDigitKey(key)) {
            // A taken digit must appear as the last character of the display, for example "12"
            // followed by Digit7 ends in '7'.
            Check(engine.Display(separators)
                      .endsWith(
                          QChar(u'0' + (static_cast<int>(key) - static_cast<int>(Key::Digit0)))),
                  context + ": a digit does not end the display");
        }
    }
    return 0;
}
