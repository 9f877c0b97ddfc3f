/*
 * The trainer's fast paths: the reference arithmetic with 64 neurons side
 * by side, two lanes at a time on any x86-64 (SSE2), four with AVX2.  The
 * lane code is lanes.h, compiled once for each instruction set after the
 * operations it needs; the AVX2 copy runs only where the processor has it.
 */
#include <cstdlib>
#include <cstring>
#include <immintrin.h>

#include "network.h"

int netpath = PATH_REFERENCE;

/* wt[j][n] = layer[n].weight[j], for the forward pass that wants the
   neurons side by side; true if every weight is finite.  Both paths share
   it: blocks of 4 x 4 turned out faster than 8 x 8 even with AVX2. */
static bool transpose(const Neuron *layer, float (*wt)[NSIZE])
{
    const __m128i expo = _mm_set1_epi32(0x7F800000);
    __m128i bad = _mm_setzero_si128();
    for (int n = 0; n < NSIZE; n += 4)
        for (int j = 0; j < NSIZE; j += 4) {
            __m128 r0 = _mm_loadu_ps(&layer[n].weight[j]), r1 = _mm_loadu_ps(&layer[n + 1].weight[j]);
            __m128 r2 = _mm_loadu_ps(&layer[n + 2].weight[j]), r3 = _mm_loadu_ps(&layer[n + 3].weight[j]);
            bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r0), expo), expo));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r1), expo), expo));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r2), expo), expo));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r3), expo), expo));
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_store_ps(&wt[j][n], r0);
            _mm_store_ps(&wt[j + 1][n], r1);
            _mm_store_ps(&wt[j + 2][n], r2);
            _mm_store_ps(&wt[j + 3][n], r3);
        }
    return _mm_movemask_epi8(bad) == 0;
}

namespace sse2 {
typedef __m128d vd;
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
static inline vd store(float *p, vd v)   /* rounded to float, stored, widened back */
{
    __m128 f = _mm_cvtpd_ps(v);
    _mm_storel_pi((__m64 *)p, f);
    return _mm_cvtps_pd(f);
}
#include "lanes.h"
}

/* Only AVX2 is enabled here, not FMA: no multiply-add may be fused. */
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
typedef __m256d vd;
enum { L = 4 };
static inline vd splat(double x) { return _mm256_set1_pd(x); }
static inline vd widen(const float *p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
static inline void narrowto(float *p, vd v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
static inline vd round32(vd v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
static inline vd add(vd a, vd b) { return _mm256_add_pd(a, b); }
static inline vd sub(vd a, vd b) { return _mm256_sub_pd(a, b); }
static inline vd mul(vd a, vd b) { return _mm256_mul_pd(a, b); }
static inline vd store(float *p, vd v)   /* rounded to float, stored, widened back */
{
    __m128 f = _mm256_cvtpd_ps(v);
    _mm_storeu_ps(p, f);
    return _mm256_cvtps_pd(f);
}
#include "lanes.h"
}
#pragma GCC pop_options

bool havepath(int path)
{
    __builtin_cpu_init();
    return path == PATH_REFERENCE || path == PATH_SSE2 ||
           (path == PATH_AVX2 && __builtin_cpu_supports("avx2"));
}

/* DIGITNET_PATH=reference|sse2|avx2 forces a path, for benchmarks that
   time a whole program; it is no option for users and not documented as
   one. */
int fastestpath(void)
{
    static const char *const names[] = {"reference", "sse2", "avx2"};
    const char *force = getenv("DIGITNET_PATH");
    for (int p = PATH_REFERENCE; force && p <= PATH_AVX2; p++)
        if (strcmp(force, names[p]) == 0 && havepath(p))
            return p;
    return havepath(PATH_AVX2) ? PATH_AVX2 : PATH_SSE2;
}

void calcoutput(void)
{
    switch (netpath) {
    case PATH_SSE2: sse2::calc(); break;
    case PATH_AVX2: avx2::calc(); break;
    default: calcreference(); break;
    }
}

void adjustweights(void)
{
    switch (netpath) {
    case PATH_SSE2: sse2::adjust(); break;
    case PATH_AVX2: avx2::adjust(); break;
    default: adjustreference(); break;
    }
}
