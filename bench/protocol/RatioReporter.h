#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report, followed by how many times its baseline each measured operation takes,
// so one run shows the ratio without a second tool.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colour only on a terminal, so a saved report stays plain text. The label heads the baseline column.
    explicit RatioReporter(std::string baselineLabel = "copy ns");

    // subject and baseline are benchmark names as registered.
    void addPair(std::string subject, std::string baseline);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> pairs;
    std::map<std::string, double> nanoseconds; // per iteration, by name
    std::string baselineLabel;
};
