/* The lane code on AVX2 with fused multiply-add. */
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "fast.h"

/* ---- AVX2 with FMA: four doubles, eight floats ---- */
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2 {
typedef __m256d vd;
typedef __m256 vf;
enum { L = 4, INFLIGHT = 64 };   /* lanes whose sums run side by side: a whole layer */
static inline vd splat(double x) { return _mm256_set1_pd(x); }
static inline vd widen(const float *p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
static inline void narrowto(float *p, vd v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
// Rounds each lane to single precision and widens it back, so the doubles hold only values a float
// can.
static inline vd round32(vd v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
static inline vd add(vd a, vd b) { return _mm256_add_pd(a, b); }
static inline vd sub(vd a, vd b) { return _mm256_sub_pd(a, b); }
static inline vd mul(vd a, vd b) { return _mm256_mul_pd(a, b); }
static inline vd div(vd a, vd b) { return _mm256_div_pd(a, b); }
static inline vd maddexact(vd a, vd b, vd c) { return _mm256_fmadd_pd(a, b, c); }
// The same fused instruction as maddexact() here: a * b + c, rounded once.
static inline vd maddround(vd a, vd b, vd c) { return _mm256_fmadd_pd(a, b, c); }
// Returns the values as memory now holds them, rounded to float, not the v passed in.
static inline vd store(float *p, vd v)
{
    __m128 f = _mm256_cvtpd_ps(v);
    _mm_storeu_ps(p, f);
    return _mm256_cvtps_pd(f);
}
// p must lie on a 32-byte boundary, here and in fstore(), or the load faults; widen() and
// narrowto() take any address.
static inline vf fload(const float *p) { return _mm256_load_ps(p); }
static inline void fstore(float *p, vf v) { _mm256_store_ps(p, v); }
static inline vf fadd(vf a, vf b) { return _mm256_add_ps(a, b); }
static inline vf fmul(vf a, vf b) { return _mm256_mul_ps(a, b); }
static inline vf fsplat(float x) { return _mm256_set1_ps(x); }
static inline vd pow2(vd k)
{
    // The sum leaves k + 1023, the biased exponent, in the low bits; the shift moves it into place
    // and drops the rest. For k = 3, 1026 << 52 is 8.0.
    __m256i b = _mm256_castpd_si256(_mm256_add_pd(k, _mm256_set1_pd(ROUNDER + 1023)));
    return _mm256_castsi256_pd(_mm256_slli_epi64(b, 52));
}
static inline bool outside(vd x)
{
    vd a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
    // Not-less-or-equal, unordered: a NaN lane counts as outside too.
    return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_set1_pd(EXPRANGE), _CMP_NLE_UQ)) != 0;
}
static inline bool nearmid(vd r)
{
    // The 29 bits a double's fraction has beyond a float's; 0x10000000 is halfway between two
    // floats.
    __m256i low = _mm256_and_si256(_mm256_castpd_si256(r), _mm256_set1_epi64x(0x1FFFFFFF));
    // Moves the range around halfway to 0 .. 2 * NEARMID. Each lane's upper 32 bits were masked to
    // zero, so they go negative here and fail the first compare.
    __m256i v = _mm256_sub_epi32(low, _mm256_set1_epi32(0x10000000 - NEARMID));
    __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(v, _mm256_set1_epi32(-1)),
                                  _mm256_cmpgt_epi32(_mm256_set1_epi32(2 * NEARMID + 1), v));
    return _mm256_movemask_epi8(in) != 0;
}
#include "transpose8.h"
#define TRANSPOSED(from, to) transposeto(from, to)
#include "lanes.h"
#undef TRANSPOSED
}
#pragma GCC pop_options

/* The path's entry points, outside the instruction set's own code. */
void avx2pass(const float *x, Pass *p) { avx2::pass(x, p); }
void avx2adjust(const float *x, Target g) { avx2::adjust(x, g); }
void avx2logistics(const float *net, float *out) { avx2::logistics(net, out); }
