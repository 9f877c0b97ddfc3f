/*
 * Drawings that are no digit made the way the handwriting digits were
 * brought to the grid (--characters): a few strokes drawn large, cropped to
 * their ink, fitted into a 32 x 32 box keeping their shape, cut into 4 x 4
 * blocks, each cell the share of its block's 16 pixels inked
 * (ink/strokes.cpp, which the recogniser's pen uses too); one in --onoff
 * is cut to on/off, as the grid would draw it.  Each drawing
 * is either a letter or sign of the table below as
 * one hand might write it (every point moved a little, slanted, narrower
 * or wider, a pen of its own), or two to four strokes of its own, straight
 * or curved, joined or not.  One that comes within NEARDIGIT cells of a
 * digit the trainer learns is drawn again: a person might draw that as a
 * digit.
 *
 * The shapes are written on a grid of 9 x 9 points, (0, 0) at the top
 * left and (8, 8) at the bottom right: "M x y" moves the pen, "L x y"
 * draws a line, "Q x y x y" a curve bent towards its first point (a
 * quadratic Bezier).  No font is drawn from; the test set of letters and
 * signs that judges them is written stroke by stroke too, with shapes and
 * a seed of its own (scripts/characters.py).
 *
 * Like the other copies, everything is +, -, *, / on doubles and the
 * copies' generator, so a drawing is the same on every machine.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tolvar.h"

enum {
    NEARDIGIT = 6,   /* cells, at most, between a drawing left out and a digit */
    MAXPTS = 64,     /* points of one drawing's strokes */
};

static const char *const shapes[] = {
    "M0 8 L4 0 L8 8 M2 5 L6 5",                          /* A */
    "M6 1 Q4 0 2 1 Q0 4 2 7 Q4 8 6 7",                   /* C */
    "M7 0 L1 0 L1 8 L7 8 M1 4 L6 4",                     /* E */
    "M7 0 L1 0 L1 8 M1 4 L6 4",                          /* F */
    "M1 0 L1 8 M7 0 L7 8 M1 4 L7 4",                     /* H */
    "M1 0 L1 8 M7 0 L1 5 M3 3 L7 8",                     /* K */
    "M1 0 L1 8 L7 8",                                    /* L */
    "M0 8 L1 0 L4 6 L7 0 L8 8",                          /* M */
    "M1 8 L1 0 L7 8 L7 0",                               /* N */
    "M1 8 L1 0 L5 0 Q8 2 5 4 L1 4",                      /* P */
    "M1 8 L1 0 L5 0 Q8 2 5 4 L1 4 M4 4 L7 8",            /* R */
    "M0 0 L8 0 M4 0 L4 8",                               /* T */
    "M1 0 L1 5 Q4 10 7 5 L7 0",                          /* U */
    "M0 0 L4 8 L8 0",                                    /* V */
    "M0 0 L2 8 L4 2 L6 8 L8 0",                          /* W */
    "M0 0 L8 8 M8 0 L0 8",                               /* X */
    "M0 0 L4 4 L8 0 M4 4 L4 8",                          /* Y */
    "M4 0 L4 8 M0 4 L8 4",                               /* + */
    "M0 3 L8 3 M0 6 L8 6",                               /* = */
    "M3 0 L2 8 M6 0 L5 8 M0 3 L8 3 M0 6 L8 6",           /* # */
    "M4 0 L4 8 M0 2 L8 6 M8 2 L0 6",                     /* * */
    "M8 0 L0 8 M2 0 Q0 1 2 2 Q4 1 2 0 M6 6 Q4 7 6 8 Q8 7 6 6",  /* % */
    "M6 5 Q7 1 4 1 Q1 2 2 5 Q4 7 6 5 L6 2 M6 5 Q8 6 8 4 Q8 0 4 0 Q0 0 0 4 Q0 8 4 8 L6 8",  /* @ */
    "M8 8 L2 2 Q2 0 4 0 Q6 1 4 3 L1 6 Q1 8 4 8 Q6 8 7 5",  /* & */
    "M7 0 L0 4 L7 8",                                    /* < */
    "M1 0 L8 4 L1 8",                                    /* > */
    "M1 2 Q4 -1 7 2 Q7 4 4 5 L4 6 M4 8 L4 8",            /* ? */
    "M6 0 L2 0 L2 8 L6 8",                               /* [ */
    "M0 8 L4 0 L8 8 L0 8",                               /* a triangle */
    "M0 2 L4 0 L8 2 M4 0 L4 8",                          /* an arrow up */
    "M0 5 Q2 2 4 4 Q6 6 8 3",                            /* ~ */
};
enum { NSHAPES = sizeof shapes / sizeof shapes[0] };

