#pragma once

#include <QList>

#include <algorithm>
#include <cstdio>

// What the benchmark executables print for bench/run, one line a figure:
//   RESULT <name> <median> <min> <max> <runs> <first quartile> <third quartile>
// (the quartiles interpolated between the sorted values, as bench/run takes them)

inline double nsToMs(qint64 ns)
{
    return double(ns) / 1e6;
}

inline void report(const char *name, QList<double> values)
{
    if (values.isEmpty())
        return;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    const auto at = [&](double p) {
        const double h = double(n - 1) * p;
        const auto lo = qsizetype(h);
        return lo + 1 >= n ? values[n - 1]
                           : values[lo] + (h - double(lo)) * (values[lo + 1] - values[lo]);
    };
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("RESULT %s %.3f %.3f %.3f %lld %.3f %.3f\n", name, median, values.first(),
                values.last(), static_cast<long long>(n), at(0.25), at(0.75));
    std::fflush(stdout);
}
