/*
 * Strokes made into the 64 cells the way the handwriting digits were
 * brought to the grid: cropped to their points, the longer side fitted
 * into a 32 x 32 box keeping the shape (centred across), inked with a
 * round pen and cut into 4 x 4 blocks, each cell the share of its block's
 * 16 pixels inked.  The handwriting's own cells were counts of the same
 * blocks, cut to on/off at 8 for the grid; strokebits() cuts the same
 * way.  The trainer's --characters, --pendigits and --strokes draw with
 * it, and the recogniser's pen turns the user's strokes into what the
 * network is given with it, so all of them see alike.
 *
 * Everything is +, -, *, / on doubles, so a drawing gives the same cells
 * on every machine.
 *
 * A number written with the pen is grouped into its digits here too, so
 * that the window and quenby --read group alike.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "ink.h"

enum {
    BLOCK = INKBOX / 8,   /* pixels a side of the block behind one cell */
    INKED = 8,            /* of its block's 16 pixels, to set a cell */
    /* a number's strokes grouped into digits, each against the tallest stroke */
    SMALLPART = 3,        /* a stroke no larger than this part of it is small: a dot, a tick */
    OVERNUM = 2, OVERDEN = 5,       /* two groups overlapping across by this share of the narrower... */
    LEASTPART = 5,        /* ...(as wide as this part of the tallest at the least) are one digit */
    WITHINNUM = 4, WITHINDEN = 5,   /* and so is one lying across within this share of the other */
    TOUCHPART = 30,       /* lines this part of the tallest stroke apart touch, as the pen inks them */
    OFFSETNUM = 6, OFFSETDEN = 5,   /* two parts together this much taller than either lie apart */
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
                px[i][j] = inkdist2(j + 0.5 - a.x, i + 0.5 - a.y, dx, dy, len2) <= r * r;
            }
    }
}

/* How many of each cell's block's pixels the strokes ink, 0 to 16. */
static void inkedblocks(const Penpoint *pts, const bool *down, int n, double r, int *inked)
{
    std::fill(inked, inked + NSIZE, 0);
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
    for (int c = 0; c < NSIZE; c++)
        for (int i = 0; i < BLOCK; i++)
            for (int j = 0; j < BLOCK; j++)
                inked[c] += px[c / 8 * BLOCK + i][c % 8 * BLOCK + j];
}

void strokecells(const Penpoint *pts, const bool *down, int n, double r, float *in)
{
    int inked[NSIZE];
    inkedblocks(pts, down, n, r, inked);
    for (int c = 0; c < NSIZE; c++)   /* k/16: exact in single precision */
        in[c] = (float)inked[c] / (BLOCK * BLOCK);
}

void strokebits(const Penpoint *pts, const bool *down, int n, double r, float *in)
{
    strokecells(pts, down, n, r, in);
    cutcells(in);
}

void cutcells(float *in)
{
    for (int c = 0; c < NSIZE; c++)
        in[c] = in[c] * (BLOCK * BLOCK) >= INKED ? 1.0f : 0.0f;
}

/* ---- a number's digits ---- */

/* Where each stroke lies: its points and its extent. */
struct Span {
    double x0, x1, y0, y1;
};

static Span spanof(const Penpoint *pts, int a, int b)
{
    Span s = {pts[a].x, pts[a].x, pts[a].y, pts[a].y};
    for (int k = a + 1; k < b; k++)
        s = {std::min(s.x0, pts[k].x), std::max(s.x1, pts[k].x), std::min(s.y0, pts[k].y), std::max(s.y1, pts[k].y)};
    return s;
}

static Span join(const Span &a, const Span &b)
{
    return {std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.y0, b.y0), std::max(a.y1, b.y1)};
}

/* Which digit a small stroke goes with: the nearest across (by the gap
   between them, then by their middles, then the first), found among
   thousands of digits without looking at each.  A tree over the digits in
   their order keeps each subtree's least and greatest ends and middles,
   from which no digit of it can be nearer than a bound: a subtree that
   cannot hold a nearer one is passed over.  The digits grow as strokes
   join them; the tree grows with them. */
