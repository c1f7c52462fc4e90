#pragma once

#include <QList>

#include <algorithm>
#include <cstdio>

// What the benchmark executables print for bench/run, one line a figure:
//   RESULT <name> <median> <min> <max> <runs>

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
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("RESULT %s %.3f %.3f %.3f %lld\n", name, median, values.first(), values.last(),
                static_cast<long long>(n));
    std::fflush(stdout);
}
