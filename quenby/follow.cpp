/*
 * The outputs panel following the drawing in teach mode: a forward pass
 * after each change, without a tone and without a log record, so that
 * Start's result and the logs stay as they were; and after the network in
 * use has changed, the same drawing's outputs and the page's marks anew.
 */
#include "teach.h"

static int32_t seen[NSIZE];     /* the cells the outputs shown are of */

void follow(HWND hwnd)
{
    if (!teaching)
        return;
    if (memcmp(seen, cells, sizeof seen) == 0)
        return;
    memcpy(seen, cells, sizeof seen);
    giveway(hwnd);   /* a line of before is no longer about this drawing */
    float in[NSIZE];
    Pass p;   /* quiet: no tone, no log, and Start's result stays as it was */
    inputsof(cells, in);
    forward(in, &p);
    showoutputs(hwnd, p.hidden, p.out, gridblank());   /* the answer follows the drawing too */
}

void follownew(HWND hwnd)
{
    if (!number.empty()) {   /* a number on the canvas: its digits named anew */
        for (Digitread &dg : number)
            dg.c = namedigit(dg.in);
        WinInvalidateRect(hwnd, nullptr, TRUE);
    }
    seen[0] = -1;
    follow(hwnd);
    viewnet(hwnd);
}