/* One drawing's strokes: points, each a new stroke's first or the end of
   a line from the one before it. */
static Penpoint pts[MAXPTS];
static bool pendown[MAXPTS];   /* a line leads to this point */
static int npts;

static void add(double x, double y, bool down)
{
    if (npts < MAXPTS) {
        pts[npts] = {x, y};
        pendown[npts++] = down;
    }
}

/* A curve from the last point through control (cx, cy) to (x, y), as the
   8 lines that follow it closely enough for a 32-pixel box. */
static void curve(double cx, double cy, double x, double y)
{
    Penpoint a = pts[npts - 1];
    for (int i = 1; i <= 8; i++) {
        double f = i / 8.0, s = 1 - f;
        add(s * s * a.x + 2 * s * f * cx + f * f * x, s * s * a.y + 2 * s * f * cy + f * f * y, true);
    }
}

/* A shape of the table as one hand writes it: each point up to `wobble'
   grid steps off, the whole slanted and made narrower or wider. */
static void writeshape(const char *s)
{
    double wobble = uniform(0.1, 0.6), slant = uniform(-0.3, 0.3), wide = uniform(0.6, 1.25);
    auto x = [&](double gx, double gy) { return (gx + uniform(-wobble, wobble)) * wide + slant * (8 - gy); };
    auto y = [&](double gy) { return gy + uniform(-wobble, wobble); };
    while (*s) {
        char op = *s++;
        double v[4];
        int n = op == 'Q' ? 4 : 2;
        for (int i = 0; i < n; i++) {
            char *end;
            v[i] = strtod(s, &end);
            s = end;
        }
        while (*s == ' ')
            s++;
        /* one point at a time: the generator's order is fixed */
        double px = x(v[0], v[1]), py = y(v[1]);
        if (op == 'Q') {
            double ex = x(v[2], v[3]), ey = y(v[3]);
            curve(px, py, ex, ey);
        } else {
            add(px, py, op == 'L');
        }
    }
}

/* Two to four strokes of their own: each straight or curved, and each
   after the first starting where the one before ended, or on a point of
   one before it, or anywhere. */
static void writestrokes(void)
{
    for (int n = 2 + (int)below(3); n > 0; n--) {
        uint32_t join = npts ? below(3) : 2;
        if (join == 2) {
            double px = uniform(0, 8), py = uniform(0, 8);
            add(px, py, false);
        } else if (join == 1) {
            Penpoint p = pts[below((uint32_t)npts)];
            add(p.x, p.y, false);
        }
        double x = uniform(0, 8), y = uniform(0, 8);
        if (below(2)) {
            double cx = uniform(-2, 10), cy = uniform(-2, 10);
            curve(cx, cy, x, y);
        } else {
            add(x, y, true);
        }
    }
}

static uint64_t bitsof(const float *in)
{
    uint64_t b = 0;
    for (int k = 0; k < NSIZE; k++)
        if (in[k] >= 0.5f)   /* the cells as the grid has them */
            b |= 1ull << k;
    return b;
}

/* The digits learned and their moved copies, as bits, made when pats has
   grown (it does not change while training) and looked up by pigeonhole: the cells are
   dealt into NEARDIGIT + 1 parts, so a drawing within NEARDIGIT cells of
   a digit agrees with it on at least one part, and only the digits that
   agree with it on some part are compared whole. */
enum { NPARTS = NEARDIGIT + 1, PARTKEYS = 1 << ((NSIZE + NPARTS - 1) / NPARTS) };
static std::vector<uint64_t> digits;
static std::vector<uint32_t> bypart[NPARTS][PARTKEYS];   /* indices into digits */
static size_t knownfor;   /* pats.size() when they were made; 0: never */

/* The cells k with k % NPARTS == part, as the bits of a number. */
static uint32_t partof(uint64_t b, int part)
{
    uint32_t key = 0;
    for (int k = part, i = 0; k < NSIZE; k += NPARTS, i++)
        key |= (uint32_t)(b >> k & 1) << i;
    return key;
}

