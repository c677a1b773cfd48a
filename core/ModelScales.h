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
    Extended Denominator;         // N of the ratio 1:N
    Extended SizeFactor;          // nearest extended value of 1/N
    Extended SpeedFactor;         // prototype km/h -> model cm/s
};

// In screen order, top to bottom on both pages. The factors are written as
// their exact extended values, mantissa × 2^exponent, so that no machine's
// own long double rounds them. 1 km/h is 1/0.036 cm/s; the speed factor is
// 1 / (N × 0.036) with every step rounded to extended (0.036 itself too),
// not the nearest value of 250/(9N): for H0 the two differ by one unit in
// the last place, and the figures follow the former.
inline constexpr std::array<TModelScale, 7> ModelScales{{
    {"Z", 220, MakeExtended(0x94f2094f2094f209, -71), MakeExtended(0x814afd6a052bf5a8, -66)},
    {"N", 160, MakeExtended(0xcccccccccccccccd, -71), MakeExtended(0xb1c71c71c71c71c7, -66)},
    {"TT", 120, MakeExtended(0x8888888888888889, -70), MakeExtended(0xed097b425ed097b4, -66)},
    {"H0", 87, MakeExtended(0xbc52640bc52640bc, -70), MakeExtended(0xa3794c2dc5cda66a, -65)},
    {"0", 45, MakeExtended(0xb60b60b60b60b60b, -69), MakeExtended(0x9e06522c3f35ba78, -64)},
    {"1", 32, MakeExtended(0x8000000000000000, -68), MakeExtended(0xde38e38e38e38e39, -64)},
    {"G", 22.5, MakeExtended(0xb60b60b60b60b60b, -68), MakeExtended(0x9e06522c3f35ba78, -63)},
}};

// All three multiply, never divide, and pass sign and zero through.
// They throw FloatOverflowError when the product leaves the extended range
// and FloatInvalidOperationError for a NaN or infinite input.

// 1000 in H0 -> 11.494...
Extended ModelSizeFromPrototype(const TModelScale& scale, Extended prototypeSize);
// 4.55 in Z -> 1001
Extended PrototypeSizeFromModel(const TModelScale& scale, Extended modelSize);
// 100 km/h in G -> 123.456... cm/s
Extended ModelSpeedFromPrototype(const TModelScale& scale, Extended prototypeSpeedKmh);

} // namespace ruvello
