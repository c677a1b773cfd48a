/*
 * Checks the fixed table of seven model scales and the three conversions that use it: model size
 * from prototype size, prototype size from model size, and model speed from prototype speed. Each
 * table row is compared bit for bit with an expected extended value. Each conversion is run
 * through a parameter table whose rows name the function, the scale by its index and the exact
 * expected result. ScaleIndex must stay in the table's order, because its values index ModelScales
 * directly. Further tests cover zero for every scale, overflow and its error type, and NaN or
 * infinite input.
 */
#include "ModelScales.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>

namespace ruvello {
namespace {

using namespace ruvello::literals;

// The table is a compile-time constant.
static_assert(ModelScales.size() == 7);
// Ties the enum below to the table: ScaleIndex gives H0 the value 3, so if the table's order
// changed, every row indexed by ScaleIndex would test the wrong scale; this assertion catches that
// at compile time.
static_assert(ModelScales[3].Designation == "H0");

using Conversion = Extended (*)(const TModelScale&, Extended);

// Indexes ModelScales in the table's order, Z first and G last; the scales named "0" and "1"
// cannot be identifiers, hence Zero and One.
enum ScaleIndex
{
    Z,
    N,
    TT,
    H0,
    Zero, // scale "0"
    One,  // scale "1"
    G
};

// Expected factors: exact extended values worked out with Python fractions,
// rounding each step to a 64-bit mantissa, ties to even.
struct ScaleRow
{
    // The designation is compared as text; the other three fields must match bit for bit. The size
    // factor is the reciprocal of the denominator, e.g. 1/32 = 0x1p-5 for scale 1, and the speed
    // factor matches 250/(9·d) for a denominator d, which gives 250/783 for H0.
    std::string_view designation;
    Extended denominator;
    Extended sizeFactor;
    Extended speedFactor;
};

// Rows in the same order as ModelScales and ScaleIndex; the factors for G are exactly twice those
// for scale 0, since 22.5 is half of 45.
const ScaleRow ExpectedScales[] = {
    {"Z", 220.0_ext, 0x1.29e4129e4129e412p-8_ext, 0x1.0295fad40a57eb5p-3_ext},
    {"N", 160.0_ext, 0x1.999999999999999ap-8_ext, 0x1.638e38e38e38e38ep-3_ext},
    {"TT", 120.0_ext, 0x1.1111111111111112p-7_ext, 0x1.da12f684bda12f68p-3_ext},
    {"H0", 87.0_ext, 0x1.78a4c8178a4c8178p-7_ext, 0x1.46f2985b8b9b4cd4p-2_ext},
    {"0", 45.0_ext, 0x1.6c16c16c16c16c16p-6_ext, 0x1.3c0ca4587e6b74fp-1_ext},
    {"1", 32.0_ext, 0x1p-5_ext, 0x1.bc71c71c71c71c72p-1_ext},
    {"G", 22.5_ext, 0x1.6c16c16c16c16c16p-5_ext, 0x1.3c0ca4587e6b74fp+0_ext},
};

// EXPECT_EQ on extended values compares exactly, so a change in how a factor is computed or
// rounded fails here even if it moves only the last bit; SCOPED_TRACE names the failing scale.
TEST(ModelScalesTable, HoldsTheSevenScalesInScreenOrderWithExactFactors)
{
    ASSERT_EQ(ModelScales.size(), std::size(ExpectedScales));
    for (std::size_t i = 0; i < ModelScales.size(); ++i) {
        const TModelScale& scale = ModelScales[i];
        const ScaleRow& expected = ExpectedScales[i];
        SCOPED_TRACE(expected.designation);
        EXPECT_EQ(scale.Designation, expected.designation);
        EXPECT_EQ(scale.Denominator, expected.denominator);
        EXPECT_EQ(scale.SizeFactor, expected.sizeFactor);
        EXPECT_EQ(scale.SpeedFactor, expected.speedFactor);
    }
}

// Pins the stored H0 speed factor to this exact bit pattern, so storing the nearest value of
// 250/783 instead would fail both this test and the H0 row of the table above.
TEST(ModelScalesTable, SpeedFactorOfH0IsOneUlpBelowTheNearestValueOf250Over783)
{
    // The nearest extended value of 250/783 is 0x1.46f2985b8b9b4cd6p-2 (from
    // Python fractions); the table holds the value one ulp below it.
    EXPECT_EQ(ModelScales[H0].SpeedFactor, 0x1.46f2985b8b9b4cd4p-2_ext);
}

// One parameter row: convert is one of the three conversion functions, called with
// ModelScales[scale] and input; name becomes the test's name through the lambda after the rows.
struct ConversionRow
{
    const char* name;
    Conversion convert;
    ScaleIndex scale;
    Extended input;
    Extended expected;
};

// Lets GoogleTest print a row by its name in failure messages instead of dumping its bytes.
void PrintTo(const ConversionRow& row, std::ostream* os)
{
    *os << row.name;
}

class Conversions : public testing::TestWithParam<ConversionRow>
{
};

// Calls the row's conversion on its scale and compares the exact result. The sign bit is checked
// separately because EXPECT_EQ counts -0 as equal to +0, so rows such as SizeNegativeZeroKeepsSign
// would pass without it.
TEST_P(Conversions, GiveTheCorrectlyRoundedProduct)
{
    const ConversionRow& row = GetParam();
    const Extended result = row.convert(ModelScales[row.scale], row.input);
    EXPECT_EQ(result, row.expected);
    EXPECT_EQ(SignBit(result), SignBit(row.expected));
}

// Expected values from Python fractions with extended rounding.
INSTANTIATE_TEST_SUITE_P(
    ScaleTable, Conversions,
    testing::Values(
        ConversionRow{"Size1000InZ", ModelSizeFromPrototype, Z, 1000, 0x1.22e8ba2e8ba2e8bap+2_ext},
        ConversionRow{"Size1000InN", ModelSizeFromPrototype, N, 1000, 6.25_ext},
        ConversionRow{"Size1000InTT", ModelSizeFromPrototype, TT, 1000,
                      0x1.0aaaaaaaaaaaaaacp+3_ext},
        ConversionRow{"Size1000InH0", ModelSizeFromPrototype, H0, 1000, 0x1.6fd0eb66fd0eb67p+3_ext},
        ConversionRow{"Size1000In0", ModelSizeFromPrototype, Zero, 1000,
                      0x1.638e38e38e38e38ep+4_ext},
        ConversionRow{"Size1000In1", ModelSizeFromPrototype, One, 1000, 31.25_ext},
        ConversionRow{"Size1000InG", ModelSizeFromPrototype, G, 1000, 0x1.638e38e38e38e38ep+5_ext},
        // 5/220 rounds differently when divided: the size multiplies by the stored reciprocal.
        ConversionRow{"Size5InZMultipliesByReciprocal", ModelSizeFromPrototype, Z, 5,
                      0x1.745d1745d1745d16p-6_ext},
        ConversionRow{"Size7InH0MultipliesByReciprocal", ModelSizeFromPrototype, H0, 7,
                      0x1.49902f149902f148p-4_ext},
        ConversionRow{"Size3InGMultipliesByReciprocal", ModelSizeFromPrototype, G, 3,
                      0x1.111111111111111p-3_ext},
        ConversionRow{"NegativeSizeMinus160InNIsMinus1", ModelSizeFromPrototype, N, -160, -1.0_ext},
        ConversionRow{"SizeZero", ModelSizeFromPrototype, TT, 0, 0.0_ext},
        ConversionRow{"SizeNegativeZeroKeepsSign", ModelSizeFromPrototype, TT, -0.0_ext, -0.0_ext},
        ConversionRow{"SizeSubnormalUnderflowsSilently", ModelSizeFromPrototype, Z, 0x1p-16445_ext,
                      0.0_ext},
        ConversionRow{"SizeLargestValueInZ", ModelSizeFromPrototype, Z, ExtendedMax(),
                      0x1.29e4129e4129e41p+16376_ext},
        // 4.55 is not exact in binary: the product is 1001 plus one ulp.
        ConversionRow{"Model4_55InZ", PrototypeSizeFromModel, Z, 4.55_ext,
                      0x1.f480000000000002p+9_ext},
        ConversionRow{"Model10InG", PrototypeSizeFromModel, G, 10, 225.0_ext},
        ConversionRow{"Model1InH0", PrototypeSizeFromModel, H0, 1, 87.0_ext},
        ConversionRow{"ModelNegative", PrototypeSizeFromModel, N, -1, -160.0_ext},
        ConversionRow{"ModelZero", PrototypeSizeFromModel, G, 0, 0.0_ext},
        ConversionRow{"Speed100InZ", ModelSpeedFromPrototype, Z, 100, 0x1.940a57eb50295facp+3_ext},
        ConversionRow{"Speed100InN", ModelSpeedFromPrototype, N, 100, 0x1.15c71c71c71c71c6p+4_ext},
        ConversionRow{"Speed100InTT", ModelSpeedFromPrototype, TT, 100,
                      0x1.725ed097b425ed0ap+4_ext},
        ConversionRow{"Speed100InH0", ModelSpeedFromPrototype, H0, 100,
                      0x1.fedb0e0f0a22a80cp+4_ext},
        ConversionRow{"Speed100In0", ModelSpeedFromPrototype, Zero, 100,
                      0x1.edd3c0ca4587e6b8p+5_ext},
        ConversionRow{"Speed100In1", ModelSpeedFromPrototype, One, 100,
                      0x1.5b38e38e38e38e3ap+6_ext},
        ConversionRow{"Speed100InG", ModelSpeedFromPrototype, G, 100, 0x1.edd3c0ca4587e6b8p+6_ext},
        ConversionRow{"SpeedZero", ModelSpeedFromPrototype, H0, 0, 0.0_ext},
        ConversionRow{"SpeedNegativeZeroKeepsSign", ModelSpeedFromPrototype, H0, -0.0_ext,
                      -0.0_ext},
        ConversionRow{"SpeedLargestValueInZ", ModelSpeedFromPrototype, Z, ExtendedMax(),
                      0x1.0295fad40a57eb4ep+16381_ext}),
    [](const testing::TestParamInfo<ConversionRow>& info) { return std::string(info.param.name); });

// Runs all three conversions with 0 over all seven scales, beyond the rows above that check zero
// only for single scales.
TEST(Conversions, ZeroGivesZeroForEveryScale)
{
    for (const TModelScale& scale : ModelScales) {
        SCOPED_TRACE(scale.Designation);
        EXPECT_EQ(ModelSizeFromPrototype(scale, 0), 0.0_ext);
        EXPECT_EQ(PrototypeSizeFromModel(scale, 0), 0.0_ext);
        EXPECT_EQ(ModelSpeedFromPrototype(scale, 0), 0.0_ext);
    }
}

// Multiplying by a denominator of at least 22.5 takes ±ExtendedMax past the range for every scale.
// Speed is checked only in G: its factor 0x1.3c0ca4587e6b74fp+0 is above 1, while the other six
// speed factors are below 1, so their products stay finite, as the row SpeedLargestValueInZ shows.
TEST(Conversions, ProductBeyondTheExtendedRangeIsAnOverflowError)
{
    for (const TModelScale& scale : ModelScales) {
        SCOPED_TRACE(scale.Designation);
        EXPECT_THROW(PrototypeSizeFromModel(scale, ExtendedMax()), FloatOverflowError);
        EXPECT_THROW(PrototypeSizeFromModel(scale, -ExtendedMax()), FloatOverflowError);
    }
    EXPECT_THROW(ModelSpeedFromPrototype(ModelScales[G], ExtendedMax()), FloatOverflowError);
    EXPECT_THROW(ModelSpeedFromPrototype(ModelScales[G], -ExtendedMax()), FloatOverflowError);
}

// 1e4931 × 220 is about 2.2e4933, above the largest extended value of about 1.19e4932. Catching
// the common base Error checks the message text, and the dynamic_cast checks that the thrown
// object is a FloatOverflowError.
TEST(Conversions, OverflowErrorCarriesTheUserMessageAndTheCommonBase)
{
    try {
        PrototypeSizeFromModel(ModelScales[Z], 1e4931_ext);
        FAIL() << "no overflow";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Überlauf bei Gleitkomma-Operation");
        EXPECT_NE(dynamic_cast<const FloatOverflowError*>(&error), nullptr);
    }
}

// NaN, +infinity and -infinity each go through all three conversions on H0, and every call must
// throw FloatInvalidOperationError instead of returning a value.
TEST(Conversions, NaNOrInfiniteInputIsAnInvalidOperation)
{
    const Extended invalid[] = {ExtendedQuietNaN(), ExtendedInfinity(), -ExtendedInfinity()};
    for (const Extended value : invalid) {
        SCOPED_TRACE(value);
        for (const Conversion convert :
             {ModelSizeFromPrototype, PrototypeSizeFromModel, ModelSpeedFromPrototype}) {
            EXPECT_THROW(convert(ModelScales[H0], value), FloatInvalidOperationError);
        }
    }
}

} // namespace
} // namespace ruvello
