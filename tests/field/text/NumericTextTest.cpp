/*
 * Tests NumericText, the text rules of a numeric field. EditText and DrawnText format a value for
 * editing and for display, and Parse reads text back to an extended value or to nothing. Normalise
 * trims blanks and settles separators, AcceptsTypedText decides whether partly typed text may
 * stand, and CalculatorText formats calculator results. Most tests run once per separator pair in
 * kSeparatorCases: expected texts are written with English separators and rewritten by Localised,
 * so a rule that ignores its separators fails under the odd pair. Locale-specific tables carry
 * their own pair and raw UTF-8 text.
 */
#include "NumericText.h"

#include "TextCases.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace ruvello {
namespace {

using namespace ruvello::literals;

using testing::kSeparatorCases;
using testing::Localised;
using testing::SeparatorCase;

class NumericTextTest : public ::testing::TestWithParam<SeparatorCase>
{
protected:
    // The pair of the current parameter; localised rewrites an English-separator text into that
    // pair.
    Separators separators() const { return GetParam().separators; }
    QString localised(const char* english) const { return Localised(english, separators()); }
};

// Names instances by case, for example Separators/NumericTextTest.Parse/French.
INSTANTIATE_TEST_SUITE_P(Separators, NumericTextTest, ::testing::ValuesIn(kSeparatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The edit text is ungrouped, and zero gives an empty edit text. The drawn text groups thousands
// in threes and draws zero as "0".
struct FormatCase
{
    const char* name;
    Extended value;
    const char* edit;  // English separators
    const char* drawn; // English separators
};

// Worked by hand from the exact binary values (Python fractions): first 18
// significant digits ties to even, then two decimals halves away from zero.
const FormatCase kFormatCases[] = {
    {"ExactZeroIsEmpty", 0.0_ext, "", "0"},
    {"NegativeZeroIsEmpty", -0.0_ext, "", "0"},
    {"RepeatingDecimal", 4.545454545454_ext, "4.55", "4.55"},
    {"TwoDecimals", 6.25_ext, "6.25", "6.25"},
    {"Integer", 1001.0_ext, "1001", "1,001"},
    {"OneDecimal", 0.5_ext, "0.5", "0.5"},
    {"Negative", -1234.5_ext, "-1234.5", "-1,234.5"},
    {"ExactBinaryHalfGoesAway", 0.125_ext, "0.13", "0.13"},
    // 2.675_ext is 2.67499999…99957: its 18 digits read 2.675, so it goes up.
    {"HalfSeenThroughEighteenDigits", 2.675_ext, "2.68", "2.68"},
    {"HalfBelowOneSeenThroughEighteenDigits", 1.005_ext, "1.01", "1.01"},
    {"NegativeHalfGoesAway", -0.125_ext, "-0.13", "-0.13"},
    {"BelowHalfGoesDown", 0.124_ext, "0.12", "0.12"},
    {"TrailingZeroDecimalsDropped", 5.0_ext, "5", "5"},
    {"TrailingZeroDecimalDropped", 2.1_ext, "2.1", "2.1"},
    {"CarryThroughAllDigits", 999.995_ext, "1000", "1,000"},
    {"CarryIntoTheUnits", 9.999_ext, "10", "10"},
    {"SmallestThatShows", 0.005_ext, "0.01", "0.01"},
    {"RoundsToZero", 0.0049_ext, "0", "0"},
    {"NegativeRoundsToZeroWithoutSign", -0.0049_ext, "0", "0"},
    {"NegativeSmallestThatShows", -0.005_ext, "-0.01", "-0.01"},
    {"FarBelowTheDecimals", 1e-30_ext, "0", "0"},
    {"Subnormal", ExtendedTrueMin(), "0", "0"},
    {"GroupsOfThree", 1234567.891_ext, "1234567.89", "1,234,567.89"},
    {"NegativeGrouped", -1234567.0_ext, "-1234567", "-1,234,567"},
    {"ThreeDigitsNoGroup", 999.0_ext, "999", "999"},
    {"SixDigitsOneGroup", 123456.0_ext, "123456", "123,456"},
    {"ScaleFieldG", 4444.4444444444_ext, "4444.44", "4,444.44"},
    {"LargestFixed", 999999999999999999.0_ext, "999999999999999999", "999,999,999,999,999,999"},
    // Exactly 10^18 - 1.5: the tie at 18 digits goes to the even neighbour.
    {"TieToEvenBelowTheSwitch", 999999999999999998.5_ext, "999999999999999998",
     "999,999,999,999,999,998"},
    {"TieToEvenReachesTheSwitch", 999999999999999999.5_ext, "1E18", "1E18"},
    {"TenToThe18", 1e18_ext, "1E18", "1E18"},
    {"ExponentWithDecimals", 1.5e20_ext, "1.5E20", "1.5E20"},
    {"NegativeExponent", -1.5e20_ext, "-1.5E20", "-1.5E20"},
    {"FifteenDigitsOfEighteen", 123456789012345678901.0_ext, "1.23456789012346E20",
     "1.23456789012346E20"},
    // 100000000000000500000 is exact: the 16th digit is a half of the 18-digit string.
    {"ExponentHalfGoesAway", 100000000000000500000.0_ext, "1.00000000000001E20",
     "1.00000000000001E20"},
    {"LargeExponent", 1e4000_ext, "1E4000", "1E4000"},
    {"Largest", ExtendedMax(), "1.18973149535723E4932", "1.18973149535723E4932"},
};

// Rounding happens in two steps. 2.675_ext lies just below 2.675, but its first 18 significant
// digits read 2.67500…, and that string then rounds half away to 2.68; rounding the binary value
// straight to two decimals would give 2.67. From 10^18 upward, both texts switch to at most 15
// significant digits with an E exponent. A negative that rounds to zero loses its sign.
TEST_P(NumericTextTest, EditTextAndDrawnText)
{
    for (const FormatCase& row : kFormatCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NumericText::EditText(row.value, separators()), localised(row.edit));
        EXPECT_EQ(NumericText::DrawnText(row.value, separators()), localised(row.drawn));
    }
}

struct ParseCase
{
    const char* name;
    const char* text; // English separators
    // nullopt marks text that Parse must refuse.
    std::optional<Extended> expected;
};

// The nearest extended values of the texts, ties to even, worked out with
// MPFR at 64 bits in the x87 exponent range with subnormals and checked with
// Python fractions; written in hexadecimal, so no decimal parse makes them.
const ParseCase kParseCases[] = {
    {"EmptyIsZero", "", 0.0_ext},
    {"BlanksAreZero", "   ", 0.0_ext},
    {"Integer", "5", 0x1.4p+2_ext},
    {"Decimals", "4.55", 0x1.2333333333333334p+2_ext},
    {"NegativeDecimals", "-1234.5", -0x1.34ap+10_ext},
    {"PlusSign", "+5", 0x1.4p+2_ext},
    {"TrailingSeparator", "5.", 0x1.4p+2_ext},
    {"LeadingSeparator", ".5", 0x1p-1_ext},
    {"NegativeLeadingSeparator", "-.5", -0x1p-1_ext},
    {"ThousandsSeparatorsRemoved", "1,234,567.5", 0x1.2d6878p+20_ext},
    {"ThousandsSeparatorsAnywhere", "1,2,3", 0x1.ecp+6_ext},
    {"BlanksAtTheEnds", "  12.5  ", 0x1.9p+3_ext},
    {"ExponentUpper", "1E3", 0x1.f4p+9_ext},
    {"ExponentLower", "2.5e-3", 0x1.47ae147ae147ae14p-9_ext},
    {"ExponentPlus", "1e+2", 0x1.9p+6_ext},
    {"ExponentWithoutDigits", "7e", 0x1.cp+2_ext},
    {"ExponentSignWithoutDigits", "7e-", 0x1.cp+2_ext},
    {"ExponentAfterSeparator", "5.e2", 0x1.f4p+8_ext},
    {"ManyDecimals", "0.1", 0x1.999999999999999ap-4_ext},
    {"NearestIsBelowTheText", "2.675", 0x1.5666666666666666p+1_ext},
    {"LargeExponent", "1e4000", 0x1.a3750647fcab18c2p+13287_ext},
    {"Largest", "1.18973149535723176502e4932", ExtendedMax()},
    // Below the midpoint between the largest value and the next power of two.
    {"JustRoundsToLargest", "1.189731495357231765053e4932", ExtendedMax()},
    {"JustOverflows", "1.189731495357231765054e4932", std::nullopt},
    {"Overflow", "1e5000", std::nullopt},
    {"NegativeOverflow", "-1e5000", std::nullopt},
    {"HugeExponentOverflows", "1e99999999999999999999", std::nullopt},
    {"UnderflowIsZero", "1e-5000", 0.0_ext},
    {"ZeroWithHugeExponent", "0e99999999999999999999", 0.0_ext},
    {"LeadingZerosInExponent", "1e0000000000000000000003", 0x1.f4p+9_ext},
    {"Subnormal", "3.64519953188247460253e-4951", ExtendedTrueMin()},
    // Either side of half the smallest subnormal, and a subnormal that keeps 34 bits.
    {"BelowHalfTheSmallestIsZero", "1.82e-4951", 0.0_ext},
    {"AboveHalfTheSmallest", "1.83e-4951", ExtendedTrueMin()},
    {"SubnormalRounded", "1e-4940", 0x1.98c9e3988p-16411_ext},
    {"SmallestNormal", "3.3621031431120935063e-4932", ExtendedMinNormal()},
    {"OnlySeparator", ".", std::nullopt},
    {"SignAndSeparator", "-.", std::nullopt},
    {"OnlyPlus", "+", std::nullopt},
    {"ExponentWithoutMantissa", "e5", std::nullopt},
    {"NegativeExponentWithoutMantissa", "-e5", std::nullopt},
    {"TwoSigns", "--5", std::nullopt},
    {"SignAfterDigits", "5-", std::nullopt},
    {"TwoSeparators", "1.2.3", std::nullopt},
    {"TwoExponents", "1e2e3", std::nullopt},
    {"SeparatorInExponent", "1e2.5", std::nullopt},
    {"BlankInside", "1 2", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"Hexadecimal", "0x10", std::nullopt},
    {"Infinity", "inf", std::nullopt},
    {"NotANumber", "nan", std::nullopt},
    {"NonAsciiDigit", "\xd9\xa3", std::nullopt}, // ARABIC-INDIC DIGIT THREE
    {"Percent", "5%", std::nullopt},
};

void ExpectSameValue(std::optional<Extended> actual, std::optional<Extended> expected)
{
    // An ASSERT stops the check when presence differs, so an empty actual is never dereferenced.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        EXPECT_EQ(*actual, *expected);
        // The sign bit is compared as well because -0 equals +0 under ==.
        EXPECT_EQ(SignBit(*actual), SignBit(*expected));
    }
}

TEST_P(NumericTextTest, Parse)
{
    for (const ParseCase& row : kParseCases) {
        SCOPED_TRACE(row.name);
        // Localised rewrites only '.' and ','. Blanks, signs, exponent letters and the non-ASCII
        // digit reach Parse unchanged. The JustRoundsToLargest and JustOverflows rows show that
        // overflow is judged after rounding to 64 bits: text past ExtendedMax still parses while
        // it lies below the midpoint to the next power of two.
        ExpectSameValue(NumericText::Parse(localised(row.text), separators()), row.expected);
    }
}

TEST_P(NumericTextTest, ParseKeepsTheSignOfZero)
{
    // A lone minus sign, negative zeros and a negative that underflows all parse to -0; only the
    // sign-bit check in ExpectSameValue tells these apart from +0.
    for (const char* text : {"-", "-0", " - ", "-0.00", "-0e5", "-1e-5000"}) {
        SCOPED_TRACE(text);
        ExpectSameValue(NumericText::Parse(localised(text), separators()), -0.0_ext);
    }
}

TEST_P(NumericTextTest, PointAndCommaBothTypeTheDecimalSeparator)
{
    const Separators s = separators();
    // Each of "." and "," is the decimal separator, removed as the thousands
    // separator, or turned into the decimal separator.
    auto expectedFor = [&](QChar c) -> Extended {
        if (c == s.thousands) {
            return 0x1.ep+3_ext; // 15
        }
        return 0x1.8p+0_ext; // 1.5
    };
    // Worked cases: under English, "1.5" is 1.5 and "1,5" is 15; under the comma pair the reverse
    // holds. Under the odd pair neither character is a separator, so both become the decimal and
    // give 1.5. Swiss leaves ',' free, and French leaves '.' free.
    ExpectSameValue(NumericText::Parse(QStringLiteral("1.5"), s), expectedFor(u'.'));
    ExpectSameValue(NumericText::Parse(QStringLiteral("1,5"), s), expectedFor(u','));
}

TEST_P(NumericTextTest, RoundTripsEditText)
{
    // Texts in the field's own form come back: two decimals below 10^18, 15 digits above.
    for (const char* text :
         {"4.55", "-1234.5", "0.01", "1001", "99999999999999.99", "123456789012345678", "1E18",
          "1.5E20", "-2.5E-1", "1E4000", "0.1", "2.68"}) {
        SCOPED_TRACE(text);
        const auto value = NumericText::Parse(localised(text), separators());
        ASSERT_TRUE(value);
        const QString edit = NumericText::EditText(*value, separators());
        // Values are compared, not texts. Every listed text has at most two decimals below 10^18,
        // or at most 15 significant digits above, so formatting loses nothing. The drawn text's
        // grouping must be removed again by Parse.
        ExpectSameValue(NumericText::Parse(edit, separators()), *value);
        ExpectSameValue(
            NumericText::Parse(NumericText::DrawnText(*value, separators()), separators()), *value);
    }
}

struct NormaliseCase
{
    const char* name;
    const char* text;
    const char* expected; // English separators
};

const NormaliseCase kNormaliseCases[] = {
    {"Unchanged", "-12.5e3", "-12.5e3"},
    {"BlanksTrimmed", " \t 12.5 \n", "12.5"},
    {"BlankInsideKept", "1 2", "1 2"},
    {"ThousandsRemoved", "1,234,567", "1234567"},
    {"Empty", "", ""},
    {"OnlyBlanks", "   ", ""},
};

TEST_P(NumericTextTest, Normalise)
{
    for (const NormaliseCase& row : kNormaliseCases) {
        SCOPED_TRACE(row.name);
        // Blanks at the ends, including tab and newline, are trimmed and thousands separators
        // removed. A blank inside is kept and left for Parse to refuse.
        EXPECT_EQ(NumericText::Normalise(localised(row.text), separators()),
                  localised(row.expected));
    }
}

struct LocaleTextCase
{
    const char* name;
    Separators separators;
    const char* text;
    const char* normalised;
};

// A '.' or ',' that belongs to neither separator of the pair becomes the pair's decimal, the
// pair's thousands character is removed, and any other character stays. For example, Swiss
// "1'234,5" drops the apostrophe and turns the free comma into '.', giving 1234.5. An ordinary
// space under French grouping stays.
const LocaleTextCase kLocaleNormaliseCases[] = {
    {"EnglishCommaIsThousands", {u'.', u','}, "1,5", "15"},
    {"CommaLocalePointIsThousands", {u',', u'.'}, "1.234,5", "1234,5"},
    {"OddPointBecomesDecimal", {u'?', u'~'}, "1.5", "1?5"},
    {"OddCommaBecomesDecimal", {u'?', u'~'}, "1,5", "1?5"},
    {"OddThousandsRemoved", {u'?', u'~'}, "1~234?5", "1234?5"},
    {"FrenchPointBecomesDecimal", {u',', QChar(0x202F)}, "1.5", "1,5"},
    {"FrenchGroupingRemoved", {u',', QChar(0x202F)}, "1\u202f234,5", "1234,5"},
    {"FrenchOrdinarySpaceKept", {u',', QChar(0x202F)}, "1 234,5", "1 234,5"},
    {"SwissApostropheRemoved", {u'.', u'\''}, "1'234,5", "1234.5"},
};

TEST(NumericTextLocale, NormaliseMapsOnlyFreeCharacters)
{
    for (const LocaleTextCase& row : kLocaleNormaliseCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NumericText::Normalise(QString::fromUtf8(row.text), row.separators),
                  QString::fromUtf8(row.normalised));
    }
}

