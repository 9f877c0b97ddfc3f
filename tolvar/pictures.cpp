/*
 * Pictures of what the network learned, drawn by PLplot as the learning
 * curve is, and written whole or not at all:
 *
 * - the network (--picture): each of the 64 hidden neurons' weights from
 *   the 64 inputs as a tile of 8 x 8 cells laid out as the grid is, the
 *   tiles in the hidden neurons' order; and for each digit's output
 *   neuron its weights from the 64 hidden neurons, each where that
 *   neuron's tile is.  A diverging scale, one for the tiles of each layer
 *   and with its key: red for positive, blue for negative, white at 0,
 *   darkest from the size 99 in 100 of the layer's weights are within.
 * - the confusions of the --test drawings (--confusion), as the window
 *   answers: a row for each character drawn, a column for each answer and
 *   one for "not sure", each cell its count; the right answers blue by
 *   their share of the row, the mistakes red by their share of the row's
 *   mistakes, so that each digit's mistakes stand out however few.
 *
 * The page is laid out in pixels (y down), so that a test can find any
 * cell: picturecell() and confusioncell() say where.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <plplot.h>

#include "tolvar.h"

/* ---- the page in pixels ---- */
enum {
    NETW = 900, NETH = 700,       /* the network's picture: within a 1024 x 768 screen */
    CELLPX = 7, TILE = 8 * CELLPX, /* a weight, and a tile of 64 */
    HIDX = 40, HIDY = 70, HIDSTEP = TILE + 8,   /* hidden tiles, 8 a row */
    OUTX = 600, OUTY = 90, OUTSTEPX = TILE + 60, OUTSTEPY = TILE + 40,   /* digits, 2 a row */
    KEYW = 300, KEYH = 16,
    CONFMINW = 560, CONFX = 130, CONFY = 110, CONFCELL = 44, CONFMARGIN = 30
};

void picturecell(int layer, int n, int k, int *x, int *y)
{
    int x0, y0;
    if (layer == 1) {
        x0 = HIDX + (n % 8) * HIDSTEP, y0 = HIDY + (n / 8) * HIDSTEP;
    } else {
        x0 = OUTX + (n % 2) * OUTSTEPX, y0 = OUTY + (n / 2) * OUTSTEPY;
    }
    *x = x0 + (k % 8) * CELLPX + CELLPX / 2;
    *y = y0 + (k / 8) * CELLPX + CELLPX / 2;
}

void confusioncell(int row, int col, int *x, int *y)
{
    *x = CONFX + col * CONFCELL + CONFCELL / 2;
    *y = CONFY + row * CONFCELL + CONFCELL / 2;
}

/* World coordinates are the page's pixels, y up from the bottom. */
static int pageh;

static void page(int w, int h)
{
    pageh = h;
    plotpage(w, h);
    plvpor(0, 1, 0, 1);
    plwind(0, w, 0, h);
    plschr(0, 0.9);
}

static void rect(double x, double y, double w, double h, int r, int g, int b)
{
    PLFLT xs[4] = {x, x + w, x + w, x}, ys[4] = {pageh - y, pageh - y, pageh - y - h, pageh - y - h};
    plscol0(15, r, g, b);
    plcol0(15);
    plfill(4, xs, ys);
}

static void text(double x, double y, double just, const std::string &s)
{
    plcol0(1);
    plptex(x, pageh - y, 1, 0, just, s.c_str());
}

/* v on the scale -m..m: red above 0, blue below, white at 0. */
static void diverging(double v, double m, int *r, int *g, int *b)
{
    double s = m > 0 ? std::max(-1.0, std::min(1.0, v / m)) : 0;
    static const int pos[3] = {178, 24, 43}, neg[3] = {33, 102, 172};
    const int *to = s >= 0 ? pos : neg;
    double a = std::fabs(s);
    *r = (int)std::lround(255 + (to[0] - 255) * a);
    *g = (int)std::lround(255 + (to[1] - 255) * a);
    *b = (int)std::lround(255 + (to[2] - 255) * a);
}

static void key(double x, double y, double m, const char *what)
{
    int r, g, b;
    for (int i = 0; i < KEYW; i++) {
        diverging(m * (2.0 * (i + 0.5) / KEYW - 1), m, &r, &g, &b);
        rect(x + i, y, 1, KEYH, r, g, b);
    }
    char v[32];
    snprintf(v, sizeof v, "%.3g", -m);
    text(x, y + KEYH + 14, 0, v);
    text(x + KEYW / 2.0, y + KEYH + 14, 0.5, "0");
    snprintf(v, sizeof v, "+%.3g", m);
    text(x + KEYW, y + KEYH + 14, 1, v);
    text(x + KEYW / 2.0, y + KEYH + 32, 0.5, what);
    text(x + KEYW / 2.0, y + KEYH + 50, 0.5, "(larger ones as dark)");
}

/* The scale of a layer's tiles: the size of weight that 99 in 100 of its
   weights are within, so that a few large ones do not leave the rest
   white; larger ones are as dark as it.  The largest if that is 0. */
