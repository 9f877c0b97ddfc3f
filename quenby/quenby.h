/*
 * quenby.h - the recogniser: its window, the drawing grid, the commands,
 * the outputs panel, teach mode and the two logs.
 */
#ifndef QUENBY_H
#define QUENBY_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "labels.h"
#include "network.h"
#include "pm/pm.h"

enum { CELL_SET = 1, CELL_CLEAR = 2 };          /* = DRO_FILL, DRO_OUTLINE */
enum {
    CMD_CLEAR = 1, CMD_SAVE = 2, CMD_START = 3,
    CMD_LEARN = 4, CMD_FORGET = 5, CMD_UNDO = 6,   /* teach mode's */
    CMD_BACK = 7, CMD_VIEW = 8, CMD_PICTURE = 9, CMD_PAGEUP = 10, CMD_PAGEDOWN = 11,
    CMD_PEN = 12, CMD_UNSTROKE = 13,
    CMD_CLOSE = 20,                                /* as the window manager's close */
    CMD_LABEL = 30                                 /* + a digit: save labelled with it */
};

/* ---- where things are in the client: pixels from its lower-left corner;
   and the window's timings ---- */
enum {
    CELLW = 10, GRIDW = 8 * CELLW,              /* the plain window's grid, from the corner */
    BUTTONX = 100, BUTTONW = 50, BUTTONH = 25,  /* its column of buttons */
    CLEARY = 10, SAVEY = 45, STARTY = 80,       /* the bottom of each button */
    LABELX = 10, LABELY = 100,                  /* where "Char c" starts */
    PANELX = 156, PANELW = 160,                 /* the outputs panel, right of the rest */
    PANELTEXT = 4, PANELCOLW = 75,              /* its two columns of rows, from its edge */
    PANELROWH = 14, PANELTOPROW = 148, PANELBARW = 30,
    PANELHEADY = 162, PANELSAYY = 5, PANELH = 176,  /* its heading, its line below the rows */
    STATUSH = 15, STATUSLINES = 2,              /* teach mode's lines of what happened; more
                                                   go in a box too */
    /* teach mode's window, made for drawing: the grid is the largest thing
       in it, with the outputs panel and the buttons beside it, the label
       below it and the strip above it all */
    TCELLW = 20, TGRIDX = 10, TGRIDY = 30,
    TPANELX = 176, TPANELY = 15,
    TBUTTONX = 340, TBUTTONY = 15, TBUTTONW = 62,     /* the column, from its bottom */
    TBUTTONSTEP = 35,
    TSTRIPY = 196, TCX = 406, TCY = 246,
    /* the page of drawings, in the grid's and the panel's place: a row for
       each digit of pictures of 2-pixel cells, each in a frame */
    THUMBW = 16, THUMBSTEP = 18, ROWH = 19, ROWSX = 16, PERROW = 17,
    HIDDENCELL = 7,             /* a hidden neuron's square in teach mode's panel */
    HIDDENGAP = 5,              /* between the output values and those squares */
    HIDDENROWS = 5, PENROWS = 9,   /* the panel's rows of letters they take, and with the pen's small cells */
    KEYSX = 6, KEYSY = 2,       /* teach mode's key lines: from the right, the bottom */
    /* the pen: its ink's radius on the canvas, in FINE-ths of a pixel of a
       20-pixel cell; the points past which only those that add ink are
       kept, and the most kept; the small cells below the hidden neurons */
    PENINK = 28, PENSKIP = 1024, PENPOINTS = 16384, SMALLCELL = 7, SMALLGAP = 6
};

