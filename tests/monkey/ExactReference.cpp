/*
 * Works out, with MPFR, the values and texts the window should show. Each arithmetic step runs
 * inside an X87Range, which narrows MPFR's global exponent range. Fit then re-rounds the result so
 * that subnormals keep only the bits the format has. Number owns one MPFR value. The text rules
 * work on a Decimal digit string taken from Significant and reshape it with Increment and
 * RoundHalfAway. Parse builds a plain ASCII number for mpfr_strtofr, and the scale factors are
 * computed once and then shared by all conversions.
 */
#include "ExactReference.h"

#include <array>
#include <cmath>
#include <cstdint> // before mpfr.h, for mpfr_get_uj
#include <cstdio>
#include <gmp.h>
#include <limits>
#include <mpfr.h>
#include <string>

namespace monkey::reference {
namespace {

// long double must hold every x87 value exactly: x86's own, or binary128.
static_assert(std::numeric_limits<long double>::digits >= 64);

// The x87 mantissa width, and the default precision of every Number.
constexpr mpfr_prec_t kBits = 64;
// 2^-16445, the smallest subnormal, is 0.1b × 2^-16444 in MPFR's terms.
constexpr mpfr_exp_t kMinExponent = -16444;
// The largest finite value lies just below 2^16384, which MPFR writes as 0.111…b × 2^16384.
constexpr mpfr_exp_t kMaxExponent = 16384;

// The x87 exponent range for the lifetime of one computation.
class X87Range
{
public:
    // MPFR's exponent range is global state, so the old bounds are saved here and restored by the
    // destructor. The object must outlive every operation and every Fit that relies on the x87
    // bounds.
    X87Range() : m_min(mpfr_get_emin()), m_max(mpfr_get_emax())
    {
        mpfr_set_emin(kMinExponent);
        mpfr_set_emax(kMaxExponent);
    }
    ~X87Range()
    {
        mpfr_set_emin(m_min);
        mpfr_set_emax(m_max);
    }
    // Copying is blocked so that the saved bounds are restored exactly once.
    X87Range(const X87Range&) = delete;
    X87Range& operator=(const X87Range&) = delete;

private:
    mpfr_exp_t m_min, m_max;
};

// Owns one mpfr_t, initialised in the constructor and cleared in the destructor. A copy would
// clear the same storage twice, so copying is deleted.
class Number
{
public:
    explicit Number(mpfr_prec_t bits = kBits) { mpfr_init2(m_value, bits); }
    // Rounds to nearest at 64 bits, which is exact for any value that came from an x87 register.
    explicit Number(long double value) : Number() { mpfr_set_ld(m_value, value, MPFR_RNDN); }
    ~Number() { mpfr_clear(m_value); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;

    mpfr_ptr get() { return m_value; }
    // Exact, because long double holds at least 64 mantissa bits (see the static_assert).
    long double ld() const { return mpfr_get_ld(m_value, MPFR_RNDN); }

private:
    mpfr_t m_value;
};

// Rounds an exact result into the format: subnormals keep fewer bits.
int Fit(Number& number, int ternary)
{
    // mpfr_subnormalize takes the ternary value of the operation just done, so it must follow that
    // operation directly, inside an X87Range. Without it a subnormal would keep all 64 bits.
    return mpfr_subnormalize(number.get(), ternary, MPFR_RNDN);
}

// One rounding to 64 bits, then subnormalised. Overflow gives infinity and so nullopt; 1e4930 ×
// 220 is one such case.
std::optional<long double> Product(long double a, long double b)
{
    const X87Range range;
    Number x(a), y(b), product;
    Fit(product, mpfr_mul(product.get(), x.get(), y.get(), MPFR_RNDN));
    if (mpfr_inf_p(product.get()))
        return std::nullopt;
    return product.ld();
}

// One denominator per scale in screen order, 220 for Z down to 22.5 for G. Every value here is
// exact as a double.
constexpr std::array<double, kScaleCount> kDenominators{220, 160, 120, 87, 45, 32, 22.5};

struct Factors
{
    // size[k] is 1/n and speed[k] is 1/(n × 0.036), each quotient rounded to 64 bits. For example,
    // 36 km/h at 220 gives 36/7.92 ≈ 4.545 cm/s.
    std::array<long double, kScaleCount> size{}, speed{};
};

const Factors& ScaleFactors()
{
    // A function-local static, so the table is built on the first call only and that
    // initialisation is thread-safe in C++11.
    static const Factors factors = [] {
        const X87Range range;
        Factors f;
        Number kmh; // 0.036 km/h is 1 cm/s
        // 0.036 has no exact binary form, so it is rounded to 64 bits first; the product n × 0.036
        // is then rounded again before the division.
        mpfr_set_str(kmh.get(), "0.036", 10, MPFR_RNDN);
        for (int k = 0; k < kScaleCount; ++k) {
            Number n, factor, product;
            mpfr_set_d(n.get(), kDenominators[k], MPFR_RNDN);
            mpfr_ui_div(factor.get(), 1, n.get(), MPFR_RNDN);
            f.size[k] = factor.ld();
            mpfr_mul(product.get(), n.get(), kmh.get(), MPFR_RNDN);
            mpfr_ui_div(factor.get(), 1, product.get(), MPFR_RNDN);
            f.speed[k] = factor.ld();
        }
        return f;
    }();
    return factors;
}

bool IsBlank(QChar c)
{
    // Any code unit up to U+0020 counts as blank (tab, newline, NUL and the like), as does any
    // character that Qt classes as whitespace.
    return c.unicode() <= u' ' || c.isSpace();
}

bool IsDigit(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept digits from other scripts.
    return c >= u'0' && c <= u'9';
}

// A decimal digit string D with exponent e: the value is 0.D × 10^e.
struct Decimal
{
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

Decimal Significant(long double value, std::size_t count)
{
    Number x(value);
    mpfr_exp_t exponent = 0;
    char* text = mpfr_get_str(nullptr, &exponent, 10, count, x.get(), MPFR_RNDN);
    Decimal d;
    d.digits = text;
    mpfr_free_str(text);
    // mpfr_get_str writes a leading '-' for negatives. Moving the sign into the flag means all
    // later rounding works on the magnitude.
    if (!d.digits.empty() && d.digits.front() == '-') {
        d.negative = true;
        d.digits.erase(0, 1);
    }
    d.exponent = exponent;
    return d;
}

// Adds one to a digit string; "999" becomes "1000".
void Increment(std::string& digits)
{
    // Walks from the last digit: each '9' becomes '0' and carries left, and the first digit that
    // is not '9' takes the carry.
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when every digit was a '9'. The string grows by one, and callers check its
    // length for that case.
    digits.insert(digits.begin(), '1');
}

// Keeps count digits, halves away from zero.
void RoundHalfAway(Decimal& d, std::size_t count)
{
    if (d.digits.size() <= count)
        return;
    // Only the first dropped digit decides. Because the sign is stored apart, rounding up the
    // magnitude rounds away from zero.
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (!up)
        return;
    Increment(d.digits);
    // A carry out of all nines: with count 3, "9995" becomes "1000", is cut back to "100", and the
    // exponent goes up by one.
    if (d.digits.size() > count) {
        d.digits.resize(count);
        ++d.exponent;
    }
}

void DropTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// An all-zero string collapses to "0", so an integer part is never empty.
void DropLeadingZeros(std::string& digits)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        digits.assign(1, '0');
    else
        digits.erase(0, first);
}

// 0.D × 10^e is written as D1.D2… × 10^(e−1). For example, digits "15" with exponent 21 give
// "1.5E20". Callers pass a nonzero value, so the mantissa keeps its first digit.
QString ExponentForm(const Decimal& d, QChar decimalMark)
{
    std::string mantissa = d.digits;
    DropTrailingZeros(mantissa);
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QChar(mantissa.front());
    if (mantissa.size() > 1)
        text += decimalMark + QString::fromLatin1(mantissa.substr(1));
    return text + u'E' + QString::number(d.exponent - 1);
}

// A mark goes before each digit whose count of remaining digits is a multiple of three, so
// "1234567" becomes "1,234,567".
QString Grouped(const std::string& integer, QChar thousands)
{
    QString text;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += thousands;
        text += QChar(integer[i]);
    }
    return text;
}

// The field's text of a value; grouped is its drawn form. "" for zero.
QString FieldText(long double value, Marks marks, bool grouped)
{
    // Negative zero compares equal to zero, so it also gives "".
    if (value == 0)
        return QString();
    Decimal d = Significant(value, 18);
    // Exponent 19 means the 18-digit rounding reached 10^18. For example, 999999999999999999.5
    // ties to even at 18 digits, becomes 10^18, and is shown as "1E18".
    if (d.exponent > 18) {
        RoundHalfAway(d, 15);
        return ExponentForm(d, marks.decimal);
    }
    // Hundredths: the digits down to the second decimal, rounded by the next.
    const long kept = d.exponent + 2;
    std::string hundredths;
    char next = '0';
    // kept == 0 means the value lies in [0.001, 0.01), and its first digit is the thousandths
    // digit that decides the rounding. For example, 0.0049 has digit '4', so it rounds down. A
    // kept below zero always rounds to zero.
    if (kept <= 0) {
        next = kept == 0 ? d.digits.front() : '0';
    } else {
        hundredths = d.digits.substr(0, static_cast<std::size_t>(kept));
        // With exponent 17 or 18, kept exceeds the 18 digits available, so zeros are added on the
        // right.
        hundredths.resize(static_cast<std::size_t>(kept), '0');
        if (static_cast<std::size_t>(kept) < d.digits.size())
            next = d.digits[static_cast<std::size_t>(kept)];
    }
    // Halves round away from zero on one digit. For example, 999.995 gives "99999" with next digit
    // '5', which becomes "100000" and is shown as "1000".
    if (next >= '5')
        Increment(hundredths);
    // A nonzero value that rounds to nothing shows "0" without its sign, as -0.0049 does. Only a
    // true zero gives "".
    if (hundredths.find_first_not_of('0') == std::string::npos)
        return QStringLiteral("0");
    // Pads so that at least one integer digit exists. For example, 0.125 gives "13", which becomes
    // "013" and is shown as "0.13".
    if (hundredths.size() < 3)
        hundredths.insert(0, 3 - hundredths.size(), '0');
    std::string integer = hundredths.substr(0, hundredths.size() - 2);
    std::string decimals = hundredths.substr(hundredths.size() - 2);
    DropLeadingZeros(integer);
    DropTrailingZeros(decimals);
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += grouped ? Grouped(integer, marks.thousands) : QString::fromLatin1(integer);
    if (!decimals.empty())
        text += marks.decimal + QString::fromLatin1(decimals);
    return text;
}

} // namespace

// The thousands test comes first. So with English marks ',' is dropped and '.' is kept, and a '.'
// or ',' that matches neither mark is turned into the decimal mark. Blanks inside the text are
// kept, which is why "1 2" later fails to parse.
QString Normalise(const QString& text, Marks marks)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    QString out;
    out.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        if (c == marks.thousands)
            continue;
        if ((c == u'.' || c == u',') && c != marks.decimal)
            out += marks.decimal;
        else
            out += c;
    }
    return out;
}

