// A console reporter that also keeps each benchmark's best time over its repetitions, so that a
// benchmark program can print the ratios its goals are stated in. Used on the benchmark's thread.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                double t = run.GetAdjustedRealTime();
                auto [it, fresh] = m_times.emplace(run.run_name.str(), t);
                if (!fresh && t < it->second)
                    it->second = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: numerator / denominator = R.RRx" when both benchmarks ran; with perItem, also
    // the two times divided by it (nanoseconds per item for benchmarks timed in nanoseconds). The
    // denominator counts denominatorScale times (a run over that many times fewer items).
    void PrintRatio(const char* label, const std::string& numerator, const std::string& denominator,
                    double perItem = 0, double denominatorScale = 1) const {
        auto n = m_times.find(numerator), d = m_times.find(denominator);
        if (n == m_times.end() || d == m_times.end() || d->second <= 0)
            return;
        std::printf("  %-24s %.2fx", label, n->second / (d->second * denominatorScale));
        if (perItem > 0)
            std::printf(" (%.1f against %.1f per item)", n->second / perItem, d->second / perItem);
        std::printf("\n");
    }

private:
    std::map<std::string, double> m_times;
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
