/*
 * The outputs panel (--outputs), to the right of the window's usual
 * content, which stays as it is: after each Start, the outputs of 0-9,
 * and of K-Z when any of those is above 0.1, as bars with their values,
 * the recognised one in blue; and "not sure" when no output rounds to 1,
 * so that an empty grid does not look like a confident 0.
 */
#include "quenby.h"

bool panelshown;
float lastout[NSIZE];
bool haveout;

enum { LEFT = 160, COLW = 75, ROWH = 15, TOPROW = 145, BARW = 30 };

static void text(HPS hps, LONG x, LONG y, const char *s)
{
    POINTL p = {x, y};
    GpiCharStringAt(hps, &p, (LONG)strlen(s), s);
}

static void box(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL p = {x0, y0};
    GpiMove(hps, &p);
    p = {x1, y1};
    GpiBox(hps, DRO_FILL, &p, 0, 0);
}

/* Output n as row `row' of column `col': its character, a bar, its value. */
static void bar(HPS hps, int n, int col, int row, bool chosen)
{
    LONG x = LEFT + col * COLW, y = TOPROW - row * ROWH;
    char c[2] = {commentarr[n], 0}, value[16];
    float v = lastout[n];
    int len = v > 0 ? (int)(v * BARW + 0.5f) : 0;   /* a NaN shows no bar */

    GpiSetColor(hps, chosen ? CLR_BLUE : CLR_BLACK);
    text(hps, x, y, c);
    if (len > BARW)
        len = BARW;
    GpiSetColor(hps, chosen ? CLR_BLUE : CLR_DARKGRAY);
    if (len > 0)
        box(hps, x + 12, y + 1, x + 11 + len, y + 8);
    snprintf(value, sizeof value, v == v ? "%.2f" : "NaN", (double)v);
    GpiSetColor(hps, chosen ? CLR_BLUE : CLR_BLACK);
    text(hps, x + 15 + BARW, y, value);
}

void paintpanel(HPS hps)
{
    GpiSetColor(hps, CLR_WHITE);
    box(hps, PANELX, 0, PANELX + PANELW - 1, 175);
    if (!haveout)
        return;
    GpiSetColor(hps, CLR_BLACK);
    text(hps, LEFT, 160, "Outputs");

    int chosen = pick(lastout);
    bool letters = false;
    for (int n = 10; n < 26; n++)
        letters = letters || lastout[n] > 0.1f;
    for (int n = 0; n < (letters ? 26 : 10); n++)
        bar(hps, n, n < 10 ? 0 : n < 18 ? 1 : 2, n < 10 ? n : (n - 10) % 8, n == chosen);
    if (chosen < 0) {
        GpiSetColor(hps, CLR_DARKRED);
        text(hps, LEFT, 5, "not sure");
    }
}
