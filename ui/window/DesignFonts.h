#pragma once

#include <QFont>

namespace ruvello {

// The fonts the windows were laid out with. The design names a Windows
// sans-serif that Linux does not have; Liberation Sans (fonts-liberation) is
// metric-compatible with the common Windows sans-serif, Arial, and fits the
// layout; on Windows, where it is not installed, Arial itself stands in.
// Naming an installed family directly also spares fontconfig a failed match
// and a substitution at start-up.
class DesignFonts
{
public:
    // 8 points: the windows' default font.
    static QFont Default();
    // 10 points bold: the scale letters, figures and captions.
    static QFont Large();
    // 16 points bold, italic and underlined: the product name.
    static QFont ProductName();
};

} // namespace ruvello
