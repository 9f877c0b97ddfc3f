/*
 * quenby.h - the recogniser's window: its shell, the drawing grid, the
 * commands, the outputs panel and the two logs; where things are in it
 * and its tones; and the table of hooks through which a mode on top of
 * it (teach mode, teach.h) adds what it does.  The window knows nothing
 * of any mode but what that table says.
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
    CMD_UNSTROKE = 13,                             /* Backspace */
    CMD_CLOSE = 20,                                /* as the window manager's close */
    CMD_ESCAPE = 21                                /* the same; a mode may take it first */
};

/* ---- where things are in the client: pixels from its lower-left corner ---- */
enum {
    CELLW = 10, GRIDW = 8 * CELLW,              /* the plain window's grid, from the corner */
    BUTTONX = 100, BUTTONW = 50, BUTTONH = 25,  /* its column of buttons */
    CLEARY = 10, SAVEY = 45, STARTY = 80,       /* the bottom of each button */
    LABELX = 10, LABELY = 100,                  /* where "Char c" starts */
    PANELX = 156, PANELW = 160,                 /* the outputs panel, right of the rest */
    PANELTEXT = 4, PANELCOLW = 75,              /* its two columns of rows, from its edge */
    ROWBARX0 = 12, ROWBARX1 = 11,   /* a row's bar: where it starts right of its letter, and ends past its length */
    ROWBARY0 = 1, ROWBARY1 = 8,    /* and its bottom and top above the row's */
    ROWVALUEX = 15,                 /* the row's value, past the longest bar */
    PANELROWH = 14, PANELTOPROW = 148, PANELBARW = 30,  /* a row's height, the top row's, a bar's length */
    PANELHEADY = 162, PANELSAYY = 5, PANELH = 176,  /* its heading, its line below the rows */
    HIDDENCELL = 7,             /* a hidden neuron's square in the panel */
    HIDDENGAP = 5,              /* between the output values and those squares */
    HIDDENROWS = 5,             /* the panel's rows of letters they take */
    LABELDOWN = 5, LABELUP = 18    /* the label's room below and above where it starts */
};

/* The places that differ between the plain window and a mode's. */
struct Layout {
    LONG framew, frameh;      /* the frame's size, as asked of the window system */
    LONG gridx, gridy, cellw; /* the grid's lower-left corner, and a cell's side */
    LONG labelx, labely;      /* where "Char c" starts */
    LONG labelr;              /* the right edge of the room it clears */
    LONG panelx, panely;      /* the outputs panel's lower-left corner */
    bool panel;               /* the outputs panel has a place in it */
    LONG buttondx, buttondy;  /* the buttons, moved this far from their rows' places */
};
extern const Layout plainlayout;
extern const Layout *lay;     /* the one of this window */
/* The window laid out anew: its frame's size, its buttons' places; its
   scale may give way if the screen has no room for it. */
void relayout(const Layout *to);

/* ---- tones ---- */
enum {
    LOWTONE = 500, HIGHTONE = 1000, TONE_MS = 100   /* every forward pass; the same result again */
};

/* ---- a mode on top of the window: what it adds, through a table of
   hooks it fills in (teach mode's is teach/hooks.cpp) ---- */
struct Command;
struct Mode {
    const char *title;        /* the frame's */
    const Layout *layout;     /* where things are in its window, the panel inside */
    const Command *commands;  /* its rows of the command table */
    int ncommands;
    bool follows;             /* its outputs follow the drawing: the label is always its own */
    void (*ready)(const char *weightfile);   /* at the end of startup() */
    void (*end)(void);                       /* as the window is destroyed */
    /* Paints the grid's place and all else itself; false: the grid is painted */
    bool (*paint)(HPS hps);
    void (*paintover)(HPS hps);   /* its own parts, after the window's */
    int (*underhidden)(HPS hps);  /* paints below the hidden neurons: the rows of letters it takes */
    /* the label in place of the window's, a '?' standing out, *unsure when
       it names nothing; or null */
    const char *(*label)(bool *unsure);
    void (*mouse)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);   /* a press, move or double click */
    void (*release)(void);        /* the stroke under way ends */
    void (*clear)(void);          /* the drawing is emptied */
    void (*timer)(HWND hwnd, ULONG id);
};
extern const Mode *mode;        /* the mode on top of the window, or null */

/* ---- the window (quenby.cpp) ---- */
extern HAB hab;                 /* anchor block */
extern HMQ hmq;                 /* the thread's message queue */
extern HWND hwndFrame;          /* the frame "Voded Eru ", or a mode's title */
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
/* The stroke or drag under way ends where it is, the pointer let go: as the
   canvas is cleared or replaced, or loses the pointer to the page or
   another window. */
