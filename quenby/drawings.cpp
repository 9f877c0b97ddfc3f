/*
 * The page of the user's drawings (teach mode's V, or the Drawings
 * button): in the place of the grid and the outputs, every drawing of the
 * collection as a small picture of its cells, a row for each digit, those
 * the network in use does not name right first, each framed by what that
 * network says of it: grey, its digit; red, another; blue, not sure.
 *
 * A click chooses one; a digit key gives it that digit, Clear (or Delete)
 * removes it, Ctrl+Z takes the latest such change back.  Each change
 * rewrites the collection whole (collection.cpp) from the bytes the page
 * was made of, keeping whatever other windows saved after them; if
 * another window changed anything else, nothing is written and the page
 * shows the file as it is now.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "quenby.h"

bool viewing;

/* One drawing as the page shows it. */
struct Shown {
    size_t at, len;        /* its line in the collection's bytes */
    char c;                /* its digit */
    float in[NSIZE];       /* its cells */
    int mark;              /* what the network in use says of it */
    char says;             /* its answer, 0 for not sure */
};
static std::string bytes;           /* the collection the page was made of */
static std::vector<Shown> shown;    /* digit by digit, those not known first */
static int chosen = -1;             /* the one clicked, or -1 */
static int first;                   /* drawings of each row turned past */
static int lettered;                /* drawings labelled with a letter, not shown */
static std::vector<Edit> changes;   /* this page's, as made, latest last */

int markof(const float *in, char c, char *says)
{
    float out[NSIZE];
    outputsof(in, out);
    int n = answer(out);
    *says = n >= 0 ? charof(n) : 0;
    return n < 0 ? MARK_UNSURE : n == outputof(c) ? MARK_RIGHT : MARK_WRONG;
}

/* The page made anew from bytes; the drawing at `at', if any, chosen. */
static void build(size_t at)
{
    shown.clear();
    lettered = 0;
    eachrecord(bytes, [](size_t where, size_t len, const float *in, char c) {
        if (c < '0' || c > '9') {   /* a row for each digit only */
            lettered++;
            return;
        }
        Shown s{where, len, c, {}, 0, 0};
        memcpy(s.in, in, sizeof s.in);
        s.mark = markof(in, c, &s.says);
        shown.push_back(s);
    });
    std::stable_sort(shown.begin(), shown.end(), [](const Shown &a, const Shown &b) {
        return a.c != b.c ? a.c < b.c : (a.mark == MARK_RIGHT) < (b.mark == MARK_RIGHT);
    });
    chosen = -1;
    for (size_t i = 0; i < shown.size(); i++)
        if (shown[i].at == at)
            chosen = (int)i;
}

/* ---- where things are on it: a row for each digit ---- */

static LONG rowtop(int row)
{
    return lay->stripy - 4 - row * ROWH;
}

bool place(int row, int i, LONG *x, LONG *y)
{
    *x = ROWSX + i * THUMBSTEP;
    *y = rowtop(row) - THUMBW;
    return i < PERROW;
}

/* Calls each(index into shown, digit, place in its row) for every drawing
   that has a place on the page: of each digit, those from the first-th on,
   as many as the row holds with room for "+N" after them. */
static void eachplaced(const std::function<void(int, int, int)> &each)
{
    int row = -1, i = 0;
    for (size_t k = 0; k < shown.size(); k++) {
        int digit = outputof(shown[k].c);
        if (digit != row)
            row = digit, i = 0;
        if (digit >= 0 && digit < 10 && i >= first && i - first < PERROW - 1)
            each((int)k, digit, i - first);
        i++;
    }
}

static void box(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG how)
{
    POINTL p = {x0, y0};
    GpiMove(hps, &p);
    p = {x1, y1};
    GpiBox(hps, how, &p, 0, 0);
}

