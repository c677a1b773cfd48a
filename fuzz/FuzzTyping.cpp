// The typing check: a keystroke typed over a selection of the field's text
// is accepted exactly when the resulting text keeps to the field's rules,
// and never when the result does not parse.

#include "FuzzSupport.h"
#include "NumericText.h"
#include "TextShapes.h"

#include <cmath>

using namespace ruvello;
using namespace ruvello::fuzz;

namespace {

std::string Quote(const QString& text)
{
    return "\"" + Utf8(text) + "\"";
}

bool IsBlank(QChar c)
{
    return c.unicode() <= u' ' || c.isSpace();
}

// The rule written out: after normalising, only digits, signs, E/e and the
// decimal separator; parsable; at most two digits after the separator.
bool ShouldAccept(const QString& text, Separators separators)
{
    const QString normalised = NumericText::Normalise(text, separators);
    for (const QChar c : normalised) {
        if (!IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'E' && c != u'e' &&
            c != separators.decimal) {
            return false;
        }
    }
    if (normalised != u"" && normalised != u"-" && !AsCNumber(normalised, separators.decimal)) {
        return false;
    }
    if (!NumericText::Parse(text, separators)) {
        return false; // beyond the extended range
    }
    const qsizetype point = normalised.indexOf(separators.decimal);
    if (point < 0) {
        return true;
    }
    qsizetype end = point + 1;
    while (end < normalised.size() && IsAsciiDigit(normalised[end])) {
        ++end;
    }
    return end - point - 1 <= 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    SeparatedInput input(bytes, size);
    FuzzedDataProvider& data = input.data;
    const Separators separators = input.separators;

    // The text before the keystroke: what an assignment left, or anything.
    QString before;
    long double value = 0;
    const bool fromValue = data.ConsumeBool();
    if (fromValue) {
        value = ConsumeFiniteValue(data);
        before = NumericText::EditText(value, separators);
    } else {
        before = ConsumeText(data, separators, 40);
    }
    const auto start = data.ConsumeIntegralInRange<qsizetype>(0, before.size());
    const auto length = data.ConsumeIntegralInRange<qsizetype>(0, before.size() - start);
    QString typed = ConsumeText(data, separators, 1);
    if (typed == u"." || typed == u",") {
        typed = separators.decimal; // the field enters both as the decimal separator
    }
    const QString after = QString(before).replace(start, length, typed);

    const bool accepted = NumericText::AcceptsTypedText(after, separators);
    const std::string context = "typing " + Quote(typed) + " over " + Quote(before) + " [" +
                                std::to_string(start) + ", +" + std::to_string(length) +
                                "] gives " + Quote(after);
    Check(accepted == ShouldAccept(after, separators),
          context + (accepted ? ": accepted against the rules" : ": refused against the rules"));
    if (accepted) {
        const auto parsed = NumericText::Parse(after, separators);
        Check(parsed.has_value() && std::isfinite(*parsed), context + ": accepted, does not parse");
        qsizetype first = 0;
        qsizetype last = after.size();
        while (first < last && IsBlank(after[first])) {
            ++first;
        }
        while (last > first && IsBlank(after[last - 1])) {
            --last;
        }
        for (qsizetype i = first; i < last; ++i) {
            Check(!IsBlank(after[i]) || after[i] == separators.thousands,
                  context + ": accepted a blank inside the number");
        }
    }

    // A field may always be edited from what an assignment left in it.
    if (fromValue && !before.contains(u'E')) {
        Check(NumericText::AcceptsTypedText(before, separators),
              "edit text " + Quote(before) + " is refused as typed text");
        Check(NumericText::AcceptsTypedText(NumericText::DrawnText(value, separators), separators),
              "drawn text of " + Describe(value) + " is refused as typed text");
    }
    return 0;
}