/* Teach mode's keys that have no button, as its key lines show them. */
#define KEYSTOP "L learn \xB7 V drawings \xB7 P picture"
#define KEYSBOTTOM "Ctrl+Z undo \xB7 F shipped \xB7 B back"
#define KEYSTOPEN " \xB7 G cells"    /* after KEYSTOP, with the pen: the way to the cells */
#define KEYSTOCELLS " \xB7 G pen"    /* and on the cell grid: the way to the pen */
/* The places that differ between the plain window and teach mode's. */
struct Layout {
    LONG framew, frameh;      /* the frame's size, as asked of the window system */
    LONG gridx, gridy, cellw; /* the grid's lower-left corner, and a cell's side */
    LONG labelx, labely;      /* where "Char c" starts */
    LONG labelr;              /* the right edge of the room it clears */
    LONG panelx, panely;      /* the outputs panel's lower-left corner */
    LONG stripy, stripw;      /* teach mode's strip: its bottom, the width of its lines */
    LONG statusy;             /* the first of those lines */
    LONG netx, nety;          /* which network is in use */
    LONG barx, bary, barw;    /* Learn's progress bar */
};
extern const Layout plainlayout, teachlayout;
extern const Layout *lay;     /* the one of this window */
enum {
    TIMER_LEARN = 1, TICK_MS = 200,             /* Learn's progress is looked at this often */
    TIMER_PICTURE = 2,                          /* and the drawing of the network's picture */
    TIMER_PAGE = 3, PAGETICK_MS = 20,           /* and a large page of drawings read a slice a tick */
    PAGESLICE = 5000,                           /* drawings judged a tick: a tenth of a second or so */
    HOLD_MS = 3000                              /* a message stays before progress replaces it */
};

/* ---- the window (quenby.cpp) ---- */
extern HAB hab;                 /* anchor block */
extern HMQ hmq;                 /* the thread's message queue */
extern HWND hwndFrame;          /* the frame "Voded Eru ", or in teach mode TEACHTITLE */
#define TEACHTITLE "Digit recogniser - teach mode"
extern HWND hwndClient;         /* its client, class "GridWindow" */
extern FILE *infile;            /* the weight file, only while it is read */
bool startup(const char *weightfile);  /* up to the message loop; false: said why */
void shutdown(void);                   /* destroy the window, queue, anchor */
MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ---- the drawing grid (grid.cpp) ---- */
extern int32_t cells[NSIZE];    /* CELL_SET or CELL_CLEAR, row * 8 + column, row 0 on top */
extern int32_t penDown;         /* 1 from a press in the grid to the next release */
extern char resultLabel[8];     /* "Char ?" or "Char c", zero bytes after */
extern int32_t cnt;             /* loop counter of painting and the commands */
void paint(HWND hwnd);
/* What the label above the grid shows: resultLabel; with the outputs
   panel, the answer the panel agrees with ("Char c", "Not sure", or
   nothing for an empty grid), never one left from an earlier drawing. */
const char *labeltext(void);
void paintlabel(HPS hps, LONG color);
void button1down(HWND hwnd, MPARAM mp1);
void mousemove(HWND hwnd, MPARAM mp1);
void button1up(void);
void button1dblclk(HWND hwnd, MPARAM mp1);

/* ---- the commands (commands.cpp) ---- */
struct Place { LONG x, y, w, h; };   /* lower-left corner, width, height */
struct Command {
    ULONG id, n;          /* ids id to id + n - 1, one for each of keys */
    const char *button;   /* its button's label, or null for keys alone */
    Place place;          /* the button's, in the plain window's client */
    Place teachat;        /* and in teach mode's */
    const char *keys;     /* characters that do it, in lower case */
    USHORT vks[3];        /* virtual keys that do it; 0 for none */
    bool ctrl;            /* the keys with Ctrl held, and not without */
    bool teach;           /* only in teach mode */
    void (*run)(HWND hwnd, ULONG id);
    const char *what;     /* what it does, for --help */
};
extern const Command commands[];
extern const int ncommands;
const Command *command(ULONG id);   /* the row that does id, or null */
const Place &buttonplace(const Command &c);   /* where its button is in this window */
void showkeys(void);                /* the keys and what they do, for --help */
extern float gridInput[NSIZE];  /* the network's inputs: 1.0 for a set cell */
extern int32_t result;          /* output recognised by the latest Start; 0 after Clear */
extern int32_t oldresult;       /* result before the latest Start; 0 after Clear */
extern int16_t sampleCount;     /* Saves since the window was created */
extern const char (&commentarr)[NSIZE];  /* label character of each output: labels */
void clearcmd(HWND hwnd);
void savecmd(void);
void startcmd(HWND hwnd);
bool keypress(HWND hwnd, MPARAM mp1, MPARAM mp2);  /* a key that does a command */
void inputsof(const int32_t *grid, float *in);  /* 1.0 for each set cell, else 0.0 */
bool gridblank(void);           /* no cell is set */

