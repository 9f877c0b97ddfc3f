/*
 * The trainer's fast paths: the reference arithmetic with the 64 neurons
 * of a layer side by side in SIMD lanes, two doubles at a time on any
 * x86-64 (SSE2), four with AVX2, eight with AVX-512.  The lane code is
 * lanes.h, compiled once for each instruction set after the operations it
 * needs; a path runs only where the processor has its instructions.
 *
 * Between steps the fast paths keep the weights in layouts of their own
 * (below), so that no step has to turn a layer around; netsync() puts
 * them back into the layers for whoever reads or writes those.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>

#include "network.h"

int netpath;

/* ---- the weights as the fast paths keep them ---- */
alignas(64) static float w1t[NSIZE][NSIZE];  /* w1t[j][n] = layer1[n].weight[j] */
alignas(64) static float w2[NSIZE][NSIZE];   /* w2[k][j] = layer2[k].weight[j] */
alignas(64) static float w2t[NSIZE][NSIZE];  /* w2t[j][k] = layer2[k].weight[j] */
static bool held;       /* they, not the layers, hold the weights */
static bool w1finite;   /* every hidden weight is finite */
static bool w1negzero;  /* some hidden weight is -0 (a loaded one: training makes none) */

/* to[j][n] = from[n][j], from rows `stride' floats apart; blocks of 4 x 4
   turned out faster than 8 x 8 even with AVX2. */
static void transpose(const float *from, size_t stride, float (*to)[NSIZE])
{
    for (int n = 0; n < NSIZE; n += 4)
        for (int j = 0; j < NSIZE; j += 4) {
            __m128 r0 = _mm_loadu_ps(from + n * stride + j), r1 = _mm_loadu_ps(from + (n + 1) * stride + j);
            __m128 r2 = _mm_loadu_ps(from + (n + 2) * stride + j), r3 = _mm_loadu_ps(from + (n + 3) * stride + j);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_store_ps(&to[j][n], r0);
            _mm_store_ps(&to[j + 1][n], r1);
            _mm_store_ps(&to[j + 2][n], r2);
            _mm_store_ps(&to[j + 3][n], r3);
        }
}

static const size_t NEURON = sizeof(Neuron) / sizeof(float);

/* Takes the weights over from the layers, if they are not held already. */
static void take(void)
{
    if (held)
        return;
    transpose(layer1[0].weight, NEURON, w1t);
    for (int k = 0; k < NSIZE; k++)
        memcpy(w2[k], layer2[k].weight, sizeof w2[k]);
    transpose(w2[0], NSIZE, w2t);
    w1finite = true;
    w1negzero = false;
    for (int j = 0; j < NSIZE; j++)
        for (int n = 0; n < NSIZE; n++) {
            w1finite = w1finite && std::isfinite(w1t[j][n]);
            w1negzero = w1negzero || (w1t[j][n] == 0 && std::signbit(w1t[j][n]));
        }
    held = true;
}

void netsync(void)
{
    if (!held)
        return;
    for (int n = 0; n < NSIZE; n++)
        for (int j = 0; j < NSIZE; j++)
            layer1[n].weight[j] = w1t[j][n];
    for (int k = 0; k < NSIZE; k++)
        memcpy(layer2[k].weight, w2[k], sizeof w2[k]);
    held = false;
}

/* ---- what the lane code needs to know of the exponential ---- */

/* exp(r) for |r| <= ln 2 / 2 as 1 + r + r^2/2! + ... + r^13/13!, whose
   first term left out is below 2^-60 of the result; and ln 2 in two parts
   for the range reduction, the upper one short enough that k times it is
   exact for every k we meet.  All worked out here, at start. */
static double taylor[14];
static double ln2hi, ln2lo, log2e;

__attribute__((constructor)) static void expconstants(void)
{
    double f = 1;
    for (int i = 0; i < 14; i++) {
        taylor[i] = 1 / f;
        f *= i + 1;
    }
    long double ln2 = 0, p = 1;   /* ln 2 = sum of 1 / (k 2^k), k >= 1 */
    for (int k = 1; k < 80; k++) {
        p /= 2;
        ln2 += p / k;
    }
    uint64_t u;
    double hi = (double)ln2;
    memcpy(&u, &hi, 8);
    u &= ~(uint64_t)0xFFFFF;      /* 33 bits: k * hi exact for |k| < 2^20 */
    memcpy(&ln2hi, &u, 8);
    ln2lo = (double)(ln2 - ln2hi);
    log2e = (double)(1 / ln2);
}

/* The vector logistic is used only for nets of at most this size: beyond,
   outputs go subnormal, and 1 + e^-net loses every trace of the net. */
