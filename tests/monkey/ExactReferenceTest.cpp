// The monkey's reference against the documented figures, so that a fault in
// the reference cannot pass for agreement with the program.

#include "ExactReference.h"

#include <gtest/gtest.h>

namespace {

using namespace monkey;

// The German marks are the English pair swapped.
const Marks kEnglish{u'.', u','};
const Marks kGerman{u',', u'.'};

// Converts to std::string so that mismatches print readably.
std::string Text(const QString& text)
{
    return text.toStdString();
}

TEST(ExactReference, FieldTexts)
{
    struct Row
    {
        long double value;
        const char* edit;
        const char* drawn;
        const char* calculator;
    };
    // 0.125 shows "0.13" in the field because halves go away from zero, but the calculator keeps
    // "0.125". 2.675 stored a little low still rounds up, because its 18-digit string ends exactly
    // in 5. -0.0049 loses its sign when shown as "0".
    const Row rows[] = {
        {0.0L, "", "0", "0"},
        {-0.0L, "", "0", "0"},
        {1000.0L / 220, "4.55", "4.55", "4.54545454545455"},
        {6.25L, "6.25", "6.25", "6.25"},
        {0.125L, "0.13", "0.13", "0.125"},
        {-0.125L, "-0.13", "-0.13", "-0.125"},
        {0x1.5666666666666666p+1L, "2.68", "2.68", "2.675"}, // 2.675, a little below
        {999.995L, "1000", "1,000", "999.995"},
        {-0.0049L, "0", "0", "-0.0049"},
        {1234567.891L, "1234567.89", "1,234,567.89", "1234567.891"},
        {999999999999999998.5L, "999999999999999998", "999,999,999,999,999,998", "1E18"},
        {999999999999999999.5L, "1E18", "1E18", "1E18"},
        {100000000000000500000.0L, "1.00000000000001E20", "1.00000000000001E20",
         "1.00000000000001E20"},
        {0x1.fffffffffffffffep+16383L, "1.18973149535723E4932", "1.18973149535723E4932",
         "1.18973149535723E4932"},
        {0x1p-16445L, "0", "0", "3.64519953188247E-4951"},
        {9999999999999999.0L, "9999999999999999", "9,999,999,999,999,999", "1E16"},
        {0.0001L, "0", "0", "0.0001"},
        {-1.5e-7L, "0", "0", "-1.5E-7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        EXPECT_EQ(Text(reference::EditText(row.value, kEnglish)), row.edit);
        EXPECT_EQ(Text(reference::DrawnText(row.value, kEnglish)), row.drawn);
        EXPECT_EQ(Text(reference::CalculatorText(row.value, kEnglish)), row.calculator);
    }
    // German marks: '.' groups and ',' marks decimals, including in the exponent form.
    EXPECT_EQ(Text(reference::DrawnText(-1234.5L, kGerman)), "-1.234,5");
    EXPECT_EQ(Text(reference::EditText(1.5e20L, kGerman)), "1,5E20");
}

TEST(ExactReference, Parse)
{
    struct Row
    {
        const char* text;
        std::optional<long double> value;
    };
    // "7e-" takes an empty exponent as zero. The two 4932 rows sit on either side of the largest
    // finite value. "1e-4940" is subnormal and keeps fewer bits. The two 4951 rows straddle half
    // the smallest subnormal.
    const Row rows[] = {
        {"", 0.0L},
        {" \t 12.5 \n", 12.5L},
        {"1,234,567.5", 1234567.5L},
        {"7e-", 7.0L},
        {".5", 0.5L},
        {"4.55", 0x1.2333333333333334p+2L},
        {"2.675", 0x1.5666666666666666p+1L},
        {"1.189731495357231765053e4932", 0x1.fffffffffffffffep+16383L},
        {"1.189731495357231765054e4932", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        {"1e-4940", 0x1.98c9e3988p-16411L},
        {"1.82e-4951", 0.0L},
        {"1.83e-4951", 0x1p-16445L},
        {"e5", std::nullopt},
        {"-.", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto value = reference::Parse(QString::fromUtf8(row.text), kEnglish);
        // ASSERT ends the row before an empty optional is dereferenced.
        ASSERT_EQ(value.has_value(), row.value.has_value());
        if (value) {
            EXPECT_EQ(*value, *row.value);
        }
    }
    // The blanks are trimmed to a lone "-", which parses as negative zero.
    EXPECT_TRUE(std::signbit(*reference::Parse(QStringLiteral(" - "), kEnglish)));
    EXPECT_EQ(reference::Parse(QStringLiteral("1.234,5"), kGerman), 1234.5L);
    // Three decimals are refused, an exponent with one decimal is allowed, an inner blank is
    // refused, and a trailing blank is trimmed.
    EXPECT_FALSE(reference::Typeable(QStringLiteral("4.555"), kEnglish));
    EXPECT_TRUE(reference::Typeable(QStringLiteral("1.5e123"), kEnglish));
    EXPECT_FALSE(reference::Typeable(QStringLiteral("5 5"), kEnglish));
    EXPECT_TRUE(reference::Typeable(QStringLiteral("5 "), kEnglish));
}

// Each scale converts 1000 and 1001, so a one-unit change in the input must show in the
// hundredths.
TEST(ExactReference, Sizes)
{
    // Z to G: 1000 typed, then 4.55 back from Z, then 10 back from G.
    const char* const forward[] = {"4.55", "6.25", "8.33", "11.49", "22.22", "31.25", "44.44"};
    const char* const from1001[] = {"4.55", "6.26", "8.34", "11.51", "22.24", "31.28", "44.49"};
    for (int k = 0; k < kScaleCount; ++k) {
        EXPECT_EQ(Text(reference::EditText(reference::ModelSize(k, 1000), kEnglish)), forward[k]);
        EXPECT_EQ(Text(reference::EditText(reference::ModelSize(k, 1001), kEnglish)), from1001[k]);
    }
    // 4.55 is not exact: its product with 220 is a hair off 1001, shown as 1001.
    const long double back = *reference::PrototypeSize(0, 0x1.2333333333333334p+2L);
    // Multiplying by 220 does not bring the rounded 4.55 back to 1001 exactly, yet it still shows
    // as "1001".
    EXPECT_NE(back, 1001.0L);
    EXPECT_EQ(Text(reference::EditText(back, kEnglish)), "1001");
    EXPECT_EQ(reference::PrototypeSize(6, 10), 225.0L);
    // A negative prototype gives a negative model: -160 at 160 is exactly -1.
    EXPECT_EQ(reference::ModelSize(1, -160), -1.0L);
    // 1e4930 × 220 exceeds the extended range.
    EXPECT_EQ(reference::PrototypeSize(0, 1e4930L), std::nullopt);
    // The nearest extended value of 1/87, by its bits.
    EXPECT_EQ(reference::ModelSize(3, 1), 0x1.78a4c8178a4c8178p-7L);
}

TEST(ExactReference, SpeedFigures)
{
    struct Row
    {
        const char* kmh;
        const char* figures[kScaleCount];
    };
    const Row rows[] = {
        {"0", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {"1", {"0.1", "0.2", "0.2", "0.3", "0.6", "0.9", "1.2"}},
        {"5.4", {"0.7", "0.9", "1.3", "1.7", "3.3", "4.7", "6.7"}},
        {"36", {"4.5", "6.3", "8.3", "11.5", "22.2", "31.3", "44.4"}},
        {"100", {"12.6", "17.4", "23.1", "31.9", "61.7", "86.8", "123.5"}},
        {"160", {"20.2", "27.8", "37.0", "51.1", "98.8", "138.9", "197.5"}},
        {"-10", {"-1.3", "-1.7", "-2.3", "-3.2", "-6.2", "-8.7", "-12.3"}},
        {"-0.1", {"-0.0", "-0.0", "-0.0", "-0.0", "-0.1", "-0.1", "-0.1"}},
        {"-", {"-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kmh);
        // Speeds are parsed first, so "-" arrives as negative zero.
        const long double kmh = *reference::Parse(QString::fromLatin1(row.kmh), kEnglish);
        for (int k = 0; k < kScaleCount; ++k)
            EXPECT_EQ(Text(reference::SpeedFigure(*reference::ModelSpeed(k, kmh))), row.figures[k]);
    }
    // 1e40 at Z is ≈ 1.26e39, which is above 2^120, so it takes the exponent form.
    EXPECT_EQ(Text(reference::SpeedFigure(*reference::ModelSpeed(0, 1e40L))), " 1.3E+0039");
    // 10^31 is rounded to the format before it divides: the 18th digit shows it.
    EXPECT_EQ(Text(reference::SpeedFigure(*reference::ModelSpeed(6, 1.18e32L))),
              "145679012345679012400000000000000.0");
    // The largest finite speed overflows at G, where the factor exceeds one.
    EXPECT_EQ(reference::ModelSpeed(6, 0x1.fffffffffffffffep+16383L), std::nullopt);

    // Exact extended values at the edges of the rounding steps.
    struct Edge
    {
        long double value;
        const char* figure;
    };
    // Each value lies on or next to a tenths boundary, or on either side of 2^120, so every
    // rounding step is exercised in both directions.
    const Edge edges[] = {
        {0x1.5666666666666666p+1L, "2.7"},
        {0x1.33333333333332ap-3L, "0.2"},
        {0x1.333333333332f98ep-3L, "0.1"},
        {0x1.999999999999828ap-5L, "0.0"},
        {0x1.3ffffffffffffffep+3L, "10.0"},
        {0x1.1c37937e080004p+53L, "10000000000000000.5"},
        {0x1.ffffffffffffffep+59L, "1152921504606846975.0"},
        {0x1.5af1d78b58c3fffap+67L, "200000000000000000000.0"},
        {0x1.812f9cf7920e2b64p+119L, "1000000000000000000000000000000000000.0"},
        {1.33e36L, " 1.3E+0036"},
        {-1e37L, "-1.0E+0037"},
        {1e4932L, " 1.0E+4932"},
    };
    for (const Edge& edge : edges)
        EXPECT_EQ(Text(reference::SpeedFigure(edge.value)), edge.figure);
}

} // namespace
