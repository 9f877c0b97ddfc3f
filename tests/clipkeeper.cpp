/*
 * A clipboard manager as small as the freedesktop protocol allows, for
 * the end-to-end tests: it owns CLIPBOARD_MANAGER, and when a program
 * that is closing asks it to SAVE_TARGETS, it takes the clipboard's text
 * (UTF8_STRING) from it, says it is done, and from then on owns the
 * clipboard itself and serves that text, until it is killed.  It prints
 * "ready" once it owns CLIPBOARD_MANAGER.
 */
#include <cstdio>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

int main()
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 1;
    Window me = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    Atom manager = XInternAtom(dpy, "CLIPBOARD_MANAGER", False), save = XInternAtom(dpy, "SAVE_TARGETS", False);
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom targets = XInternAtom(dpy, "TARGETS", False), got = XInternAtom(dpy, "KEPT", False);
    XSetSelectionOwner(dpy, manager, me, CurrentTime);
    if (XGetSelectionOwner(dpy, manager) != me)
        return 1;
    printf("ready\n");
    fflush(stdout);
    std::string kept;
    bool keeping = false;
    XSelectionRequestEvent asked = {};   /* the SAVE_TARGETS waiting for the text */
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == SelectionRequest) {
            XSelectionRequestEvent rq = e.xselectionrequest;
            if (rq.selection == manager && rq.target == save) {
                asked = rq;
                XConvertSelection(dpy, clipboard, utf8, got, me, CurrentTime);
                XFlush(dpy);
                continue;
            }
            XSelectionEvent ev = {};
            ev.type = SelectionNotify, ev.requestor = rq.requestor, ev.selection = rq.selection;
            ev.target = rq.target, ev.time = rq.time, ev.property = None;
            if (keeping && rq.selection == clipboard && (rq.target == utf8 || rq.target == XA_STRING)) {
                XChangeProperty(dpy, rq.requestor, rq.property, rq.target, 8, PropModeReplace,
                                (const unsigned char *)kept.data(), (int)kept.size());
                ev.property = rq.property;
            } else if (keeping && rq.selection == clipboard && rq.target == targets) {
                Atom offered[] = {targets, utf8, XA_STRING};
                XChangeProperty(dpy, rq.requestor, rq.property, XA_ATOM, 32, PropModeReplace,
                                (unsigned char *)offered, 3);
                ev.property = rq.property;
            }
            XSendEvent(dpy, rq.requestor, False, NoEventMask, (XEvent *)&ev);
            XFlush(dpy);
        } else if (e.type == SelectionNotify && e.xselection.property == got) {
            Atom type;
            int format;
            unsigned long n, left;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(dpy, me, got, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &left,
                                   &data) == Success && data) {
                kept.assign((const char *)data, n);
                XFree(data);
                keeping = true;
                XSetSelectionOwner(dpy, clipboard, me, CurrentTime);
            }
            XSelectionEvent ev = {};   /* the closing program may go */
            ev.type = SelectionNotify, ev.requestor = asked.requestor, ev.selection = manager;
            ev.target = save, ev.time = asked.time, ev.property = asked.property;
            XSendEvent(dpy, asked.requestor, False, NoEventMask, (XEvent *)&ev);
            XFlush(dpy);
        }
    }
}
