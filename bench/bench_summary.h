#pragma once
// What every benchmark program shares for its closing summary: a reporter that keeps each
// benchmark's best CPU time per iteration, the "what/side/size" run names, and the "min"
// statistic that registers as a benchmark's best repetition.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace bench {

// Keeps each benchmark's CPU time per iteration (in the run's unit) for the summary: on a
// shared machine it is steadier than the wall clock, and every run is single-threaded. With
// --benchmark_repetitions the best repetition counts, the one least disturbed by others.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool best = r.run_type == Run::RT_Iteration || r.aggregate_name == "min";
            if (!best || r.error_occurred)
                continue;
            auto [it, added] = times.emplace(r.run_name.str(), r.GetAdjustedCPUTime());
            if (!added)
                it->second = std::min(it->second, r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

inline std::string runName(const char* what, const char* side, int size) {
    return std::string(what) + "/" + side + "/" + std::to_string(size);
}

inline double smallest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Runs the registered benchmarks with the command line's options, then prints the summary from
// each benchmark's best time. Returns the program's exit status.
inline int runWithSummary(int& argc, char** argv,
                          const std::function<void(const std::map<std::string, double>&)>& printSummary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? SummaryReporter::OO_ColorTabular : SummaryReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.times);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
