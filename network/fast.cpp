/*
 * The trainer's fast paths: the reference arithmetic with 64 neurons side
 * by side, two lanes at a time on any x86-64 (SSE2), four with AVX2.  The
 * lane code is lanes.h, compiled once for each instruction set; the AVX2
 * copy runs only where the processor has it.
 */
#include <immintrin.h>
#include <initializer_list>

#include "network.h"

int netpath = PATH_REFERENCE;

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
/* wt[j][n] = layer[n].weight[j], in 4 x 4 blocks; true if all are finite. */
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
/* wt[j][n] = layer[n].weight[j], in 8 x 8 blocks; true if all are finite. */
static bool transpose(const Neuron *layer, float (*wt)[NSIZE])
{
    const __m256i expo = _mm256_set1_epi32(0x7F800000);
    __m256i bad = _mm256_setzero_si256();
    for (int n = 0; n < NSIZE; n += 8)
        for (int j = 0; j < NSIZE; j += 8) {
            __m256 r0 = _mm256_loadu_ps(&layer[n].weight[j]);
            __m256 r1 = _mm256_loadu_ps(&layer[n + 1].weight[j]);
            __m256 r2 = _mm256_loadu_ps(&layer[n + 2].weight[j]);
            __m256 r3 = _mm256_loadu_ps(&layer[n + 3].weight[j]);
            __m256 r4 = _mm256_loadu_ps(&layer[n + 4].weight[j]);
            __m256 r5 = _mm256_loadu_ps(&layer[n + 5].weight[j]);
            __m256 r6 = _mm256_loadu_ps(&layer[n + 6].weight[j]);
            __m256 r7 = _mm256_loadu_ps(&layer[n + 7].weight[j]);
            for (__m256 r : {r0, r1, r2, r3, r4, r5, r6, r7})
                bad = _mm256_or_si256(bad, _mm256_cmpeq_epi32(
                          _mm256_and_si256(_mm256_castps_si256(r), expo), expo));
            __m256 u0 = _mm256_unpacklo_ps(r0, r1), u1 = _mm256_unpackhi_ps(r0, r1);
            __m256 u2 = _mm256_unpacklo_ps(r2, r3), u3 = _mm256_unpackhi_ps(r2, r3);
            __m256 u4 = _mm256_unpacklo_ps(r4, r5), u5 = _mm256_unpackhi_ps(r4, r5);
            __m256 u6 = _mm256_unpacklo_ps(r6, r7), u7 = _mm256_unpackhi_ps(r6, r7);
            __m256 v0 = _mm256_shuffle_ps(u0, u2, 0x44), v1 = _mm256_shuffle_ps(u0, u2, 0xEE);
            __m256 v2 = _mm256_shuffle_ps(u1, u3, 0x44), v3 = _mm256_shuffle_ps(u1, u3, 0xEE);
            __m256 v4 = _mm256_shuffle_ps(u4, u6, 0x44), v5 = _mm256_shuffle_ps(u4, u6, 0xEE);
            __m256 v6 = _mm256_shuffle_ps(u5, u7, 0x44), v7 = _mm256_shuffle_ps(u5, u7, 0xEE);
            _mm256_store_ps(&wt[j][n], _mm256_permute2f128_ps(v0, v4, 0x20));
            _mm256_store_ps(&wt[j + 1][n], _mm256_permute2f128_ps(v1, v5, 0x20));
            _mm256_store_ps(&wt[j + 2][n], _mm256_permute2f128_ps(v2, v6, 0x20));
            _mm256_store_ps(&wt[j + 3][n], _mm256_permute2f128_ps(v3, v7, 0x20));
            _mm256_store_ps(&wt[j + 4][n], _mm256_permute2f128_ps(v0, v4, 0x31));
            _mm256_store_ps(&wt[j + 5][n], _mm256_permute2f128_ps(v1, v5, 0x31));
            _mm256_store_ps(&wt[j + 6][n], _mm256_permute2f128_ps(v2, v6, 0x31));
            _mm256_store_ps(&wt[j + 7][n], _mm256_permute2f128_ps(v3, v7, 0x31));
        }
    return _mm256_movemask_epi8(bad) == 0;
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

int fastestpath(void)
{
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
