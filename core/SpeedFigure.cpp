/*
 * Formats the build's Extended type with the shared formatting template.
 */
#include "SpeedFigure.h"

#include "SpeedFigureFormat.h"

namespace ruvello {

std::string FormatSpeedFigure(Extended value)
{
    return speed_figure::FormatSpeedFigureOf(value);
}

} // namespace ruvello
