#include "ModelScales.h"

namespace ruvello {

long double ModelSizeFromPrototype(const TModelScale& scale, long double prototypeSize)
{
    return CheckedMultiply(prototypeSize, scale.SizeFactor);
}

long double PrototypeSizeFromModel(const TModelScale& scale, long double modelSize)
{
    return CheckedMultiply(modelSize, scale.Denominator);
}

long double ModelSpeedFromPrototype(const TModelScale& scale, long double prototypeSpeedKmh)
{
    return CheckedMultiply(prototypeSpeedKmh, scale.SpeedFactor);
}

} // namespace ruvello
