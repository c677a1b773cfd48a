#pragma once

// The encoding of an x87 80-bit extended value: sign and 15-bit biased
// exponent above a 64-bit mantissa whose integer bit is explicit.
//   1.0 -> {0x3fff, 0x8000000000000000}; smallest subnormal -> {0x0000, 1}

#include <cstdint>

namespace ruvello {

struct X87Bits
{
    static constexpr int ExponentBias = 16383;
    static constexpr std::uint16_t ExponentMask = 0x7fff;
    static constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

    std::uint16_t signAndExponent = 0;
    std::uint64_t mantissa = 0;

    constexpr bool Negative() const { return (signAndExponent & 0x8000) != 0; }
    constexpr int BiasedExponent() const { return signAndExponent & ExponentMask; }
    constexpr bool IsZero() const { return BiasedExponent() == 0 && mantissa == 0; }
    // Infinity or NaN.
    constexpr bool IsSpecial() const { return BiasedExponent() == ExponentMask; }
    constexpr bool IsNaN() const { return IsSpecial() && (mantissa & ~IntegerBit) != 0; }

    friend constexpr bool operator==(const X87Bits&, const X87Bits&) = default;
};

// What code written for either extended type (long double on x86,
// SoftExtended elsewhere) needs beyond operators: building values.
//   static constexpr Number Make(std::uint64_t mantissa, int exponent); // exact, normal values
//   static Number FromBits(X87Bits bits);
//   static Number Parse(const char* text); // correctly rounded, C locale
template <typename Number> struct ExtendedTraits;

} // namespace ruvello