std::optional<long double> Parse(const QString& text, Marks marks)
{
    const QString n = Normalise(text, marks);
    if (n.isEmpty())
        return 0.0L;
    if (n == u"-")
        return -0.0L;
    // The string always uses '.' as its decimal point, whatever the marks, because mpfr_strtofr
    // reads it.
    std::string number;
    number.reserve(static_cast<std::size_t>(n.size()) + 16);
    qsizetype i = 0;
    if (n[i] == u'+' || n[i] == u'-')
        number += static_cast<char>(n[i++].unicode());
    // digits counts mantissa digits on both sides of the mark. ".5" passes, while "-." and "e5"
    // have none and are rejected.
    qsizetype digits = 0;
    for (; i < n.size() && IsDigit(n[i]); ++i, ++digits)
        number += static_cast<char>(n[i].unicode());
    if (i < n.size() && n[i] == marks.decimal) {
        number += '.';
        for (++i; i < n.size() && IsDigit(n[i]); ++i, ++digits)
            number += static_cast<char>(n[i].unicode());
    }
    if (digits == 0)
        return std::nullopt;
    // The exponent digits may be missing. "7e-" appends "e0", because to_string of −0 for a long
    // is "0", so it parses as 7.
    if (i < n.size() && (n[i] == u'e' || n[i] == u'E')) {
        ++i;
        bool negative = false;
        if (i < n.size() && (n[i] == u'+' || n[i] == u'-'))
            negative = n[i++] == u'-';
        // Far beyond any mantissa a field can hold: no value changes past it.
        long exponent = 0;
        for (; i < n.size() && IsDigit(n[i]); ++i)
            exponent = std::min(exponent * 10 + (n[i].unicode() - u'0'), 100'000'000L);
        number += 'e' + std::to_string(negative ? -exponent : exponent);
    }
    // Any character left over rejects the text, as in "1 2", "0x10" and "inf".
    if (i != n.size())
        return std::nullopt;
    const X87Range range;
    Number value;
    // One rounding to 64 bits, then subnormalised. "1.82e-4951" ends at 0, and "1.83e-4951" ends
    // at 2^-16445.
    Fit(value, mpfr_strtofr(value.get(), number.c_str(), nullptr, 10, MPFR_RNDN));
    if (mpfr_inf_p(value.get()))
        return std::nullopt;
    return value.ld();
}