struct TypingCase
{
    const char* name;
    const char* text; // English separators
    // Whether the text may stand in the field while the user is still typing.
    bool accepted;
};

// Unfinished forms such as "-", "1e", "1e-", "5." or a lone blank may stand, but a lone '.' or '+'
// may not. At most two decimals are allowed before an exponent, since exponent digits do not
// count. Digits must be ASCII, and text whose value overflows is refused, while text that
// underflows to zero is accepted.
const TypingCase kTypingCases[] = {
    {"Empty", "", true},
    {"Digit", "5", true},
    {"TwoDecimals", "4.55", true},
    {"ThirdDecimal", "4.555", false},
    {"ThirdDecimalBeforeExponent", "1.234e5", false},
    {"TwoDecimalsAndExponent", "4.55e3", true},
    {"ExponentDigitsAreNotDecimals", "1.5e123", true},
    {"LargeExponent", "1e40", true},
    {"ExponentLetter", "1e", true},
    {"ExponentSign", "1e-", true},
    {"UpperExponent", "1E+4", true},
    {"LoneMinus", "-", true},
    {"SignedNumber", "-5", true},
    {"PlusNumber", "+5", true},
    {"TrailingSeparator", "5.", true},
    {"LeadingSeparator", ".5", true},
    {"LeadingBlank", " 5", true},
    {"TrailingBlank", "5 ", true},
    {"OnlyBlank", " ", true},
    {"BlankInside", "5 5", false},
    {"Grouped", "1,234.56", true},
    {"OutOfRange", "1e5000", false},
    {"UnderflowIsZero", "1e-5000", true},
    {"OnlySeparator", ".", false},
    {"SignSeparator", "-.", false},
    {"OnlyPlus", "+", false},
    {"ExponentFirst", "e", false},
    {"ExponentWithoutMantissa", "e5", false},
    {"TwoSigns", "--", false},
    {"TwoSeparators", "4.5.", false},
    {"SecondExponent", "1e4e", false},
    {"Letter", "5a", false},
    {"Percent", "5%", false},
    {"Hexadecimal", "0x5", false},
    {"NonAsciiDigit", "\xd9\xa3", false},
};

