/*
 * teach.h - teach mode (--teach), on top of the window, which it fills a
 * table of hooks for (hooks.cpp): its commands, layout and timings, then
 * its parts from the bottom up, each calling only those listed before it:
 *
 *   layouts.cpp   where things are (data only)
 *   strip.cpp     the strip every part speaks on
 *   judge.cpp     the user's collection judged by the network in use
 *   drawings.cpp  the page of drawings
 *   pen.cpp       the pen and its canvas
 *   follow.cpp    the outputs following the drawing
 *   numbers.cpp   the number canvas
 *   learn.cpp     Learn and P, in trainer processes of their own
 *   teach.cpp     the digit keys, Ctrl+Z, G, Forget and Back
 *   hooks.cpp     the hooks and rows of commands the window calls: the top
 *
 * What lies in the strip over its lines (Learn's bar, the keys) is painted
 * through instrip, which hooks.cpp sets.  What teach mode keeps on disk is
 * files.h's; how strokes become cells is the ink's (ink.h).
 */
#ifndef TEACH_H
#define TEACH_H

#include <string>
#include <vector>

#include "files.h"
#include "ink.h"
#include "quenby.h"

/* ---- teach mode's commands, after the window's ---- */
enum {
    CMD_LEARN = 4, CMD_FORGET = 5, CMD_UNDO = 6,
    CMD_BACK = 7, CMD_VIEW = 8, CMD_PICTURE = 9, CMD_PAGEUP = 10, CMD_PAGEDOWN = 11,
    CMD_PEN = 12, CMD_HELP = 14, CMD_COPY = 15, CMD_NUMBER = 16,
    CMD_LABEL = 30                                 /* + a digit: save labelled with it */
};

/* ---- where things are in teach mode's window ---- */
enum {
    STATUSH = 15, STATUSLINES = 2,              /* the strip's lines of what happened; more
                                                   go in a box too */
    /* made for drawing: the grid is the largest thing in it, with the
       outputs panel and the buttons beside it, the label below it and the
       strip above it all */
    TCELLW = 20, TGRIDX = 10, TGRIDY = 30,      /* its grid: a cell's side, the lower-left corner */
    TPANELX = 176, TPANELY = 15,                /* its outputs panel's lower-left corner */
    TBUTTONX = 340, TBUTTONY = 15, TBUTTONW = 62,     /* the column, from its bottom */
    TBUTTONSTEP = 35,                           /* from one button's bottom to the next's */
    TSTRIPY = 196, TCX = 406, TCY = 246,        /* the strip's bottom; the client's size */
    TLABELR = 72,                               /* the label's room ends, the bottom key line begins */
    STATUSUP = 33,              /* the strip's first line of what happened, above its bottom */
    NETUP = 3, BARUP = 4,       /* which network is in use, and Learn's bar, above its bottom */
    /* the page of drawings, in the grid's and the panel's place: a row for
       each digit of pictures of 2-pixel cells, each in a frame */
    THUMBW = 16, THUMBSTEP = 18,                /* a picture's side, and from one to the next */
    ROWH = 19, ROWSX = 16, PERROW = 17,         /* a row's height, its first picture, places in it */
    PENROWS = 9,                /* the panel's rows of letters the hidden neurons and the pen's small cells take */
    KEYSX = 6, KEYSY = 2,       /* the key lines: from the right, the bottom */
    BARH = 10,                  /* Learn's progress bar, frame and all */
    ROWTOP = 4,                 /* the page's first row, below the strip */
    ROWDIGITX = 6, ROWDIGITY = 13,  /* each row's digit: from the left, below the row's top */
    MOREUP = 3,                 /* a row's "+N" above its pictures' bottom */
    /* the pen: its ink's radius on the canvas, in FINE-ths of a pixel of a
       20-pixel cell; the points past which only those that add ink are
       kept, and the most kept; the small cells below the hidden neurons */
    PENINK = 28, PENSKIP = 1024, PENPOINTS = 16384, SMALLCELL = 7, SMALLGAP = 6,
    PENMARGIN = 8,              /* pixels round the canvas where a press begins a stroke */
    SMALLDIGITGAP = 2,          /* between the small cells of a number's digits */
    STRIPH = TCY - TSTRIPY,     /* the strip's height */
    /* the number canvas (N): as tall as the pen's, wide enough for ten
       digits side by side, the panel giving it its place; below it the
       small cells of each digit in a row, above it the strip */
    NUMW = 540,                 /* its width */
    NUMY = 62,                  /* its bottom */
    NUMSMALLY = 34, NUMSMALLCELL = 3, NUMSMALLSTEP = 28,   /* the row of small cells: bottom, a cell, a digit's step */
    NUMSTRIPY = NUMY + 8 * TCELLW + 6,          /* the strip's bottom, above the canvas */
    NUMBUTTONX = TGRIDX + NUMW + 8,             /* the buttons' column, right of the canvas */
    NUMCX = NUMBUTTONX + TBUTTONW + 6,          /* the client's width */
    NUMCY = NUMSTRIPY + STRIPH,                 /* and its height */
    NUMLABELR = TGRIDX + 220,                   /* the label's room ends: ten digits and their blanks */
};
/* Teach mode's window: the window's places, then its own. */
struct Teachlayout {
    const Layout *window;
    LONG stripy, stripw;        /* the strip: its bottom, the width of its lines */
    LONG statusy;               /* the first of those lines */
    LONG netx, nety;            /* which network is in use */
    LONG barx, bary, barw;      /* Learn's progress bar */
    LONG wide;                  /* the canvas's width, 0 for the grid's square */
};
extern const Teachlayout teachlayout, numberlayout;   /* one digit; a number (layouts.cpp) */
extern const Teachlayout *tlay; /* the one of this window */
void teachlayoutto(const Teachlayout *to);  /* the window laid out anew so */
extern bool numbercanvas;       /* N: the number canvas is shown, in numberlayout */
#define TEACHTITLE "Digit recogniser - teach mode"
/* The keys that have no button, as the key lines show them. */
#define KEYSTOP "L learn \xB7 V drawings \xB7 P picture"
#define KEYSBOTTOM "F1 help \xB7 Ctrl+Z undo \xB7 F shipped \xB7 B back"
#define KEYSNUMBER "N number \xB7 "   /* before KEYSBOTTOM, with the pen: the number canvas */
#define KEYSTOPEN " \xB7 G cells"    /* after KEYSTOP, with the pen: the way to the cells */
#define KEYSTOCELLS " \xB7 G pen"    /* and on the cell grid: the way to the pen */

