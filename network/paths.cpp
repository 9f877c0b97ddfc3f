/*
 * The ways of computing the network, one row each: the reference
 * arithmetic, and the fast paths with the 64 neurons of a layer side by
 * side in SIMD lanes, two doubles at a time on any x86-64 (SSE2), four
 * with AVX2, eight with AVX-512.  All give the same bits; the fastest the
 * processor has is taken, unless DIGITNET_PATH names another.
 */
#include <cstdlib>
#include <cstring>

#include "fast.h"

int netpath;

static bool always(void) { return true; }
static bool hasavx2(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
static bool hasavx512(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

/* The reference path reads and writes the layers themselves. */
static void passplain(const float *x, Pass *p)
{
    netsync();
    passreference(x, p);
}
static void adjustplain(const float *x, Target g)
{
    netsync();
    adjustreference(x, g);
}
static void logisticsplain(const float *net, float *out)
{
    for (int n = 0; n < NSIZE; n++)
        out[n] = logistic(net[n]);
}

const NetPath netpaths[] = {
    {"reference", always, passplain, adjustplain, logisticsplain},
    {"sse2", always, sse2pass, sse2adjust, sse2logistics},
    {"avx2", hasavx2, avx2pass, avx2adjust, avx2logistics},
    {"avx512", hasavx512, avx512pass, avx512adjust, avx512logistics},
};
const int nnetpaths = sizeof netpaths / sizeof netpaths[0];

int choosepath(void)
{
    const char *want = getenv("DIGITNET_PATH");
    int best = 0;
    for (int p = 0; p < nnetpaths; p++)
        if (netpaths[p].have()) {
            if (want && strcmp(want, netpaths[p].name) == 0)
                return p;
            best = p;
        }
    if (!want || !*want)
        return best;
    char names[128] = "";
    for (int p = 0; p < nnetpaths; p++)
        if (netpaths[p].have()) {
            strcat(names, " ");
            strcat(names, netpaths[p].name);
        }
    complain("DIGITNET_PATH", "\"%s\" is none of the paths this processor has:%s", want, names);
    return -1;
}

void forward(const float *x, Pass *p)
{
    netpaths[netpath].pass(x, p);
}

void calcoutput(void)
{
    Pass p;
    forward(netinput(), &p);
    for (int n = 0; n < NSIZE; n++) {
        layer1[n].net = p.net1[n];
        layer1[n].output = p.hidden[n];
        layer2[n].net = p.net2[n];
        layer2[n].output = p.out[n];
    }
    if (passdone)
        passdone();
}

void adjustweights(void)
{
    adjustfor(netinput(), nettarget());
}

void adjustfor(const float *x, Target g)
{
    netpaths[netpath].adjust(x, g);
}
