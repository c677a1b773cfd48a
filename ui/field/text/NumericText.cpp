#include "NumericText.h"

#include "DecimalDigits.h"

#include <algorithm>
#include <string>

namespace ruvello::NumericText {

namespace {

// Digits the edit text is rounded to before its two decimals: the precision
// of an extended value, so that 2.675 is seen as 2.675 and not as 2.67499….
constexpr int kEditDigits = 18;
// Digits of the exponent form and of the calculator.
constexpr int kShortDigits = 15;

// A decimal number 0.d1d2… × 10^exponent; digits may be empty (zero).
struct Digits
{
    std::string digits;
    int exponent = 0;
};

// Rounds to the first `keep` digits with halves away from zero, looking at
// the decimal digits only.
void RoundHalfAway(Digits& number, int keep)
{
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    if (static_cast<std::size_t>(keep) >= number.digits.size()) {
        return;
    }
    const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (!up) {
        return;
    }
    for (auto it = number.digits.rbegin(); it != number.digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // All nines, or nothing kept: the value rounds to the next power of ten.
    number.digits.insert(number.digits.begin(), '1');
    number.digits.pop_back();
    if (number.digits.empty()) {
        number.digits.assign(1, '1');
    }
    ++number.exponent;
}

bool IsZero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

void TrimTrailingZeros(std::string& digits)
{
    const auto last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
}

// "1.5E20", "-1E-5": digits already rounded, at least one nonzero.
QString ExponentForm(bool negative, Digits number, QChar decimal)
{
    TrimTrailingZeros(number.digits);
    QString text;
    if (negative) {
        text += u'-';
    }
    text += QLatin1Char(number.digits.front());
    if (number.digits.size() > 1) {
        text += decimal;
        text += QString::fromLatin1(number.digits.substr(1));
    }
    text += u'E';
    text += QString::number(number.exponent - 1);
    return text;
}

// Integer and fraction digits of a rounded number, without leading zeros in
// the integer part or trailing zeros in the fraction.
struct FixedParts
{
    std::string integer;
    std::string fraction;
};

FixedParts SplitFixed(const Digits& number)
{
    FixedParts parts;
    const int length = static_cast<int>(number.digits.size());
    if (number.exponent > 0) {
        const int integerLength = number.exponent;
        parts.integer =
            number.digits.substr(0, static_cast<std::size_t>(std::min(integerLength, length)));
        if (integerLength > length) {
            parts.integer.append(static_cast<std::size_t>(integerLength - length), '0');
        } else {
            parts.fraction = number.digits.substr(static_cast<std::size_t>(integerLength));
        }
    } else {
        parts.fraction.assign(static_cast<std::size_t>(-number.exponent), '0');
        parts.fraction += number.digits;
    }
    const auto firstNonzero = parts.integer.find_first_not_of('0');
    parts.integer.erase(0, firstNonzero == std::string::npos ? parts.integer.size() : firstNonzero);
    TrimTrailingZeros(parts.fraction);
    return parts;
}

QString Grouped(const std::string& integer, QChar thousands)
{
    QString text;
    const std::size_t length = integer.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) {
            text += thousands;
        }
        text += QLatin1Char(integer[i]);
    }
    return text;
}

QString FixedForm(bool negative, const FixedParts& parts, QChar decimal,
                  std::optional<QChar> thousands)
{
    if (parts.integer.empty() && parts.fraction.empty()) {
        return QStringLiteral("0");
    }
    QString text;
    if (negative) {
        text += u'-';
    }
    if (parts.integer.empty()) {
        text += u'0';
    } else if (thousands) {
        text += Grouped(parts.integer, *thousands);
    } else {
        text += QString::fromLatin1(parts.integer);
    }
    if (!parts.fraction.empty()) {
        text += decimal;
        text += QString::fromLatin1(parts.fraction);
    }
    return text;
}

// The non-empty form of a value with at most two decimals, grouped or not.
QString TwoDecimals(Extended value, Separators separators, bool grouped)
{
    const DecimalDigits rounded = RoundToSignificantDigits(value, kEditDigits);
    Digits number{rounded.digits, rounded.exponent};
    if (IsZero(number.digits)) {
        return QStringLiteral("0");
    }
    if (number.exponent > kEditDigits) {
        RoundHalfAway(number, kShortDigits);
        return ExponentForm(rounded.negative, number, separators.decimal);
    }
    RoundHalfAway(number, number.exponent + 2);
    return FixedForm(rounded.negative, SplitFixed(number), separators.decimal,
                     grouped ? std::optional<QChar>(separators.thousands) : std::nullopt);
}

bool IsBlank(QChar c)
{
    return c.unicode() <= u' ' || c.isSpace();
}

// Characters are compared as code units throughout: Qt 6.8 orders QChar
// through its three-way comparison helpers, which an unoptimised build calls
// for every character of a pasted megabyte.
bool IsAsciiDigit(QChar c)
{
    const char16_t unit = c.unicode();
    return unit >= u'0' && unit <= u'9';
}

// Where the parts of a normalised number lie.
struct NumberShape
{
    bool negative = false;
    qsizetype integerBegin = 0, integerEnd = 0;
    qsizetype fractionBegin = 0, fractionEnd = 0;
    bool exponentNegative = false;
    qsizetype exponentBegin = 0, exponentEnd = 0;
};

qsizetype SkipDigits(const QString& text, qsizetype i)
{
    while (i < text.size() && IsAsciiDigit(text[i])) {
        ++i;
    }
    return i;
}

// [sign] D1 [decimal D2] [E|e [sign] D3], D1 and D2 not both empty.
std::optional<NumberShape> Shape(const QString& text, QChar decimal)
{
    NumberShape shape;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        shape.negative = text[i] == u'-';
        ++i;
    }
    shape.integerBegin = i;
    i = shape.integerEnd = SkipDigits(text, i);
    shape.fractionBegin = shape.fractionEnd = i;
    if (i < text.size() && text[i] == decimal) {
        shape.fractionBegin = ++i;
        i = shape.fractionEnd = SkipDigits(text, i);
    }
    if (shape.integerBegin == shape.integerEnd && shape.fractionBegin == shape.fractionEnd) {
        return std::nullopt;
    }
    shape.exponentBegin = shape.exponentEnd = i;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            shape.exponentNegative = text[i] == u'-';
            ++i;
        }
        shape.exponentBegin = i;
        i = shape.exponentEnd = SkipDigits(text, i);
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return shape;
}

