/*
 * Strokes made into the 64 cells the way the handwriting digits were
 * brought to the grid: cropped to their points, the longer side fitted
 * into a 32 x 32 box keeping the shape (centred across), inked with a
 * round pen, cut into 4 x 4 blocks, and a cell set where at least 8 of its
 * block's 16 pixels are inked.  The trainer's --characters draws its
 * letters and signs with it, and the recogniser's pen turns the user's
 * strokes into what the network is given with it, so both see alike.
 *
 * Everything is +, -, *, / on doubles, so a drawing gives the same cells
 * on every machine.
 */
#include <algorithm>
#include <vector>

#include "network.h"

enum {
    BLOCK = INKBOX / 8,   /* pixels a side of the block behind one cell */
    INKED = 8,            /* of its block's 16 pixels, to set a cell */
};

/* Inks every pixel of the box whose centre lies within r of a line of
   the strokes, the points already in box pixels; a point that starts a
   stroke and leads nowhere is a dot. */
static void ink(bool (&px)[INKBOX][INKBOX], const Penpoint *pts, const bool *down, int n, double r)
{
    for (int k = 0; k < n; k++) {
        bool dot = !down[k] && (k + 1 == n || !down[k + 1]);
        if (k == 0 ? !dot : !down[k] && !dot)
            continue;
        Penpoint a = dot ? pts[k] : pts[k - 1], b = pts[k];
        double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        int x0 = std::max(0, (int)(std::min(a.x, b.x) - r)), x1 = std::min(INKBOX - 1, (int)(std::max(a.x, b.x) + r));
        int y0 = std::max(0, (int)(std::min(a.y, b.y) - r)), y1 = std::min(INKBOX - 1, (int)(std::max(a.y, b.y) + r));
        for (int i = y0; i <= y1; i++)
            for (int j = x0; j <= x1; j++) {
                if (px[i][j])
                    continue;
                double qx = j + 0.5 - a.x, qy = i + 0.5 - a.y;
                double f = len2 > 0 ? (qx * dx + qy * dy) / len2 : 0;
                f = f < 0 ? 0 : f > 1 ? 1 : f;
                double ex = qx - f * dx, ey = qy - f * dy;
                px[i][j] = ex * ex + ey * ey <= r * r;
            }
    }
}

void strokecells(const Penpoint *pts, const bool *down, int n, double r, float *in)
{
    std::fill(in, in + NSIZE, 0.0f);
    if (n <= 0)
        return;
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (int k = 1; k < n; k++) {
        x0 = std::min(x0, pts[k].x), x1 = std::max(x1, pts[k].x);
        y0 = std::min(y0, pts[k].y), y1 = std::max(y1, pts[k].y);
    }
    double w = x1 - x0, h = y1 - y0, side = std::max(w, h);
    double scale = side > 0 ? (INKBOX - 2 * r) / side : 0;
    double ox = (INKBOX - w * scale) / 2, oy = (INKBOX - h * scale) / 2;
    std::vector<Penpoint> boxed((size_t)n);
    for (int k = 0; k < n; k++)
        boxed[(size_t)k] = {(pts[k].x - x0) * scale + ox, (pts[k].y - y0) * scale + oy};
    static bool px[INKBOX][INKBOX];
    for (auto &row : px)
        std::fill(row, row + INKBOX, false);
    ink(px, boxed.data(), down, n, r);
    for (int c = 0; c < NSIZE; c++) {
        int inked = 0;
        for (int i = 0; i < BLOCK; i++)
            for (int j = 0; j < BLOCK; j++)
                inked += px[c / 8 * BLOCK + i][c % 8 * BLOCK + j];
        in[c] = inked >= INKED ? 1.0f : 0.0f;
    }
}
