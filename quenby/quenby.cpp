/*
 * The window shell: start-up up to the message loop, shutdown, and the
 * client's window procedure, which reads as a table of messages.
 */
#include <cerrno>
#include <cstring>

#include "pm/backend.h"
#include "quenby.h"
#include "teach.h"    /* the mouse and the timers go to teach mode's parts */

/* Frame: title bar, system menu, minimise button, thin border, task list. */
enum : ULONG { FRAMEFLAGS = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST };

/* The plain window keeps the places it always had; teach mode's is made
   for drawing with a mouse (the window system scales either). */
const Layout plainlayout = {
    160, 200,                                  /* 156 x 176 inside, the panel's right of it */
    0, 0, CELLW,
    LABELX, LABELY, BUTTONX - 2,
    PANELX, 0,
    0, 0, 0, 0, 0, 0, 0, 0,                    /* no strip */
};
const Layout teachlayout = {
    TCX + 4, TCY + 24,                         /* TCX x TCY inside */
    TGRIDX, TGRIDY, TCELLW,
    TGRIDX, 10, TLABELR,                       /* below the grid, left of the key line */
    TPANELX, TPANELY,
    TSTRIPY, TCX - 2 * TGRIDX, TSTRIPY + STATUSUP,   /* two lines of what happened */
    TGRIDX, TSTRIPY + NETUP,                         /* and below them which network */
    TPANELX, TSTRIPY + BARUP, TCX - TGRIDX - TPANELX,
};
const Layout *lay = &plainlayout;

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
    lay = teaching ? &teachlayout : &plainlayout;
    hab = WinInitialize(0);
    if (!hab) {
        complain("window", "cannot be opened: %s", pmerror());
        return false;
    }
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "GridWindow", WindowProc, CS_SYNCPAINT, 0);
    /* teach mode is no window of the original's: a title that says what it is */
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "GridWindow", teaching ? TEACHTITLE : "Voded Eru ", 0,
                                   NULLHANDLE, 0, &hwndClient);
    if (!hwndFrame) {
        complain("window", "cannot be opened: %s", pmerror());
        return false;
    }
    WinSetWindowPos(hwndFrame, HWND_TOP, 200, 200,
                    lay->framew + (panelshown && !teaching ? PANELW : 0), lay->frameh,
                    SWP_SIZE | SWP_MOVE);
    if (const PmGaveWay *g = pmgaveway())   /* --scale N, too large for the screen */
        note("--scale", "%d makes a window of %d x %d, larger than the screen's %d x %d: %d is used",
             g->asked, g->w, g->h, g->screenw, g->screenh, g->used);
    if (!WinShowWindow(hwndFrame, TRUE)) {   /* the display would not have it */
        complain("window", "cannot be opened: %s", pmerror());
        return false;
    }
    for (int i = 0; i < ncommands; i++)
        if (const Command &c = commands[i]; c.button && (!c.teach || teaching))
            WinCreateWindow(hwndClient, WC_BUTTON, c.button, WS_VISIBLE, buttonplace(c).x,
                            buttonplace(c).y, buttonplace(c).w, buttonplace(c).h, hwndClient,
                            HWND_BOTTOM, c.id, nullptr, nullptr);

    /* a file of another length is still used, as its bytes were read */
    if (loadweightfile(&infile, weightfile) < 0 || !openlogs()) {
        WinDestroyWindow(hwndFrame);
        return false;
    }
    if (teaching)
        teachready(weightfile);
    return true;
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
        teachend();
        closelogs();
        return 0;
    case WM_COMMAND:
        if (const Command *c = command((USHORT)SHORT1FROMMP(mp1))) {
            c->run(hwnd, (USHORT)SHORT1FROMMP(mp1));
            return 0;
        }
        break;
    case WM_TIMER:
        switch (SHORT1FROMMP(mp1)) {
        case TIMER_PICTURE: picturetick(hwnd); break;
        case TIMER_PAGE:
            if (judgetick(hwnd))   /* the page and Learn's line, from what the judge found */
                pagejudged(hwnd), learnjudged(hwnd);
            break;
        default:            learntick(hwnd); break;
        }
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (viewing)
            break;
        pendrawn() ? penmove(hwnd, mp2) : mousemove(hwnd, mp1);
        follow(hwnd);
        break;
    case WM_BUTTON1DOWN:
        if (viewing) {
            viewclick(hwnd, mp1);
            break;
        }
        pendrawn() ? pendown(hwnd, mp2) : button1down(hwnd, mp1);
        follow(hwnd);
        break;
    case WM_BUTTON1UP:   /* whatever is shown now: the page may have come mid-stroke */
        strokeend();
        return 0;
    case WM_BUTTON1DBLCLK:
        if (viewing)
            break;
        pendrawn() ? pendown(hwnd, mp2) : button1dblclk(hwnd, mp1);   /* the pen: one more press */
        follow(hwnd);
        break;
    case WM_CHAR:
        if (keypress(hwnd, mp1, mp2))
            return TRUE;
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
