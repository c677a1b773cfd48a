#pragma once

#include "LocaleSeparators.h"

#include <QString>
#include <ostream>
#include <string>

namespace ruvello::testing {

// The separator pairs every text rule is checked with.
struct SeparatorCase
{
    const char* name;
    Separators separators;
};

inline const SeparatorCase kSeparatorCases[] = {
    {"English", {u'.', u','}},
    {"Comma", {u',', u'.'}},
    // Characters no locale uses: a rule that ignores its arguments shows at once.
    {"Odd", {u'?', u'~'}},
    // Non-ASCII grouping symbol, as in fr_FR.
    {"French", {u',', QChar(0x202F)}},
    {"SwissGerman", {u'.', u'\''}},
};

inline void PrintTo(const SeparatorCase& row, std::ostream* os)
{
    *os << row.name;
}

// Writes a text given with English separators ('.' decimal, ',' thousands)
// in the separators of a case.
inline QString Localised(const char* english, Separators separators)
{
    QString text = QString::fromUtf8(english);
    for (QChar& c : text) {
        if (c == u'.') {
            c = separators.decimal;
        } else if (c == u',') {
            c = separators.thousands;
        }
    }
    return text;
}

} // namespace ruvello::testing

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
