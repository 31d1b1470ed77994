#pragma once
// What every benchmark program shares for its closing summary: a reporter that keeps each
// benchmark's best CPU and wall time per iteration, the "what/side/size" run names, the "min"
// statistic that registers as a benchmark's best repetition, and the one form of a summary line:
//
//   NAME at SIZE units: ours X ms, raw Y ms, ours / raw = R (target T): met
//
// and for a window, its wall time against one frame after it:
//
//   NAME at SIZE units: ours X ms, raw Y ms, ours / raw = R (target T): met; wall W ms, CPU C ms (target 16.7 ms): met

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
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            keepLeast(times, r.run_name.str(), r.GetAdjustedCPUTime());
            // The summary finds a run by "what/side/size", whatever options the run had.
            const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            keepLeast(cpuMs, name, r.GetAdjustedCPUTime() * toMs);
            keepLeast(wallMs, name, r.GetAdjustedRealTime() * toMs);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;        // CPU time in the run's own unit
    std::map<std::string, double> cpuMs, wallMs;

private:
    static void keepLeast(std::map<std::string, double>& into, const std::string& name, double v) {
        auto [it, added] = into.emplace(name, v);
        if (!added)
            it->second = std::min(it->second, v);
    }
};

// One frame of a 60 Hz screen: the limit of every window's opening and every interactive action.
inline constexpr double kFrameMs = 16.7;

// The best CPU and wall times of this program's runs, in milliseconds (filled by the reporter).
inline SummaryReporter*& currentReporter() {
    static SummaryReporter* r = nullptr;
    return r;
}
inline double bestOf(const std::map<std::string, double>& m, const std::string& run) {
    auto it = m.find(run);
    return it == m.end() ? -1.0 : it->second;
}
inline double bestCpuMs(const std::string& run) {
    return currentReporter() ? bestOf(currentReporter()->cpuMs, run) : -1.0;
}
inline double bestWallMs(const std::string& run) {
    return currentReporter() ? bestOf(currentReporter()->wallMs, run) : -1.0;
}

// The summary line of one figure. A figure with a missing side prints nothing. Returns whether
// the target was met.
// `against` names the other side when it is not raw SQLite (the same store without the log).
inline bool printFigure(const std::string& name, int size, double oursMs, double rawMs, double target,
                        const char* against = "raw") {
    if (oursMs < 0 || rawMs <= 0)
        return false;
    const double ratio = oursMs / rawMs;
    std::printf("%s at %d units: ours %.3f ms, %s %.3f ms, ours / %s = %.2f (target %g): %s\n", name.c_str(), size,
                oursMs, against, rawMs, against, ratio, target, ratio <= target ? "met" : "missed");
    return ratio <= target;
}

// How an action's cost grows from the smallest to the largest size, ours against raw's own
// growth: "NAME from A to B units: ours ×G, raw ×H, ours / raw = R (target 1.5): met".
inline bool printGrowth(const std::string& name, int from, int to, double oursFrom, double oursTo, double rawFrom,
                        double rawTo, double target = 1.5) {
    if (oursFrom <= 0 || oursTo < 0 || rawFrom <= 0 || rawTo <= 0)
        return false;
    const double ours = oursTo / oursFrom, raw = rawTo / rawFrom, ratio = ours / raw;
    std::printf("%s growth from %d to %d units: ours x%.2f, raw x%.2f, ours / raw = %.2f (target %g): %s\n",
                name.c_str(), from, to, ours, raw, ratio, target, ratio <= target ? "met" : "missed");
    return ratio <= target;
}

// The summary line of a window or an interactive action: its storage work against raw, then its
// wall and CPU time against one frame.
inline bool printWindowFigure(const std::string& name, int size, double oursMs, double rawMs, double target,
                              double wallMs, double cpuMs) {
    if (oursMs < 0 || rawMs <= 0 || wallMs < 0)
        return false;
    const double ratio = oursMs / rawMs;
    std::printf("%s at %d units: ours %.3f ms, raw %.3f ms, ours / raw = %.2f (target %g): %s; "
                "wall %.2f ms, CPU %.2f ms (target %.1f ms): %s\n",
                name.c_str(), size, oursMs, rawMs, ratio, target, ratio <= target ? "met" : "missed", wallMs, cpuMs,
                kFrameMs, wallMs <= kFrameMs ? "met" : "missed");
    return ratio <= target && wallMs <= kFrameMs;
}

inline std::string runName(const char* what, const char* side, int size) {
    return std::string(what) + "/" + side + "/" + std::to_string(size);
}

// The growth line of an action recorded as WHAT/ours/SIZE and WHAT/raw/SIZE, from the smallest to
// the largest size run.
inline bool printRunGrowth(const char* what, const std::vector<int>& sizes) {
    if (sizes.size() < 2)
        return false;
    const int from = sizes.front(), to = sizes.back();
    return printGrowth(what, from, to, bestWallMs(runName(what, "ours", from)), bestWallMs(runName(what, "ours", to)),
                       bestWallMs(runName(what, "raw", from)), bestWallMs(runName(what, "raw", to)));
}

// The memory line of a window opened at `units` (kilobytes, as read from /proc).
inline void printWindowMemory(const char* window, int units, long withWindowKb, long beforeKb) {
    if (withWindowKb <= 0)
        return;
    std::printf("resident memory with the %s window open at %d units: %.1f MB (%.1f MB with the data module only) "
                "(target 100 MB): %s\n",
                window, units, withWindowKb / 1024.0, beforeKb / 1024.0, withWindowKb < 100 * 1024 ? "met" : "missed");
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
    currentReporter() = &reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSummary (best of the repetitions):\n");
    printSummary(reporter.times);
    currentReporter() = nullptr;
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
