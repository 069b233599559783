#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Two measurements taken in turn, A B A B ..., so a machine that speeds up or slows down in between
// weighs on both alike: the medians of each and the median of the ratios pair by pair.
struct PairedResult
{
    double subject = 0;
    double baseline = 0;
    double ratio = 0;
};

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Each function measures once and gives its figure (time per unit, bytes, ...).
inline PairedResult paired(
    int runs, const std::function<double()> &subject, const std::function<double()> &baseline)
{
    std::vector<double> s, b, r;
    for (int run = 0; run < runs; ++run) {
        s.push_back(subject());
        b.push_back(baseline());
        r.push_back(b.back() > 0 ? s.back() / b.back() : 0);
    }
    return {median(s), median(b), median(r)};
}

inline void printPaired(const char *what, const char *unit, const char *subjectLabel,
    const char *baselineLabel, const PairedResult &result, int runs, double goal)
{
    std::printf("%s\n  %-28s %12.1f %s\n  %-28s %12.1f %s\n  ratio %.2f (median of %d pairs", what,
        subjectLabel, result.subject, unit, baselineLabel, result.baseline, unit, result.ratio, runs);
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
