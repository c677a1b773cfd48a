// The edit and drawn text of a value: their grammar, an independent
// reference for the edit text, the round trip through Parse, and the
// decimal digits they are built on.

#include "DecimalDigits.h"
#include "FuzzSupport.h"
#include "NumericText.h"
#include "TextShapes.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace ruvello;
using namespace ruvello::fuzz;

namespace {

using u128 = unsigned __int128;

u128 PowerOfTen(int k)
{
    u128 power = 1;
    while (k-- > 0) {
        power *= 10;
    }
    return power;
}

std::string ToString(u128 n)
{
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return text;
}

// The 18 significant digits of |value| from glibc's printf, which rounds
// the exact binary value ties to even: |value| = digits × 10^(exponent - 17).
struct Eighteen
{
    u128 digits;
    int exponent;
};

Eighteen EighteenDigits(long double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", std::fabs(value));
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            digits += *p;
        }
    }
    return {static_cast<u128>(std::stoull(digits)), std::atoi(p + 1)};
}

// The edit text by integer arithmetic on those 18 digits, English separators.
std::string ReferenceEditText(long double value)
{
    if (value == 0) {
        return "";
    }
    const Eighteen e = EighteenDigits(value);
    const std::string sign = value < 0 ? "-" : "";
    if (e.exponent >= 18) {
        u128 mantissa = (e.digits + 500) / 1000; // 15 digits, halves away from zero
        int exponent = e.exponent;
        if (mantissa == PowerOfTen(15)) {
            mantissa /= 10;
            ++exponent;
        }
        std::string digits = ToString(mantissa);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        return text + "E" + std::to_string(exponent);
    }
    // value = digits × 10^(exponent - 17); in hundredths: digits × 10^(exponent - 15).
    const int shift = 15 - e.exponent;
    u128 cents = 0;
    if (shift <= 0) {
        cents = e.digits * PowerOfTen(-shift);
    } else if (shift <= 30) {
        cents = (e.digits + PowerOfTen(shift) / 2) / PowerOfTen(shift);
    }
    if (cents == 0) {
        return "0";
    }
    std::string text = sign + ToString(cents / 100);
    const int fraction = static_cast<int>(cents % 100);
    if (fraction != 0) {
        char decimals[4];
        std::snprintf(decimals, sizeof decimals, "%02d", fraction);
        std::string d = decimals;
        if (d.back() == '0') {
            d.pop_back();
        }
        text += "." + d;
    }
    return text;
}

void CheckDecimalDigits(long double value, int significant)
{
    const DecimalDigits digits = RoundToSignificantDigits(value, significant);
    const std::string context =
        "RoundToSignificantDigits(" + Describe(value) + ", " + std::to_string(significant) + ")";
    Check(digits.negative == std::signbit(value), context + ": sign");
    Check(digits.digits.size() == static_cast<std::size_t>(significant), context + ": length");
    if (value == 0) {
        Check(digits.digits == std::string(static_cast<std::size_t>(significant), '0') &&
                  digits.exponent == 0,
              context + ": zero");
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.*Le", significant - 1, std::fabs(value));
    std::string expected;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            expected += *p;
        }
    }
    Check(digits.digits == expected, context + ": digits " + digits.digits + ", want " + expected);
    Check(digits.exponent == std::atoi(p + 1) + 1, context + ": exponent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    SeparatedInput input(bytes, size);
    FuzzedDataProvider& data = input.data;
    const Separators separators = input.separators;
    const long double value = ConsumeFiniteValue(data);

    const QString edit = NumericText::EditText(value, separators);
    const EditForm form = CheckEditTextShape(edit, value, separators);
    CheckDrawnText(NumericText::DrawnText(value, separators), edit, value, separators);

    // Every separator pair writes the same number, only the decimal differs.
    const QString english = NumericText::EditText(value, kSeparatorPairs[0]);
    QString mapped = edit;
    mapped.replace(separators.decimal, u'.');
    Check(mapped == english, "edit text \"" + Utf8(edit) + "\" differs from the English \"" +
                                 Utf8(english) + "\" beyond the separator");
    const std::string reference = ReferenceEditText(value);
    Check(english.toStdString() == reference, "edit text of " + Describe(value) + " is \"" +
                                                  Utf8(english) + "\", reference \"" + reference +
                                                  "\"");

    // Reading the text back and writing it again changes nothing; an
    // exact zero alone is written "" where a tiny value was written "0".
    const auto parsed = NumericText::Parse(edit, separators);
    Check(parsed.has_value(), "edit text \"" + Utf8(edit) + "\" does not parse");
    Check(std::isfinite(*parsed), "edit text \"" + Utf8(edit) + "\" parses to a non-finite value");
    const QString again = NumericText::EditText(*parsed, separators);
    Check(again == edit || (edit == u"0" && again.isEmpty()),
          "edit text \"" + Utf8(edit) + "\" reads back as " + Describe(*parsed) +
              ", written again \"" + Utf8(again) + "\"");
    const auto drawnParsed =
        NumericText::Parse(NumericText::DrawnText(value, separators), separators);
    Check(drawnParsed.has_value() && *drawnParsed == *parsed,
          "drawn text of " + Describe(value) + " reads as another number than the edit text");

    // The text is the value to two decimals (or 15 digits); 18-digit noise aside.
    const long double error = std::fabs(*parsed - value);
    if (form == EditForm::Exponent) {
        Check(error <= std::fabs(value) * 5.1e-15L,
              "exponent edit text \"" + Utf8(edit) + "\" too far from " + Describe(value));
    } else {
        Check(error <= 0.005L * (1 + 1e-15L) + std::fabs(value) * 1e-17L,
              "edit text \"" + Utf8(edit) + "\" too far from " + Describe(value));
    }

    CheckDecimalDigits(value, data.ConsumeIntegralInRange<int>(1, 40));
    return 0;
}
