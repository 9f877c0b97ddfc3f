/*
 * penlog - pen-drawn digits (data/pen-test.dat: strokes of x,y pixels of
 * a 320-pixel canvas) as a sample log on stdout, made into cells the way
 * teach mode's window makes them:
 *   penlog --pen [R] FILE cropped, fitted and inked with a pen of radius
 *                         R box pixels (the window's pen's, PENR, if none),
 *                         each cell how much of it is inked (k/16)
 *   penlog --onoff [R] FILE the same cut to on/off, a cell set from a half
 *   penlog --grid FILE    every cell of an 8 x 8 grid on the canvas that
 *                         a stroke passes over set, as the cell grid does
 *                         when a drag crosses it
 * Used by bench/pen.sh, bench/ceiling.sh and the real-window test of the pen.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ink.h"

enum { CANVAS = 320 };

static void grid(const std::vector<Penpoint> &pts, const std::vector<char> &down, float *in)
{
    auto set = [&](double x, double y) {
        int c = (int)(x * 8 / CANVAS), r = (int)(y * 8 / CANVAS);
        if (c >= 0 && c < 8 && r >= 0 && r < 8)
            in[r * 8 + c] = 1;
    };
    std::fill(in, in + NSIZE, 0.0f);
    for (size_t k = 0; k < pts.size(); k++) {
        set(pts[k].x, pts[k].y);
        if (!down[k])
            continue;
        Penpoint a = pts[k - 1], b = pts[k];
        int n = (int)std::ceil(std::hypot(b.x - a.x, b.y - a.y));
        for (int i = 1; i < n; i++)
            set(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n);
    }
}

int main(int argc, char **argv)
{
    double r = PENR;
    bool onoff = argc >= 3 && !strcmp(argv[1], "--onoff");
    bool pen = argc >= 3 && argc <= 4 && (onoff || !strcmp(argv[1], "--pen")) && (argc == 3 || (r = atof(argv[2])) > 0);
    if (!pen && !(argc == 3 && !strcmp(argv[1], "--grid"))) {
        fprintf(stderr, "usage: penlog --pen [R] FILE | --onoff [R] FILE | --grid FILE\n");
        return 2;
    }
    FILE *f = fopen(argv[argc - 1], "r");
    if (!f) {
        perror(argv[argc - 1]);
        return 1;
    }
    const char *why;
    long bad = readpens(f, [&](const Penline &drawing, long) -> const char * {
        float in[NSIZE];
        if (onoff)
            strokebits(drawing.pts.data(), (const bool *)drawing.down.data(), (int)drawing.pts.size(), r, in);
        else if (pen)
            strokecells(drawing.pts.data(), (const bool *)drawing.down.data(), (int)drawing.pts.size(), r, in);
        else
            grid(drawing.pts, drawing.down, in);
        std::string out = samplestring(in, drawing.label.empty() ? 0 : drawing.label[0]);
        fwrite(out.data(), 1, out.size(), stdout);   /* what the network is given, as it is */
        return nullptr;
    }, &why);
    if (bad != 0)
        fprintf(stderr, "%s:%ld: %s\n", argv[argc - 1], bad, bad < 0 ? "cannot be read" : why);
    fclose(f);
    return bad != 0;
}
