#pragma once
// Wall-clock timing of the operations the kernel benchmark compares.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Milliseconds per call of each operation: the best of several rounds, after a few calls to
// warm the caches. The operations take turns within every round, so that other work on the
// machine disturbs them alike and their ratios hold even when the absolute figures do not.
inline std::vector<double> MillisecondsPerCall(const std::vector<std::function<void()>>& operations, int callsPerRound,
    int rounds = 9)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> best(operations.size(), 1e300);
    for (const auto& operation : operations) {
        for (int i = 0; i < 3; ++i)
            operation();
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < operations.size(); ++i) {
            const auto start = Clock::now();
            for (int call = 0; call < callsPerRound; ++call)
                operations[i]();
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
            best[i] = std::min(best[i], elapsed.count() / callsPerRound);
        }
    }
    return best;
}