/* ---- teach mode's pen: strokes on a canvas in the grid's place, made
   into the cells as the handwriting was (pen.cpp) ---- */
struct Inkpt {
    LONG x, y;                  /* in FINE-ths of a pixel from the canvas's lower left */
    bool down;                  /* a line leads here from the point before */
};
struct Strokes {
    std::vector<Inkpt> ink;     /* the strokes, clipped to the canvas */
    std::vector<size_t> starts; /* where each press's strokes start in ink */
};
extern bool penmode;            /* teach mode draws with the pen, not the cell grid */
extern Strokes strokes;         /* on the canvas now */
bool pendrawn(void);            /* the mouse draws with the pen: teach mode, penmode, the grid shown */
void penload(void);             /* the mode remembered in the data directory */
void pentoggle(HWND hwnd);      /* G: pen or cell grid, remembered */
void pendown(HWND hwnd, MPARAM mp2);   /* the mouse's, in FINE places */
void penmove(HWND hwnd, MPARAM mp2);
void penup(void);
bool penundo(HWND hwnd);        /* the latest stroke taken back; false: none */
void penclear(void);            /* no strokes */
void tocells(void);             /* cells made anew from the strokes */
void penback(void);             /* after strokes were put back: their ink known again */
void paintpen(HPS hps);         /* the canvas and its ink */
void paintsmall(HPS hps);       /* the cells the network is given, small, in the panel */

/* ---- the outputs panel (panel.cpp) ---- */
extern bool panelshown;         /* --outputs: the frame is PANELW wider */
extern float lastout[NSIZE];    /* the outputs of the latest Start, unrounded */
extern float lasthidden[NSIZE]; /* the hidden neurons' of the same pass */
extern bool haveout;            /* there was a Start since the last Clear */
extern bool blankout;           /* the grid was empty for those outputs */
extern char panelline[48];      /* the line below the rows, "" for none */
void paintpanel(HPS hps);
/* What the window says of a drawing's outputs (blank: it is empty), the
   label and the panel alike: the output it names, or -1; the label
   ("Char c", "Not sure", "" for an empty drawing) and the panel's line
   below the rows ("draw a digit", "not sure: c or d", "" when it names one). */
struct Verdict {
    int named;
    char label[16];
    char line[48];
};
Verdict verdict(const float *out, bool blank);
void hiddencell(int n, LONG *x, LONG *y);   /* hidden neuron n's square's lower left */
/* A forward pass's hidden and unrounded outputs to show, of a drawing
   that may be empty: kept as the latest, and with the panel shown, the
   label and the panel painted with them. */
void showoutputs(HWND hwnd, const float *hidden, const float *out, bool blank);

/* ---- where things are (places.cpp) ---- */
/* The directory the program itself is in, "." if there is no knowing. */
void selfdir(char *dir, size_t size);
/* The user's data directory, absolute, made if need be; false: said why. */
bool datahome(char *dir, size_t size);
/* The network installed with the program, share/digitnet/weights.bin
   beside the directory the program is in. */
void installed(char *file, size_t size);
extern char datadir[4096];      /* the user's: samples.dat, weights.bin; absolute */
extern char shipped[4096];      /* the network installed with the program */
/* Where the user's drawings and network live, and the network installed
   with the program; before startup(). */
void teachplaces(const char *datadir, const char *shipped);
std::string teachrecipe(void);  /* Learn's recipe, beside the shipped network */
/* The files of the data directory, by what they are. */
#define YOURNET "weights.bin"         /* the user's network, in use without a weight file */
#define OLDNET "weights.bin.old"      /* the one before it */
#define COLLECTION "samples.dat"      /* the user's drawings */
#define NETPICTURE "network.png"      /* P's picture of the network in use */
#define PENMODE "drawing"             /* "pen" or "cells": how teach mode draws */
std::string indata(const std::string &name);   /* name in the data directory (teach mode's) */
std::string userpath(const std::string &name);  /* the same as the user writes it, ~ for home */
std::string sharedir(void);     /* the shipped network's directory: its recipes beside it */
/* The trainer: beside us when installed; else found from sharedir() in an
   installed tree (bin/) or the build tree (tolvar/); "" if it is nowhere. */
