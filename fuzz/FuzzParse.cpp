// The parse of a field's text, checked against glibc's correctly rounded
// strtold on the normalised text, and through the edit text it leads to.

#include "FuzzSupport.h"
#include "NumericText.h"
#include "TextShapes.h"

#include <cerrno>
#include <cmath>
#include <optional>

using namespace ruvello;
using namespace ruvello::fuzz;

namespace {

std::string Quote(const QString& text)
{
    return "\"" + Utf8(text) + "\"";
}

bool SameNumber(std::optional<long double> a, std::optional<long double> b)
{
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return *a == *b && std::signbit(*a) == std::signbit(*b);
}

bool IsBlank(QChar c)
{
    return c.unicode() <= u' ' || c.isSpace();
}

// What Parse must return, from the normalised text alone.
std::optional<long double> Expected(const QString& normalised, Separators separators)
{
    if (normalised.isEmpty()) {
        return 0.0L;
    }
    if (normalised == u"-") {
        return -0.0L;
    }
    const auto c = AsCNumber(normalised, separators.decimal);
    if (!c) {
        return std::nullopt;
    }
    const long double value = std::strtold(c->c_str(), nullptr);
    if (std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

void CheckNormalised(const QString& text, const QString& normalised, Separators separators)
{
    const std::string context = "Normalise(" + Quote(text) + ") = " + Quote(normalised);
    Check(normalised.size() <= text.size(), context + " grew");
    Check(!normalised.contains(separators.thousands), context + " keeps a thousands separator");
    for (const QChar c : {QChar(u'.'), QChar(u',')}) {
        if (c != separators.decimal && c != separators.thousands) {
            Check(!normalised.contains(c), context + " keeps a foreign decimal mark");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    SeparatedInput input(bytes, size);
    FuzzedDataProvider& data = input.data;
    const Separators separators = input.separators;

    // A text, sometimes with a middle part repeated thousands of times so
    // that the long-number paths (over 12 000 digits) are reached.
    const auto repeat = data.ConsumeIntegral<std::uint8_t>();
    QString text = ConsumeText(data, separators, 24);
    if (repeat >= 0xF0) {
        const QString middle = ConsumeText(data, separators, 4);
        text += middle.repeated((repeat - 0xEF) * 1700);
    }
    text += ConsumeText(data, separators, 64);

    const auto parsed = NumericText::Parse(text, separators);
    if (parsed) {
        Check(std::isfinite(*parsed), "Parse(" + Quote(text) + ") is not finite");
    }
    const QString normalised = NumericText::Normalise(text, separators);
    CheckNormalised(text, normalised, separators);
    const auto expected = Expected(normalised, separators);
    Check(SameNumber(parsed, expected),
          "Parse(" + Quote(text) + ") = " + (parsed ? Describe(*parsed) : "nothing") +
              ", expected " + (expected ? Describe(*expected) : "nothing"));

    // A sign in front of a number that starts with a digit.
    if (!text.isEmpty() && IsAsciiDigit(text[0])) {
        const auto minus = NumericText::Parse(u'-' + text, separators);
        Check(SameNumber(minus, parsed ? std::optional(-*parsed) : std::nullopt),
              "Parse(\"-\" + " + Quote(text) + ") is not the negated number");
        Check(SameNumber(NumericText::Parse(u'+' + text, separators), parsed),
              "Parse(\"+\" + " + Quote(text) + ") is not the number");
    }

    // A thousands separator between two non-blank characters is ignored.
    if (text.size() >= 2) {
        const auto at = data.ConsumeIntegralInRange<qsizetype>(1, text.size() - 1);
        if (!IsBlank(text[at - 1]) && !IsBlank(text[at])) {
            QString grouped = text;
            grouped.insert(at, separators.thousands);
            Check(SameNumber(NumericText::Parse(grouped, separators), parsed),
                  "a thousands separator changes the number of " + Quote(text));
        }
    }

    if (!parsed) {
        return 0;
    }
    // Writing the number and reading it again is stable from the first write on.
    const QString edit = NumericText::EditText(*parsed, separators);
    CheckEditTextShape(edit, *parsed, separators);
    const auto reread = NumericText::Parse(edit, separators);
    Check(reread.has_value(), "edit text " + Quote(edit) + " of a parsed number does not parse");
    const QString again = NumericText::EditText(*reread, separators);
    Check(again == edit || (edit == u"0" && again.isEmpty()),
          "edit text " + Quote(edit) + " of " + Quote(text) + " is written again as " +
              Quote(again));
    Check(SameNumber(NumericText::Parse(again, separators), reread) ||
              (edit == u"0" && *reread == 0),
          "edit text " + Quote(again) + " reads as another number");
    const auto drawn = NumericText::Parse(NumericText::DrawnText(*parsed, separators), separators);
    Check(drawn.has_value() && *drawn == *reread,
          "drawn text of " + Quote(text) + " reads as another number than its edit text");
    return 0;
}