struct Nearest {
    struct Node {
        double x0, x1, s0, s1;   /* least left end, greatest right end, least and greatest x0 + x1 */
    };
    std::vector<Node> tree;
    size_t leaves = 1;

    template <class G> explicit Nearest(const std::vector<G> &groups)
    {
        while (leaves < groups.size())
            leaves *= 2;
        const double inf = INFINITY;
        tree.assign(2 * leaves, {inf, -inf, inf, -inf});
        for (size_t k = 0; k < groups.size(); k++)
            put(k, groups[k].span);
    }
    void put(size_t k, const Span &q)
    {
        size_t i = leaves + k;
        tree[i] = {q.x0, q.x1, q.x0 + q.x1, q.x0 + q.x1};
        for (i /= 2; i >= 1; i /= 2) {
            const Node &a = tree[2 * i], &b = tree[2 * i + 1];
            tree[i] = {std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.s0, b.s0), std::max(a.s1, b.s1)};
        }
    }
    void grown(size_t k, const Span &q) { put(k, q); }
    size_t find(const Span &g) const
    {
        double gs = g.x0 + g.x1, bestgap = INFINITY, bestmid = INFINITY;
        size_t best = SIZE_MAX;
        /* how near anything under node i can be, as the gap and the middle are reckoned */
        auto bound = [&](size_t i, double *gap, double *mid) {
            const Node &n = tree[i];
            *gap = std::max(0.0, std::max(n.x0 - g.x1, g.x0 - n.x1));
            *mid = std::max(0.0, std::max(n.s0 - gs, gs - n.s1));
        };
        std::vector<size_t> todo = {1};
        while (!todo.empty()) {
            size_t i = todo.back();
            todo.pop_back();
            double gap, mid;
            bound(i, &gap, &mid);
            if (gap > bestgap || (gap == bestgap && mid > bestmid))
                continue;
            if (i >= leaves) {   /* one digit: the very reckoning of the gap and middles */
                size_t k = i - leaves;
                const Node &q = tree[i];
                double gapk = std::max(0.0, std::max(q.x0 - g.x1, g.x0 - q.x1));
                double m = std::abs((q.x0 + q.x1) - (g.x0 + g.x1));
                if (gapk < bestgap || (gapk == bestgap && (m < bestmid || (m == bestmid && k < best))))
                    bestgap = gapk, bestmid = m, best = k;
                continue;
            }
            double g0, m0, g1, m1;   /* the nearer child is looked into first */
            bound(2 * i, &g0, &m0);
            bound(2 * i + 1, &g1, &m1);
            bool leftfirst = g0 < g1 || (g0 == g1 && m0 <= m1);
            todo.push_back(leftfirst ? 2 * i + 1 : 2 * i);
            todo.push_back(leftfirst ? 2 * i : 2 * i + 1);
        }
        return best == SIZE_MAX ? 0 : best;
    }
};

/* The square of the distance from p to segment ab (a point, where a is b). */
static double segdist2(Penpoint p, Penpoint a, Penpoint b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    return inkdist2(p.x - a.x, p.y - a.y, dx, dy, dx * dx + dy * dy);
}

