/*
 * labels.h - what the network's outputs stand for, shared by the trainer,
 * the recogniser and the tests: the character each output shows, the
 * recogniser's pick among the outputs, and the sample line that the
 * recogniser's Save writes and the trainer learns from.
 */
#ifndef LABELS_H
#define LABELS_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "network.h"

/* ---- outputs and characters ---- */
enum { NLABELS = 26 };                /* outputs that show a character */
extern const char labels[NSIZE];      /* "0123456789KLMNOPQRSTUVWXYZ", zero bytes after */
int outputof(char c);                 /* output that shows c, or -1 (also for 0) */
char charof(int n);                   /* character output n shows, or 0 */
int pick(const float *out);           /* first of 64 outputs that rounds to 1, or -1 */
/* The window's answer with its outputs panel: pick(out) when that output
   is also the highest of all, at least SUREOUT and at least SUREBY above
   every other, else -1, "not sure". */
#define SUREOUT 0.5
#define SUREBY 0.4
int answer(const float *out);
enum { NODIGIT = '?' };               /* a sample's character for a drawing that is no digit */

/* ---- sample lines: 64 "0," or "1," row by row from the top left, then
   "/" "* Char c *" "/", CR LF; c may also be NODIGIT, in the trainer's
   sample logs of drawings that are no digit, whose every target is 0.
   A drawing made with a pen has decimals for how much of each cell is
   inked, and may keep the strokes it was made from after the character:
   " /" "* pen x,y x,y;x,y *" "/", points as a pen file has them ---- */
enum { SAMPLELEN = 142 };             /* bytes of a whole line */
enum { RESULTLEN = 907 };             /* bytes of a result log's record, no output NaN */
/* Writes the line for cells (non-zero: set) and c into line, which gets
   SAMPLELEN bytes and no terminating zero. */
void sampleline(char *line, const float *cells, char c);
/* The line for cells as they are: each 0 or 1 as sampleline() writes it
   (an on/off drawing's line is the same to the byte), any other value as
   the shortest decimal that reads back as it. */
std::string samplestring(const float *cells, char c, const std::string &pen = "");
std::string celltext(float v);   /* the shortest plain decimal (no exponent) that reads back as v */
/* What is wrong with the line s of len bytes (its end may be LF, CR LF or
   missing), or null: then cells gets each value (0 and 1 as the grid
   writes them; a decimal from 0 to 1, how much of a cell is inked, as
   strokes may be made into cells) and *c its character, which is 0,
   NODIGIT or one that outputof() knows; *pen (where not null) the
   strokes it keeps, "" for none. */
const char *parsesample(const char *s, size_t len, float *cells, char *c, std::string *pen = nullptr);

/* ---- sample logs: files of sample lines, read the same way by both
   programs: the bytes fed as they are read, a line at a time ---- */
enum { LINEMAX = 1 << 16 };           /* a longer line is no sample log's (strokes make one long) */
struct Linesplit {
    std::string part;                 /* of a line not yet whole: at most LINEMAX + 1 bytes */
    long long partat = 0;             /* where it starts, among the bytes fed */
    long long fed = 0;                /* bytes fed so far */
    bool skipping = false;            /* the rest of a line too long to be a sample's */
    long lineno = 0;                  /* lines handed on */
};
typedef std::function<bool(const char *line, size_t len, long long at, long lineno)> Eachline;
/* Hands each line that the n more bytes of buf end to each, with its line
   end: a line longer than LINEMAX comes once, cut to LINEMAX + 1 bytes.
   False where each said false. */
bool feedlines(Linesplit *s, const char *buf, size_t n, const Eachline &each);
/* At the end of the bytes: a last line without its line end is handed on
   too.  False where each said false. */
bool endlines(Linesplit *s, const Eachline &each);
/* What keeps a line as handed on from being a sample (too long, or not a
   sample line), or null: then cells and *c as parsesample() gives them. */
const char *takesample(const char *line, size_t len, float *cells, char *c, std::string *pen = nullptr);
/* Calls each(cells, c, line, pen) for every line of f, line counting
   from 1; c is 0 for a sample without a character (the 27th Save on), pen
   the strokes the line keeps, "" for none.  Stops
   early when each returns false.  Returns 0 when all of f was read, -1
   when each stopped it, or else the number of the line that could not be
   taken, *why saying what is wrong with it. */
long readsamples(FILE *f, const std::function<bool(const float *, char, long, const std::string &)> &each,
                 const char **why);

#endif