std::string trainer(void);
/* The network to start with when none is named: weights.bin in dir, the
   user's, or own, the shipped one, where there is none or it is broken;
   then netfault says why in the window's words (else ""). */
std::string startingnet(const char *dir, const char *own);

/* ---- teach mode: the strip, Forget, live outputs (teach.cpp) ---- */
extern bool teaching;           /* --teach: labelled saves, Learn, live outputs */
extern char status[8192];       /* the strip's line: what the latest action did, whole */
extern char netfault[1024];     /* why the user's weights.bin is not in use, or "" */
enum { NET_SHIPPED = -3, NET_NAMED = -2, NET_YOURS = -1 };
extern int inuse;               /* the network in use: NET_SHIPPED, one named on the
                                   command line, the user's (NET_YOURS), or the
                                   user's learned from that many drawings */
void teachready(const char *weightfile);  /* after startup(): leftovers gone, drawings counted */
void say(HWND hwnd, const char *fmt, ...)   /* the strip's line, shown at once */
    __attribute__((format(printf, 2, 3)));
void paintstrip(HWND hwnd);     /* the strip as it is now */
/* The same for a line of progress, which waits while a message is new. */
void sayprogress(HWND hwnd, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void labelsave(HWND hwnd, char c);   /* the drawing to samples.dat as c, then cleared */
void undosave(HWND hwnd);       /* takes this window's latest save back out */
void forgetcmd(HWND hwnd);      /* back to the shipped network */
void backcmd(HWND hwnd);        /* the user's previous network in place of the one in use */
void follow(HWND hwnd);         /* the outputs after the drawing changed */
void follownew(HWND hwnd);      /* the outputs of a new network: the same drawing */
/* The collection judged by the network in use, in one pass, as the window
   answers: how many drawings, how many it names right, and the digits of
   those it does not, listed ("7, 9", at most 12 and "..."). */
struct Judged {
    int drawings, right;
    char notyet[64];
};
Judged judge(void);
void paintteach(HPS hps);
void paintkeys(HPS hps);        /* the keys that have no button */

/* ---- the user's collection, samples.dat (collection.cpp) ---- */
extern int counts[NLABELS];     /* of the user's drawings, by output */
extern int total;               /* all of them */
extern char broken[256];        /* what is wrong with the file, "" if nothing */
void collectionready(void);     /* a new window's: no saves of its own, the drawings counted */
void tally(void);               /* counts, total and broken from the file as it is now */
/* Calls each(cells, c) for every drawing of the collection; false if the
   file could not be read whole (broken says why). */
bool eachsample(const std::function<void(const float *, char)> &each);
/* Appends drawn (and its strokes, kept for a take-back) to the collection
   as c, on disk before it returns; 0 or errno. */
int savedrawing(char c, const int32_t *drawn, const Strokes &pen);
const int32_t *lastsaved(void);  /* this window's latest save's cells, or null */
/* Takes this window's latest save back out of the file, only while it is
   the file's end: its c, cells and strokes.  0, ENOENT (none), ESTALE
   (the file has changed since) or errno. */
int takeback(char *c, int32_t *drawn, Strokes *pen);
/* A change to the collection: len bytes at at become put.  Once made,
   len and put are what was in fact replaced and put (a line end may go
   with them, so that every line ends whole) and gone what was there. */
struct Edit {
    size_t at, len;
    std::string put, gone;
};
/* The collection as it was read, known again without keeping it. */
struct Snapshot {
    off_t size;                 /* its bytes */
    uint64_t hash;              /* fnv() of them */
};
enum : uint64_t { FNVSTART = 0xcbf29ce484222325ull };
uint64_t fnv(uint64_t h, const char *p, size_t n);   /* FNV-1a of n more bytes */
bool snapshot(Snapshot *snap);  /* of the collection as it is now; false: errno */
/* Makes e in was, the collection as it was read, keeping the saves other
   windows added after it: the file is written anew and renamed into
   place.  0 with the new file's snapshot in *now; ESTALE if it has changed
   otherwise (nothing is written); or errno. */
int rewritecollection(const Snapshot &was, Edit *e, Snapshot *now);

/* ---- the page of the user's drawings, in the grid's place (drawings.cpp) ---- */
extern bool viewing;            /* the page is shown, not the grid */
enum { MARK_RIGHT, MARK_WRONG, MARK_UNSURE };
/* What the network in use makes of a drawing of c: one of the marks, and
   its answer in *says (0 for not sure), as the window answers. */
int markof(const float *in, char c, char *says);
void viewcmd(HWND hwnd);        /* the page, or the grid again */
/* The lower-left corner of the i-th picture of digit row's row, inside
   its frame; false past the row's end. */
bool thumbplace(int row, int i, LONG *x, LONG *y);
void paintview(HPS hps);
void viewclick(HWND hwnd, MPARAM mp1);   /* chooses the drawing under the pointer */
void viewlabel(HWND hwnd, char c);       /* the chosen one is a c from now on */
void viewremove(HWND hwnd);     /* the chosen one out of the collection */
void viewundo(HWND hwnd);       /* takes the page's latest change back */
void viewturn(HWND hwnd, int by);   /* each row's next (1) or previous (-1) drawings */
void viewnet(HWND hwnd);        /* the marks again, for the network now in use */
void viewtick(HWND hwnd);       /* on its timer: the next slice of a large page */

/* ---- Learn: a trainer process of its own (learn.cpp) ---- */
void learncmd(HWND hwnd);       /* trains a new network from the recipe and the collection */
void learntick(HWND hwnd);      /* on its timer: progress, and the end of it */
void learnstop(void);           /* abandons it: nothing is written */
void teachend(void);            /* as the window ends: Learn abandoned, names given up */
bool learning(void);            /* a Learn is under way */
void paintprogress(HPS hps);    /* its progress bar */
void picturecmd(HWND hwnd);     /* the network in use drawn by the trainer, shown by the desktop */
void picturetick(HWND hwnd);    /* on its timer: shown once it is drawn */
void picturestop(void);         /* abandons the drawing, as the window ends */

/* ---- the user's networks, weights.bin and weights.bin.old (networks.cpp) ---- */
/* The one way the network in use changes: check must be a whole network
   (weightfault()); then, under the data directory's lock, change() moves
   the files (0 or errno), load is read into the layers and inuse says
   which it is.  Null when done; else why not, BUSY while another window
   holds the lock, and the network in use is as it was. */
const char *usenet(const char *check, const std::function<int(void)> &change, const char *load);
extern const char BUSY[];
/* Takes the data directory's lock, which every change below holds; false
   if another window has it.  unlockdir() gives it back. */
bool lockdir(void);
void unlockdir(void);
void ownnames(void);                   /* this window's names: before any is used */
void dropnames(void);                  /* gives them up, as the window ends */
std::string freshnet(void);            /* this window's name for a Learn's new network */
std::string newcollection(void);       /* and for the collection written anew */
std::string picturedweights(void);          /* and for the network in use, to be drawn */
std::string newmodefile(void);         /* and for the pen's mode, on its way to its file */
std::string newpicture(void);          /* and for its picture, until it is network.png */
void leftovers(void);                  /* removes what the Learns of ended windows left */
int learnedfrom(const char *which);    /* drawings weights.bin[.old] learned; -1: unknown */
/* Each under the lock, returning 0 or errno: */
int putnew(const char *fresh, int count);  /* fresh becomes weights.bin, learned from count */
int putaside(void);                    /* weights.bin, if any, becomes weights.bin.old */
int bringback(void);                   /* weights.bin.old and weights.bin change places */

/* ---- the logs (logs.cpp) ---- */
extern FILE *outfile;           /* sample log "inputs.dat" */
extern FILE *outfile2;          /* result log "outputs.dat" */
bool openlogs(void);            /* both, emptied; false: said why */
void closelogs(void);
void samplerecord(char c);      /* gridInput and the sample's character */
void outputline(float v);       /* one unrounded output of a result record */
void inputline(char c);         /* gridInput and the result's character */

#endif
