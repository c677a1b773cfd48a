/*
 * Reads the system's separators through Qt's system locale, with FromLocale's fallbacks.
 */
#include "LocaleSeparators.h"

#include <QLocale>

namespace ruvello {

Separators LocaleSeparators::FromSystem()
{
    return FromLocale(QLocale::system());
}

} // namespace ruvello
