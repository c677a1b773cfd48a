#pragma once

// The seven model-railway scales and the conversions between prototype and
// model. Plain functions over a constant table; no state.

#include "ExtendedFloat.h"

#include <array>
#include <string_view>

namespace ruvello {

struct TModelScale
{
    std::string_view Designation; // as shown on both pages: "Z", "N", "TT", "H0", "0", "1", "G"
    long double Denominator;      // N of the ratio 1:N
    long double SizeFactor;       // nearest extended value of 1/N
    long double SpeedFactor;      // prototype km/h -> model cm/s
};

namespace detail {

// 1 km/h is 1/0.036 cm/s. The factor is 1 / (N × 0.036) with every step
// rounded to extended, not the nearest value of 250/(9N): for H0 the two
// differ by one unit in the last place, and the figures follow the former.
constexpr TModelScale MakeScale(std::string_view designation, long double denominator)
{
    return {designation, denominator, 1.0L / denominator, 1.0L / (denominator * 0.036L)};
}

} // namespace detail

// In screen order, top to bottom on both pages.
inline constexpr std::array<TModelScale, 7> ModelScales{
    detail::MakeScale("Z", 220.0L), detail::MakeScale("N", 160.0L), detail::MakeScale("TT", 120.0L),
    detail::MakeScale("H0", 87.0L), detail::MakeScale("0", 45.0L),  detail::MakeScale("1", 32.0L),
    detail::MakeScale("G", 22.5L),
};

// All three multiply, never divide, and pass sign and zero through.
// They throw FloatOverflowError when the product leaves the extended range
// and FloatInvalidOperationError for a NaN or infinite input.

// 1000 in H0 -> 11.494...
long double ModelSizeFromPrototype(const TModelScale& scale, long double prototypeSize);
// 4.55 in Z -> 1001
long double PrototypeSizeFromModel(const TModelScale& scale, long double modelSize);
// 100 km/h in G -> 123.456... cm/s
long double ModelSpeedFromPrototype(const TModelScale& scale, long double prototypeSpeedKmh);

} // namespace ruvello