static double scaleof(const Neuron *layer, int n)
{
    std::vector<double> a;
    for (int i = 0; i < n; i++)
        for (float w : layer[i].weight)
            if (std::isfinite(w))
                a.push_back(std::fabs(w));
    if (a.empty())
        return 0;
    std::sort(a.begin(), a.end());
    double m = a[a.size() * 99 / 100];
    return m > 0 ? m : a.back();
}

void picturenet(const char *file)
{
    netsync();   /* the layers' own weights, whatever path trained them */
    double m1 = scaleof(layer1, NSIZE), m2 = scaleof(layer2, 10);
    plotfile(file, [&] {
        page(NETW, NETH);
        text(HIDX, HIDY - 40, 0, "Hidden neurons 0-63: each one's weights from the 64");
        text(HIDX, HIDY - 22, 0, "inputs, a tile laid out as the grid (0 top left, 7 top right)");
        text(OUTX - 20, OUTY - 60, 0, "Outputs 0-9: weights from");
        text(OUTX - 20, OUTY - 42, 0, "the hidden neurons, each");
        text(OUTX - 20, OUTY - 24, 0, "where that neuron's tile is");
        int r, g, b;
        for (int n = 0; n < NSIZE; n++)
            for (int k = 0; k < NSIZE; k++) {
                int x, y;
                picturecell(1, n, k, &x, &y);
                diverging(layer1[n].weight[k], m1, &r, &g, &b);
                rect(x - CELLPX / 2, y - CELLPX / 2, CELLPX, CELLPX, r, g, b);
            }
        for (int n = 0; n < 10; n++) {
            int x, y;
            picturecell(2, n, 0, &x, &y);
            text(x - CELLPX / 2 - 8, y + 4, 1, std::string(1, (char)('0' + n)));
            for (int k = 0; k < NSIZE; k++) {
                picturecell(2, n, k, &x, &y);
                diverging(layer2[n].weight[k], m2, &r, &g, &b);
                rect(x - CELLPX / 2, y - CELLPX / 2, CELLPX, CELLPX, r, g, b);
            }
        }
        key(HIDX + 134, HIDY + 8 * HIDSTEP + 10, m1, "hidden neurons' weights");
        key(OUTX - 20, OUTY + 5 * OUTSTEPY + 10, m2, "output neurons' weights");
        plend();
    });
}

void pictureconfusion(const char *file)
{
    std::vector<int> rows, cols;
    std::vector<std::vector<long>> count;
    confusions(&rows, &cols, &count);
    plotfile(file, [&] {
        /* as large as its rows and columns, and its lines of text */
        page(std::max<int>(CONFMINW, CONFX + (int)cols.size() * CONFCELL + CONFMARGIN),
             CONFY + (int)rows.size() * CONFCELL + CONFMARGIN);
        long all = 0;
        for (auto &row : count)
            for (long k : row)
                all += k;
        text(CONFX, 30, 0, "Confusions of the " + std::to_string(all) +
                               " test drawings, as the window answers:");
        text(CONFX, 48, 0, "right in blue, mistakes in red, each darker");
        text(CONFX, 66, 0, "the more of its row it is");
        text(CONFX + cols.size() * CONFCELL / 2.0, CONFY - 30, 0.5, "answered as");
        plcol0(1);
        plptex(30, pageh - (CONFY + rows.size() * CONFCELL / 2.0), 0, 1, 0.5, "drawn");
        for (size_t c = 0; c < cols.size(); c++) {
            int x, y;
            confusioncell(0, (int)c, &x, &y);
            text(x, CONFY - 8, 0.5, cols[c] < 0 ? "unsure" : std::string(1, charof(cols[c])));
        }
        for (size_t r = 0; r < rows.size(); r++) {
            long whole = 0;
            for (size_t c = 0; c < cols.size(); c++)
                whole += count[r][c];
            int x, y;
            confusioncell((int)r, 0, &x, &y);
            text(CONFX - 10, y + 5, 1, rows[r] < 0 ? "no digit" : std::string(1, charof(rows[r])));
            for (size_t c = 0; c < cols.size(); c++) {
                confusioncell((int)r, (int)c, &x, &y);
                bool right = cols[c] == rows[r];
                /* by its share of the row: a few mistakes in a good row stay pale */
                double share = whole ? (double)count[r][c] / whole : 0;
                static const int blue[3] = {8, 48, 107}, red[3] = {165, 15, 21};
                const int *hi = right ? blue : red;
                int rgb[3];
                for (int i = 0; i < 3; i++)
                    rgb[i] = (int)std::lround(255 + (hi[i] - 255) * share);
                rect(x - CONFCELL / 2 + 1, y - CONFCELL / 2 + 1, CONFCELL - 2, CONFCELL - 2, rgb[0],
                     rgb[1], rgb[2]);
                if (count[r][c]) {
                    int ink = share > 0.5 ? 255 : 0;
                    plscol0(14, ink, ink, ink);
                    plcol0(14);
                    plptex(x, pageh - y - 5, 1, 0, 0.5, std::to_string(count[r][c]).c_str());
                }
            }
        }
        plend();
    });
}
