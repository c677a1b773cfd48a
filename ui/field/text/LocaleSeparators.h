#pragma once

#include <QChar>

class QLocale;

namespace ruvello {

// The decimal and thousands separators the numeric fields read, type and draw with.
struct Separators
{
    QChar decimal = u'.';
    QChar thousands = u',';

    friend bool operator==(const Separators&, const Separators&) = default;
};

class LocaleSeparators
{
public:
    // First character of the locale's decimal and grouping symbols;
    // "." and "," where the locale yields an empty symbol.
    static Separators FromLocale(const QLocale& locale);
    // The system's own, read now: QLocale::system(), or on Windows the user's
    // regional settings, which Qt reads there only for the locale it started in.
    static Separators FromSystem();
};

} // namespace ruvello
