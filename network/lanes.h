/*
 * lanes.h - the forward pass and the learning step with neurons side by
 * side in SIMD lanes.  Included by fast.cpp once for each instruction set,
 * after it has defined the lane type vd, the lane count L and the
 * operations splat, widen, narrowto, store, round32, add, sub and mul.
 *
 * Every lane does what the reference code does for its own neuron, term
 * by term in the same order: products of two floats are exact in double,
 * every other operation rounds once in double, and round32 stores the
 * running value as a float after each term.
 */

enum { G = NSIZE / L, CHUNK = 32 / L };   /* lane groups; groups kept in registers */

/* Net inputs of one layer from its weights transposed (wt[j][n]).
 *
 * With finite weights and threshold, a term whose input is zero is
 * (+-0 - t) + temp = -t + temp whatever the weight, so its weights need
 * not be read; with t = +-0 the term leaves temp as it is, since temp,
 * starting at +0, can then never become -0. */
static void feedlanes(const float (*wt)[NSIZE], const float *x, float tt, bool finite, float *net)
{
    vd tv = splat(tt), negt = splat(-(double)tt);
    bool skip = finite && tt - tt == 0, noterm = tt == 0;
    for (int g0 = 0; g0 < G; g0 += CHUNK) {
        vd acc[CHUNK];
        for (int g = 0; g < CHUNK; g++)
            acc[g] = splat(0.0);
        for (int j = 0; j < NSIZE; j++) {
            if (skip && x[j] == 0) {
                if (noterm)
                    continue;
#pragma GCC unroll 16
                for (int g = 0; g < CHUNK; g++)
                    acc[g] = round32(add(negt, acc[g]));
                continue;
            }
            vd xv = splat(x[j]);
#pragma GCC unroll 16
            for (int g = 0; g < CHUNK; g++)
                acc[g] = round32(add(sub(mul(xv, widen(&wt[j][(g0 + g) * L])), tv), acc[g]));
        }
        for (int g = 0; g < CHUNK; g++)
            narrowto(&net[(g0 + g) * L], acc[g]);
    }
}

/* Output weights w += (d * L2delta[k]) * h, and with each updated row k
   at once its share of the hidden error sums s += L2delta[k] * w. */
static void backlanes(Neuron *l2, const float *h, const float *l2d, float dd, float *s)
{
    for (int g0 = 0; g0 < G; g0 += CHUNK) {
        vd acc[CHUNK], hv[CHUNK];
        for (int g = 0; g < CHUNK; g++) {
            acc[g] = splat(0.0);
            hv[g] = widen(&h[(g0 + g) * L]);
        }
        for (int k = 0; k < NSIZE; k++) {
            vd kv = splat((double)dd * l2d[k]), lv = splat(l2d[k]);
            float *w = l2[k].weight;
#pragma GCC unroll 16
            for (int g = 0; g < CHUNK; g++) {
                vd nw = store(&w[(g0 + g) * L], add(widen(&w[(g0 + g) * L]), mul(kv, hv[g])));
                acc[g] = round32(add(mul(lv, nw), acc[g]));
            }
        }
        for (int g = 0; g < CHUNK; g++)
            narrowto(&s[(g0 + g) * L], acc[g]);
    }
}

/* Hidden weights w += (d * L1delta[n]) * x. */
static void frontlanes(Neuron *l1, const float *x, const float *l1d, float dd)
{
    vd xv[G];
    for (int g = 0; g < G; g++)
        xv[g] = widen(&x[g * L]);
    for (int n = 0; n < NSIZE; n++) {
        vd kv = splat((double)dd * l1d[n]);
        float *w = l1[n].weight;
#pragma GCC unroll 32
        for (int g = 0; g < G; g++)
            narrowto(&w[g * L], add(widen(&w[g * L]), mul(kv, xv[g])));
    }
}

/* ---- one forward pass and one learning step ---- */

static void activate(Neuron *layer, const float *net, float *out)
{
    for (int n = 0; n < NSIZE; n++) {
        layer[n].net = net[n];
        out[n] = layer[n].output = logistic(net[n]);
    }
}

static void calc(void)
{
    alignas(64) static float wt[NSIZE][NSIZE];
    float net[NSIZE], hidden[NSIZE], out[NSIZE];

    bool finite = transpose(layer1, wt);
    feedlanes(wt, netinput(), t, finite, net);
    activate(layer1, net, hidden);
    transpose(layer2, wt);
    feedlanes(wt, hidden, t, false, net);
    activate(layer2, net, out);
    ncnt = wcnt = NSIZE;
    temp = layer2[NSIZE - 1].net;
    if (passdone)
        passdone();
}

static void adjust(void)
{
    const float *x = netinput(), *c = nettarget();
    float h[NSIZE], s[NSIZE];

    for (int n = 0; n < NSIZE; n++) {
        double o = layer2[n].output;
        L2delta[n] = (float)(((1.0 - o) * o) * ((double)c[n] - o));
        h[n] = layer1[n].output;
    }
    backlanes(layer2, h, L2delta, d, s);
    for (int n = 0; n < NSIZE; n++) {
        double hn = h[n];
        L1delta[n] = (float)(((1.0 - hn) * hn) * s[n]);
    }
    frontlanes(layer1, x, L1delta, d);
    ncnt = wcnt = NSIZE;
}
