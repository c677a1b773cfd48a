/*
 * Runs Google Benchmark with default flags placed before the caller's own. A console reporter
 * prints the usual table and also records each case's median rate, which RunForMedians returns as
 * seconds per item once all runs finish.
 */
#include "MedianRuns.h"

#include <benchmark/benchmark.h>

namespace ruvello::bench {

namespace {

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only median aggregate rows are kept. Without repetitions no aggregates are reported,
            // and the result is empty.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const auto items = run.counters.find("items_per_second");
            // The rate exists only for cases that set items processed. The positive check keeps
            // the division finite: 250000 items per second gives 4e-6 s.
            if (items != run.counters.end() && items->second.value > 0)
                m_secondsPerItem[run.run_name.function_name] = 1.0 / items->second.value;
        }
    }

    std::map<std::string, double> SecondsPerItem() const { return m_secondsPerItem; }

private:
    std::map<std::string, double> m_secondsPerItem;
};

} // namespace

std::map<std::string, double> RunForMedians(int argc, char** argv,
                                            const std::vector<std::string>& defaults)
{
    // Google Benchmark takes the last of a repeated flag, so the defaults go
    // first and the command line's own flags win.
    std::vector<std::string> flags = defaults;
    // The program name stays first, and the defaults come before the user's flags. The strings in
    // flags must outlive the run, because arguments points into them.
    std::vector<char*> arguments{argv[0]};
    for (std::string& flag : flags)
        arguments.push_back(flag.data());
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    // Initialize consumes the flags it recognises and lowers count to match.
    benchmark::Initialize(&count, arguments.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.SecondsPerItem();
}

} // namespace ruvello::bench
