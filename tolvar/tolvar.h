/*
 * tolvar.h - the console trainer: the training set and the patterns it
 * learns, what its options asked for, the verdict and the learning curve,
 * the weight prompts and the report, and the dialogue's rules.
 */
#ifndef TOLVAR_H
#define TOLVAR_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "network.h"

/* ---- training set (trainset.cpp) ---- */
enum { NPAT = 30 };                            /* patterns, 3 of each digit */
extern const float (&input)[NPAT][NSIZE];      /* 1.0 set cell, 0.0 clear */
extern const float (&correctout)[NPAT][NSIZE]; /* one-hot at output p % 10 */

/* ---- the patterns trained and reported on (patterns.cpp) ---- */
struct Pattern {
    float in[NSIZE];    /* 1.0 set cell, 0.0 clear */
    float out[NSIZE];   /* 1.0 at the output of its character, 0.0 elsewhere */
    char c;             /* that character: '0'-'9', 'K'-'Z' */
    int16_t origin;     /* the pattern as given that it is, or is a copy of */
};
extern std::vector<Pattern> pats;    /* as given: built-in ones, then samples */
extern std::vector<Pattern> course;  /* one pass: each pattern, then its moved copies */
extern const Pattern *curpat;        /* the one the network is fed */
extern long skipped;                 /* sample lines without a character */
void addbuiltin(void);               /* the 30 built-in patterns */
bool addsamples(const char *file);   /* false: said why, nothing is to be trained */
void plancourse(int reach);          /* copies moved by up to reach cells */
void usepattern(const Pattern &p);   /* feed p: curpat, and tcnt its origin */
const float *patinput(void);         /* netinput and nettarget of the trainer */
const float *pattarget(void);
int recognised(void);     /* first output that rounds to 1, or -1 for none */
double sqerror(void);     /* (target - output)^2 over the 64 outputs, in double */
int outputof(char c);     /* output that shows c, or -1 */
char charof(int n);       /* character output n shows, or 0 */

/* ---- what the options asked for (tolvar.cpp) ---- */
extern int shifts;            /* --shifts: cells a pattern's copies move, 0-7 */
extern bool wantsummary;      /* --summary */
extern bool wantprogress;     /* --progress */
extern const char *curvefile; /* --curve, or null */

/* ---- the verdict after the report (verdict.cpp) ---- */
void judge(void);     /* how the pattern just fed to the network fared */
void summary(void);   /* recognised, confusion, error, worst pattern */

/* ---- the learning curve and the progress line (curve.cpp) ---- */
enum { CURVE_CSV = 1, CURVE_PNG, CURVE_SVG };
int curvekind(const char *file);  /* from its ending, or 0 */
void curvestart(int passes);
void track(void);                 /* after each forward pass of training */
void passend(int pass);           /* after each pass */
void curvedone(void);             /* writes the curve, erases the progress line */

/* ---- weight file prompts and the report (tolvar.cpp) ---- */
extern FILE *fptr;        /* the weight file while a prompt's operation runs */
void saveweights(void);   /* prompt, create, write, close */
void loadweights(void);   /* prompt, open, read, close */
void testnet(void);       /* target beside output for every pattern */

/* ---- files written whole or not at all (whole.cpp) ---- */
/* A stream to write name's new content to, or null (said why, as shown). */
FILE *createwhole(const char *name, const char *shown);
/* After the stream is closed: puts the new content in place if it was all
   written, else leaves the old file as it was.  0, or -1 (said why). */
int finishwhole(bool written, const char *shown);

/* ---- console conventions (dialog.cpp) ---- */
void endline(void);                        /* newline, flushed on a terminal */
void putint(int v);                        /* decimal */
void putreal(float v);                     /* general style, 6 digits */
int fmtreal(char *buf, size_t size, float v); /* what putreal writes */
int16_t readint(const char *what);         /* 0x.. hex, 0.. octal, else decimal */
float readreal(const char *what);          /* nearest double, then float */
char *readword(void);                      /* up to white space; kept until the next word */

/* ---- screen ---- */
void clrscr(void);  /* blank screen, cursor at row 0, column 0 */

#endif
