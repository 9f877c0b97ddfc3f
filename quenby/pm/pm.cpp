/*
 * Windows, the message queue and input.
 *
 * One frame per process, shown as one native window whose content is the
 * client.  Raw mouse events from the back-end become window messages here:
 * routed to the window that has the capture, or to the push button or the
 * client under the pointer, with double clicks recognised on the way.
 * Painting is lazy: an invalid window gets its WM_PAINT once the queue is
 * empty, the client before its children.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <ctime>

#include "cli.h"
#include "internal.h"

/* The frame's title bar and border, around the client. */
enum { BORDER = 2, TITLEBAR = 20 };

/* Two presses make a double click when this close in time and space. */
enum { DBLCLK_MS = 500, DBLCLK_PIXELS = 4 };

const Backend *backend = &sdlbackend;
int scale = 1;
static int wantscale = 1;               /* 0: from the display's resolution */
static int roomnum, roomden;            /* the share of the work area to take; 0: none */
std::vector<uint32_t> pixels;
int fbw, fbh;
Dirty dirty = {1, 1, 0, 0};

static std::vector<WinRec> wins;        /* HWND = FIRSTHWND + index */
enum { FIRSTHWND = 0x100 };
static std::map<std::string, PFNWP> classes;
static std::deque<QMSG> queue;
static HWND frame, client;
static HWND capture;                    /* gets every mouse message, or 0 */
static HWND held;                       /* push button pressed, or 0 */
static bool lastvalid;                  /* a press that may start a double click */
static PmEvent lastpress;
static char errtext[256];

struct Timer {
    HWND hwnd;
    ULONG id, ms;
    uint64_t due;    /* on the monotonic clock, in milliseconds */
};
static std::vector<Timer> timers;

static MRESULT buttonproc(HWND, ULONG, MPARAM, MPARAM);

void pmuse(const Backend *b)
{
    backend = b;
}

static PmGaveWay gaveway;   /* the scale asked for that had to give way, or 0 */

const PmGaveWay *pmgaveway(void)
{
    return gaveway.asked ? &gaveway : nullptr;
}

void pmscale(int n)
{
    gaveway = {};
    wantscale = n;
    roomnum = roomden = 0;
}

void pmroom(int num, int den)
{
    gaveway = {};
    wantscale = 0;
    roomnum = num;
    roomden = den;
}

const char *pmerror(void)
{
    return errtext;
}

void pmseterror(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(errtext, sizeof errtext, fmt, ap);
    va_end(ap);
}

WinRec *win(HWND hwnd)
{
    size_t i = hwnd - FIRSTHWND;
    if (hwnd < FIRSTHWND || i >= wins.size() || !wins[i].alive)
        return nullptr;
    return &wins[i];
}

static HWND newwin(const WinRec &w)
{
    wins.push_back(w);
    wins.back().alive = true;
    return (HWND)(FIRSTHWND + wins.size() - 1);
}

void touched(int x0, int y0, int x1, int y1)
{
    if (dirty.x0 > dirty.x1) {
        dirty = {x0, y0, x1, y1};
        return;
    }
    dirty = {std::min(dirty.x0, x0), std::min(dirty.y0, y0), std::max(dirty.x1, x1), std::max(dirty.y1, y1)};
}

/* Only what changed goes to the screen: a motion of the pen changes a few
   hundred pixels of a window of a million or more. */
void present(void)
{
    if (dirty.x0 <= dirty.x1 && win(frame) && win(frame)->visible) {
        backend->present(pixels.data(), fbw * scale, fbh * scale,
                         {dirty.x0, dirty.y0, dirty.x1 - dirty.x0 + 1, dirty.y1 - dirty.y0 + 1});
        dirty = {1, 1, 0, 0};
    }
}

/* ---- start and end ---- */

HAB WinInitialize(ULONG)
{
    if (!backend->init())
        return 0;
    /* 96 dots an inch is what the window was drawn for */
    scale = wantscale ? wantscale : std::min(8, std::max(1, (backend->dpi() + 48) / 96));
    if (!fontinit()) {
        backend->close();
        return 0;
    }
    return 1;
}

HMQ WinCreateMsgQueue(HAB hab, LONG)
{
    return hab ? 1 : 0;
}

