#include "DecimalDigits.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace ruvello {
namespace {

struct DigitsCase
{
    const char* name;
    long double value;
    int significant;
    DecimalDigits expected;
};

// Expected digits from Python's fractions/decimal on the exact binary value.
const DigitsCase kDigitsCases[] = {
    {"ExactHalfTiesToEvenDown", 0.125L, 2, {false, "12", 0}},
    {"ExactHalfTiesToEvenUp", 0.375L, 2, {false, "38", 0}},
    {"IntegerTieDown", 2.5L, 1, {false, "2", 1}},
    {"IntegerTieUp", 3.5L, 1, {false, "4", 1}},
    {"NegativeKeepsSign", -1234.5L, 4, {true, "1234", 4}},
    {"NegativeZero", -0.0L, 3, {true, "000", 0}},
    {"PositiveZero", 0.0L, 2, {false, "00", 0}},
    // 2.675L is 2.67499999999999999995…: 18 digits still read 2.675.
    {"NearestTo2675", 2.675L, 18, {false, "267500000000000000", 1}},
    {"NearestTo2675Exactly", 2.675L, 22, {false, "2674999999999999999957", 1}},
    {"CarryIntoNewDigit", 9.96L, 2, {false, "10", 2}},
    {"TenToThe18", 1e18L, 18, {false, "100000000000000000", 19}},
    // 10^18 - 0.5 is exact; the tie goes to the even 10^18.
    {"TieAtTenToThe18", 999999999999999999.5L, 18, {false, "100000000000000000", 19}},
    {"TieBelowTenToThe18", 999999999999999998.5L, 18, {false, "999999999999999998", 18}},
    {"PointOneAt40Digits", 0.1L, 40, {false, "1000000000000000000013552527156068805425", 0}},
    {"Largest", LDBL_MAX, 21, {false, "118973149535723176502", 4933}},
    {"SmallestSubnormal", LDBL_TRUE_MIN, 12, {false, "364519953188", -4950}},
    {"SmallFraction", 0.00045L, 2, {false, "45", -3}},
};

TEST(RoundToSignificantDigits, MatchesExactDecimalExpansion)
{
    for (const DigitsCase& row : kDigitsCases) {
        SCOPED_TRACE(row.name);
        const DecimalDigits actual = RoundToSignificantDigits(row.value, row.significant);
        EXPECT_EQ(actual.negative, row.expected.negative);
        EXPECT_EQ(actual.digits, row.expected.digits);
        EXPECT_EQ(actual.exponent, row.expected.exponent);
    }
}

TEST(RoundToSignificantDigits, RejectsWhatItCannotWrite)
{
    EXPECT_THROW(RoundToSignificantDigits(1.0L, 0), std::invalid_argument);
    EXPECT_THROW(RoundToSignificantDigits(1.0L, 41), std::invalid_argument);
    EXPECT_THROW(RoundToSignificantDigits(LDBL_MAX * 2, 5), std::invalid_argument);
}

} // namespace
} // namespace ruvello
