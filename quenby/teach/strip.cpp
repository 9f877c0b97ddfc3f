/*
 * The strip at the top of teach mode's window: its line says what the
 * latest action did, whole (in a box as well when two lines cannot hold
 * it), or a line of progress, which waits while a message is new; below
 * it, which network is in use.  Learn's progress bar and the keys that
 * have no button lie in it too: they are painted over it by instrip,
 * which teach mode sets up, so that the strip reads no other part's state.
 */
#include <cstdarg>
#include <ctime>
#include <string>
#include <vector>

#include "teach.h"

char status[8192];
void (*instrip)(HPS hps);

LONG clientw(void)
{
    return lay->framew - 4;   /* the frame's borders and title bar are not the client's */
}

LONG striptop(void)
{
    return tlay->stripy + STRIPH;
}

static double saidat;           /* when the latest message was said, in ms */

static double now(void)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void paintstrip(HWND hwnd)
{
    if (hwnd) {
        HPS hps = WinGetPS(hwnd);
        paintteach(hps);
        WinReleasePS(hps);
    }
}

static std::vector<std::string> striplines(HPS hps);

/* The line is progress (Learn's, the judge's): the hint waits for it to end. */
static bool progressing;

void say(HWND hwnd, const char *fmt, ...)
{
    progressing = false;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(status, sizeof status, fmt, ap);
    va_end(ap);
    saidat = now();
    paintstrip(hwnd);
    /* The strip holds two lines; what it cannot hold is shown whole in a
       box as well, since a menu's user never sees stderr. */
    if (!hwndClient)
        return;
    HPS hps = WinGetPS(hwndClient);
    size_t need = striplines(hps).size();
    WinReleasePS(hps);
    if (need > STATUSLINES)
        WinMessageBox(HWND_DESKTOP, hwndClient, status, "Digit recogniser", 0, MB_OK);
}

void giveway(HWND hwnd)
{
    if (strcmp(status, HINT) != 0 && now() - saidat >= HOLD_MS && !progressing)
        say(hwnd, HINT);
}

void sayprogress(HWND hwnd, const char *fmt, ...)
{
    progressing = true;
    if (now() - saidat >= HOLD_MS) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(status, sizeof status, fmt, ap);
        va_end(ap);
    }
    paintstrip(hwnd);   /* the bar moves on all the same */
}

/* The status broken into lines no wider than the strip, at spaces where
   it can; as many as it takes. */
static std::vector<std::string> striplines(HPS hps)
{
    std::vector<std::string> lines;
    std::string rest = status;
    LONG w = tlay->stripw;
    while (!rest.empty()) {
        size_t fit = rest.size();
        while (fit > 1 && GpiQueryWidth(hps, (LONG)fit, rest.c_str()) > w)
            fit--;
        if (fit < rest.size()) {
            size_t space = rest.rfind(' ', fit);
            if (space != std::string::npos && space > 0)
                fit = space;
        }
        lines.push_back(rest.substr(0, fit));
        size_t next = rest.find_first_not_of(' ', fit);
        rest = next == std::string::npos ? "" : rest.substr(next);
    }
    return lines;
}

void paintteach(HPS hps)
{
    if (!teaching)
        return;
    POINTL p;
    GpiSetColor(hps, CLR_WHITE);
    GpiBoxAt(hps, DRO_FILL, 0, tlay->stripy, clientw() - 1, striptop() - 1);
    GpiSetColor(hps, CLR_BLACK);
    std::vector<std::string> lines = striplines(hps);
    if (lines.size() > STATUSLINES) {   /* the rest is in the box */
        std::string &last = lines[STATUSLINES - 1];
        last += "...";
        while (last.size() > 3 && GpiQueryWidth(hps, (LONG)last.size(), last.c_str()) > tlay->stripw)
            last.erase(last.size() - 4, 1);
        lines.resize(STATUSLINES);
    }
    for (size_t i = 0; i < lines.size(); i++) {
        p = {lay->labelx, tlay->statusy - (LONG)i * STATUSH};
        GpiCharStringAt(hps, &p, (LONG)lines[i].size(), lines[i].c_str());
    }
    /* which network is in use, right of Learn */
    char net[64];
    if (inuse == NET_SHIPPED)
        snprintf(net, sizeof net, "Network: shipped");
    else if (inuse == NET_NAMED)
        snprintf(net, sizeof net, "Network: as named");
    else if (inuse == NET_YOURS)
        snprintf(net, sizeof net, "Network: yours");
    else
        snprintf(net, sizeof net, "Network: yours (%d)", inuse);
    GpiSetColor(hps, CLR_BLACK);
    p = {tlay->netx, tlay->nety};
    GpiCharStringAt(hps, &p, (LONG)strlen(net), net);
    if (instrip)
        instrip(hps);
}

