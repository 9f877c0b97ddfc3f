/*
 * The window shell: start-up up to the message loop, shutdown, and the
 * client's window procedure, which reads as a table of messages.
 */
#include <cerrno>
#include <cstring>

#include "pm/backend.h"
#include "quenby.h"

/* Frame: title bar, system menu, minimise button, thin border, task list. */
enum : ULONG { FRAMEFLAGS = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST };

/* The plain window keeps the places it always had; a mode brings its own
   (the window system scales either). */
const Layout plainlayout = {
    160, 200,                                  /* 156 x 176 inside, the panel's right of it */
    0, 0, CELLW,
    LABELX, LABELY, BUTTONX - 2,
    PANELX, 0,
    true, 0, 0,
};
const Layout *lay = &plainlayout;
const Mode *mode;

HAB hab;
HMQ hmq;
HWND hwndFrame;
HWND hwndClient;
FILE *infile;

static const float *gridin(void)
{
    return gridInput;
}

/* Every forward pass in the recogniser ends with a short low tone. */
static void lowtone(void)
{
    DosBeep(LOWTONE, TONE_MS);
}

bool startup(const char *weightfile)
{
    ULONG flags = FRAMEFLAGS;

    netinput = gridin;
    passdone = lowtone;
    lay = mode ? mode->layout : &plainlayout;
    hab = WinInitialize(0);
    if (!hab) {
        complain("window", "cannot be opened: %s", pmerror());
        return false;
    }
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "GridWindow", WindowProc, CS_SYNCPAINT, 0);
    /* a mode is no window of the original's: a title that says what it is */
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "GridWindow", mode ? mode->title : "Voded Eru ", 0,
                                   NULLHANDLE, 0, &hwndClient);
    if (!hwndFrame) {
        complain("window", "cannot be opened: %s", pmerror());
        return false;
    }
    WinSetWindowPos(hwndFrame, HWND_TOP, 200, 200,
                    lay->framew + (panelshown && !mode ? PANELW : 0), lay->frameh,
                    SWP_SIZE | SWP_MOVE);
    if (const PmGaveWay *g = pmgaveway())   /* --scale N, too large for the screen */
        note("--scale", "%d makes a window of %d x %d, larger than the screen's %d x %d: %d is used",
             g->asked, g->w, g->h, g->screenw, g->screenh, g->used);
    if (!WinShowWindow(hwndFrame, TRUE)) {   /* the display would not have it */
        complain("window", "cannot be opened: %s", pmerror());
        return false;
    }
    eachcommand([](const Command &c) {
        if (c.button)
            WinCreateWindow(hwndClient, WC_BUTTON, c.button, WS_VISIBLE, c.place.x + lay->buttondx,
                            c.place.y + lay->buttondy, c.place.w, c.place.h, hwndClient, HWND_BOTTOM,
                            c.id, nullptr, nullptr);
    });

    /* a file of another length is still used, as its bytes were read */
    if (loadweightfile(&infile, weightfile) < 0 || !openlogs()) {
        WinDestroyWindow(hwndFrame);
        return false;
    }
    if (mode && mode->ready)
        mode->ready(weightfile);
    return true;
}

void relayout(const Layout *to)
{
    lay = to;
    WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, lay->framew + (panelshown && !mode ? PANELW : 0),
                    lay->frameh, SWP_SIZE);
    eachcommand([](const Command &c) {
        if (HWND b = c.button ? WinWindowFromID(hwndClient, c.id) : NULLHANDLE)
            WinSetWindowPos(b, HWND_TOP, c.place.x + lay->buttondx, c.place.y + lay->buttondy,
                            c.place.w, c.place.h, SWP_MOVE | SWP_SIZE);
    });
    WinInvalidateRect(hwndClient, nullptr, TRUE);
}

void shutdown(void)
{
    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        for (cnt = 0; cnt < NSIZE; cnt++)
            cells[cnt] = CELL_CLEAR;
        sampleCount = 0;
        return 0;
    case WM_DESTROY:
        strokeend();
        if (mode && mode->end)
            mode->end();
        closelogs();
        return 0;
    case WM_COMMAND:
        if (const Command *c = command((USHORT)SHORT1FROMMP(mp1))) {
            c->run(hwnd, (USHORT)SHORT1FROMMP(mp1));
            return 0;
        }
        break;
    case WM_TIMER:
        if (mode && mode->timer)
            mode->timer(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        mode ? mode->mouse(hwnd, msg, mp1, mp2) : mousemove(hwnd, mp1);
        break;
    case WM_BUTTON1DOWN:
        mode ? mode->mouse(hwnd, msg, mp1, mp2) : button1down(hwnd, mp1);
        break;
    case WM_BUTTON1UP:   /* whatever is shown now: a mode's page may have come mid-stroke */
        strokeend();
        return 0;
    case WM_BUTTON1DBLCLK:
        mode ? mode->mouse(hwnd, msg, mp1, mp2) : button1dblclk(hwnd, mp1);
        break;
    case WM_CHAR:
        if (keypress(hwnd, mp1, mp2))
            return TRUE;
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