BOOL WinDestroyMsgQueue(HMQ)
{
    queue.clear();
    return TRUE;
}

BOOL WinTerminate(HAB)
{
    fontdone();
    backend->close();
    return TRUE;
}

/* ---- windows ---- */

BOOL WinRegisterClass(HAB, const char *name, PFNWP proc, ULONG, ULONG)
{
    classes[name] = proc;
    return TRUE;
}

static PFNWP procof(const char *cls)
{
    if (strcmp(cls, WC_BUTTON) == 0)
        return buttonproc;
    auto it = classes.find(cls);
    return it == classes.end() ? nullptr : it->second;
}

HWND WinCreateStdWindow(HWND, ULONG, ULONG *, const char *clientclass,
                        const char *title, ULONG, HMODULE, ULONG, HWND *pclient)
{
    PFNWP proc = procof(clientclass);

    if (frame || !proc) {
        pmseterror(frame ? "only one frame window" : "no such window class");
        return NULLHANDLE;
    }
    if (!backend->open(title))
        return NULLHANDLE;
    WinRec f = {};
    f.kind = KIND_FRAME;
    f.parent = HWND_DESKTOP;
    f.text = title;
    frame = newwin(f);

    WinRec c = {};
    c.kind = KIND_CLIENT;
    c.parent = c.owner = frame;
    c.proc = proc;
    c.visible = true;
    client = newwin(c);
    if (pclient)
        *pclient = client;
    if (WinSendMsg(client, WM_CREATE, 0, 0)) {   /* the client said no */
        WinDestroyWindow(frame);
        return NULLHANDLE;
    }
    return frame;
}

HWND WinCreateWindow(HWND parent, const char *cls, const char *text, ULONG style,
                     LONG x, LONG y, LONG cx, LONG cy, HWND owner, HWND,
                     ULONG id, void *, void *)
{
    PFNWP proc = procof(cls);
    if (parent != client || !win(client) || !proc)
        return NULLHANDLE;
    WinRec b = {};
    b.kind = strcmp(cls, WC_BUTTON) == 0 ? KIND_BUTTON : KIND_CLIENT;
    b.parent = parent;
    b.owner = owner;
    b.proc = proc;
    b.x = x, b.y = y, b.cx = cx, b.cy = cy;
    b.id = id;
    b.text = text ? text : "";
    b.visible = (style & WS_VISIBLE) != 0;
    b.invalid = b.visible;
    HWND h = newwin(b);
    WinSendMsg(h, WM_CREATE, 0, 0);
    return h;
}

/* The largest scale, up to the one in use, at which a client of w by h
   fits the desktop's work area (with a share of it to take, the largest
   that fits that share, if larger, or where that share leaves it at 1,
   the largest that fits the area); an explicit --scale that had to give
   way says so. */
static void fit(int w, int h)
{
    int aw, ah;
    if (!backend->workarea(&aw, &ah))
        return;
    int s = scale;
    while (roomden && s < 8 && (long)w * (s + 1) * roomden <= (long)aw * roomnum &&
           (long)h * (s + 1) * roomden <= (long)ah * roomnum)
        s++;
    /* a share too small for even twice the size (a small screen): the
       largest whole scale that fits the work area itself */
    while (roomden && s == 1 && s < 8 && w * (s + 1) <= aw && h * (s + 1) <= ah)
        s++;
    while (s > 1 && (w * s > aw || h * s > ah))
        s--;
    if (s == scale)
        return;
    if (wantscale && s < scale)   /* the program says so, in its own words */
        gaveway = {scale, w * scale, h * scale, aw, ah, s};
    scale = s;
    fontscale();
}

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    WinRec *w = win(hwnd);
    if (!w)
        return FALSE;
    if (fl & SWP_MOVE)
        w->x = x, w->y = y;
    if (fl & SWP_SIZE)
        w->cx = cx, w->cy = cy;
    if (hwnd == frame) {
        WinRec *c = win(client);
        c->cx = w->cx > 2 * BORDER ? w->cx - 2 * BORDER : 1;
        c->cy = w->cy > 2 * BORDER + TITLEBAR ? w->cy - 2 * BORDER - TITLEBAR : 1;
        fbw = c->cx;
        fbh = c->cy;
        fit(fbw, fbh);
        pixels.assign((size_t)fbw * fbh * scale * scale, 0xFFFFFFFFu);
        backend->place(w->x + BORDER, w->y + BORDER, fbw * scale, fbh * scale);
    }
    WinInvalidateRect(client, nullptr, TRUE);
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    WinRec *w = win(hwnd);
    if (!w)
        return FALSE;
    w->visible = show != 0;
    if (hwnd == frame && !backend->show(w->visible))
        return FALSE;
    if (w->visible)
        WinInvalidateRect(hwnd == frame ? client : hwnd, nullptr, TRUE);
    else if (w->kind == KIND_BUTTON)
        WinInvalidateRect(client, nullptr, TRUE);
    return TRUE;
}

