#pragma once

// long double where it is the x87 80-bit type (x86 and x86-64): the same
// operations SoftExtended offers, each one the hardware's own, so nothing
// pays for the seam.

#include "X87Bits.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define RUVELLO_HAS_X87_LONG_DOUBLE 1
#endif
#endif

#if RUVELLO_HAS_X87_LONG_DOUBLE

namespace ruvello {

struct DecimalDigits;

inline bool IsFinite(long double value)
{
    return std::isfinite(value);
}

inline bool IsInf(long double value)
{
    return std::isinf(value);
}

inline bool IsNaN(long double value)
{
    return std::isnan(value);
}

inline bool SignBit(long double value)
{
    return std::signbit(value);
}

inline long double Abs(long double value)
{
    return std::fabs(value);
}

inline long double Sqrt(long double value)
{
    return std::sqrt(value);
}

// The ten bytes of the x87 encoding, read where the value lies in memory.
inline X87Bits BitsOf(const long double& value)
{
    X87Bits bits;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    std::memcpy(&bits.mantissa, bytes, sizeof bits.mantissa);
    std::memcpy(&bits.signAndExponent, bytes + 8, sizeof bits.signAndExponent);
    return bits;
}

inline long double LongDoubleFromBits(X87Bits bits)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.mantissa, sizeof bits.mantissa);
    std::memcpy(bytes + 8, &bits.signAndExponent, sizeof bits.signAndExponent);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// strtold in the C locale: decimal or hexadecimal, correctly rounded, ±HUGE_VALL
// beyond the range; NaN for a text that is not a number as a whole.
long double ParseLongDouble(const char* text);

template <> struct ExtendedTraits<long double>
{
    // Doubling and halving are exact for normal values, so the loop is.
    static constexpr long double Make(std::uint64_t mantissa, int exponent)
    {
        long double value = static_cast<long double>(mantissa);
        for (; exponent > 0; --exponent)
            value *= 2;
        for (; exponent < 0; ++exponent)
            value /= 2;
        return value;
    }
    static long double FromBits(X87Bits bits) { return LongDoubleFromBits(bits); }
    static long double Parse(const char* text) { return ParseLongDouble(text); }
};

// The exact value correctly rounded (ties to even) to `significant` digits;
// `value` finite and nonzero.
DecimalDigits ToDecimalDigits(long double value, int significant);

} // namespace ruvello

#endif
