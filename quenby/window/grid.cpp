/*
 * The drawing grid: 8 x 8 cells, of 10 x 10 pixels in the plain window's
 * lower-left corner, of 20 x 20 in teach mode's (lay says where); a mode
 * may paint its own in the grid's place.  A press sets a cell and captures the mouse, a drag
 * sets every cell it is reported over, a double click clears one.  Each
 * cell's box sits one pixel inside its grid lines, so drawing or erasing
 * a box never touches a line.
 */
#include "quenby.h"

int32_t cells[NSIZE];
int32_t penDown;
char resultLabel[8] = "Char ?";
int32_t cnt;

/* The cell under the pointer: column c, row b counted from the bottom and
   index k.  Positions beyond the grid, and those a cell's width or more
   left of or below it (seen only while the mouse is captured), are no
   cell. */
static bool decode(MPARAM mp1, int32_t *k, int32_t *c, int32_t *b)
{
    int32_t x = SHORT1FROMMP(mp1) - lay->gridx, y = SHORT2FROMMP(mp1) - lay->gridy;
    int32_t w = lay->cellw;

    if (x >= 8 * w || y >= 8 * w || x <= -w || y <= -w)
        return false;
    *c = x / w;   /* -9 .. -1 truncate to column 0 or the bottom row */
    *b = y / w;
    *k = (7 - *b) * 8 + *c;
    return true;
}

/* First corner, then the box to the second; shared by painting and mouse. */
static void movetobox(HPS hps, int32_t c, int32_t b)
{
    LONG w = lay->cellw;
    POINTL p = {lay->gridx + w * c + 1, lay->gridy + w * b + w - 1};
    GpiMove(hps, &p);
}

static void boxto(HPS hps, int32_t c, int32_t b, LONG control)
{
    LONG w = lay->cellw;
    POINTL p = {lay->gridx + w * c + w - 1, lay->gridy + w * b + 1};
    GpiBox(hps, control, &p, 0, 0);
}

void paint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    POINTL p;

    GpiErase(hps);
    if (mode && mode->paint(hps)) {   /* its own in the grid's place */
        WinEndPaint(hps);
        return;
    }
    GpiSetColor(hps, CLR_RED);
    LONG x0 = lay->gridx, y0 = lay->gridy, side = 8 * lay->cellw;
    for (cnt = 0; cnt <= side; cnt += lay->cellw) {
        p = {x0 + cnt, y0};
        GpiMove(hps, &p);
        p = {x0 + cnt, y0 + side};
        GpiLine(hps, &p);
        p = {x0, y0 + cnt};
        GpiMove(hps, &p);
        p = {x0 + side, y0 + cnt};
        GpiLine(hps, &p);
    }
    GpiSetColor(hps, CLR_BLACK);
    for (cnt = 0; cnt < NSIZE; cnt++) {
        int32_t c = cnt % 8, b = 7 - cnt / 8;
        movetobox(hps, c, b);
        boxto(hps, c, b, cells[cnt]);
    }
    if (panelshown) {
        /* a mode's answer follows the drawing: never one of before */
        paintlabel(hps, mode && mode->follows ? CLR_BLUE : CLR_PALEGRAY);
    } else {
        GpiSetColor(hps, CLR_PALEGRAY);
        p = {lay->labelx, lay->labely};
        GpiCharStringAt(hps, &p, 7, "       ");
        GpiCharStringAt(hps, &p, 7, resultLabel);
    }
    if (panelshown)
        paintpanel(hps);
    if (mode)
        mode->paintover(hps);
    WinEndPaint(hps);
}

void button1down(HWND hwnd, MPARAM mp1)
{
    HPS hps = WinGetPS(hwnd);
    int32_t k, c, b;

    GpiSetColor(hps, CLR_BLACK);
    if (decode(mp1, &k, &c, &b)) {
        cells[k] = CELL_SET;
        penDown = 1;
        WinSetCapture(HWND_DESKTOP, hwnd);
        movetobox(hps, c, b);
        boxto(hps, c, b, cells[k]);
    }
    WinReleasePS(hps);
}

void mousemove(HWND hwnd, MPARAM mp1)
{
    HPS hps = WinGetPS(hwnd);
    int32_t k, c, b;

    GpiSetColor(hps, CLR_BLACK);
    if (penDown == 1 && decode(mp1, &k, &c, &b)) {
        cells[k] = CELL_SET;
        movetobox(hps, c, b);
        boxto(hps, c, b, cells[k]);
    }
    WinReleasePS(hps);
}

void button1up(void)
{
    penDown = 0;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void strokeend(void)
{
    if (mode)
        mode->release();
    button1up();
}

void button1dblclk(HWND hwnd, MPARAM mp1)
{
    HPS hps = WinGetPS(hwnd);
    int32_t k, c, b;

    GpiSetBackMix(hps, BM_OVERPAINT);
    GpiSetColor(hps, CLR_WHITE);
    if (decode(mp1, &k, &c, &b)) {
        cells[k] = CELL_CLEAR;
        movetobox(hps, c, b);
        boxto(hps, c, b, DRO_FILL);        /* wipe it white */
        GpiSetColor(hps, CLR_BLACK);
        boxto(hps, c, b, cells[k]);        /* then the outline of a clear cell */
    }
    WinReleasePS(hps);
}

/* A mode's own label, or null. */
static const char *modelabel(bool *unsure = nullptr)
{
    bool u = false;
    const char *s = mode && mode->label ? mode->label(&u) : nullptr;
    if (unsure)
        *unsure = u;
    return s;
}

const char *labeltext(void)
{
    if (const char *own = modelabel())
        return own;
    if (!panelshown || !haveout)
        return resultLabel;
    return lastverdict.label;
}

void paintlabel(HPS hps, LONG color)
{
    /* the whole room left of the buttons: a shorter text leaves nothing
       of a longer one behind */
    GpiSetColor(hps, CLR_WHITE);
    GpiBoxAt(hps, DRO_FILL, lay->labelx, lay->labely - LABELDOWN, lay->labelr, lay->labely + LABELUP);
    const char *s = labeltext();
    POINTL p = {lay->labelx, lay->labely};
    bool unsure;   /* "Not sure" is no answer, and is not drawn as one */
    if (!modelabel(&unsure)) {
        bool verdicts = panelshown && haveout;
        GpiSetColor(hps, verdicts && !blankout && lastverdict.named < 0 ? CLR_DARKGRAY : color);
        GpiCharStringAt(hps, &p, (LONG)strnlen(s, 8), s);
        return;
    }
    for (; *s; s++) {   /* what it is not sure of stands out; what has no room is not drawn */
        if (p.x + GpiQueryWidth(hps, 1, s) > lay->labelr)
            break;
        GpiSetColor(hps, *s == '?' ? CLR_RED : unsure ? CLR_DARKGRAY : color);
        GpiCharStringAt(hps, &p, 1, s);
        p.x += GpiQueryWidth(hps, 1, s);
    }
}