static const double EXPRANGE = 80;
/* A result this many units in the last place or closer to the midpoint
   between two floats is worked out the slow way: ours and the library's
   exponential can then round to different floats.  Far from it they
   cannot, since the two differ by a few units at most. */
static const int NEARMID = 1 << 12;
static const double ROUNDER = 0x1.8p52;   /* adding it rounds to an integer */

/* ---- SSE2: two doubles, four floats, no fused multiply-add ---- */
namespace sse2 {
typedef __m128d vd;
typedef __m128 vf;
enum { L = 2 };
static inline vd splat(double x) { return _mm_set1_pd(x); }
static inline vd widen(const float *p)
{
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)p)));
}
static inline void narrowto(float *p, vd v) { _mm_storel_pi((__m64 *)p, _mm_cvtpd_ps(v)); }
static inline vd round32(vd v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
static inline vd add(vd a, vd b) { return _mm_add_pd(a, b); }
static inline vd sub(vd a, vd b) { return _mm_sub_pd(a, b); }
static inline vd mul(vd a, vd b) { return _mm_mul_pd(a, b); }
static inline vd div(vd a, vd b) { return _mm_div_pd(a, b); }
/* a * b + c for an exact product: the same without fusing */
static inline vd fma(vd a, vd b, vd c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
static inline vd madd(vd a, vd b, vd c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
static inline vd store(float *p, vd v)   /* rounded to float, stored, widened back */
{
    __m128 f = _mm_cvtpd_ps(v);
    _mm_storel_pi((__m64 *)p, f);
    return _mm_cvtps_pd(f);
}
static inline vf fload(const float *p) { return _mm_load_ps(p); }
static inline void fstore(float *p, vf v) { _mm_store_ps(p, v); }
static inline vf fadd(vf a, vf b) { return _mm_add_ps(a, b); }
static inline vf fmul(vf a, vf b) { return _mm_mul_ps(a, b); }
static inline vf fsplat(float x) { return _mm_set1_ps(x); }
static inline vd pow2(vd k)   /* 2^k for an integral k, |k| < 1000 */
{
    __m128i b = _mm_castpd_si128(_mm_add_pd(k, _mm_set1_pd(ROUNDER + 1023)));
    return _mm_castsi128_pd(_mm_slli_epi64(b, 52));
}
static inline bool outside(vd x)   /* beyond EXPRANGE, or a NaN */
{
    vd a = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
    return _mm_movemask_pd(_mm_cmpnle_pd(a, _mm_set1_pd(EXPRANGE))) != 0;
}
static inline bool nearmid(vd r)
{
    __m128i low = _mm_and_si128(_mm_castpd_si128(r), _mm_set_epi32(0, 0x1FFFFFFF, 0, 0x1FFFFFFF));
    __m128i v = _mm_sub_epi32(low, _mm_set1_epi32(0x10000000 - NEARMID));
    __m128i in = _mm_and_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(-1)),
                               _mm_cmpgt_epi32(_mm_set1_epi32(2 * NEARMID + 1), v));
    return _mm_movemask_epi8(in) != 0;
}
#include "lanes.h"
}

/* ---- AVX2 with FMA: four doubles, eight floats ---- */
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2 {
typedef __m256d vd;
typedef __m256 vf;
enum { L = 4 };
static inline vd splat(double x) { return _mm256_set1_pd(x); }
static inline vd widen(const float *p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
static inline void narrowto(float *p, vd v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
static inline vd round32(vd v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
static inline vd add(vd a, vd b) { return _mm256_add_pd(a, b); }
static inline vd sub(vd a, vd b) { return _mm256_sub_pd(a, b); }
static inline vd mul(vd a, vd b) { return _mm256_mul_pd(a, b); }
static inline vd div(vd a, vd b) { return _mm256_div_pd(a, b); }
static inline vd fma(vd a, vd b, vd c) { return _mm256_fmadd_pd(a, b, c); }
static inline vd madd(vd a, vd b, vd c) { return _mm256_fmadd_pd(a, b, c); }
static inline vd store(float *p, vd v)
{
    __m128 f = _mm256_cvtpd_ps(v);
    _mm_storeu_ps(p, f);
    return _mm256_cvtps_pd(f);
}
static inline vf fload(const float *p) { return _mm256_load_ps(p); }
static inline void fstore(float *p, vf v) { _mm256_store_ps(p, v); }
static inline vf fadd(vf a, vf b) { return _mm256_add_ps(a, b); }
static inline vf fmul(vf a, vf b) { return _mm256_mul_ps(a, b); }
static inline vf fsplat(float x) { return _mm256_set1_ps(x); }
static inline vd pow2(vd k)
{
    __m256i b = _mm256_castpd_si256(_mm256_add_pd(k, _mm256_set1_pd(ROUNDER + 1023)));
    return _mm256_castsi256_pd(_mm256_slli_epi64(b, 52));
}
static inline bool outside(vd x)
{
    vd a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
    return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_set1_pd(EXPRANGE), _CMP_NLE_UQ)) != 0;
}
static inline bool nearmid(vd r)
{
    __m256i low = _mm256_and_si256(_mm256_castpd_si256(r), _mm256_set1_epi64x(0x1FFFFFFF));
    __m256i v = _mm256_sub_epi32(low, _mm256_set1_epi32(0x10000000 - NEARMID));
    __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(v, _mm256_set1_epi32(-1)),
                                  _mm256_cmpgt_epi32(_mm256_set1_epi32(2 * NEARMID + 1), v));
    return _mm256_movemask_epi8(in) != 0;
}
#include "lanes.h"
}
#pragma GCC pop_options