TEST_P(NumericTextTest, AcceptsTypedText)
{
    for (const TypingCase& row : kTypingCases) {
        SCOPED_TRACE(row.name);
        // For comparison, Parse refuses "4.555" only as a typed text here; it parses it fully
        // elsewhere.
        EXPECT_EQ(NumericText::AcceptsTypedText(localised(row.text), separators()), row.accepted);
    }
}

struct LocaleTypingCase
{
    const char* name;
    Separators separators;
    const char* text;
    bool accepted;
};

// Worked cases: "4?5~55" first loses its '~', leaving 4?555 with three decimals, so it is refused.
// Under the comma pair, "4.555" is 4555 with a group mark and is accepted.
const LocaleTypingCase kLocaleTypingCases[] = {
    {"CommaThirdDecimal", {u',', u'.'}, "4,555", false},
    {"CommaPointIsThousands", {u',', u'.'}, "4.555", true},
    {"OddThirdDecimal", {u'?', u'~'}, "4?555", false},
    {"OddPointMapped", {u'?', u'~'}, "4.55", true},
    {"OddPointMappedThirdDecimal", {u'?', u'~'}, "4.555", false},
    // Decimals are counted after the thousands separators are gone.
    {"OddThirdDecimalBehindThousands", {u'?', u'~'}, "4?5~55", false},
    {"OddQuestionMarkIsNotEnglish", {u'.', u','}, "4?5", false},
    {"FrenchGrouping", {u',', QChar(0x202F)}, "1\u202f234,56", true},
    {"FrenchOrdinarySpaceInside", {u',', QChar(0x202F)}, "1 234", false},
    {"FrenchTrailingGrouping", {u',', QChar(0x202F)}, "5\u202f", true},
    {"SwissApostrophe", {u'.', u'\''}, "1'234.5", true},
};

