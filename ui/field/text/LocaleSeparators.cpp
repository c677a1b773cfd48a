/*
 * Turns a locale's decimal and grouping symbols into the fields' Separators.
 */
#include "LocaleSeparators.h"

#include <QLocale>

namespace ruvello {

namespace {

QChar firstOr(const QString& symbol, QChar fallback)
{
    // A symbol longer than one character keeps only its first.
    return symbol.isEmpty() ? fallback : symbol.front();
}

} // namespace

Separators LocaleSeparators::FromLocale(const QLocale& locale)
{
    return {firstOr(locale.decimalPoint(), u'.'), firstOr(locale.groupSeparator(), u',')};
}

} // namespace ruvello