/* ---- AVX-512: eight doubles, sixteen floats ---- */
#pragma GCC push_options
#pragma GCC target("avx512f")
/* GCC 12's own AVX-512 headers start some conversions from a deliberately
   undefined register, and warn about it. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace avx512 {
typedef __m512d vd;
typedef __m512 vf;
enum { L = 8 };
static inline vd splat(double x) { return _mm512_set1_pd(x); }
static inline vd widen(const float *p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
static inline void narrowto(float *p, vd v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
static inline vd round32(vd v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
static inline vd add(vd a, vd b) { return _mm512_add_pd(a, b); }
static inline vd sub(vd a, vd b) { return _mm512_sub_pd(a, b); }
static inline vd mul(vd a, vd b) { return _mm512_mul_pd(a, b); }
static inline vd div(vd a, vd b) { return _mm512_div_pd(a, b); }
static inline vd fma(vd a, vd b, vd c) { return _mm512_fmadd_pd(a, b, c); }
static inline vd madd(vd a, vd b, vd c) { return _mm512_fmadd_pd(a, b, c); }
static inline vd store(float *p, vd v)
{
    __m256 f = _mm512_cvtpd_ps(v);
    _mm256_storeu_ps(p, f);
    return _mm512_cvtps_pd(f);
}
static inline vf fload(const float *p) { return _mm512_load_ps(p); }
static inline void fstore(float *p, vf v) { _mm512_store_ps(p, v); }
static inline vf fadd(vf a, vf b) { return _mm512_add_ps(a, b); }
static inline vf fmul(vf a, vf b) { return _mm512_mul_ps(a, b); }
static inline vf fsplat(float x) { return _mm512_set1_ps(x); }
static inline vd pow2(vd k)
{
    __m512i b = _mm512_castpd_si512(_mm512_add_pd(k, _mm512_set1_pd(ROUNDER + 1023)));
    return _mm512_castsi512_pd(_mm512_slli_epi64(b, 52));
}
static inline bool outside(vd x)
{
    vd a = _mm512_castsi512_pd(_mm512_andnot_si512(_mm512_castpd_si512(_mm512_set1_pd(-0.0)),
                                                   _mm512_castpd_si512(x)));
    return _mm512_cmp_pd_mask(a, _mm512_set1_pd(EXPRANGE), _CMP_NLE_UQ) != 0;
}
static inline bool nearmid(vd r)
{
    __m512i low = _mm512_and_si512(_mm512_castpd_si512(r), _mm512_set1_epi64(0x1FFFFFFF));
    __m512i v = _mm512_sub_epi32(low, _mm512_set1_epi32(0x10000000 - NEARMID));
    return (_mm512_cmpgt_epi32_mask(v, _mm512_set1_epi32(-1)) &
            _mm512_cmpgt_epi32_mask(_mm512_set1_epi32(2 * NEARMID + 1), v)) != 0;
}
#include "lanes.h"
}
#pragma GCC diagnostic pop
#pragma GCC pop_options

/* ---- the table of paths ---- */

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
static void calcplain(void)
{
    netsync();
    calcreference();
}
static void adjustplain(void)
{
    netsync();
    adjustreference();
}
static void logisticsplain(const float *net, float *out)
{
    for (int n = 0; n < NSIZE; n++)
        out[n] = logistic(net[n]);
}

const NetPath netpaths[] = {
    {"reference", always, calcplain, adjustplain, logisticsplain},
    {"sse2", always, sse2::calc, sse2::adjust, sse2::logistics},
    {"avx2", hasavx2, avx2::calc, avx2::adjust, avx2::logistics},
    {"avx512", hasavx512, avx512::calc, avx512::adjust, avx512::logistics},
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

void calcoutput(void)
{
    netpaths[netpath].calc();
}

void adjustweights(void)
{
    netpaths[netpath].adjust();
}