TEST(NumericTextLocale, AcceptsTypedTextWithLocaleCharacters)
{
    for (const LocaleTypingCase& row : kLocaleTypingCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NumericText::AcceptsTypedText(QString::fromUtf8(row.text), row.separators),
                  row.accepted);
    }
}

TEST_P(NumericTextTest, NeverAcceptsTextThatDoesNotParse)
{
    // Localised maps '.' and ',' to the case's pair, and the pair is then appended again, so each
    // separator appears twice and is drawn more often than other characters.
    const QString alphabet =
        localised("0159.,+-eE x") + separators().decimal + separators().thousands;
    // The fixed seed makes the 20000 texts the same on every run, so a failure reproduces, and the
    // failing text is printed.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(0, 7);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n) {
            text += alphabet[pick(random)];
        }
        if (NumericText::AcceptsTypedText(text, separators())) {
            // Every text that may stand while typing must also parse; a lone "-" parses to -0, for
            // example, and "1e" parses to 1.
            EXPECT_TRUE(NumericText::Parse(text, separators())) << text.toStdString();
        }
    }
}

TEST(NumericTextLong, MegabyteOfDigits)
{
    const Separators english{u'.', u','};
    const QString zeros(1'000'000, u'0');
    // A million zeros cancelled by the exponent: 10^1000000 times 10^-1000000 is exactly 1. Digit
    // count and exponent must be combined without overflow.
    ExpectSameValue(
        NumericText::Parse(QStringLiteral("1") + zeros + QStringLiteral("e-1000000"), english),
        0x1p+0_ext);
    // A million zeros and a 1 after the point make 10^-1000001, and the exponent 1000001 brings
    // this back to exactly 1.
    ExpectSameValue(
        NumericText::Parse(QStringLiteral("0.") + zeros + QStringLiteral("1e1000001"), english),
        0x1p+0_ext);
    // A million nines fall short of 1 by 10^-1000000, far less than half an ulp, so the value
    // rounds to 1.
    ExpectSameValue(NumericText::Parse(QStringLiteral("0.") + QString(1'000'000, u'9'), english),
                    0x1p+0_ext);
    // With no exponent, the same digits are 10^1000000, which is past the largest value, so Parse
    // gives nothing.
    ExpectSameValue(NumericText::Parse(QStringLiteral("1") + zeros, english), std::nullopt);
    // A million decimals break the two-decimal rule for typed text.
    EXPECT_FALSE(NumericText::AcceptsTypedText(QStringLiteral("0.") + zeros, english));
}

