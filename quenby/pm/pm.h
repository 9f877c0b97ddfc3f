/*
 * pm.h - a small message-driven window system: the calls, messages and
 * drawing primitives the recogniser is written against.
 *
 * Windows form a tree under the desktop: a frame (a native top-level
 * window), its client (the native window's content) and the client's
 * child controls.  Input and painting reach a window as messages through
 * its thread's queue.  Coordinates are pixels with the origin at the
 * window's bottom-left corner and y growing upward.
 *
 * Behind these calls sits a back-end (pm/backend.h): SDL2 for a real
 * window, or a headless one that draws into memory for tests.
 */
#ifndef PM_H
#define PM_H

#include <cstdint>

/* ---- types ---- */
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint32_t BOOL;
typedef uint32_t HAB;      /* anchor block of a thread */
typedef uint32_t HMQ;      /* message queue */
typedef uint32_t HWND;     /* window */
typedef uint32_t HPS;      /* presentation space: where drawing goes */
typedef uint32_t HMODULE;  /* resource module; only NULLHANDLE is used */
typedef uintptr_t MPARAM;  /* message parameter */
typedef uintptr_t MRESULT; /* message result */
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

struct POINTL { LONG x, y; };
struct RECTL { LONG xLeft, yBottom, xRight, yTop; };   /* its right and top edges outside it */
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    ULONG time;   /* milliseconds since the queue was created */
    POINTL ptl;   /* pointer position on the desktop */
};

/* ---- handles ---- */
enum : ULONG {
    NULLHANDLE = 0,
    HWND_DESKTOP = 1,
    HWND_TOP = 3,
    HWND_BOTTOM = 4,
    FALSE = 0,
    TRUE = 1
};

/* ---- messages ---- */
enum : ULONG {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,   /* sent while the window is being created */
    WM_DESTROY = 0x0002,  /* sent while the window is being destroyed */
    WM_COMMAND = 0x0020,  /* mp1 low 16 bits: the control's id */
    WM_PAINT = 0x0023,
    WM_CLOSE = 0x0029,    /* the user asked to close; default: post WM_QUIT */
    WM_QUIT = 0x002A,     /* ends the message loop */
    WM_MOUSEMOVE = 0x0070,   /* mouse messages: mp1 = x | y << 16, signed */
    WM_BUTTON1DOWN = 0x0071,
    WM_BUTTON1UP = 0x0072,
    WM_BUTTON1DBLCLK = 0x0073,
    WM_CHAR = 0x007A,     /* a key: mp1 low 16 bits KC_ flags; mp2 char | vk << 16 */
    WM_TIMER = 0x0024     /* mp1 low 16 bits: the timer's id */
};

/* ---- keys ---- */
enum : USHORT {
    KC_CHAR = 0x0001,        /* mp2's low half is the character */
    KC_VIRTUALKEY = 0x0002,  /* mp2's high half is a VK_ code */
    KC_CTRL = 0x0010,
    KC_KEYUP = 0x0040,
    VK_BACKSPACE = 0x05, VK_NEWLINE = 0x08, VK_ESC = 0x0F, VK_SPACE = 0x10,
    VK_DELETE = 0x1C, VK_ENTER = 0x1E, VK_PAGEUP = 0x11, VK_PAGEDOWN = 0x12, VK_F1 = 0x20
};

/* ---- styles and flags ---- */
enum : ULONG {
    WS_VISIBLE = 0x80000000u,
    CS_SYNCPAINT = 0x02000000u,
    FCF_TITLEBAR = 0x0001,
    FCF_SYSMENU = 0x0002,
    FCF_MINBUTTON = 0x0010,
    FCF_BORDER = 0x0200,
    FCF_TASKLIST = 0x0800,
    SWP_SIZE = 0x0001,
    SWP_MOVE = 0x0002
};
#define WC_BUTTON "#3"   /* class name of push buttons */

/* ---- colours, box controls, mixes ---- */
enum : LONG {
    CLR_WHITE = -2, CLR_BLACK = -1, CLR_BACKGROUND = 0, CLR_BLUE = 1,
    CLR_RED = 2, CLR_PINK = 3, CLR_GREEN = 4, CLR_CYAN = 5, CLR_YELLOW = 6,
    CLR_NEUTRAL = 7, CLR_DARKGRAY = 8, CLR_DARKBLUE = 9, CLR_DARKRED = 10,
    CLR_DARKPINK = 11, CLR_DARKGREEN = 12, CLR_DARKCYAN = 13, CLR_BROWN = 14,
    CLR_PALEGRAY = 15,
    CLR_RGB = 0x1000000,   /* with 0xRRGGBB: that colour itself */
    DRO_FILL = 1, DRO_OUTLINE = 2, DRO_OUTLINEFILL = 3,
    BM_LEAVEALONE = 5, BM_OVERPAINT = 2
};

