/*
 * Real hands' strokes (--strokes FILE): digits as people wrote them, kept
 * as the strokes of a pen file (data/mnist-train.pen: the centre lines of
 * real handwritten digits, scripts/mnist.py), learned each pass varied
 * afresh the way one person's writing differs from another's: turned,
 * slanted, narrower or wider, its upper or lower loop larger, each stroke a
 * little longer or shorter at its ends, every point moved by a wobbly
 * hand, inked with a pen of its own; then made into cells as the window's
 * pen makes them (strokecells).  A sample line that keeps the strokes it
 * was drawn with has its copies varied the same way, from its strokes.
 *
 * Like the other copies, everything is +, -, *, / on doubles and the
 * copies' generator (the turn too, through the tangent of its half
 * angle), so a drawing is the same on every machine.
 */
#include <algorithm>
#include <string>

#include "tolvar.h"

std::vector<Penline> hands;

bool addstrokes(const char *file)
{
    return eachpen(file, [](const Penline &pen, long) -> const char * {
        if (pen.label.size() != 1)
            return "has no digit for its label";
        hands.push_back(pen);
        return nullptr;
    });
}

std::vector<Penline> keptpens;

/* The strokes of hand as another hand writes them, made into the cells
   of in. */
static void vary(const Penline &hand, float *in)
{

    size_t n = hand.pts.size();
    std::vector<Penpoint> p(hand.pts);
    /* each stroke's ends a little further on, or short of where they were */
    for (size_t a = 0; a < n;) {
        size_t b = a + 1;
        while (b < n && hand.down[b])
            b++;
        if (b - a >= 2) {
            double f0 = uniform(-0.25, 0.25), f1 = uniform(-0.25, 0.25);
            p[a] = {p[a].x + f0 * (p[a].x - p[a + 1].x), p[a].y + f0 * (p[a].y - p[a + 1].y)};
            p[b - 1] = {p[b - 1].x + f1 * (p[b - 1].x - p[b - 2].x), p[b - 1].y + f1 * (p[b - 1].y - p[b - 2].y)};
        }
        a = b;
    }
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Penpoint &q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, h = std::max(x1 - x0, y1 - y0) / 2;
    if (!(h > 0))
        h = 1;
    double turn = uniform(-0.15, 0.15), c = (1 - turn * turn) / (1 + turn * turn), s = 2 * turn / (1 + turn * turn);
    double slant = uniform(-0.3, 0.3), wide = uniform(0.75, 1.25), loops = uniform(-0.5, 0.5);
    double wobble = uniform(0.0, 0.05), r = uniform(1.8, 3.0);
    for (Penpoint &q : p) {
        double x = (q.x - cx) / h, y = (q.y - cy) / h;   /* about -1 to 1, y down */
        y += loops * y * (1 - y * y);                    /* the middle up or down */
        x = x * wide - slant * y;                        /* the top to the right */
        double rx = c * x - s * y, ry = s * x + c * y;
        q = {rx + uniform(-wobble, wobble), ry + uniform(-wobble, wobble)};
    }
    strokecells(p.data(), (const bool *)hand.down.data(), (int)n, r, in);
}

void handwritten(size_t i, Pattern *to)
{
    const Penline &hand = hands[i];
    *to = Pattern{};
    to->c = hand.label[0];
    to->out[hand.label[0] - '0'] = 1.0f;
    to->origin = -1;
    vary(hand, to->in);
    maybecut(to->in);
}

void restroked(const Pattern &p, Pattern *to)
{
    *to = p;
    vary(keptpens[(size_t)p.pen], to->in);
}
