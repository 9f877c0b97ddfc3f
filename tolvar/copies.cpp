/*
 * The copies a pass trains after each pattern, made as they are trained so
 * that memory does not grow with their number:
 *
 * - moved copies: the pattern moved by up to `shifts` cells in rows and
 *   columns, wherever all of it stays on the grid, by row offset, then
 *   column offset, each from -shifts to shifts;
 * - distorted copies: the pattern as another hand might draw it, turned,
 *   slanted, stretched or squeezed, moved by a fraction of a cell and drawn
 *   a little bolder or lighter.  The drawing is seen as a smooth picture
 *   (cell values interpolated between cell centres), an affine map is
 *   drawn from a generator of our own, and each cell of the copy is set
 *   where at least `inked` of its 4 x 4 sample points fall on ink; a grey
 *   drawing's copy is grey, the ink of its sample points in sixteenths,
 *   bolder or lighter by the same measure.
 *
 * Drawings that are no digit (--nondigits) come from the same generator:
 * noise, blocks, crosses, lone dots, scribbles, strokes across, and
 * a few straight strokes anywhere; characters.cpp makes the ones drawn as
 * letters and signs are.
 *
 * Everything is +, -, *, / on doubles and a fixed generator, so a copy is
 * the same on every machine; its cells are 0 or 1, or for a grey drawing
 * sixteenths, like any drawing the pen makes.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tolvar.h"

/* splitmix64: a small generator with a fixed seed, apart from the
   network's own, so that distortions leave the initial weights alone. */
static uint64_t state = 1;

static uint64_t next64(void)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/* Uniform in [lo, hi). */
double uniform(double lo, double hi)
{
    return lo + (hi - lo) * ((double)(next64() >> 11) * 0x1p-53);
}

uint32_t below(uint32_t n)
{
    return (uint32_t)(((next64() >> 32) * n) >> 32);
}

bool moved(const Pattern &p, int dr, int dc, Pattern *to)
{
    *to = p;
    memset(to->in, 0, sizeof to->in);
    for (int k = 0; k < NSIZE; k++) {
        if (p.in[k] == 0)
            continue;
        int r = k / 8 + dr, col = k % 8 + dc;
        if (r < 0 || r > 7 || col < 0 || col > 7)
            return false;
        to->in[r * 8 + col] = p.in[k];
    }
    return true;
}

/* The drawing with a border of clear cells: ink[r + 1][c + 1] is cell
   (r, c). */
typedef double Inked[10][10];

/* The ink at (y, x), in cells from the grid's top left corner:
   interpolated between the centres of the cells around it, none outside. */
static double ink(const Inked &g, double y, double x)
{
    double fy = y + 0.5, fx = x + 0.5;
    if (!(fy >= 0 && fy < 9 && fx >= 0 && fx < 9))
        return 0;
    int r = (int)fy, c = (int)fx;
    double wy = fy - r, wx = fx - c;
    return (1 - wy) * ((1 - wx) * g[r][c] + wx * g[r][c + 1]) +
           wy * ((1 - wx) * g[r + 1][c] + wx * g[r + 1][c + 1]);
}