/* ---- timings ---- */
enum {
    TIMER_LEARN = 1, TICK_MS = 200,             /* Learn's progress is looked at this often */
    TIMER_PICTURE = 2,                          /* and the drawing of the network's picture */
    TIMER_PAGE = 3, PAGETICK_MS = 20,           /* and a large page of drawings read a slice a tick */
    PAGESLICE = 5000,                           /* drawings judged a tick: a tenth of a second or so */
    HOLD_MS = 3000,                             /* a message stays before progress replaces it */
    ROOMNUM = 2, ROOMDEN = 3                    /* the window takes up to 2/3 of the screen */
};

/* ---- teach mode on the window (hooks.cpp) ---- */
extern bool teaching;           /* --teach: labelled saves, Learn, live outputs */
extern const Mode teachhooks;   /* what it adds to the window */
void teachmode(void);           /* --teach: before startup(), the window in teach mode */

/* ---- the strip, which every part of teach mode speaks on (strip.cpp) ---- */
extern char status[8192];       /* the strip's line: what the latest action did, whole */
void say(HWND hwnd, const char *fmt, ...)   /* the strip's line, shown at once */
    __attribute__((format(printf, 2, 3)));
/* What to do next, in place of what the latest action said once that has
   stood a while: the drawing changed since. */
