/*
 * Checks RoundToSignificantDigits, which writes an extended value as a sign, a string of exactly
 * the requested number of significant digits and a decimal exponent. The expected digits come from
 * the exact binary value, and ties go to even, so 0.125 at two digits gives "12" and 0.375 gives
 * "38". The value reads as 0.digits times ten to the exponent: 1234.5 gives exponent 4 and 0.00045
 * gives -3. A carry can add a place, so 9.96 at two digits becomes "10" with exponent 2. Digit
 * counts it cannot write, and values past the largest, throw.
 */
#include "DecimalDigits.h"

#include <gtest/gtest.h>

namespace ruvello {
namespace {

using namespace ruvello::literals;

// Zero keeps exponent 0 and a string of zeros as long as the requested count.
struct DigitsCase
{
    const char* name;
    Extended value;
    int significant;
    DecimalDigits expected;
};

// Expected digits from Python's fractions/decimal on the exact binary value.
const DigitsCase kDigitsCases[] = {
    {"ExactHalfTiesToEvenDown", 0.125_ext, 2, {false, "12", 0}},
    {"ExactHalfTiesToEvenUp", 0.375_ext, 2, {false, "38", 0}},
    {"IntegerTieDown", 2.5_ext, 1, {false, "2", 1}},
    {"IntegerTieUp", 3.5_ext, 1, {false, "4", 1}},
    {"NegativeKeepsSign", -1234.5_ext, 4, {true, "1234", 4}},
    {"NegativeZero", -0.0_ext, 3, {true, "000", 0}},
    {"PositiveZero", 0.0_ext, 2, {false, "00", 0}},
    // 2.675_ext is 2.67499999999999999995…: 18 digits still read 2.675.
    {"NearestTo2675", 2.675_ext, 18, {false, "267500000000000000", 1}},
    {"NearestTo2675Exactly", 2.675_ext, 22, {false, "2674999999999999999957", 1}},
    {"CarryIntoNewDigit", 9.96_ext, 2, {false, "10", 2}},
    {"TenToThe18", 1e18_ext, 18, {false, "100000000000000000", 19}},
    // 10^18 - 0.5 is exact; the tie goes to the even 10^18.
    {"TieAtTenToThe18", 999999999999999999.5_ext, 18, {false, "100000000000000000", 19}},
    {"TieBelowTenToThe18", 999999999999999998.5_ext, 18, {false, "999999999999999998", 18}},
    {"PointOneAt40Digits", 0.1_ext, 40, {false, "1000000000000000000013552527156068805425", 0}},
    {"Largest", ExtendedMax(), 21, {false, "118973149535723176502", 4933}},
    {"SmallestSubnormal", ExtendedTrueMin(), 12, {false, "364519953188", -4950}},
    {"SmallFraction", 0.00045_ext, 2, {false, "45", -3}},
};

TEST(RoundToSignificantDigits, MatchesExactDecimalExpansion)
{
    for (const DigitsCase& row : kDigitsCases) {
        SCOPED_TRACE(row.name);
        const DecimalDigits actual = RoundToSignificantDigits(row.value, row.significant);
        // The sign is checked on its own so that negative zero keeps its flag even though its
        // digits are all zeros.
        EXPECT_EQ(actual.negative, row.expected.negative);
        EXPECT_EQ(actual.digits, row.expected.digits);
        EXPECT_EQ(actual.exponent, row.expected.exponent);
    }
}

TEST(RoundToSignificantDigits, RejectsWhatItCannotWrite)
{
    // Counts of 0 and 41 throw, while 40 works in the table above. A product past ExtendedMax
    // cannot be written and throws invalid_argument instead of returning digits.
    EXPECT_THROW(RoundToSignificantDigits(1.0_ext, 0), std::invalid_argument);
    EXPECT_THROW(RoundToSignificantDigits(1.0_ext, 41), std::invalid_argument);
    EXPECT_THROW(RoundToSignificantDigits(ExtendedMax() * 2, 5), std::invalid_argument);
}

} // namespace
} // namespace ruvello
