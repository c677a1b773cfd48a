/*
 * Each conversion multiplies by one factor from the scale's entry; CheckedMultiply throws on
 * overflow or non-finite input.
 */
#include "ModelScales.h"

namespace ruvello {

Extended ModelSizeFromPrototype(const TModelScale& scale, Extended prototypeSize)
{
    return CheckedMultiply(prototypeSize, scale.SizeFactor);
}

Extended PrototypeSizeFromModel(const TModelScale& scale, Extended modelSize)
{
    // The ratio's denominator undoes the size factor 1/N.
    return CheckedMultiply(modelSize, scale.Denominator);
}

Extended ModelSpeedFromPrototype(const TModelScale& scale, Extended prototypeSpeedKmh)
{
    return CheckedMultiply(prototypeSpeedKmh, scale.SpeedFactor);
}

} // namespace ruvello
