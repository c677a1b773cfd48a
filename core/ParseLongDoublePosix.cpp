// The parse on a POSIX C library: strtold against a C locale object of its
// own, so the process locale (a German LC_NUMERIC, say) cannot change the
// decimal point.

#include "NativeExtended.h"

#if RUVELLO_HAS_X87_LONG_DOUBLE

#include <cstdlib>
#include <limits>
#include <locale.h>

namespace ruvello {
namespace {

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

long double ParseLongDouble(const char* text)
{
    char* end = nullptr;
    const long double value = strtold_l(text, &end, CLocale());
    if (end == text || *end != '\0') {
        return std::numeric_limits<long double>::quiet_NaN();
    }
    return value;
}

} // namespace ruvello

#endif
