/* Training speed: learning steps per second and the time of 1000 passes. */
#include <benchmark/benchmark.h>

#include "tolvar.h"

// Times learning steps on the network paths, singly and in blocks of 1000 passes. Each benchmark
// calls setup(), then onpath() to switch to the path its argument names, and repeats usepattern(),
// calcoutput() and adjustweights() in that order. Weights and patterns are made once per process,
// so later runs go on from weights already trained, while the pointers, d and t are set afresh.
static void setup(void)
{
    static bool done;
    if (!done) {
        weightinit();
        addbuiltin();
        done = true;
    }
    netinput = patinput;
    nettarget = pattarget;
    d = 0.5f;
    t = 0;
}

/* Runs on the path given as the benchmark's argument. */
static bool onpath(benchmark::State &state)
{
    // Weights a fast path still holds in its own layout must return to the layers before the path
    // changes.
    netsync();
    netpath = (int)state.range(0);
    state.SetLabel(netpaths[netpath].name);
    if (!netpaths[netpath].have()) {
        // SkipWithError() does not leave the benchmark function, so false tells the caller to
        // return before its loop.
        state.SkipWithError("this processor lacks the path");
        return false;
    }
    return true;
}

static void BM_LearningStep(benchmark::State &state)
{
    setup();
    if (!onpath(state))
        return;
    size_t p = 0;
    for (auto _ : state) {
        usepattern(pats[p]);
        calcoutput();
        adjustweights();
        p = (p + 1) % pats.size();
    }
    state.SetItemsProcessed(state.iterations());
}
// DenseRange includes both ends, hence the - 1.
BENCHMARK(BM_LearningStep)->DenseRange(0, nnetpaths - 1);

static void BM_1000Passes(benchmark::State &state)
{
    setup();
    if (!onpath(state))
        return;
    for (auto _ : state)
        for (int pass = 0; pass < 1000; pass++)
            for (const Pattern &p : pats) {
                usepattern(p);
                calcoutput();
                adjustweights();
            }
    state.SetItemsProcessed(state.iterations() * 1000 * NPAT);
}
BENCHMARK(BM_1000Passes)->DenseRange(0, nnetpaths - 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