// Beyond these decimal exponents (value = 0.d… × 10^e) the result is an
// overflow or rounds to zero whatever the digits; inside them ParseExtended
// decides exactly.
constexpr long long kOverflowExponent = 4933;   // 10^4932 > largest extended (1.19e4932)
constexpr long long kUnderflowExponent = -4952; // < half the smallest subnormal (3.6e-4951)
// Enough digits to tell every halfway point between two extended values
// (those of the smallest subnormals need about 11 500); the rest is only
// ever looked at as "zero or not".
constexpr std::size_t kKeptDigits = 12000;

std::optional<Extended> Convert(const QString& text, const NumberShape& shape)
{
    const Extended zero = shape.negative ? -Extended(0) : Extended(0);

    std::string digits;
    digits.reserve(static_cast<std::size_t>(
        std::min<qsizetype>(kKeptDigits + 1, shape.integerEnd - shape.integerBegin +
                                                 shape.fractionEnd - shape.fractionBegin)));
    long long pointExponent = 0; // decimal exponent of 0.digits
    bool leading = true;
    bool droppedNonzero = false;
    auto take = [&](qsizetype begin, qsizetype end, bool integerPart) {
        for (qsizetype i = begin; i < end; ++i) {
            const char c = static_cast<char>(text[i].unicode());
            if (leading) {
                if (c == '0') {
                    if (!integerPart) {
                        --pointExponent;
                    }
                    continue;
                }
                leading = false;
            }
            if (integerPart) {
                ++pointExponent;
            }
            if (digits.size() < kKeptDigits) {
                digits.push_back(c);
            } else if (c != '0') {
                droppedNonzero = true;
            }
        }
    };
    take(shape.integerBegin, shape.integerEnd, true);
    take(shape.fractionBegin, shape.fractionEnd, false);
    if (droppedNonzero) {
        // Stands for every nonzero tail: keeps the value just above the cut.
        // It must follow all kept digits, zeros included, to stand at the cut.
        digits.push_back('1');
    } else {
        TrimTrailingZeros(digits);
        if (digits.empty()) {
            return zero;
        }
    }

    qsizetype exponentDigit = shape.exponentBegin;
    while (exponentDigit < shape.exponentEnd && text[exponentDigit] == u'0') {
        ++exponentDigit;
    }
    long long exponent = 0;
    if (shape.exponentEnd - exponentDigit > 9) {
        exponent = 10'000'000'000LL; // far beyond either limit
    } else {
        for (qsizetype i = exponentDigit; i < shape.exponentEnd; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
    }
    if (shape.exponentNegative) {
        exponent = -exponent;
    }
    const long long total = pointExponent + exponent;
    if (total > kOverflowExponent) {
        return std::nullopt;
    }
    if (total < kUnderflowExponent) {
        return zero;
    }

    std::string canonical = shape.negative ? "-0." : "0.";
    canonical += digits;
    canonical += 'e';
    canonical += std::to_string(total);
    const Extended value = ParseExtended(canonical.c_str());
    if (!IsFinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Extended> ParseNormalised(const QString& text, Separators separators)
{
    if (text.isEmpty()) {
        return Extended(0);
    }
    if (text == u"-") {
        return -Extended(0);
    }
    const auto shape = Shape(text, separators.decimal);
    if (!shape) {
        return std::nullopt;
    }
    return Convert(text, *shape);
}

} // namespace

QString EditText(Extended value, Separators separators)
{
    if (value == 0) {
        return {};
    }
    return TwoDecimals(value, separators, false);
}

QString DrawnText(Extended value, Separators separators)
{
    if (value == 0) {
        return QStringLiteral("0");
    }
    return TwoDecimals(value, separators, true);
}

QString Normalise(const QString& text, Separators separators)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    const char16_t decimal = separators.decimal.unicode();
    const char16_t thousands = separators.thousands.unicode();
    auto mapsToDecimal = [&](char16_t c) { return c != decimal && c != thousands; };
    const bool mapPoint = mapsToDecimal(u'.');
    const bool mapComma = mapsToDecimal(u',');

    QString result;
    result.reserve(end - begin);
    const QChar* characters = text.constData();
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = characters[i].unicode();
        if (c == thousands) {
            continue;
        }
        if ((c == u'.' && mapPoint) || (c == u',' && mapComma)) {
            result += separators.decimal;
        } else {
            result += characters[i];
        }
    }
    return result;
}

