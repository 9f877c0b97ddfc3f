/*
 * quenby.h - the recogniser: its window, the drawing grid, the three
 * commands and the two logs.
 */
#ifndef QUENBY_H
#define QUENBY_H

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "labels.h"
#include "network.h"
#include "pm/pm.h"

enum { CELL_SET = 1, CELL_CLEAR = 2 };          /* = DRO_FILL, DRO_OUTLINE */
enum { CMD_CLEAR = 1, CMD_SAVE = 2, CMD_START = 3 };

/* ---- where things are in the client: pixels from its lower-left corner ---- */
enum {
    BUTTONX = 100, BUTTONW = 50, BUTTONH = 25,  /* the column of buttons */
    CLEARY = 10, SAVEY = 45, STARTY = 80,       /* the bottom of each button */
    LABELX = 10, LABELY = 100                   /* where "Char c" starts */
};

/* ---- the window (quenby.cpp) ---- */
extern HAB hab;                 /* anchor block */
extern HMQ hmq;                 /* the thread's message queue */
extern HWND hwndFrame;          /* the frame "Voded Eru " */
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
void button1down(HWND hwnd, MPARAM mp1);
void mousemove(HWND hwnd, MPARAM mp1);
void button1up(void);
void button1dblclk(HWND hwnd, MPARAM mp1);

/* ---- the commands (commands.cpp) ---- */
extern float gridInput[NSIZE];  /* the network's inputs: 1.0 for a set cell */
extern int32_t result;          /* output recognised by the latest Start; 0 after Clear */
extern int32_t oldresult;       /* result before the latest Start; 0 after Clear */
extern int16_t sampleCount;     /* Saves since the window was created */
extern const char (&commentarr)[NSIZE];  /* label character of each output: labels */
void clearcmd(HWND hwnd);
void savecmd(void);
void startcmd(HWND hwnd);
bool keypress(HWND hwnd, MPARAM mp1, MPARAM mp2);  /* a key that does a button's work */

/* ---- the outputs panel (panel.cpp) ---- */
enum { PANELX = 156, PANELW = 230 };  /* right of the usual content */
extern bool panelshown;         /* --outputs: the frame is PANELW wider */
extern float lastout[NSIZE];    /* the outputs of the latest Start, unrounded */
extern bool haveout;            /* there was a Start since the last Clear */
void paintpanel(HPS hps);

/* ---- the logs (logs.cpp) ---- */
extern FILE *outfile;           /* sample log "inputs.dat" */
extern FILE *outfile2;          /* result log "outputs.dat" */
bool openlogs(void);            /* both, emptied; false: said why */
void closelogs(void);
void samplerecord(char c);      /* gridInput and the sample's character */
void outputline(float v);       /* one unrounded output of a result record */
void inputline(char c);         /* gridInput and the result's character */

#endif
