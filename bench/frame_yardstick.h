// The benchmarks' yardstick: thread CPU time and the cost of one memcpy of the frame.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/kit.h"

// Thread CPU time: the figures stay comparable while other work shares the machine.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec));
    }
};

// Nanoseconds for one memcpy of the frame, the best of several batches: every frame
// figure is given against it.
inline double MemcpyNanoseconds()
{
    static double best = 0;
    if (best > 0) return best;
    constexpr int n = KIT_FRAME_SIZE;
    static std::vector<std::uint32_t> from(n * n, 0xFF336699u), to(n * n);
    best = 1e18;
    for (int batch = 0; batch < 7; ++batch) {
        const auto start = ThreadClock::now();
        for (int i = 0; i < 100; ++i) {
            std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
            benchmark::ClobberMemory();
        }
        const double ns = std::chrono::duration<double, std::nano>(ThreadClock::now() - start).count() / 100;
        best = std::min(best, ns);
    }
    return best;
}
