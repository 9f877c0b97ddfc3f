/* Training speed: learning steps per second and the time of 1000 passes. */
#include <benchmark/benchmark.h>

#include "tolvar.h"

static const float *patinput(void) { return input[tcnt]; }
static const float *pattarget(void) { return correctout[tcnt]; }

static void setup(void)
{
    static bool done;
    if (!done) {
        weightinit();
        done = true;
    }
    netinput = patinput;
    nettarget = pattarget;
    d = 0.5f;
    t = 0;
}

static const char *pathname[] = {"reference", "sse2", "avx2"};

/* Runs on the path given as the benchmark's argument. */
static bool onpath(benchmark::State &state)
{
    netpath = (int)state.range(0);
    state.SetLabel(pathname[netpath]);
    if (!havepath(netpath)) {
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
    tcnt = 0;
    for (auto _ : state) {
        calcoutput();
        adjustweights();
        tcnt = (int16_t)((tcnt + 1) % NPAT);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LearningStep)->DenseRange(PATH_REFERENCE, PATH_AVX2);

static void BM_1000Passes(benchmark::State &state)
{
    setup();
    if (!onpath(state))
        return;
    for (auto _ : state)
        for (int pass = 0; pass < 1000; pass++)
            for (tcnt = 0; tcnt < NPAT; tcnt++) {
                calcoutput();
                adjustweights();
            }
    state.SetItemsProcessed(state.iterations() * 1000 * NPAT);
}
BENCHMARK(BM_1000Passes)->DenseRange(PATH_REFERENCE, PATH_AVX2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
