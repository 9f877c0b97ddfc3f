/* The lane code on SSE2, which every x86-64 has. */
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "fast.h"

/* ---- SSE2: two doubles, four floats, no fused multiply-add ---- */
namespace sse2 {
typedef __m128d vd;
typedef __m128 vf;
enum { L = 2, INFLIGHT = 32 };   /* lanes whose sums run side by side */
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
static inline vd maddexact(vd a, vd b, vd c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
static inline vd maddround(vd a, vd b, vd c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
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

/* The path's entry points, outside the instruction set's own code. */
void sse2pass(const float *x, Pass *p) { sse2::pass(x, p); }
void sse2adjust(const float *x, Target g) { sse2::adjust(x, g); }
void sse2logistics(const float *net, float *out) { sse2::logistics(net, out); }
