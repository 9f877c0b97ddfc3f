/*
 * transpose8.h - a 64 x 64 matrix of floats turned, in 8 x 8 blocks in
 * 256-bit registers.  Included by the AVX2 and AVX-512 paths inside their
 * namespaces, where the instruction set is on; it only moves bits.
 */
/* 8 x 8 blocks in 256-bit registers: 24 shuffles a block where 4 x 4
   blocks take 8 for a quarter of it. */
static void transposeto(const float *from, float (*to)[NSIZE])
{
    for (int n = 0; n < NSIZE; n += 8)
        for (int j = 0; j < NSIZE; j += 8) {
            __m256 r[8], t[8];
            for (int i = 0; i < 8; i++)
                r[i] = _mm256_load_ps(from + (n + i) * NSIZE + j);
            for (int i = 0; i < 8; i += 2) {
                t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
                t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
            }
            for (int i = 0; i < 8; i += 4) {
                r[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
                r[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
                r[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
                r[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
            }
            for (int i = 0; i < 4; i++) {
                t[i] = _mm256_permute2f128_ps(r[i], r[i + 4], 0x20);
                t[i + 4] = _mm256_permute2f128_ps(r[i], r[i + 4], 0x31);
            }
            for (int i = 0; i < 8; i++)
                _mm256_store_ps(&to[j + i][n], t[i]);
        }
}
