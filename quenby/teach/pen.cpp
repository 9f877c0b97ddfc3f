/*
 * Teach mode's pen: in the grid's place a canvas, kept in the grid's red
 * frame, on which the left button draws ink with a round pen at the
 * device's own resolution (the mouse messages' FINE places).  People draw
 * a digit with a stroke or two, at any size and anywhere; what the network
 * is given is made of the strokes the way the handwriting it learned was
 * made (strokecells(): cropped, fitted into a box keeping the shape, inked,
 * cut into blocks), into the same 64 cells the grid sets, each as much as
 * the pen inked it (shares), so that saving, Start, the logs and the
 * outputs go on as they do with the grid; a save keeps the strokes too.
 * The cells are shown small beside the canvas, as grey as they are inked.
 *
 * Strokes are kept clipped to the canvas: a stroke that leaves it and
 * comes back goes on where it comes back.  Points are kept where the pen
 * has moved a device pixel or more; past PENSKIP of them only those that
 * add ink (a stroke going round and round adds none), and at most
 * PENPOINTS, so that a stroke of any length takes bounded memory and
 * time.  Which of pen and grid is used is remembered in the data
 * directory.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "teach.h"

bool penmode = true;
Strokes strokes;
std::vector<Digitread> numberread;
long penchanges;
bool pentiny;
const Pass *penpass;

static std::vector<Inkpt> &ink = strokes.ink;
static bool drawing;                   /* the button is down on the canvas */
static bool skipped;                   /* the latest motion's ink was not kept */
static bool anew;                      /* the stroke under way has no ink of its own yet (taken
                                          back, or begun off the canvas): its next starts a stroke */
static LONG lastx, lasty;              /* the pointer's latest place, maybe off the canvas */

bool pendrawn(void)
{
    return teaching && penmode && !viewing;
}

/* The canvas's width and height in pixels: the grid's square, or the
   number canvas's width. */
static LONG wide(void)
{
    return tlay->wide ? tlay->wide : 8 * lay->cellw;
}

static LONG high(void)
{
    return 8 * lay->cellw;
}

/* The canvas's pixels, for clipping the ink drawn. */
static RECTL canvas(void)
{
    return {lay->gridx + 1, lay->gridy + 1, lay->gridx + wide(), lay->gridy + high()};
}

static void inkline(HPS hps, size_t i);

/* ---- the file that remembers the mode ---- */

