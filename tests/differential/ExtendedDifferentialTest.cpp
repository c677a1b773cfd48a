// The software extended type against the x87 unit, operation by operation:
// random operands of every kind, ties and subnormals on purpose, and the
// texts that decide a parse. Each run prints how often it reached each kind
// of result, so a generator that stopped reaching subnormals would show.

#include "ExtendedDifferential.h"

#include <cstdint> // before mpfr.h
#include <gtest/gtest.h>
#include <map>
#include <mpfr.h>
#include <random>

namespace ruvello::differential {
namespace {

constexpr int kRunsPerCombination = 4000;
constexpr int kShownDisagreements = 5;

class Tally
{
public:
    void Count(const std::string& route, ResultClass result)
    {
        ++m_counts[route][static_cast<int>(result)];
    }

    void Print() const
    {
        for (const auto& [route, counts] : m_counts) {
            std::string line = "  " + route + ":";
            for (int i = 0; i < static_cast<int>(ResultClass::Count); ++i) {
                if (counts[static_cast<std::size_t>(i)] > 0) {
                    line += std::string(" ") + kResultClassNames[static_cast<std::size_t>(i)] +
                            " " + std::to_string(counts[static_cast<std::size_t>(i)]);
                }
            }
            std::printf("%s\n", line.c_str());
        }
    }