HWND WinWindowFromID(HWND parent, ULONG id)
{
    for (size_t i = 0; i < wins.size(); i++)
        if (wins[i].alive && wins[i].parent == parent && wins[i].id == id)
            return (HWND)(FIRSTHWND + i);
    return NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    WinRec *w = win(hwnd);
    if (!w)
        return FALSE;
    WinSendMsg(hwnd, WM_DESTROY, 0, 0);
    for (size_t i = 0; i < wins.size(); i++)
        if (wins[i].alive && wins[i].parent == hwnd)
            WinDestroyWindow((HWND)(FIRSTHWND + i));
    w = win(hwnd);
    w->alive = false;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer &t) { return t.hwnd == hwnd; }),
                 timers.end());
    if (capture == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (held == hwnd)
        held = 0;
    if (hwnd == frame) {
        backend->show(false);
        frame = client = 0;
    }
    return TRUE;
}

BOOL WinSetCapture(HWND, HWND hwnd)
{
    if (hwnd && !win(hwnd))
        return FALSE;
    capture = hwnd;
    backend->capture(hwnd != 0);
    return TRUE;
}

/* ---- messages ---- */

static ULONG now;   /* time of the latest input, for QMSG.time */

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMSG q = {hwnd, msg, mp1, mp2, now, {0, 0}};
    queue.push_back(q);
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WinRec *w = win(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM)
{
    WinRec *w = win(hwnd);
    switch (msg) {
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return 0;
    case WM_PAINT:
        if (w)
            w->invalid = false;
        return 0;
    }
    return 0;
}

MRESULT WinDispatchMsg(HAB, QMSG *q)
{
    MRESULT r = WinSendMsg(q->hwnd, q->msg, q->mp1, q->mp2);
    WinRec *w = win(q->hwnd);
    if (q->msg == WM_PAINT && w)
        w->invalid = false;   /* a window that ignores its paint is not asked again */
    present();
    return r;
}

/* ---- input ---- */

static int finex, finey;   /* the latest pointer's place, in FINE-ths of a pixel */
static int pointx, pointy; /* and in the program's pixels */

static SHORT clampshort(int v)
{
    return (SHORT)std::max(-32768, std::min(32767, v));
}

static void tomouse(HWND hwnd, ULONG msg, int x, int y)
{
    WinPostMsg(hwnd, msg, MPFROM2SHORT((SHORT)x, (SHORT)y),
               MPFROM2SHORT(clampshort(finex), clampshort(finey)));
}

static void setpressed(HWND hwnd, bool on);

/* The pointer is taken from us mid-stroke (another window has the focus,
   or a box of ours comes up): the window that had it is told the button
   was let go where the pointer last was, before anything else, and a
   push button held is let go without a click. */
static void letgo(void)
{
    if (HWND h = capture) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        WinSendMsg(h, WM_BUTTON1UP, MPFROM2SHORT(clampshort(pointx), clampshort(pointy)),
                   MPFROM2SHORT(clampshort(finex), clampshort(finey)));
    }
    if (held) {
        setpressed(held, false);
        held = 0;
    }
}

static bool inside(const WinRec *w, int x, int y)
{
    return x >= w->x && x < w->x + w->cx && y >= w->y && y < w->y + w->cy;
}

void hiders(HWND hwnd, std::vector<RECTL> *out)
{
    out->clear();
    for (auto &c : wins)
        if (c.alive && c.parent == hwnd && c.visible)
            out->push_back({c.x, c.y, c.x + c.cx, c.y + c.cy});
}

