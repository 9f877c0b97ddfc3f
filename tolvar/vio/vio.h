/*
 * vio.h - the two console screen services the trainer uses, on terminfo.
 *
 * Sequences go to standard output, which is flushed first so that text
 * written before a move lands where it was meant to.  When standard output
 * is not a terminal nothing but the program's own text is written.
 */
#ifndef VIO_H
#define VIO_H

#include <cstdint>

typedef uint16_t USHORT;
typedef uint16_t HVIO;   /* console handle; 0 is the program's own */

enum { VIO_ALL = 0xFFFF }; /* last row or column, or more lines than any area */

/* Fill an area with `cell' (character, attribute).  Only the whole screen
   (0, 0, VIO_ALL, VIO_ALL, VIO_ALL) is supported; the attribute is shown
   as the terminal's default colours.  0, or 1 for any other area. */
USHORT VioScrollDn(USHORT top, USHORT left, USHORT bottom, USHORT right,
                   USHORT count, const unsigned char *cell, HVIO hvio);

/* Put the cursor at an absolute row and column, both from 0. */
USHORT VioSetCurPos(USHORT row, USHORT col, HVIO hvio);

#endif