    int Reached(const std::string& route, ResultClass result) const
    {
        const auto it = m_counts.find(route);
        return it == m_counts.end() ? 0 : it->second[static_cast<std::size_t>(result)];
    }

private:
    std::map<std::string, std::array<int, static_cast<int>(ResultClass::Count)>> m_counts;
};

// The exact decimal text of the point halfway between value and the next
// extended value up, from MPFR at a precision that holds it exactly.
std::string HalfwayAbove(long double value)
{
    mpfr_t low, high;
    mpfr_init2(low, 128);
    mpfr_init2(high, 128);
    mpfr_set_ld(low, value, MPFR_RNDN);
    mpfr_set_ld(high, __builtin_nextafterl(value, __builtin_infl()), MPFR_RNDN);
    mpfr_add(low, low, high, MPFR_RNDN);
    mpfr_div_2ui(low, low, 1, MPFR_RNDN);
    char* text = nullptr;
    mpfr_asprintf(&text, "%.12000Re", low);
    const std::string digits = text;
    mpfr_free_str(text);
    // Trailing zeros say nothing; they only make the parse slower.
    const auto e = digits.find('e');
    const auto last = digits.find_last_not_of('0', e - 1);
    const std::string result = digits.substr(0, last + 1) + digits.substr(e);
    mpfr_clear(low);
    mpfr_clear(high);
    return result;
}

void Expect(const Outcome& outcome, int& shown)
{
    if (!outcome.disagreement.empty() && shown++ < kShownDisagreements) {
        ADD_FAILURE() << outcome.disagreement;
    }
}

TEST(ExtendedDifferential, EveryOperationGivesTheX87BitsForRandomOperandsOfEveryKind)
{
    std::mt19937_64 random(20261216); // fixed, so a failure repeats
    Tally tally;
    int shown = 0;
    for (int op = 0; op < static_cast<int>(Operation::Count); ++op) {
        const auto operation = static_cast<Operation>(op);
        for (int k = 0; k < static_cast<int>(OperandKind::Count); ++k) {
            const auto kind = static_cast<OperandKind>(k);
            const std::string route = std::string(kOperationNames[static_cast<std::size_t>(op)]) +
                                      " on " + kOperandKindNames[static_cast<std::size_t>(k)];
            for (int i = 0; i < kRunsPerCombination; ++i) {
                const long double a = MakeOperand(kind, random(), random());
                // Half the sums get a partner that makes them a tie; the rest
                // of the second operands are of the same kind as the first.
                const std::uint64_t choice = random();
                const long double b =
                    (operation == Operation::Add || operation == Operation::Subtract) &&
                            (choice & 1)
                        ? TiePartner(a, choice >> 1)
                        : MakeOperand(kind, random(), random());
                const Outcome outcome = RunBoth(operation, a, b, 1 + static_cast<int>(choice % 40));
                tally.Count(route, outcome.result);
                Expect(outcome, shown);
            }
        }
    }
    tally.Print();
    // The kinds of operand do reach what they are there for.
    EXPECT_GT(tally.Reached("* on short tiny", ResultClass::Subnormal), 100);
    EXPECT_GT(tally.Reached("* on near overflow", ResultClass::Infinite), 100);
    EXPECT_GT(tally.Reached("+ on subnormal", ResultClass::Subnormal), 100);
    EXPECT_GT(tally.Reached("/ on subnormal", ResultClass::Normal), 100);
}

TEST(ExtendedDifferential, SpecialOperandsAgreeInEveryOperation)
{
    const long double specials[] = {0.0L,
                                    -0.0L,
                                    1.0L,
                                    -1.0L,
                                    0.5L,
                                    0x1p-16445L,
                                    -0x1p-16445L,
                                    0x1p-16382L,
                                    0x0.fffffffffffffffep-16382L,
                                    0x1.fffffffffffffffep+16383L,
                                    -0x1.fffffffffffffffep+16383L,
                                    __builtin_infl(),
                                    -__builtin_infl(),
                                    __builtin_nanl(""),
                                    100.0L,
                                    1e17L,
                                    0x1p63L,
                                    16.0L,
                                    0x1.fffffffffffffffep+3L,
                                    0x1p120L,
                                    0x1.fffffffffffffffep+119L};
    int shown = 0;
    for (int op = 0; op < static_cast<int>(Operation::Count); ++op) {
        for (const long double a : specials) {
            for (const long double b : specials) {
                Expect(RunBoth(static_cast<Operation>(op), a, b), shown);
            }
        }
    }
}

TEST(ExtendedDifferential, ParsedTextsGiveTheX87Bits)
{
    const std::string halfway1 =
        "1.0000000000000000000542101086242752217003726400434970855712890625";
    const std::string texts[] = {
        "0", "-0", "0.1", "4.55", "2.675", "0.036", "1e17", "1e4931", "1e4932", "1.19e4932",
        // the largest value, and the halfway point above it, which overflows (ties to even)
        "1.18973149535723176502e4932", "1.18973149535723176505e4932", "1.2e4932",
        // the smallest subnormal, half of it (a tie, to zero) and just above half
        "3.64519953188247460253e-4951", "1.82259976594123730126e-4951",
        "1.822599765941237301265e-4951", "1e-4952", halfway1, halfway1 + "0000000000000001",
        "0x1.8p-3", "0x1.fffffffffffffffep+16383", "0x1.ffffffffffffffffp+16383", "1e-5000",
        "-1e5000", "not a number", "", "1e", "0.000000000000000000000000000000000001e-4914"};
    int shown = 0;
    for (const std::string& text : texts) {
        Expect(RunParse(text), shown);
    }
    // Random decimals with up to 40 digits over the whole range, some of
    // them the exact halfway point between two extended values.
    std::mt19937_64 random(4932);
    Tally tally;
    for (int i = 0; i < 20000; ++i) {
        std::string text = (random() & 1) ? "-" : "";
        const int length = 1 + static_cast<int>(random() % 40);
        for (int d = 0; d < length; ++d) {
            text += static_cast<char>('0' + random() % 10);
            if (d == 0) {
                text += '.';
            }
        }
        text += 'e';
        text += std::to_string(static_cast<int>(random() % 9900) - 4951);
        const Outcome outcome = RunParse(text);
        tally.Count("decimal", outcome.result);
        Expect(outcome, shown);

        if (i % 20 == 0) {
            // A tie the parse must break to even, and the texts just either side of it.
            const long double value = Abs(MakeOperand(
                i % 40 == 0 ? OperandKind::Subnormal : OperandKind::AnyBits, random(), random()));
            if (IsFinite(__builtin_nextafterl(value, __builtin_infl()))) {
                const std::string halfway = HalfwayAbove(value);
                const auto e = halfway.find('e');
                for (const std::string& near :
                     {halfway, halfway.substr(0, e) + "1" + halfway.substr(e),
                      halfway.substr(0, e - 1) + halfway.substr(e)}) {
                    const Outcome outcome = RunParse(near);
                    tally.Count("halfway", outcome.result);
                    Expect(outcome, shown);
                }
            }
        }
    }
    tally.Print();
    EXPECT_GT(tally.Reached("decimal", ResultClass::Subnormal), 10);
    EXPECT_GT(tally.Reached("decimal", ResultClass::Infinite), 10);
}

} // namespace
} // namespace ruvello::differential
