#pragma once

// The text of a model speed on the speed page: one decimal, a full stop,
// no locale, no grouping, and its own rounding.

#include "ExtendedFloat.h"

#include <string>

namespace ruvello {

// Below 2^120 the fixed form, rounded by the second decimal alone (after
// the value is taken to 18 significant digits, ties to even):
//   1.25 -> "1.3", 9.95 -> "10.0", -0.04 -> "-0.0", -0.0 -> "-0.0",
//   1234567890123456789012 -> "1234567890123456790000.0"
// From 2^120 up, ten characters with two significant digits, halves up:
//   1e37 -> " 1.0E+0037", -1e37 -> "-1.0E+0037"
// At most 40 characters. Throws FloatInvalidOperationError for NaN or infinity.
std::string FormatSpeedFigure(Extended value);

} // namespace ruvello
