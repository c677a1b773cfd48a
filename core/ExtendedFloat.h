#pragma once

// The number type of every conversion, `Extended`: the x87 80-bit extended
// format, so that a figure has the same bits on every machine. Where long
// double is that format (x86) it is long double and costs nothing extra;
// elsewhere it is SoftExtended, which rounds each operation the same way.
// Results are checked so that no infinity or NaN ever leaves the core.
//
// Code written against Extended uses only what both types offer: + - * /,
// comparison, IsFinite, IsInf, IsNaN, SignBit, Abs, Sqrt, ToDecimalDigits,
// ExtendedBits, ExtendedFromBits, ParseExtended and MakeExtended; never a
// long double literal, which means other values where long double differs.

#include "Errors.h"
#include "NativeExtended.h"
#include "X87Bits.h"

#include <cstdint>

#if RUVELLO_HAS_X87_LONG_DOUBLE && !defined(RUVELLO_SOFT_EXTENDED)
#define RUVELLO_NATIVE_EXTENDED 1
#else
#include "SoftExtended.h"
#endif

namespace ruvello {

#if RUVELLO_NATIVE_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

inline X87Bits ExtendedBits(const Extended& value)
{
    return BitsOf(value);
}

inline Extended ExtendedFromBits(X87Bits bits)
{
    return ExtendedTraits<Extended>::FromBits(bits);
}

// A number in the C locale's syntax, decimal or "0x1.8p-3", correctly
// rounded; ±infinity beyond the range, NaN when the text is no number.
inline Extended ParseExtended(const char* text)
{
    return ExtendedTraits<Extended>::Parse(text);
}

// mantissa × 2^exponent, for constants written as exact x87 values; the
// value must be normal.
constexpr Extended MakeExtended(std::uint64_t mantissa, int exponent)
{
    return ExtendedTraits<Extended>::Make(mantissa, exponent);
}

// The ends of the range, by their encodings.
inline Extended ExtendedMax()
{
    return ExtendedFromBits({0x7ffe, ~std::uint64_t{0}});
}

inline Extended ExtendedMinNormal()
{
    return ExtendedFromBits({0x0001, X87Bits::IntegerBit});
}

inline Extended ExtendedTrueMin()
{
    return ExtendedFromBits({0x0000, 1});
}

inline Extended ExtendedInfinity()
{
    return ExtendedFromBits({0x7fff, X87Bits::IntegerBit});
}

inline Extended ExtendedQuietNaN()
{
    return ExtendedFromBits({0x7fff, X87Bits::IntegerBit | (X87Bits::IntegerBit >> 1)});
}

// Throws FloatInvalidOperationError for a NaN or an infinity. The numeric
// fields cannot produce either, but a library caller can.
inline void RequireFinite(Extended value)
{
    if (!IsFinite(value)) [[unlikely]]
        throw FloatInvalidOperationError();
}

// a × b rounded to the nearest extended value; throws FloatOverflowError
// where the hardware would round to infinity. Underflow to a subnormal or
// zero is silent.
inline Extended CheckedMultiply(Extended a, Extended b)
{
    RequireFinite(a);
    RequireFinite(b);
    const Extended product = a * b;
    if (IsInf(product)) [[unlikely]]
        throw FloatOverflowError();
    return product;
}

namespace literals {

// 4.55_ext, 0x1.8p-3_ext: the nearest extended value of the literal as
// written, the same on every machine (a long double literal is not).
inline Extended operator""_ext(const char* text)
{
    return ParseExtended(text);
}

} // namespace literals

} // namespace ruvello