static void knowdigits(void)
{
    digits.clear();
    for (auto &keys : bypart)
        for (auto &v : keys)
            v.clear();
    for (const Pattern &p : pats)
        if (p.c >= '0' && p.c <= '9')
            for (int dr = -opt.shifts; dr <= opt.shifts; dr++)
                for (int dc = -opt.shifts; dc <= opt.shifts; dc++) {
                    Pattern m;
                    if (moved(p, dr, dc, &m))
                        digits.push_back(bitsof(m.in));
                }
    std::sort(digits.begin(), digits.end());
    digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
    for (size_t i = 0; i < digits.size(); i++)
        for (int part = 0; part < NPARTS; part++)
            bypart[part][partof(digits[i], part)].push_back((uint32_t)i);
    knownfor = pats.size();
}

/* Whether at most n bits of b are set, without counting past n + 1. */
static bool fewones(uint64_t b, int n)
{
    for (; b && n >= 0; b &= b - 1)
        n--;
    return n >= 0;
}

static bool neardigit(uint64_t b)
{
    if (knownfor != pats.size())
        knowdigits();
    for (int part = 0; part < NPARTS; part++)
        for (uint32_t i : bypart[part][partof(b, part)])
            if (fewones(b ^ digits[i], NEARDIGIT))
                return true;
    return false;
}

/* Digits as people write them with a pen (--pendigits), a few shapes of
   each, on the same grid of points. */
static const char *const digitshapes[10][3] = {
    {"M4 0 Q0 0 0 4 Q0 8 4 8 Q8 8 8 4 Q8 0 4 0", "M5 0 Q1 1 1 5 Q2 8 4 8 Q7 7 7 3 Q6 0 4 1", nullptr},
    {"M4 0 L4 8", "M2 2 L5 0 L5 8", "M3 1 L5 0 L4 8 M2 8 L7 8"},
    {"M1 2 Q3 -1 6 1 Q8 3 5 5 L1 8 L8 8", "M0 2 Q4 -2 7 2 Q7 5 0 8 L8 8", nullptr},
    {"M1 1 Q4 -1 7 1 Q8 3 4 4 Q8 5 7 7 Q4 9 1 7", "M1 0 L7 0 L4 3 Q8 4 7 7 Q4 9 1 7", nullptr},
    {"M5 0 L0 5 L8 5 M6 2 L6 8", "M1 0 L1 5 L7 5 M6 0 L6 8", "M6 8 L6 0 L0 5 L8 5"},
    {"M7 0 L2 0 L1 4 Q7 2 7 6 Q6 9 1 7", "M2 0 L1 4 Q8 3 7 6 Q5 9 1 7 M2 0 L7 0", nullptr},
    {"M6 0 Q1 3 1 6 Q2 9 5 8 Q8 6 5 4 Q2 4 1 6", "M5 0 L2 4 Q0 8 4 8 Q7 8 7 6 Q6 4 4 4 Q2 4 2 6", nullptr},
    {"M0 0 L8 0 L3 8", "M0 0 L8 0 L4 8 M2 4 L7 4", "M1 1 Q4 0 8 0 Q5 3 4 8"},
    {"M6 1 Q4 -1 2 1 Q1 3 4 4 Q8 5 7 7 Q4 10 1 7 Q0 5 4 4 Q7 3 6 1",
     "M4 4 Q1 3 2 1 Q4 -1 6 1 Q7 3 4 4 Q0 5 1 7 Q4 10 7 7 Q8 5 4 4", nullptr},
    {"M7 2 Q6 0 4 0 Q1 0 1 2 Q1 5 4 4 Q7 3 7 2 L7 8", "M7 1 Q4 -1 2 1 Q1 4 4 4 Q7 4 7 1 Q7 6 5 8", nullptr},
};

void penned(Pattern *to)
{
    *to = Pattern{};
    int digit = (int)below(10), n = digitshapes[digit][2] ? 3 : 2;
    to->c = (char)('0' + digit);
    to->out[digit] = 1.0f;
    to->origin = -1;
    npts = 0;
    writeshape(digitshapes[digit][below((uint32_t)n)]);
    strokecells(pts, pendown, npts, uniform(1.8, 3.0), to->in);
    maybecut(to->in);
}

void maybecut(float *in)
{
    if (opt.onoff && below((uint32_t)opt.onoff) == 0)
        cutcells(in);
}

void character(Pattern *to)
{
    *to = Pattern{};
    to->c = (char)NODIGIT;
    to->origin = -1;
    do {
        npts = 0;
        if (below(2))
            writeshape(shapes[below(NSHAPES)]);
        else
            writestrokes();
        strokecells(pts, pendown, npts, uniform(1.5, 3.5), to->in);
    } while (neardigit(bitsof(to->in)));
    maybecut(to->in);
}