void strokeend(void);

/* ---- the commands (commands.cpp) ---- */
struct Place { LONG x, y, w, h; };   /* lower-left corner, width, height */
struct Command {
    ULONG id, n;          /* ids id to id + n - 1, one for each of keys */
    const char *button;   /* its button's label, or null for keys alone */
    Place place;          /* the button's, in its window's client */
    const char *keys;     /* characters that do it, in lower case */
    USHORT vks[3];        /* virtual keys that do it; 0 for none */
    bool ctrl;            /* the keys with Ctrl held, and not without */
    void (*run)(HWND hwnd, ULONG id);
    const char *what;     /* what it does, for --help */
};
/* Each command of this window, a mode's rows first: a row of a mode's
   with a window's id takes that row's place (its button and what it
   does; the keys stay the window's). */
void eachcommand(const std::function<void(const Command &)> &each);
const Command *command(ULONG id);   /* the row that does id, or null */
/* The keys and what they do, for --help, with those of the mode given
   marked as its own (as "(--teach)"). */
void showkeys(const struct Mode *also, const char *mark);
/* The same, a line a key: "keys: what it does", this window's. */
std::string keylines(void);
/* The same as pairs: keys, and what they do in this window (a mode's
   rows saying what the window's keys do in it). */
std::vector<std::pair<std::string, std::string>> keytable(void);
extern float gridInput[NSIZE];  /* the network's inputs: 1.0 for a set cell (a pen's share of it in teach mode) */
extern int32_t result;          /* output recognised by the latest Start; 0 after Clear */
extern int32_t oldresult;       /* result before the latest Start; 0 after Clear */
extern int16_t sampleCount;     /* Saves since the window was created */
extern const char (&commentarr)[NSIZE];  /* label character of each output: labels */
void clearcmd(HWND hwnd);
void savecmd(void);
void startcmd(HWND hwnd);
void closecmd(HWND hwnd);       /* as the window manager's close */
bool keypress(HWND hwnd, MPARAM mp1, MPARAM mp2);  /* a key that does a command */
void inputsof(const int32_t *grid, float *in);  /* 1.0 for each set cell, else 0.0 */
extern const float *shares;     /* a mode's pen's inputs for the cells on screen (how much of each is inked), or null */
void drawninput(float *in);     /* what the network is given for the drawing on screen */
bool gridblank(void);           /* no cell is set */

/* ---- the outputs panel (panel.cpp) ---- */
extern bool panelshown;         /* --outputs: the frame is PANELW wider */
extern float lastout[NSIZE];    /* the outputs of the latest Start, unrounded */
extern float lasthidden[NSIZE]; /* the hidden neurons' of the same pass */
extern bool haveout;            /* there was a Start since the last Clear */
extern bool blankout;           /* the grid was empty for those outputs */
extern char panelline[48];      /* the line below the rows, "" for none */
void paintpanel(HPS hps);
LONG inkshade(float v);         /* white for 0 to black for 1: a cell by how much of it is inked */
/* What the window says of a drawing's outputs (blank: it is empty), the
   label and the panel alike: the output it names, or -1; the label
   ("Char c", "Not sure", "" for an empty drawing) and the panel's line
   below the rows ("draw a digit", "not sure: c or d", "" when it names one). */
struct Verdict {
    int named;
    char label[16];
    char line[48];
};
Verdict verdict(const float *out, bool blank, bool tiny = false);   /* tiny: far too small to tell */
extern Verdict lastverdict;     /* what it says of lastout, worked out once as they are shown */
void hiddencell(int n, LONG *x, LONG *y);   /* hidden neuron n's square's lower left */
/* A forward pass's hidden and unrounded outputs to show, of a drawing
   that may be empty: kept as the latest, and with the panel shown, the
   label and the panel painted with them. */
void showoutputs(HWND hwnd, const float *hidden, const float *out, bool blank, bool tiny = false);

/* ---- the logs (logs.cpp) ---- */
extern FILE *outfile;           /* sample log "inputs.dat" */
extern FILE *outfile2;          /* result log "outputs.dat" */
bool openlogs(void);            /* both, emptied; false: said why */
void closelogs(void);
void samplerecord(char c);      /* gridInput and the sample's character */
void outputline(float v);       /* one unrounded output of a result record */
void inputline(char c);         /* gridInput and the result's character */
int resultlost(void);           /* why the latest result record is not on disk, or 0 */
size_t resultbytes(void);       /* its bytes: RESULTLEN unless a pen's shares made them more */

#endif
