// The software extended type's own conversions and comparisons, which the
// differential test (x86 only) reaches only through arithmetic: values come
// in from double and integers at compile time, exactly, in the x87 encoding.

#include "SoftExtended.h"

#include "DecimalDigits.h"

#include <cfloat>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace ruvello {
namespace {

struct ConversionRow
{
    const char* name;
    SoftExtended value;
    X87Bits expected;
};

void PrintTo(const ConversionRow& row, std::ostream* os)
{
    *os << row.name;
}

class SoftExtendedConversion : public testing::TestWithParam<ConversionRow>
{
};

TEST_P(SoftExtendedConversion, GivesTheX87Encoding)
{
    const ConversionRow& row = GetParam();
    EXPECT_EQ(row.value.Bits().signAndExponent, row.expected.signAndExponent);
    EXPECT_EQ(row.value.Bits().mantissa, row.expected.mantissa);
}

constexpr std::uint64_t kTop = X87Bits::IntegerBit;

INSTANTIATE_TEST_SUITE_P(
    FromDoubleAndIntegers, SoftExtendedConversion,
    testing::Values(
        ConversionRow{"One", 1.0, {0x3fff, kTop}},
        ConversionRow{"NegativeZeroKeepsItsSign", -0.0, {0x8000, 0}},
        ConversionRow{"TwentyTwoAndAHalf", 22.5, {0x4003, 0xb400000000000000}},
        ConversionRow{"TenthAsDoubleStoresTheDoublesValue", 0.1, {0x3ffb, 0xccccccccccccd000}},
        ConversionRow{"LargestDouble", DBL_MAX, {0x43fe, 0xfffffffffffff800}},
        // Double subnormals are normal in the wider exponent range.
        ConversionRow{"SmallestDoubleSubnormal", 0x1p-1074, {0x3bcd, kTop}},
        ConversionRow{
            "DoubleSubnormalWithBits", 0x0.8000000000001p-1022, {0x3c00, 0x8000000000001000}},
        ConversionRow{"Infinity", std::numeric_limits<double>::infinity(), {0x7fff, kTop}},
        ConversionRow{"NegativeInfinity", -std::numeric_limits<double>::infinity(), {0xffff, kTop}},
        ConversionRow{"QuietNaNKeepsItsQuietBit",
                      std::numeric_limits<double>::quiet_NaN(),
                      {0x7fff, kTop | (kTop >> 1)}},
        ConversionRow{"IntegerZero", 0, {0, 0}},
        ConversionRow{"SmallInteger", 220, {0x4006, 0xdc00000000000000}},
        ConversionRow{
            "MostNegative64BitInteger", std::numeric_limits<std::int64_t>::min(), {0xc03e, kTop}},
        // Beyond a double's 53 bits: integers convert without rounding.
        ConversionRow{"Largest64BitUnsigned",
                      std::numeric_limits<std::uint64_t>::max(),
                      {0x403e, ~std::uint64_t{0}}},
        ConversionRow{"MantissaOfScaleFactor",
                      SoftExtended::FromMantissa(0x94f2094f2094f209, -71),
                      {0x3ff7, 0x94f2094f2094f209}}),
    [](const testing::TestParamInfo<ConversionRow>& info) { return info.param.name; });

TEST(SoftExtendedConversion, HappensAtCompileTime)
{
    constexpr SoftExtended half = 0.5;
    static_assert(half.Bits() == X87Bits{0x3ffe, kTop});
    static_assert(SoftExtended(3) > half && half > -SoftExtended(3));
}

TEST(SoftExtendedComparison, FollowsIeee)
{
    const SoftExtended nan = std::numeric_limits<double>::quiet_NaN();
    const SoftExtended zero = 0;
    const SoftExtended negativeZero = -0.0;
    EXPECT_TRUE(zero == negativeZero);
    EXPECT_FALSE(zero < negativeZero || negativeZero < zero);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < zero || nan > zero || nan <= zero || nan >= zero);
    // Same exponent, the mantissa decides; negative values order the other way.
    const SoftExtended a = SoftExtended::FromBits({0x3fff, kTop + 1});
    const SoftExtended b = SoftExtended::FromBits({0x3fff, kTop + 2});
    EXPECT_LT(a, b);
    EXPECT_GT(-a, -b);
    // A subnormal lies between zero and the smallest normal value.
    const SoftExtended subnormal = SoftExtended::FromBits({0, 1});
    EXPECT_LT(zero, subnormal);
    EXPECT_LT(subnormal, SoftExtended::FromBits({1, kTop}));
    EXPECT_LT(-SoftExtended(std::numeric_limits<double>::infinity()), -SoftExtended(DBL_MAX));
}

TEST(SoftExtendedText, ParseRefusesWhatIsNoNumberAndPrintsBits)
{
    EXPECT_TRUE(IsNaN(SoftExtended::Parse("12abc")));
    EXPECT_TRUE(IsNaN(SoftExtended::Parse("")));
    EXPECT_TRUE(IsInf(SoftExtended::Parse("1e5000")));
    EXPECT_EQ(SoftExtended::Parse("-0").Bits(), (X87Bits{0x8000, 0}));
    std::ostringstream text;
    text << SoftExtended(1) / SoftExtended(3);
    EXPECT_EQ(text.str(), "0.333333333333333333342e0 [3ffd:aaaaaaaaaaaaaaab]");
    // One digit is allowed, ties to even on the exact value: 0.25 -> "2", 0.35 (stored below) ->
    // "3".
    EXPECT_EQ(ToDecimalDigits(SoftExtended::Parse("0.25"), 1).digits, "2");
    EXPECT_EQ(ToDecimalDigits(SoftExtended::Parse("0.35"), 1).digits, "3");
}

} // namespace
} // namespace ruvello
