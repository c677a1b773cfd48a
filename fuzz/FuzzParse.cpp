// The parse of a field's text, checked against MPFR's correctly rounded
// reading of the normalised text, and through the edit text it leads to.
// Not strtold: on x86 that is the very function the parse ends in.

#include "FuzzSupport.h"
#include "NumericText.h"
#include "TextShapes.h"

#include <cmath>
#include <cstdint> // before mpfr.h, which then declares the uintmax_t functions
#include <mpfr.h>
#include <optional>

using namespace ruvello;
using namespace ruvello::fuzz;

namespace {

std::string Quote(const QString& text)
{
    return "\"" + Utf8(text) + "\"";
}

bool SameNumber(std::optional<long double> a, std::optional<long double> b)
{
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return *a == *b && std::signbit(*a) == std::signbit(*b);
}

bool IsBlank(QChar c)
{
    return c.unicode() <= u' ' || c.isSpace();
}

// The nearest extended value of a decimal text in the C locale's syntax: 64
// bits, ties to even, in the x87 exponent range with its subnormals; nothing
// past the largest value. MPFR writes x = 0.1b... x 2^E, so the largest
// extended lies below 2^16384 and the smallest subnormal 2^-16445 is
// 0.1b x 2^-16444.
std::optional<long double> Nearest(std::string text)
{
    // MPFR 4.2 reads ".04e-9223372036854775809" as an overflow: the exponent
    // saturates and the leading zeros then wrap it around. The texts here
    // have far fewer than 10^8 digits, so from 10^9 on an exponent decides
    // alone, and 999999999 of the same sign reads the same.
    if (const auto e = text.find('e'); e != std::string::npos) {
        std::size_t digits = e + 1;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) {
            ++digits;
        }
        const auto significant = text.find_first_not_of('0', digits);
        if (significant != std::string::npos && text.size() - significant > 9) {
            text.replace(digits, std::string::npos, "999999999");
        }
    }
    const mpfr_exp_t oldMin = mpfr_get_emin();
    const mpfr_exp_t oldMax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    const int ternary = mpfr_strtofr(x, text.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    std::optional<long double> nearest;
    if (!mpfr_inf_p(x)) {
        // Exact: the value has at most 64 bits and lies in long double's range.
        nearest = mpfr_get_ld(x, MPFR_RNDN);
    }
    mpfr_clear(x);
    mpfr_set_emin(oldMin);
    mpfr_set_emax(oldMax);
    return nearest;
}

// What Parse must return, from the normalised text alone.
std::optional<long double> Expected(const QString& normalised, Separators separators)
{
    if (normalised.isEmpty()) {
        return 0.0L;
    }
    if (normalised == u"-") {
        return -0.0L;
    }
    const auto c = AsCNumber(normalised, separators.decimal);
    if (!c) {
        return std::nullopt;
    }
    return Nearest(*c);
}

void CheckNormalised(const QString& text, const QString& normalised, Separators separators)
{
    const std::string context = "Normalise(" + Quote(text) + ") = " + Quote(normalised);
    Check(normalised.size() <= text.size(), context + " grew");
    Check(!normalised.contains(separators.thousands), context + " keeps a thousands separator");
    for (const QChar c : {QChar(u'.'), QChar(u',')}) {
        if (c != separators.decimal && c != separators.thousands) {
            Check(!normalised.contains(c), context + " keeps a foreign decimal mark");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    SeparatedInput input(bytes, size);
    FuzzedDataProvider& data = input.data;
    const Separators separators = input.separators;

    // A text, sometimes with a middle part repeated thousands of times so
    // that the long-number paths (over 12 000 digits) are reached.
    const auto repeat = data.ConsumeIntegral<std::uint8_t>();
    QString text = ConsumeText(data, separators, 24);
    if (repeat >= 0xF0) {
        const QString middle = ConsumeText(data, separators, 4);
        text += middle.repeated((repeat - 0xEF) * 1700);
    }
    text += ConsumeText(data, separators, 64);

    const auto parsed = NumericText::Parse(text, separators);
    if (parsed) {
        Check(std::isfinite(*parsed), "Parse(" + Quote(text) + ") is not finite");
    }
    const QString normalised = NumericText::Normalise(text, separators);
    CheckNormalised(text, normalised, separators);
    const auto expected = Expected(normalised, separators);
    Check(SameNumber(parsed, expected),
          "Parse(" + Quote(text) + ") = " + (parsed ? Describe(*parsed) : "nothing") +
              ", expected " + (expected ? Describe(*expected) : "nothing"));

    // A sign in front of a number that starts with a digit.
    if (!text.isEmpty() && IsAsciiDigit(text[0])) {
        const auto minus = NumericText::Parse(u'-' + text, separators);
        Check(SameNumber(minus, parsed ? std::optional(-*parsed) : std::nullopt),
              "Parse(\"-\" + " + Quote(text) + ") is not the negated number");
        Check(SameNumber(NumericText::Parse(u'+' + text, separators), parsed),
              "Parse(\"+\" + " + Quote(text) + ") is not the number");
    }

    // A thousands separator between two non-blank characters is ignored.
    if (text.size() >= 2) {
        const auto at = data.ConsumeIntegralInRange<qsizetype>(1, text.size() - 1);
        if (!IsBlank(text[at - 1]) && !IsBlank(text[at])) {
            QString grouped = text;
            grouped.insert(at, separators.thousands);
            Check(SameNumber(NumericText::Parse(grouped, separators), parsed),
                  "a thousands separator changes the number of " + Quote(text));
        }
    }

    if (!parsed) {
        return 0;
    }
    // Writing the number and reading it again is stable from the first write on.
    const QString edit = NumericText::EditText(*parsed, separators);
    CheckEditTextShape(edit, *parsed, separators);
    const auto reread = NumericText::Parse(edit, separators);
    Check(reread.has_value(), "edit text " + Quote(edit) + " of a parsed number does not parse");
    const QString again = NumericText::EditText(*reread, separators);
    Check(again == edit || (edit == u"0" && again.isEmpty()),
          "edit text " + Quote(edit) + " of " + Quote(text) + " is written again as " +
              Quote(again));
    Check(SameNumber(NumericText::Parse(again, separators), reread) ||
              (edit == u"0" && *reread == 0),
          "edit text " + Quote(again) + " reads as another number");
    const auto drawn = NumericText::Parse(NumericText::DrawnText(*parsed, separators), separators);
    Check(drawn.has_value() && *drawn == *reread,
          "drawn text of " + Quote(text) + " reads as another number than its edit text");
    return 0;
}