static HWND buttonat(int x, int y)
{
    for (size_t i = wins.size(); i-- > 0;)
        if (wins[i].alive && wins[i].kind == KIND_BUTTON && wins[i].visible &&
            inside(&wins[i], x, y))
            return (HWND)(FIRSTHWND + i);
    return 0;
}

static void setpressed(HWND hwnd, bool on)
{
    WinRec *b = win(hwnd);
    if (b && b->pressed != on) {
        b->pressed = on;
        b->invalid = true;
    }
}

/* A push button follows the pointer while it is held; a release over it
   is a click, told to its owner. */
static void buttoninput(const PmEvent *ev)
{
    WinRec *b = win(held);
    bool over = b && inside(b, ev->x, ev->y);

    if (!b) {
        held = 0;
        return;
    }
    if (ev->type == EV_MOVE) {
        setpressed(held, over);
    } else if (ev->type == EV_RELEASE) {
        setpressed(held, false);
        if (over)
            WinPostMsg(b->owner, WM_COMMAND, (MPARAM)(USHORT)b->id, 0);
        held = 0;
    }
}

/* a / b rounded down, for positions left of or below the window too */
static int floordiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

static void translate(const PmEvent *raw)
{
    WinRec *c = win(client);
    bool dbl = false;
    PmEvent scaled = *raw;
    const PmEvent *ev = &scaled;

    if (raw->type == EV_PRESS || raw->type == EV_RELEASE || raw->type == EV_MOVE) {
        scaled.x = floordiv(raw->x, scale);   /* the program sees its own pixels */
        scaled.y = floordiv(raw->y, scale);
        finex = floordiv(raw->x * FINE, scale);   /* and the pen the device's */
        finey = floordiv(raw->y * FINE, scale);
        pointx = scaled.x, pointy = scaled.y;
    }

    now = ev->ms;
    switch (ev->type) {
    case EV_CLOSE:
        if (c)
            WinPostMsg(client, WM_CLOSE, 0, 0);
        return;
    case EV_EXPOSE:
        if (c)
            WinInvalidateRect(client, nullptr, TRUE);
        return;
    case EV_UNFOCUS:
        letgo();
        return;
    case EV_KEY:   /* the client has the focus: it is the only window that takes it */
        if (c) {
            bool virt = ev->x & EV_VIRTUAL;
            USHORT fs = (USHORT)((virt ? KC_VIRTUALKEY : KC_CHAR) | (ev->y ? KC_CTRL : 0));
            USHORT code = (USHORT)(ev->x & 0xFFFF);
            WinPostMsg(client, WM_CHAR, fs, virt ? MPFROM2SHORT(0, (SHORT)code) : code);
        }
        return;
    case EV_PRESS:
        dbl = lastvalid && ev->ms - lastpress.ms <= DBLCLK_MS &&
              abs(ev->x - lastpress.x) <= DBLCLK_PIXELS &&
              abs(ev->y - lastpress.y) <= DBLCLK_PIXELS;
        lastvalid = !dbl;   /* a third press starts afresh */
        lastpress = *ev;
        break;
    }
    if (!c)
        return;
    if (held) {
        buttoninput(ev);
        return;
    }
    if (capture) {
        ULONG msg = ev->type == EV_MOVE ? WM_MOUSEMOVE
                  : ev->type == EV_RELEASE ? WM_BUTTON1UP
                  : dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN;
        tomouse(capture, msg, ev->x, ev->y);
        return;
    }
    if (HWND b = buttonat(ev->x, ev->y)) {
        if (ev->type == EV_PRESS) {
            held = b;
            setpressed(b, true);
        }
        return;
    }
    if (!inside(c, ev->x, ev->y))
        return;
    switch (ev->type) {
    case EV_MOVE:
        tomouse(client, WM_MOUSEMOVE, ev->x, ev->y);
        break;
    case EV_PRESS:
        tomouse(client, dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN, ev->x, ev->y);
        break;
    case EV_RELEASE:
        tomouse(client, WM_BUTTON1UP, ev->x, ev->y);
        break;
    }
}

/* The first window waiting for its paint, the client before its children. */
static HWND invalidwin(void)
{
    for (size_t i = 0; i < wins.size(); i++)
        if (wins[i].alive && wins[i].invalid && wins[i].visible)
            return (HWND)(FIRSTHWND + i);
    return 0;
}