// Filters the characters of the normalised text, then parses (Parse normalises again), then counts
// the digits straight after the first decimal mark. So "5 5" fails the filter, "5 " is trimmed and
// passes, and "4.555" has three decimals and fails.
bool Typeable(const QString& text, Marks marks)
{
    const QString n = Normalise(text, marks);
    for (QChar c : n) {
        if (!IsDigit(c) && c != u'+' && c != u'-' && c != u'e' && c != u'E' && c != marks.decimal)
            return false;
    }
    if (!Parse(text, marks))
        return false;
    const qsizetype mark = n.indexOf(marks.decimal);
    if (mark < 0)
        return true;
    qsizetype decimals = 0;
    for (qsizetype i = mark + 1; i < n.size() && IsDigit(n[i]); ++i)
        ++decimals;
    return decimals <= 2;
}

QString EditText(long double value, Marks marks)
{
    return FieldText(value, marks, false);
}

QString DrawnText(long double value, Marks marks)
{
    // The only difference from EditText besides grouping: a zero is drawn as "0" rather than left
    // empty.
    const QString text = FieldText(value, marks, true);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString CalculatorText(long double value, Marks marks)
{
    if (value == 0)
        return QStringLiteral("0");
    // Two roundings: 18 digits ties to even, then 15 halves away. For example,
    // 999999999999999998.5 becomes 998 at 18 digits, then 10^18 at 15, and is shown as "1E18".
    Decimal d = Significant(value, 18);
    RoundHalfAway(d, 15);
    // The power of ten of the first digit. 1e-4 (scientific −4) stays plain as "0.0001", while
    // -1.5e-7 (−7) takes the exponent form.
    const long scientific = d.exponent - 1;
    if (scientific < -4 || scientific >= 15)
        return ExponentForm(d, marks.decimal);
    std::string integer, decimals;
    if (scientific >= 0) {
        integer = d.digits.substr(0, static_cast<std::size_t>(scientific) + 1);
        decimals = d.digits.substr(static_cast<std::size_t>(scientific) + 1);
    } else {
        integer = "0";
        // One zero per missing leading place. For example, 0.0049 has scientific −3, so it gets
        // two zeros and is shown as "0.0049".
        decimals = std::string(static_cast<std::size_t>(-scientific - 1), '0') + d.digits;
    }
    DropTrailingZeros(decimals);
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QString::fromLatin1(integer);
    if (!decimals.empty())
        text += marks.decimal + QString::fromLatin1(decimals);
    return text;
}

// Two roundings, the reciprocal and then the product. For example, 1000 at 220 is ≈ 4.545 and is
// shown as "4.55".
long double ModelSize(int scale, long double prototype)
{
    // A factor below one cannot overflow.
    return *Product(prototype, ScaleFactors().size[static_cast<std::size_t>(scale)]);
}

std::optional<long double> PrototypeSize(int scale, long double model)
{
    // Multiplies by the exact denominator rather than a reciprocal. So 10 at scale 6 gives exactly
    // 225, and overflow gives nullopt.
    return Product(model, static_cast<long double>(kDenominators[static_cast<std::size_t>(scale)]));
}

std::optional<long double> ModelSpeed(int scale, long double kmh)
{
    // The speed factor exceeds one for the small denominators (1/0.81 at 22.5), so the largest
    // finite value overflows there.
    return Product(kmh, ScaleFactors().speed[static_cast<std::size_t>(scale)]);
}

QString SpeedFigure(long double value)
{
    // signbit also catches negative zero, so "-" typed as a speed is shown as "-0.0".
    const bool negative = std::signbit(value);
    // Scaled into [1, 16) by powers of ten, each power and each quotient
    // rounded to the format, then 17 decimals rounded ties to even: digits
    // × 10^(powers - 17).
    const X87Range range;
    Number scaled(std::fabs(value));
    // The exponent form is chosen from the unscaled magnitude: at least 2^120.
    const bool exponentForm = mpfr_cmp_ui_2exp(scaled.get(), 1, 120) >= 0;
    long powers = 0;
    // The loop runs while the value is at least 16. 19728/65536 approximates log10(2), so k never
    // overshoots. For example, 1000 has binary exponent 9, so k is 2, and 1000/100 = 10 ends the
    // loop with powers 2.
    while (!mpfr_zero_p(scaled.get()) && mpfr_get_exp(scaled.get()) - 1 > 3) {
        const long binary = mpfr_get_exp(scaled.get()) - 1;
        const long k = binary * 19728 / 65536;
        Number power;
        mpfr_ui_pow_ui(power.get(), 10, static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_div(scaled.get(), scaled.get(), power.get(), MPFR_RNDN);
        powers += k;
    }
    // The scaled value is below 16, so times 10^17 it stays under 1.6e18 and fits mpfr_get_uj's
    // uintmax_t. rint rounds ties to even.
    mpfr_mul_ui(scaled.get(), scaled.get(), 100'000'000'000'000'000UL, MPFR_RNDN);
    mpfr_rint(scaled.get(), scaled.get(), MPFR_RNDN);
    std::string digits = std::to_string(mpfr_get_uj(scaled.get(), MPFR_RNDN));

    if (exponentForm) {
        // Two significant digits, halves up.
        long exponent = static_cast<long>(digits.size()) - 1 + powers - 17;
        std::string two = digits.substr(0, 2);
        if (digits[2] >= '5')
            Increment(two);
        if (two.size() > 2) {
            two.resize(2);
            ++exponent;
        }
        char text[32];
        // Always ten characters: a sign or a space, d.d, 'E', the exponent's sign and four
        // zero-padded digits.
        std::snprintf(text, sizeof text, "%c%c.%cE%c%04ld", negative ? '-' : ' ', two[0], two[1],
                      exponent < 0 ? '-' : '+', std::labs(exponent));
        return QString::fromLatin1(text);
    }
    // Tenths are what is left after dropping 16 - powers digits.
    const long dropped = 16 - powers;
    std::string tenths;
    char next = '0';
    if (dropped > 0) {
        // Pads small values so that at least one digit stays ahead of the dropped ones; zero, for
        // instance, gives "0" followed by "0".
        if (digits.size() < static_cast<std::size_t>(dropped) + 1)
            digits.insert(0, static_cast<std::size_t>(dropped) + 1 - digits.size(), '0');
        tenths = digits.substr(0, digits.size() - static_cast<std::size_t>(dropped));
        next = digits[tenths.size()];
    } else {
        // For powers of 16 or more, the digit string lacks places, so zeros are appended and no
        // digit is dropped.
        tenths = digits + std::string(static_cast<std::size_t>(-dropped), '0');
    }
    if (next >= '5')
        Increment(tenths);
    // Ensures an integer digit, so "2" is shown as "0.2".
    if (tenths.size() < 2)
        tenths.insert(0, 2 - tenths.size(), '0');
    std::string integer = tenths.substr(0, tenths.size() - 1);
    DropLeadingZeros(integer);
    QString text = negative ? QStringLiteral("-") : QString();
    // The speed figure always uses '.', whatever the marks.
    return text + QString::fromLatin1(integer) + u'.' + QChar(tenths.back());
}

} // namespace monkey::reference
