// The parse of a text into the extended type, which the figures and the
// typed values start from: every build must round it to the same bits. The
// expected encodings were worked out with MPFR at 64 bits (round to nearest,
// ties to even, the x87 exponent range, subnormalized).

#include "ExtendedFloat.h"

#include <clocale>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace ruvello {

void PrintTo(const X87Bits& bits, std::ostream* os)
{
    *os << std::hex << "{0x" << bits.signAndExponent << ", 0x" << bits.mantissa << "}";
}

namespace {

struct ParseRow
{
    const char* text;
    X87Bits bits;
};

constexpr std::uint64_t Top = X87Bits::IntegerBit;

const ParseRow parseRows[] = {
    {"1000", {0x4008, 0xfa00000000000000}},
    {"1.5", {0x3fff, 0xc000000000000000}},
    {"4.55", {0x4001, 0x919999999999999a}},
    {"0.1", {0x3ffb, 0xcccccccccccccccd}},
    {"-2.5e-3", {0xbff6, 0xa3d70a3d70a3d70a}},
    {"-0", {0x8000, 0}},
    {"0x1.8p-3", {0x3ffc, 0xc000000000000000}},
    // 1 + 2^-64, halfway between 1 and the next value: ties to even.
    {"1.0000000000000000000542101086242752217003726400434970855712890625", {0x3fff, Top}},
    {"1.0000000000000000000542101086242752217003726400434970855712890626", {0x3fff, Top + 1}},
    // 1 + 3 * 2^-64: halfway again, the even neighbour above.
    {"1.0000000000000000001626303258728256651011179201304912567138671875", {0x3fff, Top + 2}},
    {"1.18973149535723176502e4932", {0x7ffe, ~std::uint64_t{0}}},
    {"1.18973149535723176509e4932", {0x7fff, Top}},
    {"3.3621031431120935063e-4932", {0x0001, Top}},
    {"3.6451995318824746025e-4951", {0x0000, 1}},
    {"0x1p-16445", {0x0000, 1}},
    {"1.9e-4951", {0x0000, 1}},
    {"1.8e-4951", {0x0000, 0}},
};

class ParseTable : public testing::TestWithParam<ParseRow>
{
};

TEST_P(ParseTable, RoundsToTheX87Bits)
{
    EXPECT_EQ(ExtendedBits(ParseExtended(GetParam().text)), GetParam().bits) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTable, testing::ValuesIn(parseRows));

TEST(Parse, RefusesWhatIsNoNumberAsAWhole)
{
    for (const char* text : {"", "12abc", "1,5", "4.55 ", "e5"}) {
        EXPECT_TRUE(IsNaN(ParseExtended(text))) << '"' << text << '"';
    }
}

// A program that hosts the core may set the C runtime's locale to one with
// a decimal comma; the parse still reads the '.' and nothing else.
class CommaLocale : public testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"German_Germany.1252", "de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::string(std::localeconv()->decimal_point) == ",") {
                return;
            }
        }
        std::setlocale(LC_ALL, saved_.c_str());
        GTEST_SKIP() << "no locale with a decimal comma here";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(CommaLocale, ParseKeepsThePoint)
{
    EXPECT_EQ(ExtendedBits(ParseExtended("4.55")), (X87Bits{0x4001, 0x919999999999999a}));
    EXPECT_EQ(ExtendedBits(ParseExtended("0x1.8p-3")), (X87Bits{0x3ffc, 0xc000000000000000}));
    EXPECT_TRUE(IsNaN(ParseExtended("4,55")));
}

} // namespace
} // namespace ruvello