void penload(void)
{
    char buf[16] = {};
    penmode = true;   /* the pen, for a newcomer */
    int fd = openplain(indata(PENMODE).c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    penmode = !(n >= 5 && strncmp(buf, "cells", 5) == 0);
}

int pensave(void)
{
    std::string fresh = indata(newmodefile()), text = penmode ? "pen\n" : "cells\n";
    unlink(fresh.c_str());
    int fd = openwrite(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return errno;
    ssize_t n = write(fd, text.data(), text.size());
    int err = n < 0 ? errno : n != (ssize_t)text.size() ? EIO : 0;
    if (close(fd) != 0 && !err)
        err = errno;
    if (!err && rename(fresh.c_str(), indata(PENMODE).c_str()) != 0)
        err = errno;
    if (err)
        unlink(fresh.c_str());
    return err;
}

/* ---- the strokes made into cells ---- */

static std::vector<Digitread> penread;   /* of the strokes now; what penpass and shares point into */

void tocells(void)
{
    penchanges++;
    std::vector<Penpoint> pts;
    std::vector<char> down;
    double top = (double)(high() * FINE);
    for (const Inkpt &p : ink) {
        pts.push_back({(double)p.x, top - p.y});   /* row 0 on top */
        down.push_back(p.down);
    }
    std::vector<int> starts(strokes.starts.begin(), strokes.starts.end());
    penread = readstrokes(pts.data(), (const bool *)down.data(), (int)pts.size(), &starts);
    numberread.clear();
    if (penread.size() > 1)   /* the cells shown and judged: the digit written latest */
        numberread = penread;
    int latest = (int)starts.size() - 1;
    const float *in = nullptr;
    pentiny = false;
    penpass = nullptr;
    for (const Digitread &dg : penread)
        if (std::find(dg.strokes.begin(), dg.strokes.end(), latest) != dg.strokes.end())
            in = dg.in, pentiny = dg.tiny, penpass = &dg.pass;
    if (penread.size() == 1) {   /* a digit alone: far smaller than anyone writes one */
        LONG x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN;
        for (const Inkpt &p : ink)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        LONG most = high() * FINE / TINYPART;
        pentiny = x1 - x0 < most && y1 - y0 < most;
    }
    for (int k = 0; k < NSIZE; k++)   /* a cell any ink touches is set, given its share */
        cells[k] = in && in[k] != 0 ? CELL_SET : CELL_CLEAR;
    shares = in;
}

/* The canvas's pixels that ink covers (within the pen's radius of a
   line kept), so that a stroke going over ink already there need not be
   kept again: past PENSKIP points only what adds ink is. */
static std::vector<bool> covered;

static void cover(const Inkpt &a, const Inkpt &b)
{
    LONG w = wide(), h = high(), r = PENINK * lay->cellw / TCELLW;
    covered.resize((size_t)(w * h));
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    LONG x0 = std::max<LONG>(0, (std::min(a.x, b.x) - r) / FINE), x1 = std::min<LONG>(w - 1, (std::max(a.x, b.x) + r) / FINE);
    LONG y0 = std::max<LONG>(0, (std::min(a.y, b.y) - r) / FINE), y1 = std::min<LONG>(h - 1, (std::max(a.y, b.y) + r) / FINE);
    for (LONG y = y0; y <= y1; y++)
        for (LONG x = x0; x <= x1; x++) {
            if (inkdist2((x + 0.5) * FINE - a.x, (y + 0.5) * FINE - a.y, dx, dy, len2) <= (double)r * r)
                covered[(size_t)(y * w + x)] = true;
        }
}

static void recover(void)
{
    covered.assign((size_t)(wide() * high()), false);
    for (size_t i = 0; i < ink.size(); i++)
        cover(ink[i].down && i > 0 ? ink[i - 1] : ink[i], ink[i]);
}

/* Every pixel the line from a to b passes over is covered already. */
static bool overink(double ax, double ay, double bx, double by)
{
    LONG w = wide(), h = high();
    if (covered.size() != (size_t)(w * h))
        return false;
    int n = (int)std::ceil(std::hypot(bx - ax, by - ay) / (FINE / 2)) + 1;
    for (int i = 0; i <= n; i++) {
        LONG x = (LONG)((ax + (bx - ax) * i / n) / FINE), y = (LONG)((ay + (by - ay) * i / n) / FINE);
        if (x < 0 || y < 0 || x >= w || y >= h || !covered[(size_t)(y * w + x)])
            return false;
    }
    return true;
}

static void add(LONG x, LONG y, bool down)
{
    ink.push_back({x, y, down});
    cover(down ? ink[ink.size() - 2] : ink.back(), ink.back());
}

/* The line from a to b clipped to the canvas (Liang-Barsky); false if
   none of it is on it. */
static bool clip(double *ax, double *ay, double *bx, double *by)
{
    double t0 = 0, t1 = 1, dx = *bx - *ax, dy = *by - *ay, w = (double)(wide() * FINE), h = (double)(high() * FINE);
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {*ax, w - *ax, *ay, h - *ay};
    for (int i = 0; i < 4; i++) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        double f = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, f);
        else
            t1 = std::min(t1, f);
    }
    if (t0 > t1)
        return false;
    double x0 = *ax + t0 * dx, y0 = *ay + t0 * dy;
    *bx = *ax + t1 * dx, *by = *ay + t1 * dy;
    *ax = x0, *ay = y0;
    return true;
}

/* The pointer's place from mp2, in FINE-ths of a pixel from the canvas. */
static void where(MPARAM mp2, LONG *x, LONG *y)
{
    *x = SHORT1FROMMP(mp2) - lay->gridx * FINE;
    *y = SHORT2FROMMP(mp2) - lay->gridy * FINE;
}

static bool oncanvas(LONG x, LONG y)
{
    return x >= 0 && y >= 0 && x < wide() * FINE && y < high() * FINE;
}

/* ---- what the mouse does ---- */

static std::vector<RECTL> digitboxes(void);
static std::vector<RECTL> boxed;   /* the digits' boxes as last painted */

/* The latest point's ink on the canvas, and the cells made anew; the
   whole canvas again when the digits it reads are boxed otherwise. */
