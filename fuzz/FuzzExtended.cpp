// The software extended type against the x87 unit: operands of every kind
// through every operation the program uses, and texts through the parse;
// both types must give the same bits.

#include "ExtendedDifferential.h"
#include "FuzzSupport.h"

#include <string>

using namespace ruvello;
using namespace ruvello::differential;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const auto operation = static_cast<Operation>(
        data.ConsumeIntegralInRange<int>(0, static_cast<int>(Operation::Count)));
    if (operation == Operation::Count) {
        // A text made of what numbers are written with, parsed by both.
        static constexpr char kAlphabet[] = "0123456789012345678900000.e-+xp9";
        std::string text;
        while (data.remaining_bytes() > 0 && text.size() < 300) {
            text += kAlphabet[data.ConsumeIntegral<std::uint8_t>() % (sizeof kAlphabet - 1)];
        }
        const Outcome outcome = RunParse(text);
        fuzz::Check(outcome.disagreement.empty(), outcome.disagreement);
        return 0;
    }
    auto operand = [&] {
        const auto kind = static_cast<OperandKind>(
            data.ConsumeIntegralInRange<int>(0, static_cast<int>(OperandKind::Count) - 1));
        const auto word1 = data.ConsumeIntegral<std::uint64_t>();
        const auto word2 = data.ConsumeIntegral<std::uint64_t>();
        return MakeOperand(kind, word1, word2);
    };
    const long double a = operand();
    const long double b =
        data.ConsumeBool() ? TiePartner(a, data.ConsumeIntegral<std::uint64_t>()) : operand();
    const Outcome outcome = RunBoth(operation, a, b, data.ConsumeIntegralInRange<int>(1, 40));
    fuzz::Check(outcome.disagreement.empty(), outcome.disagreement);
    return 0;
}
