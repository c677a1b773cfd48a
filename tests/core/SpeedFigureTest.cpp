/*
 * Checks FormatSpeedFigure, which writes an extended value as text with one decimal. Below 2^120
 * in magnitude it gives a fixed form such as "123.5" or "-0.0", rounding halves away from zero and
 * keeping the sign of values that round to zero. From 2^120 on it gives an exponent form with a
 * leading space or minus and a four-digit exponent, such as " 1.3E+0036". Two parameter tables
 * give exact cases, a chain test feeds km/h through ModelSpeedFromPrototype for every scale, and a
 * random test checks the shape of the text for finite values across the whole exponent range.
 */
#include "SpeedFigure.h"

#include "ModelScales.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <regex>
#include <string>

namespace ruvello {
namespace {

using namespace ruvello::literals;

// The name becomes the test name through RowName; value is the input and text the whole expected
// output, compared as a string, so leading spaces and zeros count.
struct FigureRow
{
    const char* name;
    Extended value;
    const char* text;
};

void PrintTo(const FigureRow& row, std::ostream* os)
{
    *os << row.name;
}

// Names the generated tests for both tables; GoogleTest needs these names to be unique within an
// instantiation and made only of letters, digits and underscores, which the row names keep.
std::string RowName(const testing::TestParamInfo<FigureRow>& info)
{
    return info.param.name;
}

class SpeedFigure : public testing::TestWithParam<FigureRow>
{
};

// The formatted text must equal the expected one character for character. The edge-case rows show
// that only about 17 significant digits are kept: 1234567890123456789012 prints as
// 1234567890123456790000.0, and noise below the 17th decimal of a value near 0.15 does not change
// its rounding.
TEST_P(SpeedFigure, IsWrittenExactly)
{
    EXPECT_EQ(FormatSpeedFigure(GetParam().value), GetParam().text);
}

// Decimal literals are rounded to the nearest extended value by the compiler,
// which is what a stored 0.15 is.
INSTANTIATE_TEST_SUITE_P(
    DocumentedCases, SpeedFigure,
    testing::Values(FigureRow{"Zero", 0.0_ext, "0.0"}, FigureRow{"NegativeZero", -0.0_ext, "-0.0"},
                    FigureRow{"StoredHalfAt0_05", 0.05_ext, "0.1"},
                    FigureRow{"StoredHalfAt0_15", 0.15_ext, "0.2"},
                    FigureRow{"ExactQuarter", 0.25_ext, "0.3"},
                    FigureRow{"ExactHalfAt1_25", 1.25_ext, "1.3"},
                    FigureRow{"StoredHalfAt2_45", 2.45_ext, "2.5"},
                    FigureRow{"NegativeHalfRoundsAwayFromZero", -0.05_ext, "-0.1"},
                    FigureRow{"NegativeCutToZeroKeepsSign", -0.04_ext, "-0.0"},
                    FigureRow{"CarryIntoTens", 9.95_ext, "10.0"},
                    FigureRow{"BelowHalfCuts", 9.949999_ext, "9.9"},
                    FigureRow{"ThirdDecimalIgnored", 12.345_ext, "12.3"},
                    FigureRow{"CarryIntoHundreds", 99.95_ext, "100.0"},
                    FigureRow{"NegativeHalf", -123.45_ext, "-123.5"},
                    FigureRow{"LargeWithDecimals", 123456789.75_ext, "123456789.8"},
                    FigureRow{"Million", 1000000.0_ext, "1000000.0"},
                    FigureRow{"TenToThe17", 1e17_ext, "100000000000000000.0"},
                    FigureRow{"ZerosBeyondTheDigitString", 1234567890123456789012.0_ext,
                              "1234567890123456790000.0"},
                    FigureRow{"TenToThe36", 1e36_ext, "1000000000000000000000000000000000000.0"},
                    FigureRow{"ExponentFormFrom2To120", 1.33e36_ext, " 1.3E+0036"},
                    FigureRow{"TenToThe37", 1e37_ext, " 1.0E+0037"},
                    FigureRow{"MinusTenToThe37", -1e37_ext, "-1.0E+0037"},
                    FigureRow{"TenToThe4932", 1e4932_ext, " 1.0E+4932"}),
    RowName);

// Inputs are exact extended values; expected texts come from a reference in
// Python fractions that rounds every step (division by the power of ten,
// product with 1e17, rounding to an integer) to a 64-bit mantissa.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SpeedFigure,
    testing::Values(
        FigureRow{"ExactEighthCutsAtSecondDecimal", 0x1p-3_ext, "0.1"},
        FigureRow{"ExactThreeEighthsRoundsUp", 0x1.8p-2_ext, "0.4"},
        FigureRow{"ExactHalfAt31_25", 0x1.f4p+4_ext, "31.3"},
        FigureRow{"StoredHalfBelowInBinaryAt2_675", 0x1.5666666666666666p+1_ext, "2.7"},
        FigureRow{"NoiseBelow17thDecimalIgnored", 0x1.33333333333332ap-3_ext, "0.2"},
        FigureRow{"JustBelowHalfAt16thDecimalCuts", 0x1.333333333332f98ep-3_ext, "0.1"},
        FigureRow{"JustBelow0_05At17thDecimalCuts", 0x1.999999999999828ap-5_ext, "0.0"},
        FigureRow{"OneUlpAbove0_05", 0x1.999999999999999cp-5_ext, "0.1"},
        FigureRow{"StoredHalfCarriesIntoUnits", 0x1.e666666666666666p-1_ext, "1.0"},
        FigureRow{"CarryIntoThousands", 0x1.f3f999999999999ap+9_ext, "1000.0"},
        FigureRow{"CarryThroughSevenNines", 0x1.312cffe666666666p+23_ext, "10000000.0"},
        FigureRow{"OneUlpBelowTenRoundsToTen", 0x1.3ffffffffffffffep+3_ext, "10.0"},
        FigureRow{"TenIsNotScaled", 0x1.4p+3_ext, "10.0"},
        FigureRow{"OneUlpAboveTen", 0x1.4000000000000002p+3_ext, "10.0"},
        FigureRow{"OneUlpBelowSixteen", 0x1.fffffffffffffffep+3_ext, "16.0"},
        FigureRow{"SixteenIsScaled", 0x1p+4_ext, "16.0"},
        FigureRow{"HalfAt16thDigit", 0x1.1c37937e080004p+53_ext, "10000000000000000.5"},
        FigureRow{"SecondDecimalIsThe17thDigit", 0x1.c12218377de6999ap+46_ext, "123456789012345.7"},
        FigureRow{"OneUlpBelowTenToThe17", 0x1.6345785d89fffffep+56_ext, "100000000000000000.0"},
        FigureRow{"OneUlpAboveTenToThe17", 0x1.6345785d8a000002p+56_ext, "100000000000000000.0"},
        FigureRow{"TenToThe18", 0x1.bc16d674ec8p+59_ext, "1000000000000000000.0"},
        FigureRow{"NineteenDigitInteger", 0x1.ffffffffffffffep+59_ext, "1152921504606846975.0"},
        FigureRow{"OneUlpBelowTenToThe19", 0x1.158e460913cffffep+63_ext, "10000000000000000000.0"},
        FigureRow{"TenToThe27", 0x1.9d971e4fe8401e74p+89_ext, "1000000000000000000000000000.0"},
        FigureRow{"TenToThe28", 0x1.027e72f1f1281308p+93_ext, "10000000000000000000000000000.0"},
        FigureRow{"OneUlpBelowTenToThe28", 0x1.027e72f1f1281306p+93_ext,
                  "10000000000000000000000000000.0"},
        FigureRow{"ScaledTwiceRoundsUp", 0x1.5af1d78b58c3fffap+67_ext, "200000000000000000000.0"},
        FigureRow{"TenToThe35", 0x1.3426172c74d822b8p+116_ext,
                  "100000000000000000000000000000000000.0"},
        FigureRow{"OneUlpBelowTenToThe36", 0x1.812f9cf7920e2b64p+119_ext,
                  "1000000000000000000000000000000000000.0"},
        FigureRow{"LargestFixedForm", 0x1.fffffffffffffffep+119_ext,
                  "1329227995784915873000000000000000000.0"},
        FigureRow{"LongestFixedForm", -0x1.fffffffffffffffep+119_ext,
                  "-1329227995784915873000000000000000000.0"},
        FigureRow{"ExponentFormAt2To120", 0x1p+120_ext, " 1.3E+0036"},
        FigureRow{"NegativeExponentFormAt2To120", -0x1p+120_ext, "-1.3E+0036"},
        FigureRow{"ExponentFormCarriesIntoNextDecade", 0x1.6bed5c0576cbcf78p+335_ext, " 1.0E+0101"},
        FigureRow{"ExponentFormCutsBelowHalf", 0x1.6be3ff00c7e8176ap+335_ext, " 9.9E+0100"},
        FigureRow{"TenToThe4931", 0x1.584784422d97f148p+16380_ext, " 1.0E+4931"},
        FigureRow{"CarryToTheLargestExponent", 0x1.aca0b7dca1b95414p+16383_ext, " 1.0E+4932"},
        FigureRow{"LargestValue", ExtendedMax(), " 1.2E+4932"},
        FigureRow{"NegativeLargestValue", -ExtendedMax(), "-1.2E+4932"},
        FigureRow{"OneUlpBelowLargestValue", 0x1.fffffffffffffffcp+16383_ext, " 1.2E+4932"},
        FigureRow{"SmallestNormal", ExtendedMinNormal(), "0.0"},
        FigureRow{"SmallestSubnormal", 0x1p-16445_ext, "0.0"},
        FigureRow{"NegativeSmallestSubnormal", -0x1p-16445_ext, "-0.0"}),
    RowName);

// texts holds one expected figure per scale in the order of ModelScales, which the loop below
// indexes with the same i.
struct ChainRow
{
    const char* name;
    Extended kmh;
    const char* texts[7]; // Z, N, TT, H0, 0, 1, G
};

void PrintTo(const ChainRow& row, std::ostream* os)
{
    *os << row.name;
}

class SpeedFigureChain : public testing::TestWithParam<ChainRow>
{
};

// Each figure is the prototype speed times the scale's speed factor, then formatted; for 100 in
// H0, 100 × 250/783 ≈ 31.93 gives "31.9".
TEST_P(SpeedFigureChain, GivesTheFiguresOfAllSevenScales)
{
    const ChainRow& row = GetParam();
    for (std::size_t i = 0; i < ModelScales.size(); ++i) {
        SCOPED_TRACE(ModelScales[i].Designation);
        EXPECT_EQ(FormatSpeedFigure(ModelSpeedFromPrototype(ModelScales[i], row.kmh)),
                  row.texts[i]);
    }
}

// In CreepingBack, -0.1 in Z gives about -0.0126 and prints "-0.0", while in scale 0 it gives
// about -0.0617 and rounds to "-0.1"; the sign stays in both. ExactHalfIn1 shows 31.25 rounding up
// to "31.3".
INSTANTIATE_TEST_SUITE_P(
    PrototypeSpeeds, SpeedFigureChain,
    testing::Values(
        ChainRow{"Standstill", 0, {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        ChainRow{"One", 1, {"0.1", "0.2", "0.2", "0.3", "0.6", "0.9", "1.2"}},
        // 5.4 km/h in TT is exactly 1.25 cm/s.
        ChainRow{"ExactHalfInTT", 5.4_ext, {"0.7", "0.9", "1.3", "1.7", "3.3", "4.7", "6.7"}},
        // 36 km/h in scale 1 is exactly 31.25 cm/s.
        ChainRow{"ExactHalfIn1", 36, {"4.5", "6.3", "8.3", "11.5", "22.2", "31.3", "44.4"}},
        ChainRow{"Hundred", 100, {"12.6", "17.4", "23.1", "31.9", "61.7", "86.8", "123.5"}},
        ChainRow{"HundredSixty", 160, {"20.2", "27.8", "37.0", "51.1", "98.8", "138.9", "197.5"}},
        ChainRow{"Reverse", -10, {"-1.3", "-1.7", "-2.3", "-3.2", "-6.2", "-8.7", "-12.3"}},
        ChainRow{
            "CreepingBack", -0.1_ext, {"-0.0", "-0.0", "-0.0", "-0.0", "-0.1", "-0.1", "-0.1"}}),
    [](const testing::TestParamInfo<ChainRow>& info) { return std::string(info.param.name); });

// NaN and both infinities have no figure to write, so each must throw FloatInvalidOperationError.
TEST(SpeedFigureErrors, NaNOrInfinityIsAnInvalidOperation)
{
    EXPECT_THROW(FormatSpeedFigure(ExtendedQuietNaN()), FloatInvalidOperationError);
    EXPECT_THROW(FormatSpeedFigure(ExtendedInfinity()), FloatInvalidOperationError);
    EXPECT_THROW(FormatSpeedFigure(-ExtendedInfinity()), FloatInvalidOperationError);
}

// Any finite extended value built from its bits.
Extended FromBits(bool negative, unsigned biasedExponent, std::uint64_t mantissa)
{
    // Bit 15 of signAndExponent is the sign and the low 15 bits are the biased exponent; the one
    // caller keeps biasedExponent below 0x7fff, so the two never overlap.
    const auto signAndExponent =
        static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biasedExponent);
    return ExtendedFromBits({signAndExponent, mantissa});
}

// Draws 20000 finite values with random exponents and mantissas, formats each value and its
// negation, and checks the text against the form its magnitude calls for.
TEST(SpeedFigureShape, EveryFiniteValueGivesOneOfTheTwoFormsWithinFortyCharacters)
{
    const std::regex fixedForm(R"(-?(0|[1-9][0-9]*)\.[0-9])");
    const std::regex exponentForm(R"([ -][1-9]\.[0-9]E\+[0-9]{4})");
    std::mt19937_64 random(42); // a fixed start, so a failure repeats
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        // Exponents spread over the whole range, subnormals (biased 0) included.
        const unsigned biasedExponent = static_cast<unsigned>(random() % 0x7fff);
        // With exponent 0 the shift clears the top bit, giving a subnormal encoding; otherwise the
        // top (integer) bit is set, as a normal x87 value needs.
        const std::uint64_t mantissa =
            biasedExponent == 0 ? bits >> 1 : bits | 0x8000'0000'0000'0000u;
        const Extended value = FromBits(false, biasedExponent, mantissa);
        SCOPED_TRACE(testing::Message() << std::hex << biasedExponent << ":" << mantissa);

        const std::string positive = FormatSpeedFigure(value);
        const std::string negative = FormatSpeedFigure(-value);
        // 40 is exactly the longest text: the negative of the largest fixed-form value,
        // "-1329227995784915873000000000000000000.0", has a sign, 37 digits and ".0".
        EXPECT_LE(negative.size(), 40u);
        // 2^120 is where the exponent form begins, matching ExponentFormAt2To120 in the table.
        if (value < 0x1p120_ext) {
            EXPECT_TRUE(std::regex_match(positive, fixedForm)) << positive;
            EXPECT_EQ(negative.front(), '-');
            // In fixed form the negative text is the positive one with a leading '-'.
            EXPECT_EQ(negative.substr(1), positive);
        } else {
            EXPECT_TRUE(std::regex_match(positive, exponentForm)) << positive;
            // In exponent form the positive text starts with a space in the sign's place, and the
            // negative one puts '-' there instead, so both have the same length.
            EXPECT_EQ(negative.front(), '-');
            EXPECT_EQ(negative.substr(1), positive.substr(1));
        }
    }
}

} // namespace
} // namespace ruvello