void distorted(const Pattern &p, Pattern *to)
{
    /* How far a copy may stray: a turn of up to 12 degrees (through the
       tangent of its half, so no trigonometry), a slant of up to 0.25, each
       side 0.88 to 1.12 times as long, up to half a cell's move, strokes
       judged at 40 to 60 per cent ink. */
    double u = uniform(-0.105, 0.105);
    double cs = (1 - u * u) / (1 + u * u), sn = 2 * u / (1 + u * u);
    double sh = uniform(-0.25, 0.25);
    double sy = uniform(0.88, 1.12), sx = uniform(0.88, 1.12);
    double ty = uniform(-0.5, 0.5), tx = uniform(-0.5, 0.5);
    double inked = uniform(0.4, 0.6);

    /* forward map: rotation x shear x scale; each cell samples back */
    double a = cs * sy, b = cs * sh * sx - sn * sx;
    double c = sn * sy, e = sn * sh * sx + cs * sx;
    double det = a * e - b * c;
    double ia = e / det, ib = -b / det, ic = -c / det, ie = a / det;

    Inked g = {};
    bool grey = false;
    for (int k = 0; k < NSIZE; k++) {
        g[k / 8 + 1][k % 8 + 1] = p.in[k];
        grey = grey || (p.in[k] != 0 && p.in[k] != 1);
    }
    /* The sample points lie on a 32 x 32 lattice: each product of the map
       is worked out once for its row or column of points, the same
       product every time, so the sums are as they were. */
    double ay[32], cy[32], bx[32], ex[32];
    for (int q = 0; q < 32; q++) {
        double y = q / 4 + ((q % 4) + 0.5) / 4 - 4 - ty, x = q / 4 + ((q % 4) + 0.5) / 4 - 4 - tx;
        ay[q] = ia * y, cy[q] = ic * y;
        bx[q] = ib * x, ex[q] = ie * x;
    }
    *to = p;
    for (int r = 0; r < 8; r++)
        for (int col = 0; col < 8; col++) {
            double sum = 0;
            for (int i = 0; i < 4; i++)
                for (int j = 0; j < 4; j++) {
                    int yq = 4 * r + i, xq = 4 * col + j;
                    sum += ink(g, ay[yq] + bx[xq] + 4, cy[yq] + ex[xq] + 4);
                }
            if (grey)   /* half ink at the threshold, as a cell at it is set */
                to->in[r * 8 + col] = (float)std::min(16.0, std::floor(sum * 0.5 / inked + 0.5)) / 16;
            else
                to->in[r * 8 + col] = sum >= inked * 16 ? 1.0f : 0.0f;
        }
}

/* Sets the cells of a straight line from (r0, c0) to (r1, c1). */
static void stroke(float *in, int r0, int c0, int r1, int c1)
{
    int n = std::max(std::abs(r1 - r0), std::abs(c1 - c0));
    for (int i = 0; i <= n; i++) {
        int r = n ? r0 + (r1 - r0) * i / n : r0, c = n ? c0 + (c1 - c0) * i / n : c0;
        in[r * 8 + c] = 1.0f;
    }
}

void nondigit(Pattern *to)
{
    *to = Pattern{};
    to->c = (char)NODIGIT;
    to->origin = -1;
    float *in = to->in;
    switch (below(8)) {
    case 0: {   /* noise, sparse to dense */
        uint32_t p = 10 + below(50);
        for (int k = 0; k < NSIZE; k++)
            in[k] = below(100) < p ? 1.0f : 0.0f;
        break;
    }
    case 1: {   /* a block, up to the whole grid */
        int h = 2 + (int)below(7), w = 2 + (int)below(7);
        int r0 = (int)below((uint32_t)(9 - h)), c0 = (int)below((uint32_t)(9 - w));
        for (int r = r0; r < r0 + h; r++)
            for (int c = c0; c < c0 + w; c++)
                in[r * 8 + c] = 1.0f;
        break;
    }
    case 2: {   /* a cross, upright or turned */
        int lo = (int)below(3), hi = 5 + (int)below(3);
        if (below(2)) {
            int mid = 2 + (int)below(4);
            stroke(in, mid, lo, mid, hi);
            stroke(in, lo, mid, hi, mid);
        } else {
            stroke(in, lo, lo, hi, hi);
            stroke(in, lo, hi, hi, lo);
        }
        break;
    }
    case 3:   /* a few lone dots */
        for (int n = 1 + (int)below(4); n > 0; n--)
            in[below(NSIZE)] = 1.0f;
        break;
    case 4: {   /* a scribble: a walk in any direction */
        int r = (int)below(8), c = (int)below(8);
        for (int n = 12 + (int)below(20); n > 0; n--) {
            in[r * 8 + c] = 1.0f;
            r = std::min(7, std::max(0, r + (int)below(3) - 1));
            c = std::min(7, std::max(0, c + (int)below(3) - 1));
        }
        break;
    }
    case 6:
    case 7:   /* two to four straight strokes anywhere, as letters and signs are made */
        for (int n = 2 + (int)below(3); n > 0; n--)
            stroke(in, (int)below(8), (int)below(8), (int)below(8), (int)below(8));
        break;
    default:   /* strokes across, never one upright alone (that is a 1) */
        for (int n = 1 + (int)below(3); n > 0; n--) {
            int r0 = (int)below(8), r1 = std::min(7, std::max(0, r0 + (int)below(5) - 2));
            stroke(in, r0, 0, r1, 7);
        }
    }
}