#define HINT "Draw a digit, press its key (0-9) to save it"
void giveway(HWND hwnd);
/* The same for a line of progress, which waits while a message is new. */
void sayprogress(HWND hwnd, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
LONG clientw(void);             /* the client's width, in the layout of now */
LONG striptop(void);            /* and the strip's top */
void paintstrip(HWND hwnd);     /* the strip as it is now */
void paintteach(HPS hps);       /* the strip: its lines, which network, then what lies in it */
/* What else lies in the strip, painted over it (Learn's bar and the keys,
   which the mode at the top sets up): the strip reads nobody's state. */
extern void (*instrip)(HPS hps);

/* ---- the collection judged by the network in use, in one pass (judge.cpp) ---- */
enum { MARK_RIGHT, MARK_WRONG, MARK_UNSURE };
/* One drawing as judged: where it is, what it is, its mark. */
struct Marked {
    off_t at;              /* its line in the collection */
    size_t len;
    char c;                /* its label */
    uint8_t ink[NSIZE / 2];   /* how much of each cell is inked, 0-15, cell 2i low and 2i+1 high */
    int mark;              /* what the network in use says of it */
    char says;             /* its answer, 0 for not sure */
};
extern std::vector<Marked> judgedkept[10][2];  /* of each digit: not known, known; file order */
extern long judgedcount[NLABELS][2];   /* drawings of each label: not known, known */
extern int pagekeeps;            /* the page keeps each digit's drawings up to this one */
extern Snapshot judgedsnap;     /* the collection as judged */
extern std::vector<char> judgedsays, judgedlabels;   /* each drawing's answer (0: not sure) and label, file order */
/* The same at once, by the network in use, for a collection of at most
   most drawings; false where it is larger or cannot be read. */
bool answersnow(std::vector<char> *says, std::vector<char> *labelled, size_t most);
enum { NOTYETMAX = 12 };        /* labels of drawings not known said after a Learn, then "..." */
extern char notyet[64];         /* the labels of those not known: "7, 9", NOTYETMAX and "..." */
extern long judgedpasses;       /* passes judged whole so far */
/* The collection judged anew, begun again if it was under way: 1 when it
   is judged; 0 while a large one goes on on TIMER_PAGE (with tell, said
   so on the line); -1 if it cannot be read (said). */
int judgeall(HWND hwnd, bool tell);
bool judging(void);             /* under way */
bool judgetick(HWND hwnd);      /* on its timer: the next slice; true as it ends */
void judgestop(HWND hwnd);      /* broken off: nobody waits for it */

/* ---- the page of the user's drawings, in the grid's place (drawings.cpp) ---- */
extern bool viewing;            /* the page is shown, not the grid */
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
/* Once the judge is done: the chosen drawing found again, and the summary
   said if the page was just opened. */
void pagejudged(HWND hwnd);

/* ---- the outputs following the drawing (follow.cpp) ---- */
void follow(HWND hwnd);         /* the outputs after the drawing changed */
void follownew(HWND hwnd);      /* the outputs of a new network: the same drawing, the page's marks */

/* ---- teach mode's pen: strokes on a canvas in the grid's place, made
   into the cells as the handwriting was (pen.cpp) ---- */
extern bool penmode;            /* teach mode draws with the pen, not the cell grid */
extern Strokes strokes;         /* on the canvas now */
extern std::vector<Digitread> numberread;  /* the canvas read as a number: two digits or more, else none */
extern long penchanges;         /* the strokes' changes so far: what typing a number holds for */
extern bool pentiny;            /* the digit written latest is far too small to tell */
extern const Pass *penpass;     /* the network's pass on its cells, made as they were, or null */
enum { TINYPART = 10 };         /* a digit alone under this part of the canvas's height is */
bool pendrawn(void);            /* the mouse draws with the pen: teach mode, penmode, the grid shown */
void penload(void);             /* the mode remembered in the data directory */
int pensave(void);              /* and remembered for the next start: 0, or errno */

void pendown(HWND hwnd, MPARAM mp2);   /* the mouse's, in FINE places */
void penmove(HWND hwnd, MPARAM mp2);
void penup(void);
bool penundo(HWND hwnd);        /* the latest stroke taken back; false: none */
void penclear(void);            /* no strokes */
void tocells(void);             /* cells made anew from the strokes */
std::string penkept(void);      /* a drawing alone's strokes, as a save keeps them; "" none */
void penback(void);             /* after strokes were put back or the canvas changed: their ink known again */
void paintpen(HPS hps);         /* the canvas and its ink */
void paintsmall(HPS hps);       /* the cells the network is given, small, in the panel */
/* Where cell k of digit i of n is painted small, and its side. */
void smallplace(int i, int n, int k, LONG *x, LONG *y, LONG *side);

/* ---- the number canvas (numbers.cpp) ---- */
void numbertoggle(HWND hwnd);   /* N: the number canvas, or the one-digit one again */
void numberback(void);          /* strokes put back that lie past the one-digit canvas: the number canvas */

/* ---- Learn: a trainer process of its own (learn.cpp) ---- */
void learncmd(HWND hwnd);       /* trains a new network from the recipe and the collection */
void learntick(HWND hwnd);      /* on its timer: progress, and the end of it */
void learnstop(void);           /* abandons it: nothing is written */
/* How the new network does on the collection, said once the judge has
   been over it whole; a judging the page's closing broke off is begun
   again.  Nothing while no Learn waits for it. */
void learnjudged(HWND hwnd);
void teachend(void);            /* as the window ends: Learn abandoned, names given up */
bool learning(void);            /* a Learn is under way */
void paintprogress(HPS hps);    /* its progress bar */
void picturecmd(HWND hwnd);     /* the network in use drawn by the trainer, shown by the desktop */
void picturetick(HWND hwnd);    /* on its timer: shown once it is drawn */
void picturestop(void);         /* abandons the drawing, as the window ends */

/* ---- teach mode's commands: the digit keys, Ctrl+Z, Forget, Back (teach.cpp) ---- */
void teachready(const char *weightfile);  /* after startup(): leftovers gone, drawings counted */
/* The drawing to samples.dat as c, then cleared; on a number, c is the
   next of its digits, and the last saves them all, a record each. */
void labelsave(HWND hwnd, char c);
bool typing(void);              /* a number's digits are being typed */
bool typingstop(HWND hwnd);     /* given up (said); false if none were */
void undosave(HWND hwnd);       /* takes this window's latest save back out */
void pentoggle(HWND hwnd);      /* G: pen or cell grid, remembered */
void forgetcmd(HWND hwnd);      /* back to the shipped network */
extern bool shippedbefore;      /* the network in use was learned while the shipped one was */
extern bool learnstands;        /* the network in use is the latest Learn's (learn.cpp) */
void backcmd(HWND hwnd);        /* the user's previous network in place of the one in use */
void startsaid(HWND hwnd);      /* after Start: what it logged, and where */
void startnumber(HWND hwnd);    /* Start on a number: a record a digit, in its order */
void helpcmd(HWND hwnd);        /* F1, ?: every key, and what each part of the window shows */
void copycmd(HWND hwnd);        /* Ctrl+C: what it reads, to the desktop's clipboard */

#endif
