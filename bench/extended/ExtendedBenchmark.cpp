// What the number type costs per keystroke: the x87 unit's long double
// against the software extended type on the same machine. A keystroke
// reads the typed number, converts it through the seven scales and writes
// the seven results (speed figures on one page, 18-digit edit texts on the
// other); the text handling around that is the same for both types and is
// left out here.

#include "DecimalDigits.h"
#include "ModelScales.h"
#include "SoftExtended.h"
#include "SpeedFigureFormat.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace ruvello;

const std::vector<std::string>& TypedTexts()
{
    static const std::vector<std::string> texts = {"0.1", "12.5",   "100",  "87.25",
                                                   "160", "1000",   "4.55", "250.75",
                                                   "3",   "45.125", "1e6",  "0.036"};
    return texts;
}

template <typename Number> struct Scales
{
    std::array<Number, 7> size;
    std::array<Number, 7> speed;
};

template <typename Number> Scales<Number> ScalesIn()
{
    Scales<Number> scales{};
    for (std::size_t i = 0; i < ModelScales.size(); ++i) {
        scales.size[i] = ExtendedTraits<Number>::FromBits(BitsOf(ModelScales[i].SizeFactor));
        scales.speed[i] = ExtendedTraits<Number>::FromBits(BitsOf(ModelScales[i].SpeedFactor));
    }
    return scales;
}

template <typename Number> void BM_SpeedPageKeystroke(benchmark::State& state)
{
    const Scales<Number> scales = ScalesIn<Number>();
    for (auto _ : state) {
        for (const std::string& text : TypedTexts()) {
            const Number kmh = ExtendedTraits<Number>::Parse(text.c_str());
            for (const Number factor : scales.speed) {
                std::string figure = speed_figure::FormatSpeedFigureOf(kmh * factor);
                benchmark::DoNotOptimize(figure.data());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TypedTexts().size()));
}

template <typename Number> void BM_SizePageKeystroke(benchmark::State& state)
{
    const Scales<Number> scales = ScalesIn<Number>();
    for (auto _ : state) {
        for (const std::string& text : TypedTexts()) {
            const Number size = ExtendedTraits<Number>::Parse(text.c_str());
            for (const Number factor : scales.size) {
                DecimalDigits digits = ToDecimalDigits(size * factor, 18);
                benchmark::DoNotOptimize(digits.digits.data());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TypedTexts().size()));
}

template <typename Number> void BM_Multiply(benchmark::State& state)
{
    const Scales<Number> scales = ScalesIn<Number>();
    Number value = ExtendedTraits<Number>::Parse("123.456");
    for (auto _ : state) {
        for (const Number factor : scales.speed) {
            Number product = value * factor;
            benchmark::DoNotOptimize(product);
        }
    }
    state.SetItemsProcessed(state.iterations() * 7);
}

BENCHMARK(BM_SpeedPageKeystroke<long double>)->Name("SpeedPageKeystroke/x87");
BENCHMARK(BM_SpeedPageKeystroke<SoftExtended>)->Name("SpeedPageKeystroke/software");
BENCHMARK(BM_SizePageKeystroke<long double>)->Name("SizePageKeystroke/x87");
BENCHMARK(BM_SizePageKeystroke<SoftExtended>)->Name("SizePageKeystroke/software");
BENCHMARK(BM_Multiply<long double>)->Name("Multiply/x87");
BENCHMARK(BM_Multiply<SoftExtended>)->Name("Multiply/software");

} // namespace

BENCHMARK_MAIN();
