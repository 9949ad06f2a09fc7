// Shared by the start-up probes: the time from the launcher's timestamp
// (ZELVANOR_BENCH_T0, CLOCK_MONOTONIC nanoseconds taken just before the
// process was started) to the first paint, printed on stdout.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

inline void ReportFirstPaint()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    const char* t0 = std::getenv("ZELVANOR_BENCH_T0");
    const long long start = t0 ? std::atoll(t0) : ns;
    std::printf("first-paint-ms %.3f\n", double(ns - start) / 1e6);
    std::fflush(stdout);
}
