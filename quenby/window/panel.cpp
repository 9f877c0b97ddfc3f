/*
 * The outputs panel (--outputs), to the right of the window's usual
 * content, which stays as it is: a row for each of 0-9, and beside them a
 * row for each of K-Z that is above 0.1 (the first five such), below the
 * hidden neurons' outputs; after a Start (or, in teach mode, as the
 * drawing changes) each row gets a bar and its value, the recognised one
 * in blue: the window's answer (answer()), the first output that rounds
 * to 1 when it is also the highest of all, at least 0.5 and 0.4 above
 * every other, which the label above the grid shows too.  A line of its
 * own below the rows says what the bars alone would hide: "not sure" when
 * no output rounds to 1, naming the two outputs when the first that
 * rounds to 1 is not the highest or not by enough, the one when it stands
 * alone below 0.5, and "draw a digit" for an empty grid, whose outputs
 * are no result.
 */
#include <algorithm>

#include "quenby.h"

bool panelshown;
float lastout[NSIZE];
float lasthidden[NSIZE];
bool haveout;
bool blankout;
Verdict lastverdict = {-1, "", ""};
char panelline[48];

static void text(HPS hps, LONG x, LONG y, const char *s)
{
    POINTL p = {x, y};
    GpiCharStringAt(hps, &p, (LONG)strlen(s), s);
}

/* At the top of the column of letters, the hidden neurons' outputs for
   the same drawing: a square of 8 x 8 greys, black for a neuron that
   fires, in the order of tolvar --picture's tiles. */
void hiddencell(int n, LONG *x, LONG *y)
{
    LONG x0 = lay->panelx + PANELTEXT + PANELCOLW + HIDDENGAP, top = lay->panely + PANELHEADY - 8;
    *x = x0 + (n % 8) * HIDDENCELL;
    *y = top - (n / 8 + 1) * HIDDENCELL;
}

static void painthidden(HPS hps)
{
    LONG x, y;
    hiddencell(0, &x, &y);
    GpiSetColor(hps, CLR_BLACK);
    text(hps, x, lay->panely + PANELHEADY, "Hidden");
    GpiSetColor(hps, CLR_PALEGRAY);
    GpiBoxAt(hps, DRO_FILL, x - 1, y - 7 * HIDDENCELL - 1, x + 8 * HIDDENCELL, y + HIDDENCELL);
    for (int n = 0; n < NSIZE; n++) {
        hiddencell(n, &x, &y);
        GpiSetColor(hps, inkshade(haveout ? lasthidden[n] : 0));
        GpiBoxAt(hps, DRO_FILL, x, y, x + HIDDENCELL - 1, y + HIDDENCELL - 1);
    }
}

/* Output n as row `row' of column `col': its character, and with
   outputs to show a bar and its value. */
static void bar(HPS hps, int n, int col, int row, bool chosen)
{
    LONG x = lay->panelx + PANELTEXT + col * PANELCOLW,
         y = lay->panely + PANELTOPROW - row * PANELROWH;
    char c[2] = {commentarr[n], 0}, value[16];
    float v = lastout[n];
    int len = v > 0 ? (int)(v * PANELBARW + 0.5f) : 0;   /* a NaN shows no bar */

    GpiSetColor(hps, chosen ? CLR_BLUE : CLR_BLACK);
    text(hps, x, y, c);
    if (!haveout)
        return;
    if (len > PANELBARW)
        len = PANELBARW;
    GpiSetColor(hps, chosen ? CLR_BLUE : CLR_DARKGRAY);
    if (len > 0)
        GpiBoxAt(hps, DRO_FILL, x + ROWBARX0, y + ROWBARY0, x + ROWBARX1 + len, y + ROWBARY1);
    snprintf(value, sizeof value, v == v ? "%.2f" : "NaN", (double)v);
    GpiSetColor(hps, chosen ? CLR_BLUE : CLR_BLACK);
    text(hps, x + ROWVALUEX + PANELBARW, y, value);
}

LONG inkshade(float v)
{
    int grey = v == v ? 255 - (int)(255 * std::min(1.0f, std::max(0.0f, v)) + 0.5f) : 255;
    return pmrgb(grey, grey, grey);
}

void paintpanel(HPS hps)
{
    if (!lay->panel)   /* a layout that gives its place to something else */
        return;
    GpiSetColor(hps, CLR_WHITE);
    LONG x = lay->panelx, y = lay->panely;
    GpiBoxAt(hps, DRO_FILL, x, y, x + PANELW - 1, y + PANELH - 1);
    GpiSetColor(hps, CLR_BLACK);
    text(hps, x + PANELTEXT, y + PANELHEADY, "Outputs");

    const Verdict &v = lastverdict;
    int chosen = haveout ? v.named : -1;
    /* the first row of letters, below the hidden neurons and what a mode
       paints below them */
    painthidden(hps);
    int letters = HIDDENROWS + (mode && mode->underhidden ? mode->underhidden(hps) : 0);
    for (int n = 0; n < NLABELS; n++)
        if (n < 10 || (haveout && lastout[n] > 0.1f && letters < 10))
            bar(hps, n, n < 10 ? 0 : 1, n < 10 ? n : letters++, n == chosen);
    snprintf(panelline, sizeof panelline, "%s", haveout ? v.line : "");
    if (!haveout)
        return;
    GpiSetColor(hps, CLR_DARKRED);
    text(hps, x + PANELTEXT, y + PANELSAYY, panelline);
}

Verdict verdict(const float *out, bool blank, bool tiny)
{
    Verdict v{-1, "", ""};
    if (blank) {
        snprintf(v.line, sizeof v.line, "draw a digit");
        return v;
    }
    if (tiny) {   /* fitted to the box, any mark looks like something */
        snprintf(v.label, sizeof v.label, "Not sure");
        snprintf(v.line, sizeof v.line, "too small to tell");
        return v;
    }
    v.named = answer(out);
    if (v.named >= 0 && commentarr[v.named]) {
        snprintf(v.label, sizeof v.label, "Char %c", commentarr[v.named]);
        return v;
    }
    v.named = -1;
    snprintf(v.label, sizeof v.label, "Not sure");
    /* Not sure of the first that rounds to 1: because another is higher,
       or the next is too near, or it stands alone but only just. */
    int top = -1, next = -1;
    for (int n = 0; n < NLABELS; n++) {
        if (out[n] != out[n])
            continue;
        if (top < 0 || out[n] > out[top])
            next = top, top = n;
        else if (next < 0 || out[n] > out[next])
            next = n;
    }
    int first = pick(out);
    int other = first != top ? top : next >= 0 && out[next] > 0.1f ? next : -1;
    if (first >= 0 && top >= 0 && other >= 0)
        snprintf(v.line, sizeof v.line, "not sure: %c or %c", commentarr[first], commentarr[other]);
    else if (first >= 0 && top >= 0)
        snprintf(v.line, sizeof v.line, "not sure: %c", commentarr[first]);
    else
        snprintf(v.line, sizeof v.line, "not sure");
    return v;
}

void showoutputs(HWND hwnd, const float *hidden, const float *out, bool blank, bool tiny)
{
    memcpy(lastout, out, sizeof lastout);
    memcpy(lasthidden, hidden, sizeof lasthidden);
    haveout = true;
    blankout = blank;
    lastverdict = verdict(out, blank, tiny);   /* the label and the panel say the same of it */
    if (!panelshown)
        return;
    HPS hps = WinGetPS(hwnd);
    paintlabel(hps, CLR_BLUE);
    paintpanel(hps);
    WinReleasePS(hps);
}
