/*
 * Teach mode (--teach): the user teaches the network their own hand.
 *
 * A digit key saves the drawing, labelled with that digit, to the user's
 * collection (collection.cpp); Learn trains a new network from the shipped
 * network's recipe and the collection in a trainer process of its own
 * (learn.cpp).  Here: the strip at the top, whose line says what the
 * latest action did; Forget, back to the shipped network; and the outputs
 * panel following the drawing as it changes, a forward pass after each
 * change without a tone and without a log record.
 */
#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "quenby.h"

bool teaching;
char status[256];
char datadir[4096];
char shipped[4096];
int inuse = NET_SHIPPED;

/* A message stays this long before a progress line may take its place. */
enum { HOLD_MS = 3000 };

static int32_t seen[NSIZE];     /* the cells the outputs shown are of */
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

void say(HWND hwnd, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(status, sizeof status, fmt, ap);
    va_end(ap);
    saidat = now();
    paintstrip(hwnd);
}

void sayprogress(HWND hwnd, const char *fmt, ...)
{
    if (now() - saidat >= HOLD_MS) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(status, sizeof status, fmt, ap);
        va_end(ap);
    }
    paintstrip(hwnd);   /* the bar moves on all the same */
}

void teachplaces(const char *dir, const char *own)
{
    snprintf(datadir, sizeof datadir, "%s", dir);
    snprintf(shipped, sizeof shipped, "%s", own);
}

void teachready(const char *weightfile)
{
    std::string own = indata("weights.bin");
    if (strcmp(weightfile, shipped) == 0)
        inuse = NET_SHIPPED;
    else if (own == weightfile)
        inuse = learnedfrom("weights.bin");
    else
        inuse = NET_NAMED;
    ownnames();
    leftovers();
    collectionready();
    for (int k = 0; k < NSIZE; k++)
        seen[k] = CELL_CLEAR;
    if (*broken) {
        complain(nullptr, "%s/%s", datadir, broken);
        say(0, "%s", broken);
    } else {
        say(0, total ? "%d of yours. Draw a digit, press its key to save it" :
                       "Draw a digit, press its key (0-9) to save it", total);
    }
}

/* ---- Forget, and back ---- */

void forgetcmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Learning: wait for it, or close the window to abandon it");
        return;
    }
    bool had = access(indata("weights.bin").c_str(), F_OK) == 0;
    if (const char *why = usenet(shipped, putaside, shipped)) {
        if (why != BUSY)
            complain(shipped, "not used: %s", why);
        say(hwnd, why == BUSY ? "Not forgotten: %s" : "Not forgotten: the shipped network %s", why);
        return;
    }
    follownew(hwnd);
    say(hwnd, had ? "The shipped network again; yours is kept as weights.bin.old (B brings it back)"
                  : "The shipped network again (you had none of your own)");
}

void backcmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Learning: wait for it, or close the window to abandon it");
        return;
    }
    std::string old = indata("weights.bin.old"), own = indata("weights.bin");
    if (access(old.c_str(), F_OK) != 0) {
        say(hwnd, "There is no previous network of yours to bring back");
        return;
    }
    bool had = access(own.c_str(), F_OK) == 0;
    if (const char *why = usenet(old.c_str(), bringback, own.c_str())) {
        if (why != BUSY)
            complain(old.c_str(), "not brought back: %s", why);
        say(hwnd, why == BUSY ? "Not brought back: %s" : "Your previous network, weights.bin.old, %s", why);
        return;
    }
    follownew(hwnd);
    say(hwnd, had ? "Your previous network again; the one before is now weights.bin.old"
                  : "Your previous network again");
}

void teachend(void)
{
    learnstop();
    dropnames();
}

/* ---- live outputs ---- */

void follow(HWND hwnd)
{
    if (!teaching)
        return;
    if (memcmp(seen, cells, sizeof seen) == 0)
        return;
    memcpy(seen, cells, sizeof seen);
    quietpass();
    outputsto(lastout);
    haveout = true;
    blankout = gridblank();
    HPS hps = WinGetPS(hwnd);
    paintlabel(hps, CLR_BLUE);   /* the answer follows the drawing too */
    paintpanel(hps);
    WinReleasePS(hps);
}

void follownew(HWND hwnd)
{
    seen[0] = -1;
    follow(hwnd);
}

/* How many of the user's drawings the network now in use recognises. */
int known(void)
{
    static float one[NSIZE];
    const float *(*was)(void) = netinput;
    void (*tone)(void) = passdone;
    int right = 0;
    netinput = [] { return (const float *)one; };
    passdone = nullptr;
    eachsample([&](const float *in, char c) {
        memcpy(one, in, sizeof one);
        calcoutput();
        float out[NSIZE];
        outputsto(out);
        right += pick(out) == outputof(c);
    });
    netinput = was;
    passdone = tone;
    return right;
}

/* ---- the strip ---- */

/* Breaks s into lines no wider than w, at spaces where it can. */
static int wrap(HPS hps, const char *s, LONG w, std::string *lines, int most)
{
    int n = 0;
    std::string rest = s;
    while (!rest.empty() && n < most) {
        size_t fit = rest.size();
        while (fit > 1 && GpiQueryWidth(hps, (LONG)fit, rest.c_str()) > w)
            fit--;
        if (fit < rest.size() && n + 1 < most) {
            size_t space = rest.rfind(' ', fit);
            if (space != std::string::npos && space > 0)
                fit = space;
        }
        lines[n++] = rest.substr(0, fit);
        size_t next = rest.find_first_not_of(' ', fit);
        rest = next == std::string::npos ? "" : rest.substr(next);
    }
    return n;
}

void paintteach(HPS hps)
{
    if (!teaching)
        return;
    POINTL p = {0, TEACHY};
    GpiSetColor(hps, CLR_WHITE);
    GpiMove(hps, &p);
    p = {PANELX + PANELW - 1, TEACHY + TEACHH - 1};
    GpiBox(hps, DRO_FILL, &p, 0, 0);
    GpiSetColor(hps, CLR_BLACK);
    std::string lines[2];
    int n = wrap(hps, status, PANELX + PANELW - 2 * LABELX, lines, 2);
    for (int i = 0; i < n; i++) {
        p = {LABELX, STATUSY - i * STATUSH};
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
    p = {BUTTONX + BUTTONW + LABELX, LEARNY + 5};
    GpiCharStringAt(hps, &p, (LONG)strlen(net), net);
    paintprogress(hps);
}
