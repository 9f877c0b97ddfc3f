/*
 * A number written with the pen: its strokes grouped into digits as people
 * write them (strokegroups), each digit made into cells by the pen's own
 * rasteriser, stood upright by the number's slant, and named by the
 * outputs panel's rule, left to right.  One digit is the whole drawing,
 * made into the very cells it always was.
 * The window reads the canvas with it, and quenby --read a pen file, so
 * the two never differ.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "ink.h"

char namedigit(const float *in, Pass *p)
{
    forward(in, p);
    int named = answer(p->out);
    return named >= 0 && named < 10 ? (char)('0' + named) : '?';
}

void renamedigits(std::vector<Digitread> *digits)
{
    for (Digitread &dg : *digits) {
        char c = namedigit(dg.in, &dg.pass);
        dg.c = dg.tiny ? '?' : c;
    }
}

std::vector<Digitread> readstrokes(const Penpoint *pts, const bool *down, int n, const std::vector<int> *starts)
{
    std::vector<Digitread> digits;
    if (n <= 0)
        return digits;
    std::vector<int> first;   /* each stroke's first point */
    if (starts && !starts->empty() && starts->front() == 0)
        first = *starts;
    else
        for (int k = 0; k < n; k++)
            if (k == 0 || !down[k])
                first.push_back(k);
    first.push_back(n);
    int nstrokes = (int)first.size() - 1;
    std::vector<std::vector<int>> groups = strokegroups(pts, first.data(), nstrokes);
    /* A hand writes a number's digits at one slant, measured over them all
       more surely than in any one digit: stood upright by it, they are
       grouped again (slanted, neighbours overlap across) and made into
       cells upright. */
    std::vector<Penpoint> up;
    if (groups.size() > 1) {
        double slant = numberslant(pts, down, first.data(), groups);
        for (int k = 0; k < n; k++)
            up.push_back({pts[k].x - slant * pts[k].y, pts[k].y});
        groups = strokegroups(up.data(), first.data(), nstrokes);
    }
    /* a mark far smaller than the number's other digits (a minus, a tick
       gone astray) fitted to the box would look like any digit at all */
    std::vector<double> tall;
    for (const std::vector<int> &g : groups) {
        double y0 = INFINITY, y1 = -INFINITY;
        for (int s : g)
            for (int k = first[(size_t)s]; k < first[(size_t)s + 1]; k++)
                y0 = std::min(y0, pts[k].y), y1 = std::max(y1, pts[k].y);
        tall.push_back(y1 - y0);
    }
    for (size_t i = 0; i < groups.size(); i++) {
        const std::vector<int> &g = groups[i];
        Digitread digit;
        digit.strokes = g;
        digit.tiny = false;
        for (size_t j = 0; j < groups.size(); j++)
            digit.tiny |= j != i && tall[i] * TINYBY < tall[j];
        std::vector<Penpoint> &p = digit.pts;
        std::vector<char> &dn = digit.down;
        if (groups.size() == 1) {
            p.assign(pts, pts + n), dn.assign(down, down + n);
        } else {
            for (int s : g)
                for (int k = first[(size_t)s]; k < first[(size_t)s + 1]; k++)
                    p.push_back(up[(size_t)k]), dn.push_back(down[k]);
            dn[0] = false;
        }
        strokecells(p.data(), (const bool *)dn.data(), (int)p.size(), PENR, digit.in);
        char c = namedigit(digit.in, &digit.pass);   /* the panel shows this pass too */
        digit.c = digit.tiny ? '?' : c;
        digits.push_back(digit);
    }
    return digits;
}

std::string numbertext(const std::vector<Digitread> &digits)
{
    std::string s;
    for (const Digitread &digit : digits)
        s += digit.c;
    return s;
}

std::string pentext(const Digitread &digit)
{
    /* from the corner of their extent: a number stood upright by a steep
       slant (flat bars a pixel off level) moves its digits far, where a
       pen file has no points; the cells are the same wherever they are */
    double x0 = INFINITY, y0 = INFINITY;
    for (const Penpoint &p : digit.pts)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    std::string s;
    char buf[64];
    for (size_t k = 0; k < digit.pts.size(); k++) {
        double x = digit.pts[k].x - x0, y = digit.pts[k].y - y0;
        if (!(x <= PENFAR && y <= PENFAR))   /* no pen file's, nor a sample line's */
            return "";
        snprintf(buf, sizeof buf, "%s%.7g,%.7g", k == 0 ? "" : digit.down[k] ? " " : ";", x, y);
        s += buf;
    }
    /* the line's values, character and the comment around these */
    return s.size() + 64 * 7 + 32 > LINEMAX ? "" : s;
}
