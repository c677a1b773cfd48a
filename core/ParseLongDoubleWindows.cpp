// The parse on mingw-w64: its strtold is the library's own correctly
// rounded one (gdtoa), not the Microsoft runtime's, whose long double is a
// double. It has no locale_t variant and reads the runtime's current decimal
// point, so the text's '.' is put in that point's place first, and that
// point itself is refused as the C locale refuses it. Qt leaves the runtime
// in the C locale on Windows, but a program hosting the core need not.

#include "NativeExtended.h"

#if RUVELLO_HAS_X87_LONG_DOUBLE

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace ruvello {

long double ParseLongDouble(const char* text)
{
    const char* point = std::localeconv()->decimal_point;
    std::string local;
    if (point != nullptr && std::strcmp(point, ".") != 0) {
        for (const char* c = text; *c != '\0'; ++c) {
            if (*c == '.') {
                local += point;
            } else if (*c == point[0]) {
                return std::numeric_limits<long double>::quiet_NaN();
            } else {
                local += *c;
            }
        }
        text = local.c_str();
    }
    char* end = nullptr;
    const long double value = std::strtold(text, &end);
    if (end == text || *end != '\0') {
        return std::numeric_limits<long double>::quiet_NaN();
    }
    return value;
}

} // namespace ruvello

#endif
