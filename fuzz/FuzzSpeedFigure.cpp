// FormatSpeedFigure: length and grammar of both forms, the sign, symmetry,
// monotony where the rule has it, and a reference built from printf's exact
// digits.

#include "Errors.h"
#include "FuzzSupport.h"
#include "SpeedFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace ruvello;
using namespace ruvello::fuzz;

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

// -?(0|[1-9][0-9]*)\.[0-9]
bool IsFixedForm(const std::string& text)
{
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    const std::size_t integerDigits = i - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) {
        return false;
    }
    return text.size() == i + 2 && text[i] == '.' && IsDigit(text[i + 1]);
}

// [ -][1-9]\.[0-9]E[+-][0-9]{4}
bool IsExponentForm(const std::string& text)
{
    return text.size() == 10 && (text[0] == ' ' || text[0] == '-') && text[1] >= '1' &&
           text[1] <= '9' && text[2] == '.' && IsDigit(text[3]) && text[4] == 'E' &&
           (text[5] == '+' || text[5] == '-') && IsDigit(text[6]) && IsDigit(text[7]) &&
           IsDigit(text[8]) && IsDigit(text[9]);
}

// The digits of |value| rounded exactly to `significant` digits: |value| ≈
// digits × 10^(exponent - significant + 1).
struct Digits
{
    std::string digits;
    int exponent;
};

Digits ExactDigits(long double a, int significant)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", significant - 1, a);
    Digits d;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits += *p;
        }
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

// Increments a digit string, returning true when it grew a digit (all nines).
bool Increment(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// The figure from an exact digit string of the kind the rule describes:
// 17 decimal places below 10, `significant` digits from 10 on.
std::string Reference(long double value, int significant)
{
    const bool negative = std::signbit(value);
    const long double a = std::fabs(value);
    if (a >= 0x1p120L) {
        const Digits d = ExactDigits(a, significant);
        std::string two = d.digits.substr(0, 2);
        int exponent = d.exponent;
        if (d.digits[2] >= '5' && Increment(two)) {
            two.pop_back();
            ++exponent;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%c%c.%cE%c%04d", negative ? '-' : ' ', two[0], two[1],
                      exponent < 0 ? '-' : '+', std::abs(exponent));
        return text;
    }
    // Integer digits and decimals of the digit string.
    std::string integer;
    std::string decimals;
    if (a < 10) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17Lf", a);
        const std::string fixed = text;
        const auto point = fixed.find('.');
        integer = fixed.substr(0, point);
        decimals = fixed.substr(point + 1);
    } else {
        const Digits d = ExactDigits(a, significant);
        const int integerDigits = d.exponent + 1;
        if (integerDigits >= static_cast<int>(d.digits.size())) {
            integer = d.digits +
                      std::string(static_cast<std::size_t>(integerDigits) - d.digits.size(), '0');
        } else {
            integer = d.digits.substr(0, static_cast<std::size_t>(integerDigits));
            decimals = d.digits.substr(static_cast<std::size_t>(integerDigits));
        }
    }
    std::string figure = integer + (decimals.empty() ? '0' : decimals[0]);
    if (decimals.size() >= 2 && decimals[1] >= '5') {
        Increment(figure);
    }
    const auto firstNonzero = figure.find_first_not_of('0');
    figure.erase(0, std::min(firstNonzero, figure.size() - 2));
    figure.insert(figure.size() - 1, ".");
    return (negative ? "-" : "") + figure;
}

// The figure as a number to compare with: its value in the fixed form; in
// the exponent form, whose value may lie beyond the extended range, the
// mantissa in [1, 10) and the exponent.
struct FigureValue
{
    int exponent = 0;
    long double mantissa = 0;

    friend bool operator<=(const FigureValue& a, const FigureValue& b)
    {
        return a.exponent != b.exponent ? a.exponent < b.exponent : a.mantissa <= b.mantissa;
    }
};

FigureValue ValueOf(const std::string& figure)
{
    if (figure.size() == 10 && figure[4] == 'E') {
        return {std::atoi(figure.c_str() + 5), std::strtold(figure.substr(1, 3).c_str(), nullptr)};
    }
    return {0, std::fabs(std::strtold(figure.c_str(), nullptr))};
}

