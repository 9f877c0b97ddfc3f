/*
 * backend.h - what the window system needs from the machine: one native
 * window showing a pixel buffer, its raw mouse input, and tones.  Two
 * implementations: SDL2 (sdl.cpp) and headless (headless.cpp), chosen at
 * run time by pmuse().
 */
#ifndef PM_BACKEND_H
#define PM_BACKEND_H

#include <cstdint>

/* A raw input event in client coordinates (y up from the bottom-left).
   A key press (EV_KEY) has the key in x: a character 'a' to 'z' or a VK_
   code plus EV_VIRTUAL; and in y whether Ctrl was held.  EV_UNFOCUS: another
   window took the focus, and with it the pointer. */
enum { EV_NONE, EV_PRESS, EV_RELEASE, EV_MOVE, EV_CLOSE, EV_EXPOSE, EV_KEY, EV_UNFOCUS };
enum { EV_VIRTUAL = 0x10000 };
struct PmEvent {
    int type;
    int x, y;
    uint32_t ms;   /* when it happened, for double clicks */
};

struct PmBox { int x, y, w, h; };   /* device pixels, top row 0 */

struct Backend {
    /* Gets ready to show a window; false, with pmerror() set, if there is
       no display to show it on. */
    bool (*init)(void);
    /* Makes the hidden native window; false, with pmerror() set, if it can't. */
    bool (*open)(const char *title);
    /* Puts its content at x, y (bottom-left, desktop y up), w by h. */
    void (*place)(int x, int y, int w, int h);
    bool (*show)(bool visible);   /* false, with pmerror() set, if it can't */
    int (*dpi)(void);             /* of the display, across */
    /* The room the desktop leaves a window's content, in device pixels;
       false if there is no knowing. */
    bool (*workarea)(int *w, int *h);
    /* ARGB, top row first; of them, only those of the box (x, y, w, h) changed */
    void (*present)(const uint32_t *pixels, int w, int h, PmBox changed);
    /* Waits for the next event, or for wait milliseconds (-1: as long as
       it takes), then an EV_NONE; false when none will ever come. */
    bool (*next)(PmEvent *ev, int wait);
    void (*capture)(bool on);   /* pointer events from outside the window too */
    /* A sine tone that has ended when this returns. */
    void (*tone)(unsigned hz, unsigned ms);
    /* Shows a message until it is read; false if it cannot be shown. */
    bool (*alert)(const char *caption, const char *text);
    /* Puts text on the desktop's clipboard; false if there is none. */
    bool (*clip)(const char *text);
    void (*close)(void);
};

extern const Backend sdlbackend;
extern const Backend headlessbackend;

/* Chooses the back-end; before WinInitialize.  SDL2 unless told otherwise. */
void pmuse(const Backend *b);

/* Shows every pixel as n x n device pixels, or with 0 as many as the
   display's resolution asks for (96 dots an inch being 1); before
   WinInitialize.  The program's coordinates stay as they are. */
void pmscale(int n);
/* Instead: as many as make the window take up to num/den of the desktop's
   work area, and never fewer than the display's resolution asks for. */
void pmroom(int num, int den);
/* A scale asked for (pmscale) that made the window larger than the
   screen, and the one used instead; null if none had to give way. */
struct PmGaveWay {
    int asked, w, h;      /* the scale asked for and the window it made */
    int screenw, screenh; /* the screen's room */
    int used;
};
const PmGaveWay *pmgaveway(void);

/* A copy of the program that the SDL back-end started to show a message
   box over its window: shows it, and gives the status to exit with; -1
   for any other command line.  First thing in main(). */
int pmboxmain(int argc, char **argv);

/* Sets what pmerror() tells. */
void pmseterror(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

#endif
