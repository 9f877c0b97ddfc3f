/*
 * ink.h - the pen's ink, between the network core below and both programs
 * above: strokes made into the 64 cells the way the handwriting was, a
 * number's strokes grouped into its digits and stood upright by its slant,
 * a number read digit by digit as the window names them, and pen files.
 * The trainer draws its letters, pen digits and real hands with it, and
 * the recogniser's pen, number canvas and --read see strokes through it,
 * so that all of them see alike.
 */
#ifndef INK_H
#define INK_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "labels.h"
#include "network.h"

/* ---- the one test of whether a pixel is inked by a line (inkline.h) ---- */
#include "inkline.h"

/* ---- strokes made into cells as the handwriting was (strokes.cpp) ---- */
enum { INKBOX = 32 };   /* pixels a side of the box a drawing is fitted into */
struct Penpoint {
    double x, y;        /* any units, y down */
};
/* The strokes made into the 64 cells of in, each how much of it is
   inked: cropped to their points, the longer side fitted into the box
   keeping the shape, centred across, inked with a round pen of radius r
   box pixels, cut into 4 x 4 blocks, a cell the share of its block's 16
   pixels inked, k/16 (exact in single precision).  down[k]: a line leads
   to point k from the one before; a point that starts a stroke and leads
   nowhere is a dot. */
void strokecells(const Penpoint *pts, const bool *down, int n, double r, float *in);
/* The same strokes cut to on/off cells as the handwriting's grid drawings
   were: a cell set (1.0) where 8 or more of its 16 pixels are inked. */
void strokebits(const Penpoint *pts, const bool *down, int n, double r, float *in);
void cutcells(float *in);   /* grey cells cut to on/off the same way: 1.0 from a half up */
/* The radius the recogniser's pen makes strokes into cells with: the one
   at which the shipped network names pen-drawn digits best (bench/pen.sh). */
#define PENR 2.4

/* ---- a number's strokes grouped into its digits (strokes.cpp) ---- */
/* The strokes grouped into the digits of a number as people write them:
   strokes that overlap across by two fifths of the narrower one's width (a 5's
   flag, a 7's bar), or of which one lies across within the other (a 4's
   stem), or whose ink touches while one lies higher than the other (a
   9's stick on its loop), are one digit, however late it was written;
   what is small beside them (a dot, a tick) goes with the nearest;
   digits stand apart by a gap.
   Stroke i is points first[i] to first[i + 1] - 1 (first has nstrokes + 1
   entries).  The groups, left to right, each its strokes in the order
   written. */
std::vector<std::vector<int>> strokegroups(const Penpoint *pts, const int *first, int nstrokes);
/* How far a number's digits lean, in x across per y down (what leans
   right at the top is below 0): the least-squares slope of x on y along
   the strokes' lines, each digit about its own middle, summed over the
   digits, so that the hand's slant, shared by them all, outweighs one
   digit's own shape (a 7's stroke down to the left).  Only lines drawn
   count (down, as for strokecells).  0 for no ink. */
double numberslant(const Penpoint *pts, const bool *down, const int *first,
                   const std::vector<std::vector<int>> &groups);

/* ---- a number written with the pen, read digit by digit (number.cpp) ---- */
struct Digitread {
    std::vector<int> strokes;   /* its strokes, as strokegroups() counts them */
    float in[NSIZE];            /* its cells, as the pen makes them (a number's stood upright) */
    char c;                     /* the digit the panel's rule names, or '?' */
    bool tiny;                  /* far smaller than the others: '?', too small to tell */
    Pass pass;                  /* the network's pass on its cells, which named it */
    std::vector<Penpoint> pts;  /* the points its cells were made from (a number's stood upright) */
    std::vector<char> down;     /* and whether a line leads to each, as for strokecells */
};
/* The strokes (y down) read as a number, left to right; one digit is the
   whole drawing, in the very cells strokecells() makes of it.  starts:
   where each stroke the hand drew begins (one that left the canvas and
   came back is still one), or null for each point no line leads to. */
std::vector<Digitread> readstrokes(const Penpoint *pts, const bool *down, int n, const std::vector<int> *starts);
/* The digit the network in use names in, or '?', its pass in *p. */
char namedigit(const float *in, Pass *p);
void renamedigits(std::vector<Digitread> *digits);   /* named anew by the network now in use */
enum { TINYBY = 3 };            /* a digit this many times shorter than another of its number is too small */
std::string numbertext(const std::vector<Digitread> &digits);   /* "2026", '?' for one not sure */
/* A digit's points as a pen file and a sample line keep them: "x,y x,y;x,y",
   from the corner of their extent, each number to seven figures; "" for
   none, or where they would make a line longer than a sample log's. */
std::string pentext(const Digitread &digit);

/* ---- pen files: a drawing a line, as a mouse or a pen gave it: a label
   (a first word of digits), then strokes of x,y points (y down), the points
   split by blanks, the strokes by ';'.  Lines that are empty or start with
   '#' hold no drawing ---- */
struct Penline {
    std::string label;              /* "" for none */
    std::vector<Penpoint> pts;
    std::vector<char> down;         /* a line leads to point k from the one before */
};
/* What is wrong with the line s of len bytes (its end may be LF, CR LF or
   missing), or null: then *d holds the drawing, and *blank whether the
   line holds none at all (empty or a comment). */
const char *parsepen(const char *s, size_t len, Penline *pen, bool *blank);
enum { PENLINEMAX = 1 << 20 };        /* a longer line is no pen file's */
#define PENFAR 1e6                    /* nor is a point farther than this from 0 */
/* Calls each(drawing, line) for every drawing of f, line counting from 1;
   each returns null to go on, or what is wrong with that drawing.  0 when
   all of f was read, or the number of the line that could not be taken,
   *why saying why (-1: f could not be read, errno set). */
long readpens(FILE *f, const std::function<const char *(const Penline &, long)> &each, const char **why);
/* The same for the pen file called file, opened as a plain file; what
   keeps it from being read whole is said, naming the file and its line.
   True if it was. */
bool eachpen(const char *file, const std::function<const char *(const Penline &, long)> &each);

#endif
