/*
 * Rounds a native x87 long double to decimal digits by formatting it with to_chars in scientific
 * form, then reading the digits and exponent back out of that text.
 */
#include "NativeExtended.h"

#if RUVELLO_HAS_X87_LONG_DOUBLE

#include "DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace ruvello {

DecimalDigits ToDecimalDigits(long double value, int significant)
{
    if (!std::isfinite(value) || value == 0 || significant < 1 || significant > 40) {
        throw std::invalid_argument("ToDecimalDigits: a finite nonzero value, 1 to 40 digits");
    }
    // to_chars works on the exact binary value, rounds to nearest with ties
    // to even and ignores the process locale: "d.ddde±x" means 0.dddd × 10^(x+1).
    char buffer[96];
    // Precision counts digits after the point, so one fewer than requested: 1234 with 3 digits
    // gives "1.23e+03".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                            std::chars_format::scientific, significant - 1);
    if (error != std::errc{}) {
        throw std::logic_error("ToDecimalDigits: buffer too small");
    }
    DecimalDigits result;
    result.negative = std::signbit(value);
    const char* marker = std::find(buffer, end, 'e');
    for (const char* p = buffer; p != marker; ++p) {
        if (*p >= '0' && *p <= '9') {
            result.digits.push_back(*p);
        }
    }
    int exponent = 0;
    const char* exponentStart = marker + 1;
    // from_chars accepts no leading '+'.
    if (exponentStart != end && *exponentStart == '+') {
        ++exponentStart;
    }
    std::from_chars(exponentStart, end, exponent);
    // "1.23e+03" becomes digits "123", exponent 4.
    result.exponent = exponent + 1;
    return result;
}

} // namespace ruvello

#endif
