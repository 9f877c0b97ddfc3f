/*
 * lanes.h - the forward pass and the learning step with neurons side by
 * side in SIMD lanes.  Included by sse2.cpp, avx2.cpp and avx512.cpp,
 * each inside a namespace of its own, after it has defined the lanes and
 * their primitives (declared below, each with what it must do).
 *
 * Every lane does what the reference code does for its own neuron, term
 * by term in the same order: products of two floats are exact in double,
 * every other operation rounds once in double, and round32 stores the
 * running value as a float after each term.  Where a shortcut gives the
 * same bits for the values at hand, it is taken, and only then:
 *
 * - With the threshold +0, inputs of 0 and 1 and finite hidden weights, a
 *   hidden net input is the float sum of the weights of the set inputs: a
 *   term with input 1 is float(double(w) + temp), which is the float sum
 *   (double has more than twice float's digits, plus two), and a term with
 *   input 0 leaves temp as it was (temp, starting at +0, is never -0).
 * - With the threshold +0, (h * w - 0) + temp is one fused multiply-add.
 * - An output weight moves by (d * L2delta) * h: one fused multiply-add
 *   when d * L2delta is itself a float, so that the product is exact.
 * - A hidden weight with input 0 moves by (d * L1delta) * 0 = +-0, which
 *   leaves it as it is if d * L1delta is finite and the weight is no -0;
 *   with input 1 it moves by d * L1delta, in float when that is a float.
 */

/* ---- the primitives: vd is L doubles, vf 2L floats ---- */
static inline vd splat(double x);                 /* x in every lane */
static inline vd widen(const float *p);           /* L floats from p, as doubles */
static inline void narrowto(float *p, vd v);      /* v rounded to floats, stored at p */
static inline vd store(float *p, vd v);           /* the same, and the floats widened back */
static inline vd round32(vd v);                   /* each lane rounded to float, as a double */
static inline vd add(vd a, vd b);                 /* a + b, rounded once in double */
static inline vd sub(vd a, vd b);                 /* a - b, the same */
static inline vd mul(vd a, vd b);                 /* a * b, the same */
static inline vd div(vd a, vd b);                 /* a / b, the same */
/* a * b + c where a * b is exact, so that fused or not it is the same */
static inline vd maddexact(vd a, vd b, vd c);
/* a * b + c fused where the processor can, rounded once or twice: only
   for the exponential's approximation, whose result is checked */
static inline vd maddround(vd a, vd b, vd c);
static inline vf fload(const float *p);           /* 2L floats from p, 64-byte aligned */
static inline void fstore(float *p, vf v);        /* 2L floats to p, aligned */
static inline vf fadd(vf a, vf b);                /* a + b in float */
static inline vf fmul(vf a, vf b);                /* a * b in float */
static inline vf fsplat(float x);                 /* x in every float lane */
static inline vd pow2(vd k);                      /* 2^k for integral k, |k| < 1000 */
static inline bool outside(vd x);                 /* some lane beyond EXPRANGE, or a NaN */
static inline bool nearmid(vd r);                 /* some lane within NEARMID units of a float's midpoint */

enum { G = NSIZE / L, FG = NSIZE / (2 * L), CHUNK = INFLIGHT / L };  /* lane groups */

/* ---- the logistic, 1 / (1 + e^-net) rounded to float, L at a time ---- */

