#pragma once

// How FormatSpeedFigure works, for either extended type: long double where
// it is the x87 format, SoftExtended anywhere. The program uses it through
// FormatSpeedFigure; the tests also run it in SoftExtended on x86 to hold the
// two types against each other.

#include "Errors.h"
#include "X87Bits.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace ruvello::speed_figure {

// floor(e × 19728 / 65536) for the largest binary exponent of an extended.
constexpr int MaxPowerOfTen = (16383 * 19728) / 65536;

// 10^0 … 10^27 are exact in extended: 10^k = 5^k × 2^k and 5^27 < 2^64.
constexpr int ExactPowersOfTen = 28;
template <typename Number>
constexpr std::array<Number, ExactPowersOfTen> ExactPowerOfTenTable = [] {
    std::array<Number, ExactPowersOfTen> table{};
    std::uint64_t five = 1;
    for (int k = 0; k < ExactPowersOfTen; ++k, five *= 5)
        table[k] = ExtendedTraits<Number>::Make(five, k);
    return table;
}();

// Beyond 10^27 the divisor is the nearest extended value of 10^k, which a
// product chain would miss by an ulp here and there; glibc's strtold rounds
// correctly, and so does the parse of both types. Only values from 10^28
// up come here, so speeds never pay for it.
template <typename Number> const std::array<Number, MaxPowerOfTen + 1>& RoundedPowerOfTenTable()
{
    static const auto table = [] {
        std::array<Number, MaxPowerOfTen + 1> powers{};
        char text[8] = {'1', 'e'};
        for (int k = 0; k <= MaxPowerOfTen; ++k) {
            char* end = std::to_chars(text + 2, text + sizeof text - 1, k).ptr;
            *end = '\0';
            powers[k] = ExtendedTraits<Number>::Parse(text);
        }
        return powers;
    }();
    return table;
}

template <typename Number> Number PowerOfTen(int k)
{
    if (k < ExactPowersOfTen) [[likely]]
        return ExactPowerOfTenTable<Number>[k];
    return RoundedPowerOfTenTable<Number>()[k];
}

constexpr int ExponentBias = X87Bits::ExponentBias;
constexpr std::uint16_t ExponentMask = X87Bits::ExponentMask;

inline constexpr std::array<std::uint64_t, 20> Pow10U64 = [] {
    std::array<std::uint64_t, 20> table{};
    table[0] = 1;
    for (std::size_t k = 1; k < table.size(); ++k)
        table[k] = table[k - 1] * 10;
    return table;
}();

// n / 10^k, k ≤ 16, with a constant divisor behind each entry: the
// compiler turns those into multiplications, where a divisor from a table
// would cost a full 64-bit division.
template <std::size_t... K> constexpr auto MakeDividers(std::index_sequence<K...>)
{
    return std::array<std::uint64_t (*)(std::uint64_t), sizeof...(K)>{
        [](std::uint64_t n) { return n / Pow10U64[K]; }...};
}
inline constexpr auto Dividers = MakeDividers(std::make_index_sequence<17>());

inline std::uint64_t DivideByPowerOfTen(std::uint64_t n, int k)
{
    return Dividers[static_cast<std::size_t>(k)](n);
}

// The digit string of the figure: a ≈ digits × 10^(exponent - 17).
struct DigitString
{
    std::uint64_t digits;
    int exponent;
};

// a ≥ 0 finite, e its binary exponent (a = m × 2^e, 1 ≤ m < 2).
template <typename Number> DigitString ToDigits(Number a, int e)
{
    int exponent = 0;
    // Scaling starts at e > 3, that is at 16: 10 ≤ a < 16 stays as it is.
    // The quotient never drops below 1, so "e ≤ 3" is "below 16" again.
    if (a >= 16) {
        for (;;) {
            const int k = (e * 19728) >> 16;
            a /= PowerOfTen<Number>(k);
            exponent += k;
            if (a < 16) [[likely]]
                break;
            e = BitsOf(a).BiasedExponent() - ExponentBias;
        }
    }
    // a < 16, so the product stays below 2^63. Adding 2^63 leaves exactly
    // one unit in the last place, so the sum is the product rounded to an
    // integer, ties to even, and its mantissa bits hold 2^63 + that integer.
    const Number rounded = a * Number(1e17) + Number(0x1p63);
    return {BitsOf(rounded).mantissa - X87Bits::IntegerBit, exponent};
}

