#pragma once

#include <map>
#include <string>
#include <vector>

namespace ruvello::bench {

// Runs the benchmarks the command line selects, printing them as Google
// Benchmark does, with `defaults` (flags such as "--benchmark_repetitions=9")
// applied unless the command line gives them too. Returns each case's median
// time per processed item, in seconds, by the case's function name; a case
// that counts no items is left out.
std::map<std::string, double> RunForMedians(int argc, char** argv,
                                            const std::vector<std::string>& defaults);

} // namespace ruvello::bench
