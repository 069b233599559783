/*
 * Prints the usual console report, then a table that sets each registered pair side by side. While
 * runs are reported, their time per iteration is kept under the benchmark's name, and the closing
 * step looks up both names of a pair there, so pairs must be added before the run ends.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <unistd.h>

RatioReporter::RatioReporter(std::string baselineLabel)
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular)
    , baselineLabel(std::move(baselineLabel))
{ }

void RatioReporter::addPair(std::string subject, std::string baseline)
{
    pairs.emplace_back(std::move(subject), std::move(baseline));
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.iterations == 0 || run.run_type != Run::RT_Iteration)
            continue;
        // Seconds for the whole run become nanoseconds per iteration: 0.002 s over 1000 iterations
        // gives 2000. A name reported again replaces its earlier figure.
        nanoseconds[run.benchmark_name()] = run.real_accumulated_time * 1e9 / double(run.iterations);
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::FILE *out = stdout;
    std::fprintf(out, "\n%-40s %12s %12s %8s\n", "operation", "ns", baselineLabel.c_str(), "ratio");
    for (const auto &[subject, baseline] : pairs) {
        const auto s = nanoseconds.find(subject);
        const auto b = nanoseconds.find(baseline);
        if (s == nanoseconds.end() || b == nanoseconds.end() || b->second <= 0)
            continue; // filtered out of this run
        std::fprintf(out, "%-40s %12.1f %12.1f %7.1fx\n", subject.c_str(), s->second, b->second,
            s->second / b->second);
    }
}
