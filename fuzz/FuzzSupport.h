#pragma once

// What every fuzz target shares: turning bytes into separators, values and
// texts, and failing loudly when a property breaks.

#include "ExtendedFloat.h"
#include "LocaleSeparators.h"

#include <QString>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>

// The targets hold the code against glibc's strtold and printf, which read
// and write long double: they run where that is the program's own type.
// The software type is held against it by fuzz_extended.
#if !RUVELLO_NATIVE_EXTENDED
#error "The fuzz targets run where Extended is long double (x86)"
#endif

namespace ruvello::fuzz {

// English, the comma locales, the odd pair that proves the separators are
// arguments, French/Swiss style narrow no-break space, and the Swiss apostrophe.
inline constexpr std::array<Separators, 5> kSeparatorPairs{{
    {u'.', u','},
    {u',', u'.'},
    {u'?', u'~'},
    {u',', QChar(0x202F)},
    {u'.', u'\''},
}};

inline Separators PickSeparators(std::uint8_t byte)
{
    return kSeparatorPairs[byte % kSeparatorPairs.size()];
}

// A fuzz input whose first byte picks the separators; the rest feeds the
// target. An empty input runs with the first pair and no data.
struct SeparatedInput
{
    SeparatedInput(const std::uint8_t* bytes, std::size_t size)
        : data(size == 0 ? bytes : bytes + 1, size == 0 ? 0 : size - 1),
          separators(PickSeparators(size == 0 ? 0 : bytes[0]))
    {}

    FuzzedDataProvider data;
    const Separators separators;
};

inline std::string Utf8(const QString& text)
{
    return text.toStdString();
}

inline std::string Describe(long double value)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.21Lg (%La)", value, value);
    return buffer;
}

// A broken property: print what broke and abort, which libFuzzer records as
// a crash with the input that caused it.
[[noreturn]] inline void Fail(std::string what)
{
    // Texts of thousands of digits: the ends tell enough.
    if (what.size() > 1200) {
        what = what.substr(0, 600) + " [... " + std::to_string(what.size() - 1200) +
               " characters ...] " + what.substr(what.size() - 600);
    }
    std::fprintf(stderr, "\nPROPERTY BROKEN: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool condition, const std::string& what)
{
    if (!condition) [[unlikely]] {
        Fail(what);
    }
}

inline bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool MentionsNonFinite(const QString& text)
{
    return text.contains(u"inf", Qt::CaseInsensitive) || text.contains(u"nan", Qt::CaseInsensitive);
}

// An extended value with a valid x87 encoding: the explicit integer bit is
// set exactly when the exponent field is nonzero, so no pseudo-denormal or
// unnormal (which no arithmetic produces) reaches the code under test.
inline long double FromBits(std::uint64_t mantissa, std::uint16_t signAndExponent)
{
    const bool denormal = (signAndExponent & 0x7fff) == 0;
    mantissa = denormal ? mantissa & ~X87Bits::IntegerBit : mantissa | X87Bits::IntegerBit;
    return ExtendedFromBits({signAndExponent, mantissa});
}

inline long double StepUlps(long double value, int steps)
{
    for (; steps > 0; --steps) {
        value = std::nextafter(value, std::numeric_limits<long double>::infinity());
    }
    for (; steps < 0; ++steps) {
        value = std::nextafter(value, -std::numeric_limits<long double>::infinity());
    }
    return value;
}

// Values the rules single out: halves at the second decimal, the
// boundaries of the exponent forms, the ends of the extended range.
inline constexpr std::array<long double, 24> kLandmarks{
    0.0L,  0.005L,   0.015L, 0.125L,    2.675L,   9.95L,    99.95L,        0.05L,
    0.15L, 1.25L,    31.25L, 4.545454L, 1e17L,    1e18L,    1e15L,         1e-5L,
    1e-4L, 0x1p120L, 1e36L,  1e37L,     LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, 999999999999999999.5L,
};

// Any finite value, drawn so that the interesting ones come often: raw bit
// patterns, short decimals (which hit exact and near halves), landmarks, and
// powers of two over the whole range; each nudged by a few ulps.
inline long double ConsumeFiniteValue(FuzzedDataProvider& data)
{
    long double value = 0;
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: {
        const auto mantissa = data.ConsumeIntegral<std::uint64_t>();
        auto exponent = data.ConsumeIntegral<std::uint16_t>();
        if ((exponent & 0x7fff) == 0x7fff) {
            exponent &= 0xfffe; // not an infinity or NaN
        }
        value = FromBits(mantissa, exponent);
        break;
    }
    case 1: {
        const auto mantissa =
            data.ConsumeIntegralInRange<std::uint64_t>(0, 9'999'999'999'999'999'999ULL);
        const int exponent = data.ConsumeIntegralInRange<int>(-40, 40);
        char text[64];
        std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(mantissa),
                      exponent);
        value = std::strtold(text, nullptr);
        break;
    }
    case 2:
        value = kLandmarks[data.ConsumeIntegralInRange<std::size_t>(0, kLandmarks.size() - 1)];
        break;
    default:
        value = std::ldexp(static_cast<long double>(data.ConsumeIntegral<std::uint32_t>()),
                           data.ConsumeIntegralInRange<int>(-16480, 16350));
        break;
    }
    value = StepUlps(value, data.ConsumeIntegralInRange<int>(-3, 3));
    if (!std::isfinite(value)) {
        value = LDBL_MAX;
    }
    return data.ConsumeBool() ? -value : value;
}

// A text that looks like what a user types or pastes: mostly number
// characters and both separators, sometimes blanks, control and bidi
// marks, combining characters, lone surrogates or any UTF-16 unit.
inline QString ConsumeText(FuzzedDataProvider& data, Separators separators, std::size_t maxLength)
{
    static constexpr char16_t kAlphabet[] = {
        u'0', u'1',  u'2',  u'3',  u'4',   u'5',   u'6',   u'7',   u'8',   u'9',
        u'0', u'5',  u'9',  u'1',  u'+',   u'-',   u'E',   u'e',   u'.',   u',',
        u' ', u'\t', u'\n', u'\0', 0x00A0, 0x202F, 0x200F, 0x0301, u'\'',  u'?',
        u'~', u'i',  u'n',  u'f',  u'a',   0xFF11, 0x0661, 0xD83D, 0xDE82, u'x',
    };
    QString text;
    while (text.size() < static_cast<qsizetype>(maxLength) && data.remaining_bytes() > 0) {
        const auto byte = data.ConsumeIntegral<std::uint8_t>();
        if (byte < 0x60) {
            text += QChar(kAlphabet[byte % std::size(kAlphabet)]);
        } else if (byte < 0x90) {
            text += separators.decimal;
        } else if (byte < 0xB0) {
            text += separators.thousands;
        } else if (byte < 0xF8) {
            text += QChar(u'0' + byte % 10);
        } else {
            text += QChar(data.ConsumeIntegral<char16_t>());
        }
    }
    return text;
}

} // namespace ruvello::fuzz
