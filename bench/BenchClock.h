// Times for the benchmarks: the thread's own CPU time, which a busy machine does not inflate
// by pre-empting the thread, beside the wall time.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vyl::bench {

inline double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline double WallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace vyl::bench