static void logistics(const float *net, float *out)
{
    vd v[G];
    bool slow = false;
    /* all groups at once, so that their long chains of dependent steps
       overlap */
#pragma GCC unroll 16
    for (int g = 0; g < G; g++) {
        vd x = widen(&net[g * L]);
        slow = outside(x) || slow;
        /* e^-x = 2^k e^r, -x = k ln 2 + r */
        vd y = sub(splat(0.0), x);
        vd k = sub(add(mul(y, splat(log2e)), splat(ROUNDER)), splat(ROUNDER));
        vd r = sub(sub(y, mul(k, splat(ln2hi))), mul(k, splat(ln2lo)));
        vd p = splat(taylor[13]);
        for (int i = 12; i >= 0; i--)
            p = maddround(p, r, splat(taylor[i]));
        v[g] = div(splat(1.0), add(splat(1.0), mul(p, pow2(k))));
        slow = nearmid(v[g]) || slow;
    }
    for (int g = 0; g < G; g++)
        narrowto(&out[g * L], v[g]);
    if (slow)
        for (int g = 0; g < G; g++)
            if (outside(widen(&net[g * L])) || nearmid(v[g]))
                for (int i = g * L; i < (g + 1) * L; i++)
                    out[i] = logistic(net[i]);
}

/* ---- forward ---- */

/* Net inputs of one layer from its weights transposed (wt[j][n]), in
 * general.  With finite weights and threshold, a term whose input is zero
 * is (+-0 - t) + temp = -t + temp whatever the weight, so its weights need
 * not be read; with t = +-0 the term leaves temp as it is. */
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

/* Hidden net inputs with threshold +0 and inputs 0 or 1: float sums of
   the rows of the set inputs. */
static void sumrows(const float *x, float *net)
{
    vf acc[FG];
    for (int g = 0; g < FG; g++)
        acc[g] = fsplat(0.0f);
    for (int j = 0; j < NSIZE; j++)
        if (x[j] != 0)
#pragma GCC unroll 16
            for (int g = 0; g < FG; g++)
                acc[g] = fadd(fload(&w1t[j][g * 2 * L]), acc[g]);
    for (int g = 0; g < FG; g++)
        fstore(&net[g * 2 * L], acc[g]);
}

/* Output net inputs with threshold +0: one fused step a term. */
static void feedfused(const float *h, float *net)
{
    for (int g0 = 0; g0 < G; g0 += CHUNK) {
        vd acc[CHUNK];
        for (int g = 0; g < CHUNK; g++)
            acc[g] = splat(0.0);
        for (int j = 0; j < NSIZE; j++) {
            vd hv = splat(h[j]);
#pragma GCC unroll 16
            for (int g = 0; g < CHUNK; g++)
                acc[g] = round32(maddexact(hv, widen(&w2t[j][(g0 + g) * L]), acc[g]));
        }
        for (int g = 0; g < CHUNK; g++)
            narrowto(&net[(g0 + g) * L], acc[g]);
    }
}

static bool plusnought(float v)
{
    uint32_t u;
    memcpy(&u, &v, 4);
    return u == 0;
}

static bool zeroorone(const float *x)
{
    for (int j = 0; j < NSIZE; j++)
        if (x[j] != 0 && x[j] != 1)
            return false;
    return true;
}

static void pass(const float *x, Pass *p)
{
    alignas(64) float net[NSIZE], out[NSIZE];

    take();
    if (plusnought(t) && w1finite && zeroorone(x))
        sumrows(x, net);
    else
        feedlanes(w1t, x, t, w1finite, net);
    memcpy(p->net1, net, sizeof net);
    logistics(net, out);
    memcpy(p->hidden, out, sizeof out);
    if (plusnought(t))
        feedfused(out, net);
    else
        feedlanes(w2t, out, t, false, net);
    memcpy(p->net2, net, sizeof net);
    logistics(net, out);
    memcpy(p->out, out, sizeof out);
    ncnt = wcnt = NSIZE;
    temp = net[NSIZE - 1];
}

/* ---- the learning step ---- */

/* Output weights w += (d * L2delta[k]) * h, and with each updated row k
   at once its share of the hidden error sums s += L2delta[k] * w. */
