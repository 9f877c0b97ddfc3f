/*
 * The number canvas (N): the pen's canvas ten digits wide, for a number,
 * the window growing to hold it; the one-digit canvas comes back only
 * once what is drawn would fit it, and a number saved on it that Ctrl+Z
 * brings back brings it back too.  Reading a number is the ink's
 * (readstrokes); the pen draws on either canvas alike.
 */
#include <algorithm>

#include "teach.h"

/* Ink lies right of where the one-digit canvas ends. */
static bool pastsquare(void)
{
    return std::any_of(strokes.ink.begin(), strokes.ink.end(),
                       [](const Inkpt &p) { return p.x > 8 * lay->cellw * FINE; });
}

void numberback(void)
{
    if (!numbercanvas && pendrawn() && pastsquare()) {   /* saved on the number canvas: back to it */
        numbercanvas = true;
        teachlayoutto(&numberlayout);
    }
}

void numbertoggle(HWND hwnd)
{
    if (!pendrawn())
        return say(hwnd, viewing ? "V goes back to the canvas, then N widens it for a number"
                                 : "G goes back to the pen, then N widens its canvas for a number");
    strokeend();   /* the canvas changes under the pointer */
    if (numbercanvas && pastsquare())
        return say(hwnd, "Not changed: the number is wider than the one-digit canvas; C clears it");
    numbercanvas = !numbercanvas;
    teachlayoutto(numbercanvas ? &numberlayout : &teachlayout);
    penback();   /* the ink known again on the canvas as it is now */
    say(hwnd, numbercanvas ? "The number canvas: write a number of up to ten digits side by side (N: one digit)"
                           : "The one-digit canvas (N: the number canvas)");
}