/* Segments ab and ce cross, or come within r of each other. */
static bool within(Penpoint a, Penpoint b, Penpoint c, Penpoint e, double r)
{
    auto cross = [](Penpoint o, Penpoint p, Penpoint q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
    double s1 = cross(a, b, c), s2 = cross(a, b, e), s3 = cross(c, e, a), s4 = cross(c, e, b);
    if (((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0)))
        return true;   /* they cross */
    double r2 = r * r;
    return segdist2(a, c, e) <= r2 || segdist2(b, c, e) <= r2 || segdist2(c, a, b) <= r2 || segdist2(e, a, b) <= r2;
}

/* The lines of two groups of strokes touch or cross: within r anywhere.
   Each group's lines near the other's extent go into a grid of cells r
   or more a side, and the other's lines look only in the cells they lie
   over, so that many strokes take no time of each against each. */
static bool inktouches(const Penpoint *pts, const int *first, const std::vector<int> &a, const Span &sa,
                       const std::vector<int> &b, const Span &sb, double r)
{
    if (sa.x1 + r < sb.x0 || sb.x1 + r < sa.x0 || sa.y1 + r < sb.y0 || sb.y1 + r < sa.y0)
        return false;
    struct Seg {
        Penpoint p, q;
    };
    auto near = [&](const std::vector<int> &g, const Span &other) {
        std::vector<Seg> out;
        for (int s : g)
            for (int k = first[s]; k < first[s + 1]; k++) {
                Penpoint p = pts[k > first[s] ? k - 1 : k], q = pts[k];
                if (k == first[s] && first[s + 1] - first[s] > 1)
                    continue;   /* a stroke's first point only leads to its next */
                if (std::max(p.x, q.x) + r >= other.x0 && std::min(p.x, q.x) - r <= other.x1 &&
                    std::max(p.y, q.y) + r >= other.y0 && std::min(p.y, q.y) - r <= other.y1)
                    out.push_back({p, q});
            }
        return out;
    };
    std::vector<Seg> la = near(a, sb), lb = near(b, sa);
    if (la.empty() || lb.empty())
        return false;
    double x0 = std::max(sa.x0, sb.x0) - r, y0 = std::max(sa.y0, sb.y0) - r;
    double w = std::min(sa.x1, sb.x1) + r - x0, h = std::min(sa.y1, sb.y1) + r - y0;
    double cell = std::max({r, w / 64, h / 64, 1e-9});
    long cols = std::max(1L, (long)(w / cell) + 1), rows = std::max(1L, (long)(h / cell) + 1);
    auto cellsof = [&](const Seg &g, const std::function<bool(long)> &each) {
        long c0 = std::max(0L, (long)((std::min(g.p.x, g.q.x) - r - x0) / cell));
        long c1 = std::min(cols - 1, (long)((std::max(g.p.x, g.q.x) + r - x0) / cell));
        long r0 = std::max(0L, (long)((std::min(g.p.y, g.q.y) - r - y0) / cell));
        long r1 = std::min(rows - 1, (long)((std::max(g.p.y, g.q.y) + r - y0) / cell));
        for (long i = r0; i <= r1; i++)
            for (long j = c0; j <= c1; j++)
                if (each(i * cols + j))
                    return true;
        return false;
    };
    std::vector<std::vector<size_t>> grid((size_t)(rows * cols));
    for (size_t i = 0; i < la.size(); i++)
        cellsof(la[i], [&](long c) { grid[(size_t)c].push_back(i); return false; });
    for (const Seg &g : lb)
        if (cellsof(g, [&](long c) {
                for (size_t i : grid[(size_t)c])
                    if (within(la[i].p, la[i].q, g.p, g.q, r))
                        return true;
                return false;
            }))
            return true;
    return false;
}

std::vector<std::vector<int>> strokegroups(const Penpoint *pts, const int *first, int nstrokes)
{
    std::vector<Span> span;
    double tall = 0;   /* the tallest stroke: how large the digits are written */
    for (int i = 0; i < nstrokes; i++) {
        span.push_back(spanof(pts, first[i], first[i + 1]));
        tall = std::max(tall, span.back().y1 - span.back().y0);
    }
    struct Group {
        std::vector<int> strokes;
        Span span;
    };
    auto size = [](const Span &p) { return std::max(p.x1 - p.x0, p.y1 - p.y0); };
    std::vector<Group> groups, small;   /* what is small (a dot, a tick, a short bar) waits */
    for (int i = 0; i < nstrokes; i++)
        (size(span[(size_t)i]) <= tall / SMALLPART ? small : groups).push_back({{i}, span[(size_t)i]});
    /* a group's strokes are put in order once, at the end: sorted at
       every merge, thousands of dots took minutes */
    auto merge = [](Group &into, Group &from) {
        into.strokes.insert(into.strokes.end(), from.strokes.begin(), from.strokes.end());
        into.span = join(into.span, from.span);
    };
    /* Two groups are one digit where they overlap across by two fifths of
       the narrower one's width (a fifth of the digits' height at the least:
       a 5's flag or a 1's foot is often drawn only that far over it),
       or where one lies across within the other (a 4's stem), or where
       their ink touches or crosses (a 9's stick on its loop); a stroke
       written later that belongs to an earlier digit joins it.  Swept left
       to right until nothing more joins. */
    auto onedigit = [tall](const Span &p, const Span &q) {
        double narrow = std::min(p.x1 - p.x0, q.x1 - q.x0), wide = std::max(tall / LEASTPART, narrow);
        double over = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
        return over >= wide * OVERNUM / OVERDEN || over >= narrow * WITHINNUM / WITHINDEN;
    };
    /* Two groups whose ink touches or crosses, one lying higher than the
       other (a 9's loop on its stick, a 6's below its stem), are one
       digit; two digits written so close that they touch stand level. */
    auto parts = [&](const Group &p, const Group &q) {
        double hp = p.span.y1 - p.span.y0, hq = q.span.y1 - q.span.y0;
        double both = std::max(p.span.y1, q.span.y1) - std::min(p.span.y0, q.span.y0);
        return both * OFFSETDEN >= std::max(hp, hq) * OFFSETNUM &&
               inktouches(pts, first, p.strokes, p.span, q.strokes, q.span, tall / TOUCHPART);
    };
    for (bool merged = true; merged;) {
        merged = false;
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group &a, const Group &b) { return a.span.x0 < b.span.x0; });
        std::vector<Group> swept;
        for (Group &g : groups) {
            if (!swept.empty() && (onedigit(swept.back().span, g.span) || parts(swept.back(), g))) {
                merge(swept.back(), g);
                merged = true;
            } else {
                swept.push_back(std::move(g));
            }
        }
        groups = std::move(swept);
    }
    /* What is small beside the digits is no digit of its own: it goes with
       the nearest one across (the one whose middle is nearer, where two
       are as near); all small, it is one drawing. */
    std::vector<Group> kept = std::move(groups);
    if (kept.empty() && !small.empty())
        kept.push_back(std::move(small.front())), small.erase(small.begin());
    Nearest near(kept);
    for (Group &g : small) {
        size_t best = near.find(g.span);
        merge(kept[best], g);
        near.grown(best, kept[best].span);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Group &a, const Group &b) { return a.span.x0 < b.span.x0; });
    std::vector<std::vector<int>> out;
    for (Group &g : kept) {
        std::sort(g.strokes.begin(), g.strokes.end());
        out.push_back(std::move(g.strokes));
    }
    return out;
}

double numberslant(const Penpoint *pts, const bool *down, const int *first,
                   const std::vector<std::vector<int>> &groups)
{
    double across = 0, along = 0;   /* the digits' covariances of x with y, and variances of y */
    for (const std::vector<int> &g : groups) {
        /* each line's integrals of 1, x, y, xy and yy along its length */
        double l = 0, sx = 0, sy = 0, sxy = 0, syy = 0;
        for (int i : g)
            for (int k = first[i] + 1; k < first[i + 1]; k++) {
                if (!down[k])
                    continue;
                double ax = pts[k - 1].x, ay = pts[k - 1].y, dx = pts[k].x - ax, dy = pts[k].y - ay;
                double len = std::sqrt(dx * dx + dy * dy);
                l += len, sx += len * (ax + dx / 2), sy += len * (ay + dy / 2);
                sxy += len * (ax * ay + (ax * dy + ay * dx) / 2 + dx * dy / 3);
                syy += len * (ay * ay + ay * dy + dy * dy / 3);
            }
        if (l > 0)
            across += sxy - sx * sy / l, along += syy - sy * sy / l;
    }
    return along > 0 ? across / along : 0;
}
