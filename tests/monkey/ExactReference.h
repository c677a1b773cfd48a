#pragma once

// What the window must show, worked out apart from the program: every number
// is an exact MPFR value rounded to a 64-bit mantissa in the x87 exponent
// range (subnormals included, ties to even), and every text rule is written
// here again from the field's documented behaviour. Nothing here calls the
// program's own arithmetic or text code, so a fault there cannot hide in
// the expected values.

#include <QChar>
#include <QString>
#include <optional>

namespace monkey {

struct Marks
{
    QChar decimal;
    QChar thousands;
};

// The seven scales, Z to G, in screen order.
inline constexpr int kScaleCount = 7;

namespace reference {

// Blanks trimmed (control characters and spaces), thousands marks removed,
// "." and "," turned into the decimal mark where they are neither mark.
QString Normalise(const QString& text, Marks marks);

// "" is 0, "-" is negative zero, otherwise [sign] digits [decimal digits]
// [E|e [sign] [digits]] with a mantissa digit; nullopt for anything else and
// beyond the extended range.
std::optional<long double> Parse(const QString& text, Marks marks);

// Whether a keystroke may leave this text: only digits, signs, E/e and the
// decimal mark once normalised, parsable, two decimals at most.
bool Typeable(const QString& text, Marks marks);

// 18 significant digits ties to even, then two decimals halves away, "" for
// zero; from 10^18 on 15 digits halves away with an exponent.
QString EditText(long double value, Marks marks);
// EditText grouped in threes, zero as "0".
QString DrawnText(long double value, Marks marks);
// 15 significant digits (of the 18, halves away); exponent form from 10^15
// on and below 10^-4.
QString CalculatorText(long double value, Marks marks);

// The conversions; nullopt when the product overflows.
long double ModelSize(int scale, long double prototype);
std::optional<long double> PrototypeSize(int scale, long double model);
std::optional<long double> ModelSpeed(int scale, long double kmh);

// The speed figure: one decimal from the 17-decimal digit string, or the
// ten-character exponent form from 2^120 on.
QString SpeedFigure(long double value);

} // namespace reference
} // namespace monkey
