/*
 * Rejects a significant-digit count outside 1 to 40 and non-finite values by throwing
 * invalid_argument, then handles zero itself and passes any other value to ToDecimalDigits.
 */
#include "DecimalDigits.h"

#include <stdexcept>

namespace ruvello {

DecimalDigits RoundToSignificantDigits(Extended value, int significant)
{
    if (significant < 1 || significant > 40) {
        throw std::invalid_argument("RoundToSignificantDigits: significant must be 1 to 40");
    }
    if (!IsFinite(value)) {
        throw std::invalid_argument("RoundToSignificantDigits: value must be finite");
    }
    // Zero keeps its sign bit and exponent 0: -0.0 with 3 digits gives {true, "000", 0}.
    if (value == 0) {
        DecimalDigits result;
        result.negative = SignBit(value);
        result.digits.assign(static_cast<std::size_t>(significant), '0');
        return result;
    }
    return ToDecimalDigits(value, significant);
}

} // namespace ruvello
