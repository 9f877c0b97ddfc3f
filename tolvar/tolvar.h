/*
 * tolvar.h - the console trainer: the training set and the patterns it
 * learns, what its options asked for, the verdict and the learning curve,
 * the weight prompts and the report, and the dialogue's rules.
 */
#ifndef TOLVAR_H
#define TOLVAR_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ink.h"
#include "labels.h"
#include "network.h"

/* ---- training set (trainset.cpp) ---- */
enum { NPAT = 30 };                            /* patterns, 3 of each digit */
extern const float (&input)[NPAT][NSIZE];      /* 1.0 set cell, 0.0 clear */
extern const float (&correctout)[NPAT][NSIZE]; /* one-hot at output p % 10 */

/* ---- the patterns trained and judged (patterns.cpp) ---- */
struct Pattern {
    float in[NSIZE];    /* 1.0 set cell, 0.0 clear; a pen's share of a cell between */
    float out[NSIZE];   /* 1.0 at the output of its character, 0.0 elsewhere */
    char c;             /* that character: '0'-'9', 'K'-'Z' */
    Rule rule;          /* learned by it: CROSSENT after --cross-entropy */
    int32_t origin;     /* the pattern as given that it is, or is a copy of; -1 */
    int32_t pen = -1;   /* the strokes it was drawn with, in keptpens; -1 none */
};
extern std::vector<Pattern> pats;    /* learned: built-in ones, then samples */
extern std::vector<Pattern> tests;   /* --test: judged, never learned */
extern const Pattern *curpat;        /* the one the network is fed */
extern long skipped;                 /* sample lines without a character */
void addbuiltin(void);               /* the 30 built-in patterns */
/* Adds a sample log's drawings to to, each `times' times in a row, to be
   learned by rule; false: said why. */
bool addsamples(const char *file, std::vector<Pattern> &to, int times, Rule rule);
void usepattern(const Pattern &p);   /* feed p: curpat, and tcnt its origin if it
                                        fits, else -1 */
const float *patinput(void);         /* netinput and nettarget of the trainer: */
Target pattarget(void);              /* curpat's, with its rule */
int recognised(void);     /* first output that rounds to 1, or -1 for none */
double sqerror(void);     /* (target - output)^2 over the 64 outputs, in double */

/* ---- one pass: each pattern, then its copies (patterns.cpp) ---- */
void passbegin(void);     /* the order of a new pass */
bool nextstep(void);      /* feeds the pass's next pattern; false: none left */

/* ---- copies, made as they are trained (copies.cpp) ---- */
/* p moved down dr rows and right dc columns; false if it left the grid. */
bool moved(const Pattern &p, int dr, int dc, Pattern *to);
void distorted(const Pattern &p, Pattern *to);  /* as another hand draws it */
void nondigit(Pattern *to);                     /* a drawing that is no digit */
uint32_t below(uint32_t n);                     /* 0 to n-1, from the same generator */
double uniform(double lo, double hi);           /* in [lo, hi), from the same generator */

/* ---- drawings that are no digit, drawn as characters (characters.cpp) ---- */
void character(Pattern *to);   /* strokes or a letter or sign, none near a digit learned */
void penned(Pattern *to);      /* a digit written with a pen, made into cells as the window's pen does */
void maybecut(float *in);      /* one in --onoff of what the pen drew, cut to on/off as the grid draws */

/* ---- real hands' strokes, varied afresh each pass (hands.cpp) ---- */
extern std::vector<Penline> hands;   /* --strokes: every drawing of the pen files */
bool addstrokes(const char *file);   /* a pen file's drawings to hands; false: said why */
void handwritten(size_t i, Pattern *to);   /* hands[i] as another hand writes it */
extern std::vector<Penline> keptpens;      /* the strokes sample lines keep */
void restroked(const Pattern &p, Pattern *to);   /* p from its strokes, as another hand writes it */

/* ---- what the options asked for (options.cpp) ---- */
struct Options {
    int shifts;          /* --shifts: cells a pattern's moved copies go, 0-7 */
    int distort;         /* --distort: distorted copies of a pattern each pass */
    int nondigits;       /* --nondigits: drawings that are no digit each pass */
    int characters;      /* --characters: such drawings made as characters are */
    int pendigits;       /* --pendigits: digits written with a pen each pass */
    int onoff;           /* --onoff: one in this many drawn with a pen cut to on/off; 0 none */
    bool shuffle;        /* --shuffle: each pass in an order of its own */
    bool decay;          /* --decay: the training constant falls to 0 */
    bool summary;        /* --summary */
    bool progress;       /* --progress */
    bool answers;        /* --answers: the recipe's, printed, and nothing trained */
    const char *curve;   /* --curve, or null */
    const char *from;    /* --from: the weight file training starts from, or null */
    const char *picture;   /* --picture: of the network reported on, or null */
    const char *confusion; /* --confusion: of the --test drawings, or null */
    bool plain;          /* no option at all: the dialogue as it always was */
    bool builtinonly;    /* each pass is the 30 built-in patterns and nothing more */
};
extern Options opt;
void options(int argc, char **argv);  /* reads them and the sample logs; 2 on a mistake */
void startfrom(void);     /* the weights of --from in place of the generator's */
const char *samefile(const char *name);  /* the option whose file name is too, or null */

/* ---- the scores after the report (scores.cpp) ---- */
enum { LEARNED, TESTED };
void score(int set);  /* how the pattern just fed to the network fared */
void showscores(void); /* recognised, confusion, error, worst pattern: each set */
/* The --test drawings' confusions as the window answers: the outputs of
   the characters drawn (-1, no digit, last), those answered (every digit,
   then -1 for not sure), and the count of each pair. */
void confusions(std::vector<int> *rows, std::vector<int> *cols, std::vector<std::vector<long>> *count);

/* ---- the learning curve and the progress line (curve.cpp) ---- */
enum { CURVE_CSV = 1, CURVE_PNG, CURVE_SVG };
int curvekind(const char *file);  /* from its ending, or 0 */
void curvestart(int passes);
void track(void);                 /* after each forward pass of training */
void passend(int pass);           /* after each pass */
void curvedone(void);             /* writes the curve, erases the progress line */
/* What drawing() plots with PLplot into file, .png or .svg by its name,
   written whole or not at all; false: said why. */
bool plotfile(const char *file, const std::function<void(void)> &drawing);
/* From drawing(): a page of w x h pixels begun, white, colour 1 black. */
void plotpage(int w, int h);

/* ---- pictures of the network and its confusions (pictures.cpp) ---- */
void picturenet(const char *file);        /* the network in the layers */
void pictureconfusion(const char *file);  /* of the --test drawings */
/* Where a cell is on them, in pixels from the top left: weight k of
   neuron n of layer 1 (hidden) or 2 (output, n a digit); and the cell of
   confusions() row and column. */
void picturecell(int layer, int n, int k, int *x, int *y);
void confusioncell(int row, int col, int *x, int *y);

/* ---- weight file prompts and the report (report.cpp) ---- */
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
void answerfirst(const std::string &text); /* read before standard input */

/* ---- screen ---- */
void clrscr(void);  /* blank screen, cursor at row 0, column 0 */

#endif