std::optional<Extended> Parse(const QString& text, Separators separators)
{
    return ParseNormalised(Normalise(text, separators), separators);
}

bool AcceptsTypedText(const QString& resultingText, Separators separators)
{
    const QString text = Normalise(resultingText, separators);
    for (const QChar c : text) {
        if (!IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'E' && c != u'e' &&
            c != separators.decimal) {
            return false;
        }
    }
    if (!ParseNormalised(text, separators)) {
        return false;
    }
    const qsizetype point = text.indexOf(separators.decimal);
    if (point < 0) {
        return true;
    }
    int decimals = 0;
    for (qsizetype i = point + 1; i < text.size() && text[i] != u'E' && text[i] != u'e'; ++i) {
        if (IsAsciiDigit(text[i])) {
            ++decimals;
        }
    }
    return decimals <= 2;
}

QString CalculatorText(Extended value, Separators separators)
{
    if (value == 0) {
        return QStringLiteral("0");
    }
    const DecimalDigits rounded = RoundToSignificantDigits(value, kEditDigits);
    Digits number{rounded.digits, rounded.exponent};
    RoundHalfAway(number, kShortDigits);
    const int scientificExponent = number.exponent - 1;
    if (scientificExponent < -4 || scientificExponent >= kShortDigits) {
        return ExponentForm(rounded.negative, number, separators.decimal);
    }
    return FixedForm(rounded.negative, SplitFixed(number), separators.decimal, std::nullopt);
}

QString DescriptionFor(const QString& text)
{
    // Orca drops a description that the name contains ("0" in "H0 size");
    // the leading blank, which speech skips, keeps it apart from any name.
    return text.isEmpty() ? QStringLiteral(" 0") : QString();
}

} // namespace ruvello::NumericText