static inline LONG pmrgb(int r, int g, int b) { return CLR_RGB | r << 16 | g << 8 | b; }

/* ---- parameters ---- */
inline MPARAM MPFROM2SHORT(SHORT lo, SHORT hi)
{
    return (MPARAM)(uint32_t)((uint16_t)lo | (uint32_t)(uint16_t)hi << 16);
}
inline SHORT SHORT1FROMMP(MPARAM mp) { return (SHORT)(uint16_t)mp; }
inline SHORT SHORT2FROMMP(MPARAM mp) { return (SHORT)(uint16_t)(mp >> 16); }

/* ---- start and end ---- */
HAB WinInitialize(ULONG options);       /* 0 when there is no display */
const char *pmerror(void);              /* why a call that returned 0 failed */
HMQ WinCreateMsgQueue(HAB hab, LONG size);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinTerminate(HAB hab);

/* ---- windows ---- */
BOOL WinRegisterClass(HAB hab, const char *name, PFNWP proc, ULONG style, ULONG words);
HWND WinCreateStdWindow(HWND parent, ULONG style, ULONG *flags, const char *clientclass,
                        const char *title, ULONG clientstyle, HMODULE mod, ULONG id,
                        HWND *client);
HWND WinCreateWindow(HWND parent, const char *cls, const char *text, ULONG style,
                     LONG x, LONG y, LONG cx, LONG cy, HWND owner, HWND behind,
                     ULONG id, void *ctldata, void *presparams);
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinDestroyWindow(HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);   /* its child of that id, or NULLHANDLE */
BOOL WinSetCapture(HWND desktop, HWND hwnd);   /* NULLHANDLE releases */

/* ---- messages ---- */
BOOL WinGetMsg(HAB hab, QMSG *q, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, QMSG *q);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ---- timers: WM_TIMER to hwnd every ms milliseconds, at most one queued ---- */
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG ms);   /* id, or 0 */
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);

/* ---- painting ---- */
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL *rcl);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL *rcl, BOOL children);

/* ---- drawing ---- */
BOOL GpiErase(HPS hps);                  /* to the white background */
BOOL GpiSetColor(HPS hps, LONG color);
BOOL GpiSetBackMix(HPS hps, LONG mix);   /* BM_OVERPAINT: text paints its cells */
BOOL GpiMove(HPS hps, const POINTL *p);
LONG GpiLine(HPS hps, const POINTL *p);  /* both ends drawn; moves there */
LONG GpiBox(HPS hps, LONG control, const POINTL *corner, LONG hround, LONG vround);
/* GpiMove to (x0, y0), then GpiBox to (x1, y1): a box in one call. */
LONG GpiBoxAt(HPS hps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1);
LONG GpiCharStringAt(HPS hps, const POINTL *start, LONG count, const char *bytes);
LONG GpiQueryWidth(HPS hps, LONG count, const char *bytes);   /* what it would take */

/* ---- the pen: places finer than a pixel, as finely as the device
   tells them.  Mouse messages carry the pointer's place in FINE-ths of a
   pixel in mp2 (MPFROM2SHORT(x, y)), beside mp1's pixels ---- */
enum { FINE = 16 };
/* Ink of a round pen of radius r from a to b, all in FINE-ths of a pixel,
   drawn in the device's own pixels, only inside clip (in pixels). */
BOOL GpiInk(HPS hps, const POINTL *a, const POINTL *b, LONG r, const RECTL *clip);

/* ---- message boxes ---- */
enum : ULONG { MB_OK = 0x0000, MB_ERROR = 0x0040, MBID_OK = 1 };
/* Shows text under a caption until the user has read it; also when no
   window of ours could be made.  MBID_OK, or 0 if it could not be shown. */
ULONG WinMessageBox(HWND parent, HWND owner, const char *text, const char *caption,
                    ULONG id, ULONG style);

/* ---- the clipboard ---- */
BOOL WinCopyText(const char *text);   /* the desktop's clipboard holds text from now on */

/* ---- tones ---- */
ULONG DosBeep(ULONG hz, ULONG ms);   /* returns when the tone has ended */

#endif
