#pragma once

// The number type of every conversion: the x86 80-bit extended float.
// Results are checked so that no infinity or NaN ever leaves the core.

#include "Errors.h"

#include <cmath>
#include <limits>

namespace ruvello {

static_assert(std::numeric_limits<long double>::digits == 64,
              "Ruvello computes in 80-bit extended precision (64-bit mantissa)");
static_assert(std::numeric_limits<long double>::is_iec559,
              "Ruvello relies on IEEE rounding to nearest, ties to even");

// Throws FloatInvalidOperationError for a NaN or an infinity. The numeric
// fields cannot produce either, but a library caller can.
inline void RequireFinite(long double value)
{
    if (!std::isfinite(value)) [[unlikely]]
        throw FloatInvalidOperationError();
}

// a × b rounded to the nearest extended value; throws FloatOverflowError
// where the hardware would round to infinity. Underflow to a subnormal or
// zero is silent.
inline long double CheckedMultiply(long double a, long double b)
{
    RequireFinite(a);
    RequireFinite(b);
    const long double product = a * b;
    if (std::isinf(product)) [[unlikely]]
        throw FloatOverflowError();
    return product;
}

} // namespace ruvello
