/*
 * The headless back-end: no display at all.  Input comes from what a test
 * injects, the pixels stay in memory to be read back, and tones are only
 * written down.  When the injected input runs out, the window is closed
 * as a user would close it.
 */
#include <deque>

#include "internal.h"
#include "pmtest.h"

static std::deque<PmEvent> injected;
static std::vector<std::pair<unsigned, unsigned>> heard;

static bool init(void) { return true; }
static bool open(const char *) { return true; }
static void place(int, int, int, int) {}
static bool show(bool) { return true; }
static int dpi(void) { return 96; }
static int roomw, roomh;   /* pmworkarea(): none, unless a test sets one */
static void present(const uint32_t *, int, int, PmBox) {}
static void capture(bool) {}
static void close(void) {}

static bool next(PmEvent *ev, int)
{
    if (injected.empty())
        return false;
    *ev = injected.front();
    injected.pop_front();
    return true;
}

static void tone(unsigned hz, unsigned ms)
{
    heard.emplace_back(hz, ms);
}

static bool workarea(int *w, int *h)
{
    *w = roomw, *h = roomh;
    return roomw > 0;
}

static std::string alerted;

static bool alert(const char *, const char *text)
{
    alerted = text;
    return false;
}

static std::string clipboard;

static bool clip(const char *text)
{
    clipboard = text;
    return true;
}

const Backend headlessbackend = {
    init, open, place, show, dpi, workarea, present, next, capture, tone, alert, clip, close,
};

void pmheadless(void)
{
    pmuse(&headlessbackend);
}

void pmsettle(void)
{
    QMSG q;
    while (nextmsg(&q, false))
        if (q.msg != WM_QUIT)
            WinDispatchMsg(1, &q);
}

bool pmstep(void)
{
    QMSG q;
    if (!nextmsg(&q, false))
        return false;
    if (q.msg != WM_QUIT)
        WinDispatchMsg(1, &q);
    return true;
}

void pminject(int type, int x, int y, uint32_t ms)
{
    injected.push_back(PmEvent{type, x, y, ms});
}

uint32_t pmpixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= fbw || y >= fbh)
        return 0xFFFFFFFFu;
    return pmdevicepixel(x * scale, y * scale);
}

uint32_t pmdevicepixel(int x, int y)
{
    int w = fbw * scale, h = fbh * scale;
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0xFFFFFFFFu;
    return pixels[(size_t)(h - 1 - y) * w + x] & 0xFFFFFFu;
}

void pmsize(int *w, int *h)
{
    *w = fbw;
    *h = fbh;
}

void pmdamage(uint32_t rgb)
{
    for (auto &p : pixels)
        p = 0xFF000000u | rgb;
}

void pmworkarea(int w, int h)
{
    roomw = w, roomh = h;
}

std::string &pmalerted(void)
{
    return alerted;
}

std::string &pmclipboard(void)
{
    return clipboard;
}

std::vector<std::pair<unsigned, unsigned>> &pmtones(void)
{
    return heard;
}
