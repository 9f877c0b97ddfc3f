/*
 * The trainer's fast paths: the reference arithmetic with 64 neurons side
 * by side, two lanes at a time on any x86-64 (SSE2), four with AVX2.  The
 * lane code is lanes.h, compiled once for each instruction set; the AVX2
 * copy runs only where the processor has it.
 */
#include <immintrin.h>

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
/* wt[j][n] = layer[n].weight[j], in 4 x 4 blocks */
static void transpose(const Neuron *layer, float (*wt)[NSIZE])
{
    for (int n = 0; n < NSIZE; n += 4)
        for (int j = 0; j < NSIZE; j += 4) {
            __m128 r0 = _mm_loadu_ps(&layer[n].weight[j]), r1 = _mm_loadu_ps(&layer[n + 1].weight[j]);
            __m128 r2 = _mm_loadu_ps(&layer[n + 2].weight[j]), r3 = _mm_loadu_ps(&layer[n + 3].weight[j]);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_store_ps(&wt[j][n], r0);
            _mm_store_ps(&wt[j + 1][n], r1);
            _mm_store_ps(&wt[j + 2][n], r2);
            _mm_store_ps(&wt[j + 3][n], r3);
        }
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
/* wt[j][n] = layer[n].weight[j], in 8 x 8 blocks */
static void transpose(const Neuron *layer, float (*wt)[NSIZE])
{
    for (int n = 0; n < NSIZE; n += 8)
        for (int j = 0; j < NSIZE; j += 8) {
            __m256 r[8], u[8], v[8];
            for (int i = 0; i < 8; i++)
                r[i] = _mm256_loadu_ps(&layer[n + i].weight[j]);
            for (int i = 0; i < 8; i += 2) {
                u[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
                u[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
            }
            for (int i = 0; i < 8; i += 4) {
                v[i] = _mm256_shuffle_ps(u[i], u[i + 2], 0x44);
                v[i + 1] = _mm256_shuffle_ps(u[i], u[i + 2], 0xEE);
                v[i + 2] = _mm256_shuffle_ps(u[i + 1], u[i + 3], 0x44);
                v[i + 3] = _mm256_shuffle_ps(u[i + 1], u[i + 3], 0xEE);
            }
            for (int i = 0; i < 4; i++) {
                _mm256_store_ps(&wt[j + i][n], _mm256_permute2f128_ps(v[i], v[i + 4], 0x20));
                _mm256_store_ps(&wt[j + i + 4][n], _mm256_permute2f128_ps(v[i], v[i + 4], 0x31));
            }
        }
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