static void inked(HWND hwnd)
{
    tocells();
    std::vector<RECTL> now = digitboxes();
    if (now.size() != boxed.size() ||
        !std::equal(now.begin(), now.end(), boxed.begin(), [](const RECTL &a, const RECTL &b) {
            return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
        }))
        WinInvalidateRect(hwnd, nullptr, TRUE);
    HPS hps = WinGetPS(hwnd);   /* the small cells come with the panel, as the outputs follow */
    inkline(hps, ink.size() - 1);
    if (!lay->panel)   /* on the number canvas, below it */
        paintsmall(hps);
    WinReleasePS(hps);
}

/* A press on the canvas's frame, or just outside it, is where a person
   began the stroke: the ink begins where the pen first enters the canvas. */
static bool nearcanvas(LONG x, LONG y)
{
    LONG m = PENMARGIN * FINE;
    return x >= -m && y >= -m && x < (wide() + PENMARGIN) * FINE && y < (high() + PENMARGIN) * FINE;
}

void pendown(HWND hwnd, MPARAM mp2)
{
    LONG x, y;
    where(mp2, &x, &y);
    if (!oncanvas(x, y)) {
        if (!nearcanvas(x, y))
            return;
        drawing = anew = true;   /* its stroke starts as it comes on */
        WinSetCapture(HWND_DESKTOP, hwnd);
        lastx = x, lasty = y;
        return;
    }
    drawing = true;
    anew = false;
    WinSetCapture(HWND_DESKTOP, hwnd);
    strokes.starts.push_back(ink.size());
    add(x, y, false);   /* a press that does not move leaves a dot */
    lastx = x, lasty = y;
    inked(hwnd);
}

void penmove(HWND hwnd, MPARAM mp2)
{
    if (!drawing)
        return;
    LONG x, y;
    where(mp2, &x, &y);
    if (x == lastx && y == lasty)   /* places come a device pixel apart */
        return;
    double ax = lastx, ay = lasty, bx = x, by = y;
    bool was = oncanvas(lastx, lasty) && !ink.empty();
    lastx = x, lasty = y;
    if (!clip(&ax, &ay, &bx, &by))
        return;
    /* a long stroke over its own ink adds nothing to keep; and the canvas
       holds so many points at most, then takes no more ink */
    if ((ink.size() >= PENSKIP && overink(ax, ay, bx, by)) || ink.size() + 2 > PENPOINTS) {
        skipped = true;
        return;
    }
    if (anew)
        strokes.starts.push_back(ink.size());
    /* back on the canvas after leaving it, or after ink not kept: the
       stroke goes on from there */
    if (anew || !was || skipped || ink.back().x != (LONG)std::lround(ax) || ink.back().y != (LONG)std::lround(ay))
        add((LONG)std::lround(ax), (LONG)std::lround(ay), false);
    skipped = anew = false;
    add((LONG)std::lround(bx), (LONG)std::lround(by), true);
    inked(hwnd);
}

void penup(void)
{
    if (drawing)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    drawing = anew = false;
}

std::string penkept(void)
{
    return shares && penread.size() == 1 ? pentext(penread[0]) : "";
}

void penclear(void)
{
    penchanges++;
    pentiny = false;
    penpass = nullptr;
    shares = nullptr;
    numberread.clear();
    ink.clear();
    strokes.starts.clear();
    covered.assign(covered.size(), false);
}