static uint64_t clockms(void)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000 + (uint64_t)ts.tv_nsec / 1000000;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG ms)
{
    if (!win(hwnd) || !id)
        return 0;
    WinStopTimer(0, hwnd, id);
    timers.push_back(Timer{hwnd, id, ms, clockms() + ms});
    return id;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id)
{
    size_t was = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; }),
                 timers.end());
    return timers.size() < was;
}

/* A WM_TIMER of the first timer that is due, put off by its period; or
   false and, in *wait, the milliseconds until the next is (-1: none). */
static bool timerdue(QMSG *q, int *wait)
{
    uint64_t t = clockms();
    *wait = -1;
    for (Timer &tm : timers) {
        if (tm.due <= t) {
            tm.due = t + tm.ms;
            *q = QMSG{tm.hwnd, WM_TIMER, (MPARAM)(USHORT)tm.id, 0, now, {0, 0}};
            return true;
        }
        int left = (int)std::min<uint64_t>(tm.due - t, 60000);
        *wait = *wait < 0 ? left : std::min(*wait, left);
    }
    return false;
}

/* The next message, from the queue, a pending paint, a timer or new input.  With
   block false, returns false once the back-end has no input left (only
   the headless one ever runs out). */
bool nextmsg(QMSG *q, bool block)
{
    for (;;) {
        if (!queue.empty()) {
            *q = queue.front();
            queue.pop_front();
            return true;
        }
        if (HWND h = invalidwin()) {
            *q = QMSG{h, WM_PAINT, 0, 0, now, {0, 0}};
            return true;
        }
        int wait;
        if (timerdue(q, &wait))
            return true;
        present();
        PmEvent ev;
        if (!backend->next(&ev, wait)) {
            if (!block)
                return false;
            if (!win(client)) {
                *q = QMSG{0, WM_QUIT, 0, 0, now, {0, 0}};
                return true;
            }
            ev = PmEvent{EV_CLOSE, 0, 0, now};   /* nothing more can come */
        }
        if (ev.type != EV_NONE)
            translate(&ev);
    }
}

BOOL WinGetMsg(HAB, QMSG *q, HWND, ULONG, ULONG)
{
    nextmsg(q, true);
    return q->msg != WM_QUIT;
}


/* ---- painting ---- */

BOOL WinInvalidateRect(HWND hwnd, const RECTL *, BOOL children)
{
    WinRec *w = win(hwnd);
    if (!w)
        return FALSE;
    w->invalid = true;
    if (children)
        for (auto &c : wins)
            if (c.alive && c.parent == hwnd)
                c.invalid = true;
    return TRUE;
}

/* ---- push buttons ---- */

static MRESULT buttonproc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        drawbutton(hwnd);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

/* ---- message boxes ---- */

/* A box is as wide as its longest line: a long path makes one wider than
   any screen, its button out of reach.  Lines are broken at spaces or
   after a '/', or anywhere in a word longer than a line. */
static std::string wrapped(const char *text)
{
    enum { COLUMNS = 60 };
    std::string out, line;
    for (const char *p = text;; p++) {
        if (*p == '\n' || !*p) {
            out += line;
            if (!*p)
                return out;
            out += '\n';
            line.clear();
            continue;
        }
        line += *p;
        if (line.size() <= COLUMNS)
            continue;
        size_t at = line.find_last_of(" /", COLUMNS - 1);
        size_t cut = at == std::string::npos || at == 0 ? (size_t)COLUMNS : at + 1;
        std::string rest = line.substr(cut);
        line.resize(cut);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + '\n';
        line = rest;
    }
}

ULONG WinMessageBox(HWND, HWND, const char *text, const char *caption, ULONG, ULONG)
{
    letgo();   /* the box takes the pointer: a stroke ends where it was */
    return backend->alert(caption, wrapped(text).c_str()) ? (ULONG)MBID_OK : 0;
}

/* ---- the clipboard ---- */

BOOL WinCopyText(const char *text)
{
    return backend->clip(text) ? TRUE : FALSE;
}

/* ---- tones ---- */

ULONG DosBeep(ULONG hz, ULONG ms)
{
    backend->tone(hz, ms);
    return 0;
}
