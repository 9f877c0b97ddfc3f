/* The constants of the lanes' exponential, worked out at start. */
#include <cstdint>
#include <cstring>

#include "fast.h"

double taylor[14];
double ln2hi, ln2lo, log2e;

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