void paintview(HPS hps)
{
    GpiSetColor(hps, CLR_WHITE);
    box(hps, 0, 0, lay->panelx + PANELW - 1, lay->stripy - 1, DRO_FILL);
    int many[10] = {};
    for (const Shown &s : shown)
        if (int row = outputof(s.c); row >= 0 && row < 10)
            many[row]++;
    for (int row = 0; row < 10; row++) {
        char c[2] = {(char)('0' + row), 0};
        POINTL p = {6, rowtop(row) - 13};
        GpiSetColor(hps, CLR_BLACK);
        GpiCharStringAt(hps, &p, 1, c);
        if (many[row] - first > PERROW - 1) {   /* what the row cannot hold */
            char more[16];
            LONG x, y;
            place(row, PERROW - 1, &x, &y);
            int n = many[row] - first - (PERROW - 1);
            /* short enough for the room left of the buttons */
            if (n < 10000)
                snprintf(more, sizeof more, "+%d", n);
            else if (n < 1000000)
                snprintf(more, sizeof more, "+%dk", n / 1000);
            else
                snprintf(more, sizeof more, "+%dM", n / 1000000);
            p = {x, y + 3};
            GpiCharStringAt(hps, &p, (LONG)strlen(more), more);
        }
    }
    static const LONG frame[] = {CLR_PALEGRAY, CLR_RED, CLR_BLUE};   /* by mark */
    eachplaced([&](int k, int row, int i) {
        const Shown &s = shown[(size_t)k];
        LONG x, y;
        place(row, i, &x, &y);
        GpiSetColor(hps, k == chosen ? CLR_BLACK : frame[s.mark]);
        box(hps, x - 1, y - 1, x + THUMBW, y + THUMBW, DRO_FILL);
        GpiSetColor(hps, k == chosen ? CLR_YELLOW : CLR_WHITE);
        box(hps, x, y, x + THUMBW - 1, y + THUMBW - 1, DRO_FILL);
        GpiSetColor(hps, CLR_BLACK);
        for (int n = 0; n < NSIZE; n++)
            if (s.in[n] != 0) {   /* two pixels a cell, row 0 on top */
                LONG cx = x + 2 * (n % 8), cy = y + THUMBW - 2 - 2 * (n / 8);
                box(hps, cx, cy, cx + 1, cy + 1, DRO_FILL);
            }
    });
}

/* ---- what it does ---- */

static const char *article(char c)
{
    return c == '8' ? "an" : "a";
}

/* The page of the collection as it is now. */
static bool refresh(HWND hwnd, size_t at)
{
    int err = readcollection(&bytes);
    build(at);
    if (hwnd)
        WinInvalidateRect(hwnd, nullptr, TRUE);
    if (err) {
        say(hwnd, "samples.dat cannot be read: %s", fileerror(err));
        return false;
    }
    return true;
}

void viewcmd(HWND hwnd)
{
    viewing = !viewing;
    changes.clear();
    first = 0;
    if (!viewing) {
        WinInvalidateRect(hwnd, nullptr, TRUE);
        say(hwnd, "Draw a digit, press its key (0-9) to save it");
        return;
    }
    if (!refresh(hwnd, SIZE_MAX))
        return;
    int unknown = 0;
    for (const Shown &s : shown)
        unknown += s.mark != MARK_RIGHT;
    if (shown.empty())
        say(hwnd, "No drawings of yours yet: V goes back to the grid to draw some");
    else
        say(hwnd, "%zu drawings, %d not known (red: wrong, blue: not sure). Click one, then "
                  "a digit key or Delete; V: the grid%s", shown.size(), unknown,
            lettered ? (" \xB7 " + std::to_string(lettered) + " labelled with a letter are not shown").c_str() : "");
}

void viewclick(HWND hwnd, MPARAM mp1)
{
    LONG px = SHORT1FROMMP(mp1), py = SHORT2FROMMP(mp1);
    int hit = -1;
    eachplaced([&](int k, int row, int i) {
        LONG x, y;
        place(row, i, &x, &y);
        if (px >= x - 1 && px <= x + THUMBW && py >= y - 1 && py <= y + THUMBW)
            hit = k;
    });
    chosen = hit;
    WinInvalidateRect(hwnd, nullptr, TRUE);
    if (hit < 0)
        return;
    const Shown &s = shown[(size_t)hit];
    if (s.mark == MARK_RIGHT)
        say(hwnd, "This %c: the network knows it", s.c);
    else if (s.mark == MARK_WRONG)
        say(hwnd, "This %c: the network takes it for %s %c", s.c, article(s.says), s.says);
    else
        say(hwnd, "This %c: the network is not sure of it", s.c);
}

