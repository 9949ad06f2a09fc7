// Shared by the start-up probes: the time from the launcher's timestamp
// (ZELVANOR_BENCH_T0, CLOCK_MONOTONIC nanoseconds taken just before the
// process was started) to the first paint, printed on stdout, with the
// processor time the process has used by then and its page faults.
#pragma once

#include <sys/resource.h>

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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("first-paint-ms %.3f\nfirst-paint-cpu-ms %.3f\nfirst-paint-faults %ld\n", double(ns - start) / 1e6,
                cpuMs, usage.ru_minflt + usage.ru_majflt);
    std::fflush(stdout);
}
