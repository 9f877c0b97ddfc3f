/*
 * inkline.h - the one test of whether a pixel is inked by a line, for the
 * cells (strokes.cpp), the pen's canvas and the screen (the window
 * system's GpiInk) alike.  It needs nothing, so that the window system,
 * which is below the ink, can take it too.
 */
#ifndef INKLINE_H
#define INKLINE_H

/* The square of the distance from q to the segment from a to b, with q
   and b given from a (qx = q.x - a.x, dx = b.x - a.x, len2 = dx * dx +
   dy * dy): the very arithmetic of every inking, the cells', the canvas's
   and the screen's, so that they agree to the pixel. */
inline double inkdist2(double qx, double qy, double dx, double dy, double len2)
{
    double f = len2 > 0 ? (qx * dx + qy * dy) / len2 : 0;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    double ex = qx - f * dx, ey = qy - f * dy;
    return ex * ex + ey * ey;
}

#endif