/* Puts put in the place of the chosen drawing's line; false: said why. */
static bool change(HWND hwnd, const std::string &put, const char *what)
{
    const Shown s = shown[(size_t)chosen];
    Edit e{s.at, s.len, put, ""};
    std::string now;
    int err = rewritecollection(bytes, &e, &now);
    if (err == ESTALE) {
        bytes = now;
        changes.clear();
        build(SIZE_MAX);
        WinInvalidateRect(hwnd, nullptr, TRUE);
        say(hwnd, "samples.dat was changed by another window or program: nothing %s; here it is as "
                  "it is now", what);
        return false;
    }
    if (err) {
        complain(indata("samples.dat").c_str(), "cannot be written anew: %s", fileerror(err));
        say(hwnd, "Nothing %s: %s", what, fileerror(err));
        return false;
    }
    bytes = now;
    changes.push_back(e);
    build(put.empty() ? SIZE_MAX : s.at);
    tally();
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

void viewlabel(HWND hwnd, char c)
{
    if (chosen < 0) {
        say(hwnd, "Click a drawing first, then press the digit it is");
        return;
    }
    char from = shown[(size_t)chosen].c, line[SAMPLELEN];
    if (from == c) {
        say(hwnd, "It is %s %c already", article(c), c);
        return;
    }
    sampleline(line, shown[(size_t)chosen].in, c);
    if (change(hwnd, std::string(line, sizeof line), "relabelled"))
        say(hwnd, "Now %s %c, not %s %c \xB7 Ctrl+Z takes it back", article(c), c, article(from), from);
}

void viewremove(HWND hwnd)
{
    if (chosen < 0) {
        say(hwnd, "Click a drawing first, then Delete removes it");
        return;
    }
    char c = shown[(size_t)chosen].c;
    if (change(hwnd, "", "removed"))
        say(hwnd, "Removed %s %c \xB7 %d of yours \xB7 Ctrl+Z brings it back", article(c), c, total);
}

void viewundo(HWND hwnd)
{
    if (changes.empty()) {
        say(hwnd, "Nothing changed on this page to take back");
        return;
    }
    const Edit &made = changes.back();
    Edit ch{made.at, made.put.size(), made.gone, ""};
    std::string now;
    int err = rewritecollection(bytes, &ch, &now);
    if (err == ESTALE) {
        bytes = now;
        changes.clear();
        build(SIZE_MAX);
        WinInvalidateRect(hwnd, nullptr, TRUE);
        say(hwnd, "samples.dat was changed by another window or program: nothing taken back");
        return;
    }
    if (err) {
        complain(indata("samples.dat").c_str(), "cannot be written anew: %s", fileerror(err));
        say(hwnd, "Not taken back: %s", fileerror(err));
        return;
    }
    bytes = now;
    bool removal = made.put.empty();
    changes.pop_back();
    build(ch.at);
    tally();
    WinInvalidateRect(hwnd, nullptr, TRUE);
    const Shown *back = chosen >= 0 ? &shown[(size_t)chosen] : nullptr;
    if (removal && back)
        say(hwnd, "Brought back the %c removed \xB7 %d of yours", back->c, total);
    else if (back)
        say(hwnd, "Taken back: %s %c again \xB7 %d of yours", article(back->c), back->c, total);
    else
        say(hwnd, "Taken back \xB7 %d of yours", total);
}

void viewturn(HWND hwnd, int by)
{
    if (!viewing) {
        say(hwnd, "Page Up and Page Down turn the page of drawings (V)");
        return;
    }
    int most = 0, n = 0;
    char last = 0;
    for (const Shown &s : shown) {   /* the longest row */
        n = s.c == last ? n + 1 : 1;
        last = s.c;
        most = std::max(most, n);
    }
    int to = first + by * (PERROW - 1);
    if (to < 0 || to >= most) {
        say(hwnd, by > 0 ? "No more drawings on the next page" : "This is the first page");
        return;
    }
    first = to;
    chosen = -1;
    WinInvalidateRect(hwnd, nullptr, TRUE);
    say(hwnd, "Each digit's drawings %d to %d (Page Up, Page Down)", first + 1, first + PERROW - 1);
}

void viewnet(HWND hwnd)
{
    if (!viewing)
        return;
    size_t at = chosen >= 0 ? shown[(size_t)chosen].at : SIZE_MAX;
    build(at);
    WinInvalidateRect(hwnd, nullptr, TRUE);
}

void notyet(char *buf, size_t size)
{
    std::string digits;
    int n = 0;
    eachsample([&](const float *in, char c) {
        char says;
        if (markof(in, c, &says) != MARK_RIGHT && n++ < 12)
            digits += (digits.empty() ? "" : ", ") + std::string(1, c);
    });
    if (n > 12)
        digits += ", ...";
    snprintf(buf, size, "%s", digits.c_str());
}
