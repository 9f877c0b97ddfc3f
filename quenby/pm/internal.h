/*
 * internal.h - what the window system's own files share: the window
 * table, the client's pixel buffer and the drawing helpers.
 */
#ifndef PM_INTERNAL_H
#define PM_INTERNAL_H

#include <string>
#include <vector>

#include "backend.h"
#include "pm.h"

enum { KIND_FRAME, KIND_CLIENT, KIND_BUTTON };

struct WinRec {
    bool alive;
    int kind;
    HWND parent, owner;
    PFNWP proc;
    LONG x, y, cx, cy;  /* frame: on the desktop; others: in the client */
    ULONG id;
    std::string text;
    bool visible;
    bool invalid;       /* waits for a WM_PAINT */
    bool pressed;       /* buttons: held down with the pointer over it */
};

extern const Backend *backend;
extern int scale;                     /* device pixels a side for each pixel, 1-8 */
extern std::vector<uint32_t> pixels;  /* the client's content in device pixels,
                                         ARGB, top row first */
extern int fbw, fbh;                  /* the client's size in pixels; the
                                         device's is scale times that */
/* The device pixels changed since they were last shown, top row 0, edges
   in; none where x0 > x1. */
struct Dirty { int x0, y0, x1, y1; };
extern Dirty dirty;
void touched(int x0, int y0, int x1, int y1);   /* those device pixels changed */

WinRec *win(HWND hwnd);               /* null unless alive */
void hiders(HWND hwnd, std::vector<RECTL> *out);  /* where its visible children lie, in the client */
void present(void);                   /* shows the pixels if they changed */
/* The next message: queued, a paint or new input; with block false,
   false once the back-end has no input left. */
bool nextmsg(QMSG *q, bool block);

/* gpi.cpp */
bool fontinit(void);
bool fontscale(void);                 /* after scale changed */
void fontdone(void);
void drawbutton(HWND hwnd);           /* face, border, text, pressed look */

#endif
