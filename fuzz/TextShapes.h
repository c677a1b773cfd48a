#pragma once

// Hand-written matchers for the shapes of the field's texts, kept apart
// from the code under test so that a fault there is not copied here.

#include "FuzzSupport.h"

#include <QString>
#include <optional>
#include <string>

namespace ruvello::fuzz {

inline qsizetype CountDigits(const QString& text, qsizetype& i)
{
    const qsizetype begin = i;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        ++i;
    }
    return i - begin;
}

// [+|-] D* [decimal D*] [(E|e) [+|-] D*], with a mantissa digit: the grammar
// of a normalised field text. Returns the same number written for strtold
// ("." as the point, an "E" without digits dropped), or nullopt.
inline std::optional<std::string> AsCNumber(const QString& text, QChar decimal)
{
    std::string c;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        c += static_cast<char>(text[i++].unicode());
    }
    qsizetype start = i;
    qsizetype mantissaDigits = CountDigits(text, i);
    c += text.mid(start, i - start).toStdString();
    if (i < text.size() && text[i] == decimal) {
        c += '.';
        start = ++i;
        mantissaDigits += CountDigits(text, i);
        c += text.mid(start, i - start).toStdString();
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        std::string exponent = "e";
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            exponent += static_cast<char>(text[i++].unicode());
        }
        start = i;
        if (CountDigits(text, i) > 0) {
            c += exponent + text.mid(start, i - start).toStdString();
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return c;
}

enum class EditForm
{
    Empty,
    Fixed,
    Exponent
};

// Checks an edit text of `value` against its grammar: "" exactly for zero;
// -?(0|[1-9]D{0,17})(sep D?[1-9])? with no "-0"; or, from 10^18 on,
// -?[1-9](sep D*[1-9])?E[1-9]D* with at most 15 mantissa digits.
inline EditForm CheckEditTextShape(const QString& text, long double value, Separators separators)
{
    const std::string context = "edit text \"" + Utf8(text) + "\" of " + Describe(value);
    Check(!MentionsNonFinite(text), context + " names a non-finite value");
    if (text.isEmpty()) {
        Check(value == 0, context + ": empty for a nonzero value");
        return EditForm::Empty;
    }
    Check(value != 0, context + ": zero must give the empty text");
    Check(text != u"-0", context + ": negative zero drawn as -0");

    qsizetype i = 0;
    const bool negative = text[0] == u'-';
    if (negative) {
        ++i;
    }
    const qsizetype integerStart = i;
    const qsizetype integerDigits = CountDigits(text, i);
    Check(integerDigits >= 1, context + ": no integer digit");
    Check(integerDigits == 1 || text[integerStart] != u'0', context + ": leading zero");
    qsizetype fractionDigits = 0;
    if (i < text.size() && text[i] == separators.decimal) {
        ++i;
        fractionDigits = CountDigits(text, i);
        Check(fractionDigits >= 1, context + ": bare decimal separator");
        Check(text[i - 1] != u'0', context + ": trailing zero decimal");
    }
    if (i == text.size()) {
        Check(integerDigits <= 18, context + ": fixed form from 10^18 on");
        Check(fractionDigits <= 2, context + ": more than two decimals");
        Check(text != u"0" || !negative, context + ": signed zero");
        if (text != u"0") {
            Check(negative == (value < 0), context + ": sign does not follow the value");
        }
        return EditForm::Fixed;
    }
    Check(integerDigits == 1 && text[integerStart] != u'0', context + ": exponent mantissa");
    Check(integerDigits + fractionDigits <= 15, context + ": more than 15 digits");
    Check(text[i] == u'E', context + ": unexpected character");
    ++i;
    const qsizetype exponentStart = i;
    const qsizetype exponentDigits = CountDigits(text, i);
    Check(i == text.size() && exponentDigits >= 2 && exponentDigits <= 4 &&
              text[exponentStart] != u'0',
          context + ": exponent digits");
    const int exponent = text.mid(exponentStart).toInt();
    Check(exponent >= 18 && exponent <= 4932, context + ": exponent out of range");
    Check(negative == (value < 0), context + ": sign does not follow the value");
    return EditForm::Exponent;
}

// The drawn text is the edit text with the integer digits grouped in threes
// by the thousands separator, and "0" for zero.
inline void CheckDrawnText(const QString& drawn, const QString& edit, long double value,
                           Separators separators)
{
    const std::string context =
        "drawn text \"" + Utf8(drawn) + "\" (edit \"" + Utf8(edit) + "\") of " + Describe(value);
    Check(!MentionsNonFinite(drawn), context + " names a non-finite value");
    if (edit.isEmpty()) {
        Check(drawn == u"0", context + ": zero not drawn 0");
        return;
    }
    QString ungrouped = drawn;
    ungrouped.remove(separators.thousands);
    Check(ungrouped == edit, context + ": differs from the edit text without grouping");

    // The integer digits: after an optional '-', up to the decimal
    // separator, an exponent or the end.
    qsizetype begin = drawn.startsWith(u'-') ? 1 : 0;
    qsizetype end = begin;
    while (end < drawn.size() && (IsAsciiDigit(drawn[end]) || drawn[end] == separators.thousands)) {
        ++end;
    }
    Check(end == drawn.size() || drawn[end] == separators.decimal || drawn[end] == u'E',
          context + ": thousands separator outside the integer digits");
    const bool exponentForm = drawn.contains(u'E');
    int run = 0;
    bool firstGroup = true;
    for (qsizetype i = begin; i <= end; ++i) {
        if (i == end || drawn[i] == separators.thousands) {
            Check(!exponentForm || i == end, context + ": exponent form grouped");
            Check(firstGroup ? run >= 1 && run <= 3 : run == 3, context + ": wrong grouping");
            firstGroup = false;
            run = 0;
        } else {
            ++run;
        }
    }
}

} // namespace ruvello::fuzz
