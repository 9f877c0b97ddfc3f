/* The weights as the fast paths keep them between steps, and their way
   back into the layers. */
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "fast.h"
// Weights move out of the layers in take() and back in netsync(), and held says which side is
// current. While it is set the layers' weights go stale, and w2t, a second copy of w2, must be
// rebuilt after each change to w2.
alignas(64) float w1t[NSIZE][NSIZE];
alignas(64) float w2[NSIZE][NSIZE];
alignas(64) float w2t[NSIZE][NSIZE];
bool held;
bool w1finite;
bool w1negzero;

/* Blocks of 4 x 4 turned out faster than 8 x 8 even with AVX2. */
void transpose(const float *from, size_t stride, float (*to)[NSIZE])
{
    for (int n = 0; n < NSIZE; n += 4)
        for (int j = 0; j < NSIZE; j += 4) {
            __m128 r0 = _mm_loadu_ps(from + n * stride + j), r1 = _mm_loadu_ps(from + (n + 1) * stride + j);
            __m128 r2 = _mm_loadu_ps(from + (n + 2) * stride + j), r3 = _mm_loadu_ps(from + (n + 3) * stride + j);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            // These stores need to on a 16-byte boundary; the loads accept any address.
            _mm_store_ps(&to[j][n], r0);
            _mm_store_ps(&to[j + 1][n], r1);
            _mm_store_ps(&to[j + 2][n], r2);
            _mm_store_ps(&to[j + 3][n], r3);
        }
}

// 66 floats, output + 64 weights + net: the stride from one neuron's weight[j] to the next's.
static const size_t NEURON = sizeof(Neuron) / sizeof(float);

void take(void)
{
    // Copying again would overwrite learned weights with stale ones.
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
    // The next take() then copies afresh, picking up whatever was written to the layers meanwhile.
    held = false;
}

