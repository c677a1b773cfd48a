// FormatSpeedFigure against snprintf("%.1Lf") on the values the speed page
// shows: speeds from 0 to 500 km/h through all seven scale factors, with some
// negative and some large values mixed in.

#include "ModelScales.h"
#include "SpeedFigure.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ruvello::FormatSpeedFigure;
using ruvello::ModelScales;

std::vector<long double> SpeedsOnly()
{
    std::vector<long double> values;
    for (int tenths = 0; tenths <= 5000; ++tenths) {
        const long double kmh = tenths / 10.0L;
        for (const ruvello::TModelScale& scale : ModelScales)
            values.push_back(ruvello::ModelSpeedFromPrototype(scale, kmh));
    }
    return values;
}

std::vector<long double> RealisticMix()
{
    std::vector<long double> values = SpeedsOnly();
    std::mt19937_64 random(42); // the same mix on every run
    const std::size_t speeds = values.size();
    // One in ten reversed.
    for (std::size_t i = 0; i < speeds; i += 10)
        values[i] = -values[i];
    // One in a hundred large: typed with an exponent, up to the exponent form.
    std::uniform_real_distribution<double> decade(3.0, 40.0);
    for (std::size_t i = 0; i < speeds / 100; ++i)
        values.push_back(std::pow(10.0L, static_cast<long double>(decade(random))));
    std::shuffle(values.begin(), values.end(), random);
    return values;
}

enum class Mix
{
    Realistic,
    SpeedsOnly
};

const char* MixName(Mix mix)
{
    return mix == Mix::Realistic ? "RealisticMix" : "SpeedsOnly";
}

const std::vector<long double>& Inputs(Mix mix)
{
    static const std::vector<long double> realistic = RealisticMix();
    static const std::vector<long double> speeds = SpeedsOnly();
    return mix == Mix::Realistic ? realistic : speeds;
}

// Large enough for %.1Lf of any value in the mixes (below 10^41).
constexpr std::size_t SnprintfBuffer = 64;

void BM_FormatSpeedFigure(benchmark::State& state, Mix mix)
{
    const std::vector<long double>& values = Inputs(mix);
    for (auto _ : state) {
        for (const long double value : values) {
            std::string text = FormatSpeedFigure(value);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// snprintf only writes into a buffer; the figure also builds its std::string.
void BM_Snprintf(benchmark::State& state, Mix mix)
{
    const std::vector<long double>& values = Inputs(mix);
    char text[SnprintfBuffer];
    for (auto _ : state) {
        for (const long double value : values) {
            std::snprintf(text, sizeof text, "%.1Lf", value);
            benchmark::DoNotOptimize(text);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

BENCHMARK_CAPTURE(BM_FormatSpeedFigure, RealisticMix, Mix::Realistic);
BENCHMARK_CAPTURE(BM_Snprintf, RealisticMix, Mix::Realistic);
BENCHMARK_CAPTURE(BM_FormatSpeedFigure, SpeedsOnly, Mix::SpeedsOnly);
BENCHMARK_CAPTURE(BM_Snprintf, SpeedsOnly, Mix::SpeedsOnly);

// The two rules agree below 10^15 (all digits of the integer part are in the
// 18-digit string) except where the value lies at or next to a half at the
// second decimal: there the figure rounds its 17-decimal digit string up,
// snprintf rounds the exact binary value.
bool RulesAgree(long double value)
{
    const long double a = std::fabs(value);
    if (a >= 1e15L)
        return false;
    const long double hundredths = a * 100.0L;
    const long double fraction = hundredths - std::floor(hundredths);
    const long double secondDecimal = std::fmod(std::floor(hundredths), 10.0L);
    const bool nearHalf = (secondDecimal == 4.0L && fraction > 0.999L) ||
                          (secondDecimal == 5.0L && fraction < 0.001L);
    return !nearHalf;
}

void CheckAgreement()
{
    for (const Mix mix : {Mix::Realistic, Mix::SpeedsOnly}) {
        std::size_t compared = 0;
        std::size_t differences = 0;
        for (const long double value : Inputs(mix)) {
            if (!RulesAgree(value))
                continue;
            char text[SnprintfBuffer];
            std::snprintf(text, sizeof text, "%.1Lf", value);
            ++compared;
            if (FormatSpeedFigure(value) != text) {
                if (++differences <= 5)
                    std::printf("  differs: %.21Lg -> %s vs %s\n", value,
                                FormatSpeedFigure(value).c_str(), text);
            }
        }
        std::printf("%s: %zu of %zu values compared with snprintf, %zu differences\n", MixName(mix),
                    compared, Inputs(mix).size(), differences);
    }
}

// Whether a run ended without figures: Google Benchmark 1.7 flags an error,
// 1.8 and later give a reason for skipping (an error among them).
template <typename Run> bool RanWithoutFigures(const Run& run)
{
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return run.skipped != decltype(run.skipped){};
}

// Prints the throughput ratio of the two after the usual table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // A custom reporter does not follow --benchmark_color: colour only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (RanWithoutFigures(run) || rate == run.counters.end())
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // With repetitions the median, reported after the single runs, wins.
            m_rates[run.run_name.str()] = rate->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Mix mix : {Mix::Realistic, Mix::SpeedsOnly}) {
            const std::string suffix = std::string("/") + MixName(mix);
            const auto figure = m_rates.find("BM_FormatSpeedFigure" + suffix);
            const auto snprintf = m_rates.find("BM_Snprintf" + suffix);
            if (figure != m_rates.end() && snprintf != m_rates.end())
                std::printf("%s: FormatSpeedFigure / snprintf throughput = %.2f\n", MixName(mix),
                            figure->second / snprintf->second);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CheckAgreement();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