inline constexpr char DigitPairs[] = "00010203040506070809"
                                     "10111213141516171819"
                                     "20212223242526272829"
                                     "30313233343536373839"
                                     "40414243444546474849"
                                     "50515253545556575859"
                                     "60616263646566676869"
                                     "70717273747576777879"
                                     "80818283848586878889"
                                     "90919293949596979899";

inline int DigitCount(std::uint64_t n)
{
    int count = 1;
    while (count < 20 && n >= Pow10U64[count])
        ++count;
    return count;
}

// Writes n without leading zeros (a single 0 for zero) and returns the end.
inline char* WriteUnsigned(char* out, std::uint64_t n)
{
    char* const end = out + DigitCount(n);
    char* p = end;
    while (n >= 100) {
        const auto pair = static_cast<unsigned>(n % 100) * 2;
        n /= 100;
        *--p = DigitPairs[pair + 1];
        *--p = DigitPairs[pair];
    }
    if (n >= 10) {
        const auto pair = static_cast<unsigned>(n) * 2;
        *--p = DigitPairs[pair + 1];
        *--p = DigitPairs[pair];
    } else {
        *--p = static_cast<char>('0' + n);
    }
    return end;
}

inline char* WriteFixed(char* out, DigitString d)
{
    const int decimals = 17 - d.exponent; // decimal places held by d.digits
    if (decimals <= 0) {
        // 10^17 and up: no decimals left in the digit string, the positions
        // beyond it are zeros.
        out = WriteUnsigned(out, d.digits);
        std::memset(out, '0', static_cast<std::size_t>(-decimals));
        out += -decimals;
        *out++ = '.';
        *out++ = '0';
        return out;
    }
    std::uint64_t tenths = d.digits;
    if (decimals >= 2) {
        // Only the second decimal decides; what follows it is ignored, so a
        // digit string of 0.1499… still cuts while 0.15 rounds up.
        const std::uint64_t hundredths = DivideByPowerOfTen(d.digits, decimals - 2);
        tenths = hundredths / 10 + (hundredths % 10 >= 5 ? 1 : 0);
    }
    out = WriteUnsigned(out, tenths / 10);
    *out++ = '.';
    *out++ = static_cast<char>('0' + tenths % 10);
    return out;
}

inline char* WriteExponent(char* out, DigitString d)
{
    const int length = DigitCount(d.digits);
    int exponent = d.exponent - 17 + length - 1;
    const std::uint64_t leading = DivideByPowerOfTen(d.digits, length - 3);
    auto two = static_cast<unsigned>(leading / 10 + (leading % 10 >= 5 ? 1 : 0));
    if (two == 100) { // 9.95 -> 1.0 of the next decade
        two = 10;
        ++exponent;
    }
    *out++ = static_cast<char>('0' + two / 10);
    *out++ = '.';
    *out++ = static_cast<char>('0' + two % 10);
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    *out++ = static_cast<char>('0' + magnitude / 1000);
    *out++ = static_cast<char>('0' + magnitude / 100 % 10);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

template <typename Number> std::string FormatSpeedFigureOf(Number value)
{
    // The bits rather than isfinite and signbit: the value is still in memory,
    // where a fresh store and reload of the exponent would stall.
    const X87Bits bits = BitsOf(value);
    if (bits.IsSpecial()) [[unlikely]]
        throw FloatInvalidOperationError();
    const bool negative = bits.Negative();
    const int e = bits.BiasedExponent() - ExponentBias;
    const Number a = negative ? -value : value;

    // Longest fixed form: '-', 37 integer digits (just below 2^120), '.', one decimal.
    char text[48];
    char* out = text;
    if (e < 120) [[likely]] {
        // The sign comes from the sign bit, not from the rounded figure: -0.04 -> "-0.0".
        if (negative)
            *out++ = '-';
        out = WriteFixed(out, ToDigits(a, e));
    } else {
        *out++ = negative ? '-' : ' ';
        out = WriteExponent(out, ToDigits(a, e));
    }
    const auto length = static_cast<std::size_t>(out - text);

    // Short figures stay in the string's own buffer: copying a fixed 15 bytes
    // compiles to two moves, where a copy of variable length calls memcpy.
    constexpr std::size_t shortLength = 15;
    if (length <= shortLength) [[likely]] {
        std::string result(shortLength, '\0');
        std::memcpy(result.data(), text, shortLength);
        result.resize(length);
        return result;
    }
    return std::string(text, length);
}

} // namespace ruvello::speed_figure