// Whether a right figure may be smaller for b than for a (a <= b, one form).
// The figure divides a value by a power of ten 10^E picked from its binary
// exponent and rounds the quotient's 17 decimals (18 or 19 digits), so it
// grows between values divided alike, and within a binade, where the power
// steps up only as the quotient reaches 16: 16 x 10^E is a multiple of the
// places on either side. A binade boundary 2^m below 10^18 is a multiple of
// both places too (they are at most 1). From 10^18 on the power may step up
// at 2^m, the value below it keeping 19 digits and the one above 18; there
// the figure falls if 2^m's 18-digit rounding lies below its 19-digit one.
// That asks printf's digits alone, not which powers the rule picks, and
// leaves out 27 boundaries; the figure falls at seven of them, 2^70, 2^80,
// 2^87, 2^90, 2^97, 2^100 and 2^103 (0xf.ffffffffffffffdp+93 gives
// 158456325028528675200000000000.0, 0x8.000000000000001p+94 gives
// 158456325028528675000000000000.0; both are right). The exponent form's two digits turn at
// multiples of either place, so it grows throughout.
bool MayFall(long double a, long double b)
{
    if (a >= 0x1p120L) {
        return false;
    }
    const int first = a == 0 ? 60 : std::max(std::ilogb(a) + 1, 60); // 2^60 > 10^18
    for (int m = first; m <= std::ilogb(b); ++m) {
        const long double boundary = std::ldexp(1.0L, m);
        if (!(ValueOf(Reference(boundary, 19)) <= ValueOf(Reference(boundary, 18)))) {
            return true;
        }
    }
    return false;
}

void CheckFigure(long double value)
{
    const std::string figure = FormatSpeedFigure(value);
    const std::string context = "FormatSpeedFigure(" + Describe(value) + ") = " + Quote(figure);
    Check(figure.size() <= 40, context + ": longer than 40 characters");
    Check(!MentionsNonFinite(QString::fromStdString(figure)),
          context + " names a non-finite value");
    const long double a = std::fabs(value);
    const bool fixed = a < 0x1p120L;
    Check(fixed ? IsFixedForm(figure) : IsExponentForm(figure), context + ": not its grammar");
    Check(figure.starts_with('-') == std::signbit(value), context + ": sign");
    Check(FormatSpeedFigure(value) == figure, context + ": not the same the second time");

    std::string magnitude = FormatSpeedFigure(a);
    Check(!magnitude.starts_with('-'), context + ": sign of the magnitude");
    if (!fixed) {
        magnitude.erase(0, 1);
    }
    Check(figure == (std::signbit(value) ? "-" : (fixed ? "" : " ")) + magnitude,
          context + ": not the figure of its magnitude with a sign");

    // The digit string is the value within a few ulps (scaling by powers of
    // ten in extended precision), and 18 or 19 digits long: accept the
    // reference of either length for the value nudged by up to 8 ulps.
    bool matched = false;
    std::string references;
    for (const int nudge : {0, -8, 8}) {
        for (const int significant : {18, 19}) {
            const long double nudged = a == 0 ? value : std::copysign(StepUlps(a, nudge), value);
            if (!std::isfinite(nudged)) {
                continue;
            }
            const std::string reference = Reference(nudged, significant);
            matched = matched || reference == figure;
            references += " " + Quote(reference);
        }
    }
    Check(matched, context + ": reference" + references);

    const FigureValue shown = ValueOf(figure);
    if (fixed) {
        Check(std::fabs(shown.mantissa - a) <= 0.1L + a * 1e-17L,
              context + ": too far from the value");
    } else {
        // a / 10^exponent, in two steps so that no power of ten overflows.
        const long double scaled = a / std::pow(10.0L, shown.exponent - 1) / 10;
        Check(std::fabs(shown.mantissa - scaled) <= 0.05L * (1 + 1e-15L) + scaled * 1e-15L,
              context + ": too far from the value");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeIntegralInRange<int>(0, 15) == 0) {
        // Every non-finite value is refused, whatever its sign or payload.
        const auto mantissa = data.ConsumeIntegral<std::uint64_t>();
        const bool negative = data.ConsumeBool();
        const long double nonFinite = FromBits(mantissa, negative ? 0xffff : 0x7fff);
        try {
            const std::string figure = FormatSpeedFigure(nonFinite);
            Fail("FormatSpeedFigure(" + Describe(nonFinite) + ") = " + Quote(figure));
        } catch (const FloatInvalidOperationError&) {
        }
        return 0;
    }

    const long double value = ConsumeFiniteValue(data);
    CheckFigure(value);

    const long double a = std::fabs(value);
    const long double larger = std::min(
        StepUlps(a, data.ConsumeIntegralInRange<int>(0, 64)) *
            (1 + static_cast<long double>(data.ConsumeIntegral<std::uint16_t>()) / 65536 / 1024),
        std::numeric_limits<long double>::max());
    if ((a < 0x1p120L) == (larger < 0x1p120L)) {
        CheckFigure(larger);
        // A larger magnitude never gets a smaller figure, where the rule says so.
        if (!MayFall(a, larger)) {
            Check(ValueOf(FormatSpeedFigure(a)) <= ValueOf(FormatSpeedFigure(larger)),
                  "FormatSpeedFigure(" + Describe(a) + ") is above the figure of " +
                      Describe(larger));
        }
    }
    return 0;
}