TEST(NumericTextLong, DigitsFarBeyondTheHalfwayPointDecide)
{
    const Separators english{u'.', u','};
    // 1 + 2^-64, exactly halfway between 1 and the next extended value.
    const QString halfway =
        QStringLiteral("1.0000000000000000000542101086242752217003726400434970855712890625");
    // An exact tie goes to the even neighbour, which is 1.
    ExpectSameValue(NumericText::Parse(halfway, english), 0x1p+0_ext);
    // A nonzero digit 30000 places later lifts the text just above halfway, so it must round up.
    // Cutting the digits short would see an exact tie and give 1.
    const QString justAbove = halfway + QString(30'000, u'0') + u'1';
    ExpectSameValue(NumericText::Parse(justAbove, english), 0x1.0000000000000002p+0_ext);
}

TEST(NumericTextLong, ZerosBeforeADroppedTailKeepTheirPlace)
{
    const Separators english{u'.', u','};
    // The nonzero digit lies beyond the digits kept for rounding: it may nudge
    // the value upwards by far less than an ulp, never shift it a decimal.
    ExpectSameValue(
        NumericText::Parse(QStringLiteral("1.") + QString(11'999, u'0') + u'1', english),
        0x1p+0_ext);
    // The digits are 2, 12000 zeros and a 1, times 10^-12001, which is 2 + 10^-12001. The leading
    // 2 must keep its place value while the trailing 1 stays far below an ulp.
    ExpectSameValue(
        NumericText::Parse(QStringLiteral("2") + QString(12'000, u'0') + QStringLiteral("1E-12001"),
                           english),
        0x1p+1_ext);
}

struct CalculatorTextCase
{
    const char* name;
    Extended value;
    const char* expected; // English separators
};

// Fifteen significant digits without grouping. Fixed notation runs from 0.0001 to below 10^15,
// with E notation outside that range. 0.1+0.2 reads 0.3 because its error lies beyond the
// fifteenth digit. Sixteen nines round up and carry to 1E16.
const CalculatorTextCase kCalculatorTextCases[] = {
    {"Zero", 0.0_ext, "0"},
    {"NegativeZero", -0.0_ext, "0"},
    {"Integer", 15.0_ext, "15"},
    {"Negative", -2.5_ext, "-2.5"},
    {"NoGrouping", 1234567.0_ext, "1234567"},
    {"SumOfTenths", 0.1_ext + 0.2_ext, "0.3"},
    {"Third", 1.0_ext / 3.0_ext, "0.333333333333333"},
    {"TwoThirdsRoundUp", 2.0_ext / 3.0_ext, "0.666666666666667"},
    {"FifteenDigits", 123456789012345.0_ext, "123456789012345"},
    {"FifteenNines", 999999999999999.0_ext, "999999999999999"},
    {"SixteenNinesCarry", 9999999999999999.0_ext, "1E16"},
    {"TenToThe15", 1e15_ext, "1E15"},
    {"LargeExponent", 1.5e20_ext, "1.5E20"},
    {"SmallestFixed", 0.0001_ext, "0.0001"},
    {"SmallExponent", 1e-5_ext, "1E-5"},
    {"SmallExponentDecimals", -1.5e-7_ext, "-1.5E-7"},
    {"Mixed", 12345.678_ext, "12345.678"},
    {"Largest", ExtendedMax(), "1.18973149535723E4932"},
};

TEST_P(NumericTextTest, CalculatorText)
{
    for (const CalculatorTextCase& row : kCalculatorTextCases) {
        SCOPED_TRACE(row.name);
        // The separators come from the parameter, so the decimal point of a calculator result
        // follows the case's pair.
        EXPECT_EQ(NumericText::CalculatorText(row.value, separators()), localised(row.expected));
    }
}

} // namespace
} // namespace ruvello
