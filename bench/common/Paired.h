#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// Two measurements taken in turn, A B A B ..., so a machine that speeds up or slows down in between
// weighs on both alike: the medians of each and the median of the ratios pair by pair, with the
// lowest and highest of those ratios.
struct PairedResult
{
    double subject = 0;
    double baseline = 0;
    double ratio = 0;
    double lowestRatio = 0;
    double highestRatio = 0;
};

// A figure of work that was not done measures nothing: the benchmark stops with what went wrong.
inline void require(bool done, const char *what)
{
    if (done)
        return;
    std::fprintf(stderr, "benchmark failed: %s\n", what);
    std::fflush(nullptr);
    std::_Exit(1);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The figures of pairs already measured, ratio by ratio.
inline PairedResult pairedOf(const std::vector<double> &subjects, const std::vector<double> &baselines,
    const std::vector<double> &ratios)
{
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return {median(subjects), median(baselines), median(ratios), ratios.empty() ? 0 : *lowest,
        ratios.empty() ? 0 : *highest};
}

// Each function measures once and gives its figure (time per unit, bytes, ...).
inline PairedResult paired(
    int runs, const std::function<double()> &subject, const std::function<double()> &baseline)
{
    std::vector<double> s, b, r;
    for (int run = 0; run < runs; ++run) {
        s.push_back(subject());
        b.push_back(baseline());
        require(s.back() > 0 && b.back() > 0, "a measurement came out as zero");
        r.push_back(s.back() / b.back());
    }
    return pairedOf(s, b, r);
}

inline void printPaired(const char *what, const char *unit, const char *subjectLabel,
    const char *baselineLabel, const PairedResult &result, int runs, double goal)
{
    std::printf("%s\n  %-28s %12.1f %s\n  %-28s %12.1f %s\n  ratio %.2f (range %.2f-%.2f; median of %d pairs",
        what, subjectLabel, result.subject, unit, baselineLabel, result.baseline, unit, result.ratio,
        result.lowestRatio, result.highestRatio, runs);
    // A ratio that is only reported has no goal.
    if (goal > 0)
        std::printf("; goal at most %.2f", goal);
    std::printf(")\n");
    std::fflush(stdout);
}

// Nanoseconds that the function takes.
inline double nanosecondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed());
}
