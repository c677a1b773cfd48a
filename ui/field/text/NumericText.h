#pragma once

#include "ExtendedFloat.h"
#include "LocaleSeparators.h"

#include <QString>
#include <optional>

// The text rules of the numeric field, apart from the widget: pure functions
// of a value or a text and the two separators, reading no global state.
namespace ruvello::NumericText {

// The field's edit text after an assignment: 18 significant digits (ties to
// even), then two decimals with halves away from zero, no grouping; "" for an
// exact zero; exponent form with up to 15 digits from 10^18 on.
// EditText(4.545454, {'.', ','}) -> "4.55"; EditText(1e18, ...) -> "1E18"
QString EditText(Extended value, Separators separators);

// The unfocused look: EditText with the integer digits grouped in threes, and
// zero drawn "0". DrawnText(1234567.891, {'.', ','}) -> "1,234,567.89"
QString DrawnText(Extended value, Separators separators);

// The first steps of reading a field: blanks trimmed at both ends, every
// thousands separator removed, "." and "," turned into the decimal separator
// where they are neither of the two separators.
// Normalise(" 1.234,5 ", {',', '.'}) -> "1234,5"
QString Normalise(const QString& text, Separators separators);

// The number a field's text shows: "" is 0, "-" is negative zero, otherwise
// [sign] digits [decimal digits] [E|e [sign] digits] with at least one
// mantissa digit. nullopt when the text does not parse or the number lies
// beyond the extended range.
std::optional<Extended> Parse(const QString& text, Separators separators);

// Whether a keystroke may leave the field holding `resultingText` (selection
// already replaced by the typed character): only digits, signs, E/e and the
// decimal separator after normalising, parsable, at most two decimals.
bool AcceptsTypedText(const QString& resultingText, Separators separators);

// The calculator's form: up to 15 significant digits, no grouping, exponent
// form ("1.5E20", "1E-5") when fixed notation would need more than 15 digits
// or the exponent is below -4.
QString CalculatorText(Extended value, Separators separators);

// The field's accessible description for a text: what the text leaves
// unsaid, so that a screen reader says the value once. An empty text is zero,
// drawn "0" and spoken so: DescriptionFor("") -> " 0", DescriptionFor("4.55") -> "".
QString DescriptionFor(const QString& text);

} // namespace ruvello::NumericText
