// A console reporter that also keeps each benchmark's median time over its repetitions
// (--benchmark_repetitions; the median aggregate when only aggregates are reported), so that a
// benchmark program can print the ratios its goals are stated in. Used on the benchmark's thread.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_runs[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                m_medians[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: numerator / denominator = R.RRx" when both benchmarks ran; with perItem, also
    // the two times divided by it (nanoseconds per item for benchmarks timed in nanoseconds). The
    // denominator counts denominatorScale times (a run over that many times fewer items).
    void PrintRatio(const char* label, const std::string& numerator, const std::string& denominator,
                    double perItem = 0, double denominatorScale = 1) const {
        const double n = Median(numerator), d = Median(denominator);
        if (n <= 0 || d <= 0)
            return;
        std::printf("  %-24s %.2fx", label, n / (d * denominatorScale));
        if (perItem > 0)
            std::printf(" (%.1f against %.1f per item)", n / perItem, d / perItem);
        std::printf("\n");
    }

private:
    // The benchmark's median time per iteration, or 0 when it did not run.
    double Median(const std::string& name) const {
        if (auto it = m_medians.find(name); it != m_medians.end())
            return it->second;
        auto it = m_runs.find(name);
        if (it == m_runs.end() || it->second.empty())
            return 0;
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        const size_t mid = times.size() / 2;
        return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    }

    std::map<std::string, std::vector<double>> m_runs;
    std::map<std::string, double> m_medians;
};

// The main of a benchmark program: runs the benchmarks, then lets printRatios print its goals.
template <class F> int RunWithRatios(int argc, char** argv, F&& printRatios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
