#pragma once

// The x87 80-bit extended format computed in software, for machines whose
// long double is something else (binary128 on aarch64, a plain double on
// armhf). Values are held in the x87 encoding itself; every operation is
// rounded once, to nearest with ties to even, to the 64-bit mantissa and
// the x87 exponent range, subnormals down to 2^-16445 included, so each
// result has the bits the x87 unit gives.
//   SoftExtended(1) / SoftExtended(3) -> bits 0x3ffd:aaaaaaaaaaaaaaab

#include "X87Bits.h"

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>

namespace ruvello {

struct DecimalDigits;

class SoftExtended
{
public:
    constexpr SoftExtended() = default;

    // Every double and every 64-bit integer is exact in the format, so these
    // convert implicitly, as they do to long double.
    constexpr SoftExtended(double value) : m_bits(FromDouble(value)) {}
    template <std::integral Integer>
    constexpr SoftExtended(Integer value) : m_bits(FromInteger(value))
    {}

    // mantissa × 2^exponent, which must be a normal value (no bits are lost).
    static constexpr SoftExtended FromMantissa(std::uint64_t mantissa, int exponent)
    {
        return FromBits(FromMagnitude(false, mantissa, exponent));
    }

    static constexpr SoftExtended FromBits(X87Bits bits)
    {
        SoftExtended value;
        value.m_bits = bits;
        return value;
    }
    constexpr X87Bits Bits() const { return m_bits; }

    // The nearest value of a decimal or hexadecimal ("0x1.8p-3") number in the
    // C locale's syntax, ±infinity beyond the range; NaN for a text that is
    // not a number as a whole.
    static SoftExtended Parse(const char* text);

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend constexpr SoftExtended operator-(SoftExtended a)
    {
        a.m_bits.signAndExponent ^= 0x8000;
        return a;
    }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // IEEE comparison: a NaN is unordered, +0 equals -0.
    friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b)
    {
        return Compare(a.m_bits, b.m_bits);
    }
    friend constexpr bool operator==(SoftExtended a, SoftExtended b)
    {
        return Compare(a.m_bits, b.m_bits) == std::partial_ordering::equivalent;
    }

private:
    static constexpr X87Bits FromMagnitude(bool negative, std::uint64_t magnitude, int exponent)
    {
        // magnitude × 2^exponent, exact: the caller passes at most 64 bits.
        if (magnitude == 0) {
            return {static_cast<std::uint16_t>(negative ? 0x8000 : 0), 0};
        }
        const int shift = std::countl_zero(magnitude);
        const int biased = X87Bits::ExponentBias + exponent + 63 - shift;
        return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), magnitude << shift};
    }

    static constexpr X87Bits FromDouble(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
        const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7ff) {
            // Infinity, or a NaN keeping its payload and quiet bit in place.
            return {static_cast<std::uint16_t>(sign | 0x7fff),
                    X87Bits::IntegerBit | (fraction << 11)};
        }
        if (exponent == 0) {
            return FromMagnitude(negative, fraction, -1074);
        }
        return FromMagnitude(negative, fraction | (std::uint64_t{1} << 52), exponent - 1075);
    }

    template <std::integral Integer> static constexpr X87Bits FromInteger(Integer value)
    {
        if constexpr (std::signed_integral<Integer>) {
            // Through unsigned arithmetic so that the most negative value negates cleanly.
            const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
            return FromMagnitude(value < 0, magnitude, 0);
        } else {
            return FromMagnitude(false, static_cast<std::uint64_t>(value), 0);
        }
    }

    static constexpr std::partial_ordering Compare(X87Bits a, X87Bits b)
    {
        if (a.IsNaN() || b.IsNaN()) {
            return std::partial_ordering::unordered;
        }
        if (a.IsZero() && b.IsZero()) {
            return std::partial_ordering::equivalent;
        }
        if (a.Negative() != b.Negative()) {
            return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
        }
        // Same sign: the encoding of the magnitude orders like the magnitude.
        const auto ea = a.signAndExponent & X87Bits::ExponentMask;
        const auto eb = b.signAndExponent & X87Bits::ExponentMask;
        std::strong_ordering magnitude = ea <=> eb;
        if (magnitude == 0) {
            magnitude = a.mantissa <=> b.mantissa;
        }
        if (magnitude == 0) {
            return std::partial_ordering::equivalent;
        }
        const bool less = (magnitude < 0) != a.Negative();
        return less ? std::partial_ordering::less : std::partial_ordering::greater;
    }

    X87Bits m_bits{};
};

constexpr X87Bits BitsOf(SoftExtended value)
{
    return value.Bits();
}

template <> struct ExtendedTraits<SoftExtended>
{
    static constexpr SoftExtended Make(std::uint64_t mantissa, int exponent)
    {
        return SoftExtended::FromMantissa(mantissa, exponent);
    }
    static constexpr SoftExtended FromBits(X87Bits bits) { return SoftExtended::FromBits(bits); }
    static SoftExtended Parse(const char* text) { return SoftExtended::Parse(text); }
};

bool IsFinite(SoftExtended value);
bool IsInf(SoftExtended value);
bool IsNaN(SoftExtended value);
bool SignBit(SoftExtended value);
SoftExtended Abs(SoftExtended value);
// Correctly rounded; NaN below zero, -0 for -0.
SoftExtended Sqrt(SoftExtended value);
// The exact value correctly rounded (ties to even) to `significant` digits;
// `value` finite and nonzero.
DecimalDigits ToDecimalDigits(SoftExtended value, int significant);

// 21 significant digits and the bits, for test output.
std::ostream& operator<<(std::ostream& out, SoftExtended value);

} // namespace ruvello
