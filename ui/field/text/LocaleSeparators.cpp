#include "LocaleSeparators.h"

#include <QLocale>

namespace ruvello {

namespace {

Separators& current()
{
    static Separators separators = LocaleSeparators::FromSystem();
    return separators;
}

QChar firstOr(const QString& symbol, QChar fallback)
{
    return symbol.isEmpty() ? fallback : symbol.front();
}

} // namespace

Separators LocaleSeparators::FromLocale(const QLocale& locale)
{
    return {firstOr(locale.decimalPoint(), u'.'), firstOr(locale.groupSeparator(), u',')};
}

Separators LocaleSeparators::Current()
{
    return current();
}

void LocaleSeparators::Set(Separators separators)
{
    current() = separators;
}

void LocaleSeparators::Reload()
{
    current() = FromSystem();
}

} // namespace ruvello
