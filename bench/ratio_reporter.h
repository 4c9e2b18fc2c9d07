#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace relicsmith::bench {

/// Prints as the console reporter does and keeps each run's time per
/// iteration, so a benchmark program can print its ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median of the runs stands for the
            // benchmark, under its plain name.
            std::string strName = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                benchmark::BenchmarkName name = run.run_name;
                name.repetitions.clear();
                strName = name.str();
            } else if (run.repetitions > 1) {
                continue;
            }
            m_times[strName] = run.GetAdjustedRealTime();
            m_cpuTimes[strName] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& Times() const { return m_times; }
    /// Processor time per iteration: on a machine shared with other work it
    /// reads more steadily than the elapsed time.
    const std::map<std::string, double>& CpuTimes() const { return m_cpuTimes; }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};

}  // namespace relicsmith::bench
