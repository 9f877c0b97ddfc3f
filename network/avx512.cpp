/* The lane code on AVX-512. */
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "fast.h"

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
// lanes.h derives its loops from these: 64 / 8 gives a CHUNK of 8 vectors, so a layer of 64
// neurons is done in a single sweep over the inputs.
enum { L = 8, INFLIGHT = 64 };   /* lanes whose sums run side by side: a whole layer */
static inline vd splat(double x) { return _mm512_set1_pd(x); }
static inline vd widen(const float *p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
static inline void narrowto(float *p, vd v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
static inline vd round32(vd v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
static inline vd add(vd a, vd b) { return _mm512_add_pd(a, b); }
static inline vd sub(vd a, vd b) { return _mm512_sub_pd(a, b); }
static inline vd mul(vd a, vd b) { return _mm512_mul_pd(a, b); }
static inline vd div(vd a, vd b) { return _mm512_div_pd(a, b); }
static inline vd maddexact(vd a, vd b, vd c) { return _mm512_fmadd_pd(a, b, c); }
// May share the fused form with maddexact, since logistics() recomputes results too near a
// rounding boundary.
static inline vd maddround(vd a, vd b, vd c) { return _mm512_fmadd_pd(a, b, c); }
static inline vd store(float *p, vd v)
{
    __m256 f = _mm512_cvtpd_ps(v);
    _mm256_storeu_ps(p, f);
    return _mm512_cvtps_pd(f);
}
// Faults unless p is 64-byte aligned, unlike widen(), which takes any address.
static inline vf fload(const float *p) { return _mm512_load_ps(p); }
static inline void fstore(float *p, vf v) { _mm512_store_ps(p, v); }
static inline vf fadd(vf a, vf b) { return _mm512_add_ps(a, b); }
static inline vf fmul(vf a, vf b) { return _mm512_mul_ps(a, b); }
static inline vf fsplat(float x) { return _mm512_set1_ps(x); }
static inline vd pow2(vd k)
{
    // The sum's low mantissa bits hold k + 1023, and the shift moves them into the exponent field:
    // k = 3 gives 1026, hence 8.0.
    __m512i b = _mm512_castpd_si512(_mm512_add_pd(k, _mm512_set1_pd(ROUNDER + 1023)));
    return _mm512_castsi512_pd(_mm512_slli_epi64(b, 52));
}
static inline bool outside(vd x)
{
    // Clears the sign through the integer form, as the pd form of andnot needs AVX-512DQ.
    vd a = _mm512_castsi512_pd(_mm512_andnot_si512(_mm512_castpd_si512(_mm512_set1_pd(-0.0)),
                                                   _mm512_castpd_si512(x)));
    // "Not less or equal, unordered" is also true for a NaN; exactly 80 still counts as inside.
    return _mm512_cmp_pd_mask(a, _mm512_set1_pd(EXPRANGE), _CMP_NLE_UQ) != 0;
}
static inline bool nearmid(vd r)
{
    // The 29 bits a float drops; their midpoint is 0x10000000.
    __m512i low = _mm512_and_si512(_mm512_castpd_si512(r), _mm512_set1_epi64(0x1FFFFFFF));
    __m512i v = _mm512_sub_epi32(low, _mm512_set1_epi32(0x10000000 - NEARMID));
    // Accepts v from 0 to 8192: low bits 0x10000005 give 4101, a hit. Each lane's upper half is
    // zero before the subtraction, so it goes negative and never matches.
    return (_mm512_cmpgt_epi32_mask(v, _mm512_set1_epi32(-1)) &
            _mm512_cmpgt_epi32_mask(_mm512_set1_epi32(2 * NEARMID + 1), v)) != 0;
}
#include "transpose8.h"
// Lets adjust() rebuild w2t from w2 with the 8 x 8 code.
#define TRANSPOSED(from, to) transposeto(from, to)
#include "lanes.h"
#undef TRANSPOSED
}
#pragma GCC diagnostic pop
#pragma GCC pop_options

/* The path's entry points, outside the instruction set's own code. */
void avx512pass(const float *x, Pass *p) { avx512::pass(x, p); }
// Takes the activations from the layers' output fields, so those must already belong to this x.
void avx512adjust(const float *x, Target g) { avx512::adjust(x, g); }
// net and out must not overlap: the slow path rereads net after out is written.
void avx512logistics(const float *net, float *out) { avx512::logistics(net, out); }
