// The separators as the user set them in the Windows regional settings.
// Qt's system locale keeps the locale id it read at start-up, so after a
// change of the format (English to German, say) it would still answer for
// the old one; the user's default locale is asked here every time.

#include "LocaleSeparators.h"

#include <windows.h>

namespace ruvello {

namespace {

QChar firstOf(LCTYPE type, QChar fallback)
{
    wchar_t symbol[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, symbol, 8) == 0 || symbol[0] == 0)
        return fallback;
    return QChar(static_cast<char16_t>(symbol[0]));
}

} // namespace

Separators LocaleSeparators::FromSystem()
{
    return {firstOf(LOCALE_SDECIMAL, u'.'), firstOf(LOCALE_STHOUSAND, u',')};
}

} // namespace ruvello
