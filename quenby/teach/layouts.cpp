/*
 * Where things are in teach mode's window, for the one-digit canvas and
 * the number canvas: the window's places, and teach mode's own (the
 * strip, its lines, Learn's bar, the canvas's width).  Data only: every
 * part of teach mode reads it, and it calls nothing.
 */
#include "teach.h"

/* Made for drawing: the grid is the largest thing in it, with the
   outputs panel and the buttons beside it, the label below it and the
   strip above it all (the window system scales it). */
static const Layout onedigit = {
    TCX + 4, TCY + 24,                         /* TCX x TCY inside */
    TGRIDX, TGRIDY, TCELLW,
    TGRIDX, 10, TLABELR,                       /* below the grid, left of the key line */
    TPANELX, TPANELY,
    true, 0, 0,
};
const Teachlayout teachlayout = {
    &onedigit,
    TSTRIPY, TCX - 2 * TGRIDX, TSTRIPY + STATUSUP,   /* two lines of what happened */
    TGRIDX, TSTRIPY + NETUP,                         /* and below them which network */
    TPANELX, TSTRIPY + BARUP, TCX - TGRIDX - TPANELX,
    0,
};

/* The number canvas in the pen's place, ten digits wide: the window
   grows to hold it, the buttons right of it, and the outputs panel gives
   it its place (each digit's cells are shown small below it). */
static const Layout tendigits = {
    NUMCX + 4, NUMCY + 24,
    TGRIDX, NUMY, TCELLW,
    TGRIDX, 10, NUMLABELR,
    0, 0,
    false, NUMBUTTONX - TBUTTONX, 0,
};
const Teachlayout numberlayout = {
    &tendigits,
    NUMSTRIPY, NUMCX - 2 * TGRIDX, NUMSTRIPY + STATUSUP,
    TGRIDX, NUMSTRIPY + NETUP,
    TPANELX, NUMSTRIPY + BARUP, NUMCX - TGRIDX - TPANELX,
    NUMW,
};

const Teachlayout *tlay = &teachlayout;
bool numbercanvas;
bool teaching;

void teachlayoutto(const Teachlayout *to)
{
    tlay = to;
    relayout(to->window);
}