bool penundo(HWND hwnd)
{
    if (strokes.starts.empty())
        return false;
    ink.resize(strokes.starts.back());
    strokes.starts.pop_back();
    anew = drawing;
    recover();
    tocells();
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

void penback(void)
{
    recover();
}

/* ---- painting ---- */

/* Ink from the point before point i (or a dot) to point i. */
static void inkline(HPS hps, size_t i)
{
    RECTL r = canvas();
    const Inkpt &b = ink[i], &a = b.down && i > 0 ? ink[i - 1] : b;
    POINTL pa = {a.x + lay->gridx * FINE, a.y + lay->gridy * FINE};
    POINTL pb = {b.x + lay->gridx * FINE, b.y + lay->gridy * FINE};
    GpiSetColor(hps, CLR_BLACK);
    GpiInk(hps, &pa, &pb, PENINK * lay->cellw / TCELLW, &r);
}

void smallplace(int i, int n, int k, LONG *x, LONG *y, LONG *side)
{
    if (!lay->panel) {   /* the number canvas: in a row below it, a digit a step */
        LONG c = NUMSMALLCELL, gx = lay->gridx + i * NUMSMALLSTEP;
        *x = gx + (k % 8) * c, *y = NUMSMALLY + (7 - k / 8) * c, *side = c;
        return;
    }
    LONG x0, y0;
    hiddencell(56, &x0, &y0);   /* the hidden square's lower left */
    LONG top = y0 - SMALLGAP, w = lay->panelx + PANELW - 2 - x0, h = 8 * SMALLCELL;
    /* the largest cells at which the digits fit, in rows of as many as go */
    LONG c = SMALLCELL, per = 1;
    for (; c > 1; c--) {
        per = std::max<LONG>(1, (w + SMALLDIGITGAP) / (8 * c + SMALLDIGITGAP));
        if (((n + per - 1) / per) * (8 * c + SMALLDIGITGAP) - SMALLDIGITGAP <= h)
            break;
    }
    if (c == 1)
        per = std::max<LONG>(1, (w + SMALLDIGITGAP) / (8 + SMALLDIGITGAP));
    LONG gx = x0 + (i % per) * (8 * c + SMALLDIGITGAP), gy = top - (i / per + 1) * (8 * c) - (i / per) * SMALLDIGITGAP;
    *x = gx + (k % 8) * c, *y = gy + (7 - k / 8) * c, *side = c;
}

/* The cells the network is given, small, below the hidden neurons (on
   the number canvas, below it): of each digit of a number, in its order. */
void paintsmall(HPS hps)
{
    int n = numberread.empty() ? 1 : (int)numberread.size();
    if (!lay->panel) {   /* the row's room, cleared of digits there were */
        GpiSetColor(hps, CLR_WHITE);
        GpiBoxAt(hps, DRO_FILL, lay->gridx - 1, NUMSMALLY - 1, lay->gridx + wide(), NUMSMALLY + 8 * NUMSMALLCELL);
    }
    for (int i = 0; i < n; i++) {
        LONG x, y, c;
        smallplace(i, n, 56, &x, &y, &c);   /* the bottom-left cell */
        if (!lay->panel && x + 8 * c > lay->gridx + wide())   /* as many as the row holds */
            break;
        GpiSetColor(hps, CLR_PALEGRAY);
        GpiBoxAt(hps, DRO_OUTLINE, x - 1, y - 1, x + 8 * c, y + 8 * c);
        for (int k = 0; k < NSIZE; k++) {
            float v = numberread.empty() ? (shares ? shares[k] : cells[k] == CELL_SET) : numberread[(size_t)i].in[k];
            smallplace(i, n, k, &x, &y, &c);
            GpiSetColor(hps, inkshade(v));
            GpiBoxAt(hps, DRO_FILL, x, y, x + c - 1, y + c - 1);
        }
    }
}

/* Each digit of a number, as a box around its ink in the canvas's
   pixels (lower left, upper right), left to right. */
static std::vector<RECTL> digitboxes(void)
{
    std::vector<RECTL> boxes;
    std::vector<size_t> first(strokes.starts.begin(), strokes.starts.end());   /* each stroke's first point */
    first.push_back(ink.size());
    LONG r = PENINK * lay->cellw / TCELLW / FINE + 2, w = wide(), h = high();
    for (const Digitread &dg : numberread) {
        RECTL b = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int s : dg.strokes)
            for (size_t k = first[(size_t)s]; k < first[(size_t)s + 1]; k++)
                b = {std::min(b.xLeft, ink[k].x / FINE), std::min(b.yBottom, ink[k].y / FINE),
                     std::max(b.xRight, ink[k].x / FINE), std::max(b.yTop, ink[k].y / FINE)};
        boxes.push_back({std::max<LONG>(1, b.xLeft - r), std::max<LONG>(1, b.yBottom - r),
                         std::min<LONG>(w - 1, b.xRight + r), std::min<LONG>(h - 1, b.yTop + r)});
    }
    return boxes;
}

void paintpen(HPS hps)
{
    LONG x0 = lay->gridx, y0 = lay->gridy, w = wide(), h = high();
    GpiSetColor(hps, CLR_RED);   /* the grid's frame, two pixels */
    GpiBoxAt(hps, DRO_OUTLINE, x0, y0, x0 + w, y0 + h);
    GpiBoxAt(hps, DRO_OUTLINE, x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1);
    boxed = digitboxes();   /* which strokes went to which digit */
    GpiSetColor(hps, CLR_PALEGRAY);
    for (const RECTL &b : boxed)
        GpiBoxAt(hps, DRO_OUTLINE, x0 + b.xLeft, y0 + b.yBottom, x0 + b.xRight, y0 + b.yTop);
    for (size_t i = 0; i < ink.size(); i++)
        inkline(hps, i);
}