static void backlanes(const float *h, float *s)
{
    for (int g0 = 0; g0 < G; g0 += CHUNK) {
        vd acc[CHUNK], hv[CHUNK];
        for (int g = 0; g < CHUNK; g++) {
            acc[g] = splat(0.0);
            hv[g] = widen(&h[(g0 + g) * L]);
        }
        for (int k = 0; k < NSIZE; k++) {
            double kd = (double)d * L2delta[k];
            vd kv = splat(kd), lv = splat(L2delta[k]);
            float *w = &w2[k][g0 * L];
            if ((double)(float)kd == kd) {
#pragma GCC unroll 16
                for (int g = 0; g < CHUNK; g++) {
                    vd nw = store(&w[g * L], maddexact(kv, hv[g], widen(&w[g * L])));
                    acc[g] = round32(maddexact(lv, nw, acc[g]));
                }
            } else {
#pragma GCC unroll 16
                for (int g = 0; g < CHUNK; g++) {
                    vd nw = store(&w[g * L], add(widen(&w[g * L]), mul(kv, hv[g])));
                    acc[g] = round32(maddexact(lv, nw, acc[g]));
                }
            }
        }
        for (int g = 0; g < CHUNK; g++)
            narrowto(&s[(g0 + g) * L], acc[g]);
    }
}

/* Hidden weights w += (d * L1delta[n]) * x[j], row j of w1t at a time;
   says whether they are all still finite. */
static bool frontlanes(const float *x)
{
    alignas(64) double kd[NSIZE];
    alignas(64) float kf[NSIZE];
    bool finite = true, floats = true;
    for (int n = 0; n < NSIZE; n++) {
        kd[n] = (double)d * L1delta[n];
        kf[n] = (float)kd[n];
        finite = finite && std::isfinite(kd[n]);
        floats = floats && (double)kf[n] == kd[n];
    }

    if (finite && !w1negzero && zeroorone(x)) {
        /* only the rows of set inputs move */
        vf bad = fsplat(0.0f);   /* w * 0 is 0 for a finite w, else NaN */
        for (int j = 0; j < NSIZE; j++) {
            if (x[j] == 0)
                continue;
            float *w = w1t[j];
            if (floats) {
#pragma GCC unroll 16
                for (int g = 0; g < FG; g++) {
                    vf nw = fadd(fload(&w[g * 2 * L]), fload(&kf[g * 2 * L]));
                    fstore(&w[g * 2 * L], nw);
                    bad = fadd(bad, fmul(nw, fsplat(0.0f)));
                }
            } else {
#pragma GCC unroll 16
                for (int g = 0; g < G; g++)
                    narrowto(&w[g * L], add(widen(&w[g * L]), *(const vd *)&kd[g * L]));
                for (int n = 0; n < NSIZE; n++)
                    finite = finite && std::isfinite(w[n]);
            }
        }
        alignas(64) float b[2 * L];
        fstore(b, bad);
        for (int i = 0; i < 2 * L; i++)
            finite = finite && b[i] == 0;
        return finite;
    }

    for (int j = 0; j < NSIZE; j++) {
        vd xv = splat(x[j]);
        float *w = w1t[j];
#pragma GCC unroll 32
        for (int g = 0; g < G; g++)
            narrowto(&w[g * L], add(widen(&w[g * L]), mul(*(const vd *)&kd[g * L], xv)));
    }
    finite = true;
    for (int j = 0; j < NSIZE; j++)
        for (int n = 0; n < NSIZE; n++)
            finite = finite && std::isfinite(w1t[j][n]);
    return finite;
}

static void adjust(const float *x, Target g)
{
    alignas(64) float h[NSIZE], s[NSIZE];

    take();
    for (int n = 0; n < NSIZE; n++) {
        double o = layer2[n].output;
        L2delta[n] = outdelta(g.rule, o, g.c[n]);
        h[n] = layer1[n].output;
    }
    backlanes(h, s);
#ifdef TRANSPOSED
    TRANSPOSED(w2[0], w2t);
#else
    transpose(w2[0], NSIZE, w2t);
#endif
    for (int n = 0; n < NSIZE; n++) {
        double hn = h[n];
        L1delta[n] = (float)(((1.0 - hn) * hn) * s[n]);
    }
    bool finite = frontlanes(x);
    w1finite = w1finite && finite;
    ncnt = wcnt = NSIZE;
}
