/*
 * The X clipboard, served from a connection of our own: SDL's offers its
 * text only as UTF8_STRING and text/plain, which older X programs do not
 * ask for, and it goes with the window.  Here the text is offered in every
 * form X programs ask for (UTF8_STRING, STRING, TEXT, the text/plain
 * types), and as the window closes it is handed to a clipboard manager
 * where one runs (the freedesktop way: CLIPBOARD_MANAGER, SAVE_TARGETS),
 * so that what was copied can still be pasted.
 *
 * The connection is made at the first copy; its requests are answered
 * whenever the back-end looks for input (xclipserve), so that a paste
 * waits at most the back-end's short wait.
 */
#include <cstring>
#include <ctime>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "xclip.h"

static Display *dpy;            /* our own connection, once something is copied */
static Window owner;            /* an unmapped window that owns the clipboard */
static std::string held;        /* the text on offer, as UTF-8 */
static bool owning;             /* the clipboard is ours */
static Atom clipboard, targets, utf8, text, plain, plainutf8, manager, savetargets, saved;

static void atoms(void)
{
    clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    targets = XInternAtom(dpy, "TARGETS", False);
    utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    text = XInternAtom(dpy, "TEXT", False);
    plain = XInternAtom(dpy, "text/plain", False);
    plainutf8 = XInternAtom(dpy, "text/plain;charset=utf-8", False);
    manager = XInternAtom(dpy, "CLIPBOARD_MANAGER", False);
    savetargets = XInternAtom(dpy, "SAVE_TARGETS", False);
    saved = XInternAtom(dpy, "DIGITNET_SAVED", False);
}

bool xclipset(const char *s)
{
    if (!dpy) {
        dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return false;
        owner = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        atoms();
    }
    held = s;
    XSetSelectionOwner(dpy, clipboard, owner, CurrentTime);
    owning = XGetSelectionOwner(dpy, clipboard) == owner;
    XFlush(dpy);
    return owning;
}

/* Answers one request for the text: in the form asked for, or the list
   of forms; anything else is refused, as the protocol has it. */
static void answer(const XSelectionRequestEvent &rq)
{
    XSelectionEvent ev = {};
    ev.type = SelectionNotify;
    ev.requestor = rq.requestor;
    ev.selection = rq.selection;
    ev.target = rq.target;
    ev.time = rq.time;
    Atom prop = rq.property != None ? rq.property : rq.target;   /* an old client's */
    ev.property = None;
    const unsigned char *bytes = (const unsigned char *)held.data();
    if (owning && rq.target == targets) {
        Atom offered[] = {targets, utf8, XA_STRING, text, plain, plainutf8};
        XChangeProperty(dpy, rq.requestor, prop, XA_ATOM, 32, PropModeReplace, (unsigned char *)offered,
                        (int)(sizeof offered / sizeof offered[0]));
        ev.property = prop;
    } else if (owning && (rq.target == utf8 || rq.target == plainutf8)) {
        XChangeProperty(dpy, rq.requestor, prop, rq.target, 8, PropModeReplace, bytes, (int)held.size());
        ev.property = prop;
    } else if (owning && (rq.target == XA_STRING || rq.target == text || rq.target == plain)) {
        /* the digits a number is are the same in Latin-1 */
        XChangeProperty(dpy, rq.requestor, prop, XA_STRING, 8, PropModeReplace, bytes, (int)held.size());
        ev.property = prop;
    }
    XSendEvent(dpy, rq.requestor, False, NoEventMask, (XEvent *)&ev);
}

/* What has come on our connection; true once the clipboard manager has
   said it has saved what it asked us for. */
static bool serve(void)
{
    bool done = false;
    while (dpy && XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == SelectionRequest)
            answer(e.xselectionrequest);
        else if (e.type == SelectionClear && e.xselectionclear.selection == clipboard)
            owning = false;   /* someone else copied since */
        else if (e.type == SelectionNotify && e.xselection.selection == manager)
            done = true;
    }
    if (dpy)
        XFlush(dpy);
    return done;
}

bool xclipowned(void)
{
    return dpy && owning;
}

void xclipserve(void)
{
    serve();
}

void xcliphandoff(int ms)
{
    if (!dpy)
        return;
    serve();
    if (owning && XGetSelectionOwner(dpy, manager) != None) {
        XConvertSelection(dpy, manager, savetargets, saved, owner, CurrentTime);
        XFlush(dpy);
        /* the manager asks for the forms and the text, then says it is done */
        for (int waited = 0; waited < ms; waited += 10) {
            if (serve())
                break;
            struct timespec tick = {0, 10 * 1000 * 1000};
            nanosleep(&tick, nullptr);
        }
    }
    XDestroyWindow(dpy, owner);
    XCloseDisplay(dpy);
    dpy = nullptr;
    owning = false;
}
