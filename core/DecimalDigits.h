#pragma once

#include "ExtendedFloat.h"

#include <string>

namespace ruvello {

// A finite value written as a fixed number of significant decimal digits.
struct DecimalDigits
{
    bool negative = false; // sign bit of the value
    std::string digits; // exactly `significant` ASCII digits; first nonzero unless the value is 0
    int exponent = 0;   // value ≈ 0.d1d2d3… × 10^exponent  (4.55 → "455…", exponent 1)
};

// The exact binary value correctly rounded (ties to even) to `significant`
// digits, 1 to 40. `value` must be finite. Zero gives all zero digits and
// exponent 0.
// RoundToSignificantDigits(0.125, 2) -> {false, "12", 0}
DecimalDigits RoundToSignificantDigits(Extended value, int significant);

} // namespace ruvello
