/*
 * The outputs panel following the drawing in teach mode: a forward pass
 * after each change, without a tone and without a log record, so that
 * Start's result and the logs stay as they were; and after the network in
 * use has changed, the same drawing's outputs and the page's marks anew.
 */
#include "teach.h"

static float seen[NSIZE];       /* what the network was given for the outputs shown */
static bool seenblank, seentiny;  /* and what was drawn: nothing, a mark too small to tell */

void follow(HWND hwnd)
{
    if (!teaching)
        return;
    /* what is drawn is what the panel speaks of: ink too small to make a
       cell is a mark all the same */
    bool pen = pendrawn(), blank = gridblank() && (!pen || strokes.ink.empty()), tiny = pen && pentiny;
    float in[NSIZE];
    drawninput(in);
    if (memcmp(seen, in, sizeof seen) == 0 && blank == seenblank && tiny == seentiny)
        return;
    memcpy(seen, in, sizeof seen);
    seenblank = blank, seentiny = tiny;
    giveway(hwnd);   /* a line of before is no longer about this drawing */
    Pass p;   /* quiet: no tone, no log, and Start's result stays as it was */
    if (pen && penpass)   /* the pen's reading ran it already, on these cells */
        p = *penpass;
    else
        forward(in, &p);
    showoutputs(hwnd, p.hidden, p.out, blank, tiny);   /* the answer follows the drawing too */
}

void follownew(HWND hwnd)
{
    penpass = nullptr;   /* the old network's */
    if (!numberread.empty()) {   /* a number on the canvas: its digits named anew */
        renamedigits(&numberread);
        WinInvalidateRect(hwnd, nullptr, TRUE);
    }
    seen[0] = -1;   /* no drawing's: the outputs are worked out anew */
    follow(hwnd);
    viewnet(hwnd);
}

