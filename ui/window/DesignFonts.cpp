#include "DesignFonts.h"

#include <QStringList>

namespace ruvello {

namespace {

// Windows has Arial, not Liberation Sans: the first family found is taken.
QFont designFont(int pointSize)
{
    return QFont(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")},
                 pointSize);
}

} // namespace

QFont DesignFonts::Default()
{
    return designFont(8);
}

QFont DesignFonts::Large()
{
    QFont font = designFont(10);
    font.setBold(true);
    return font;
}

QFont DesignFonts::ProductName()
{
    QFont font = designFont(16);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    return font;
}

} // namespace ruvello
