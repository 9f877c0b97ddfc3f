/* The fast paths' own logistic against the library's exponential, for
   every one of the 2^32 floats: the same float, or both a NaN. */
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "network.h"

// The bit patterns are split among threads, which put each block of floats through logistic() and
// then through every listed path; mismatches are only counted in the shared atomics, and one check
// follows the joins.
TEST(Logistic, EveryFloatGivesTheReferenceFloat)
{
    std::vector<int> paths;
    for (int p = 1; p < nnetpaths; p++)
        if (netpaths[p].have())
            paths.push_back(p);
        else
            printf("this processor lacks %s: not checked here\n", netpaths[p].name);

    std::atomic<uint64_t> wrong{0};
    std::atomic<uint32_t> firstwrong{0};
    auto part = [&](uint64_t from, uint64_t to) {
        alignas(64) float x[NSIZE], want[NSIZE], got[NSIZE];
        // A range need not be a multiple of NSIZE: its last block then runs on into the next
        // range, or wraps to pattern 0 in the cast, so values may be checked twice but none is
        // missed.
        for (uint64_t u = from; u < to; u += NSIZE) {
            for (int i = 0; i < NSIZE; i++) {
                uint32_t b = (uint32_t)(u + i);
                memcpy(&x[i], &b, 4);
                want[i] = logistic(x[i]);
            }
            for (int p : paths) {
                netpaths[p].logistics(x, got);
                for (int i = 0; i < NSIZE; i++)
                    if (memcmp(&got[i], &want[i], 4) != 0 && !(std::isnan(got[i]) && std::isnan(want[i]))) {
                        // The atomic increment lets one thread alone record its pattern: the first
                        // found, not necessarily the lowest.
                        if (wrong++ == 0)
                            firstwrong = (uint32_t)(u + i);
                    }
            }
        }
    };
    const uint64_t all = 1ull << 32;
    unsigned nthreads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    // The last thread also takes the division's remainder: with 3 threads, one pattern more.
    for (unsigned k = 0; k < nthreads; k++)
        threads.emplace_back(part, all / nthreads * k, k + 1 == nthreads ? all : all / nthreads * (k + 1));
    for (auto &th : threads)
        th.join();
    uint32_t b = firstwrong;
    float f;
    memcpy(&f, &b, 4);
    EXPECT_EQ(wrong, 0u) << "first at 0x" << std::hex << b << " (" << f << ")";
}
