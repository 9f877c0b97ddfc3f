/*
 * The page of the user's drawings (teach mode's V, or the Drawings
 * button): in the place of the grid and the outputs, every drawing of the
 * collection as a small picture of its cells, a row for each digit, those
 * the network in use does not name right first, each framed by what that
 * network says of it: grey, its digit; red, another; blue, not sure.
 *
 * A click chooses one; a digit key gives it that digit, Clear (or Delete)
 * removes it, Ctrl+Z takes the latest such change back.  Each change
 * rewrites the collection whole (collection.cpp), keeping whatever other
 * windows saved after the page was made; if another window changed
 * anything else, nothing is written and the page is made anew.
 *
 * The marks, and the drawings the page can show, are the judge's
 * (judge.cpp): the page asks for them anew when it is opened, turned past
 * what was kept, changed, or the network in use is another.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "teach.h"

bool viewing;

static int chosenrow = -1, chosenat;     /* the one clicked: its row and place in it */
static off_t choose = -1;                /* the drawing there is chosen once judged */
static bool telling;                     /* the summary is said once judged */
static int first;                        /* drawings of each row turned past */
static std::vector<Edit> changes;        /* this page's, as made, latest last */

/* The i-th drawing of a row as the page orders it, or null. */
static const Marked *item(int row, long i)
{
    if (i < 0 || judging())   /* nothing is chosen or shown until it is judged */
        return nullptr;
    long unknown = judgedcount[row][0];
    const std::vector<Marked> &v = i < unknown ? judgedkept[row][0] : judgedkept[row][1];
    long k = i < unknown ? i : i - unknown;
    return k < (long)v.size() ? &v[(size_t)k] : nullptr;
}

static const Marked *chosen(void)
{
    return chosenrow >= 0 ? item(chosenrow, chosenat) : nullptr;
}

/* ---- where things are on it: a row for each digit ---- */

static LONG rowtop(int row)
{
    return tlay->stripy - ROWTOP - row * ROWH;
}

bool thumbplace(int row, int i, LONG *x, LONG *y)
{
    *x = ROWSX + i * THUMBSTEP;
    *y = rowtop(row) - THUMBW;
    return i < PERROW;
}

/* Calls each(drawing, digit, place in its row) for every drawing that has
   a place on the page: of each digit, those from the first-th on, as many
   as the row holds with room for "+N" after them. */
static void eachplaced(const std::function<void(const Marked &, int, int)> &each)
{
    for (int row = 0; row < 10; row++)
        for (int i = 0; i < PERROW - 1; i++)
            if (const Marked *s = item(row, first + i))
                each(*s, row, i);
}

void paintview(HPS hps)
{
    GpiSetColor(hps, CLR_WHITE);
    GpiBoxAt(hps, DRO_FILL, 0, 0, lay->panelx + PANELW - 1, tlay->stripy - 1);
    for (int row = 0; row < 10; row++) {
        char c[2] = {(char)('0' + row), 0};
        POINTL p = {ROWDIGITX, rowtop(row) - ROWDIGITY};
        GpiSetColor(hps, CLR_BLACK);
        GpiCharStringAt(hps, &p, 1, c);
        long n = judgedcount[row][0] + judgedcount[row][1] - first - (PERROW - 1);
        if (n > 0) {   /* what the row cannot hold, as exactly as its room allows */
            char more[24];
            LONG x, y;
            thumbplace(row, PERROW - 1, &x, &y);
            LONG room = TBUTTONX - 2 - x;   /* up to the buttons */
            snprintf(more, sizeof more, "+%ld", n);
            if (GpiQueryWidth(hps, (LONG)strlen(more), more) > room)
                snprintf(more, sizeof more, n < 1000000 ? "+%ldk" : "+%ldM", n < 1000000 ? n / 1000 : n / 1000000);
            if (GpiQueryWidth(hps, (LONG)strlen(more), more) > room)
                snprintf(more, sizeof more, "+");
            p = {x, y + MOREUP};
            GpiCharStringAt(hps, &p, (LONG)strlen(more), more);
        }
    }
    static const LONG frame[] = {CLR_PALEGRAY, CLR_RED, CLR_BLUE};   /* by mark */
    const Marked *pick = chosen();
    eachplaced([&](const Marked &s, int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        GpiSetColor(hps, &s == pick ? CLR_BLACK : frame[s.mark]);
        GpiBoxAt(hps, DRO_FILL, x - 1, y - 1, x + THUMBW, y + THUMBW);
        GpiSetColor(hps, &s == pick ? CLR_YELLOW : CLR_WHITE);
        GpiBoxAt(hps, DRO_FILL, x, y, x + THUMBW - 1, y + THUMBW - 1);
        for (int n = 0; n < NSIZE; n++)
            if (int k = s.ink[n / 2] >> (n % 2 * 4) & 15) {   /* two pixels a cell, row 0 on top */
                LONG cx = x + 2 * (n % 8), cy = y + THUMBW - 2 - 2 * (n / 8);
                GpiSetColor(hps, inkshade(k / 15.0f));
                GpiBoxAt(hps, DRO_FILL, cx, cy, cx + 1, cy + 1);
            }
    });
}

/* ---- made anew from what the judge finds ---- */

static const char *article(char c)
{
    return c == '8' ? "an" : "a";
}

static void pagesummary(HWND hwnd)
{
    long shown = 0, unknown = 0, lettered = 0;
    for (int row = 0; row < 10; row++)
        shown += judgedcount[row][0] + judgedcount[row][1], unknown += judgedcount[row][0];
    for (int n = 10; n < NLABELS; n++)   /* a row for each digit only */
        lettered += judgedcount[n][0] + judgedcount[n][1];
    std::string letters = lettered ? " \xB7 " + std::to_string(lettered) + " labelled with a letter are not shown" : "";
    bool more = false;   /* a row shows "+N": the keys that turn to them */
    for (int row = 0; row < 10; row++)
        more = more || judgedcount[row][0] + judgedcount[row][1] > first + PERROW - 1;
    if (shown == 0)
        say(hwnd, "No drawings of yours yet: V goes back to the grid to draw some%s", letters.c_str());
    else
        say(hwnd, "%ld drawings, %ld not known (red: wrong, blue: unsure). Click one, then a "
                  "digit or Delete; %sV: back%s", shown, unknown, more ? "Page Down: more; " : "",
            letters.c_str());   /* two lines at the most: a third would come in a box */
}

/* The page made anew from the collection as it is now, the drawing at
   `at' (if any) chosen; a large one goes on on the timer. */
static void rescan(HWND hwnd, off_t at, bool tell)
{
    chosenrow = -1;
    choose = at;
    telling = tell;
    pagekeeps = first + PERROW;
    int got = judgeall(hwnd, tell);
    if (got > 0)
        pagejudged(hwnd);
    else if (got < 0)   /* said why */
        telling = false;
}

void pagejudged(HWND hwnd)
{
    if (!viewing)
        return;
    for (int row = 0; row < 10 && choose >= 0; row++)
        for (int known = 0; known < 2; known++)
            for (size_t i = 0; i < judgedkept[row][known].size(); i++)
                if (judgedkept[row][known][i].at == choose)
                    chosenrow = row, chosenat = (int)i + (known ? (int)judgedcount[row][0] : 0);
    choose = -1;
    if (telling)
        pagesummary(hwnd);
    telling = false;
}

/* Said while the page is still being read; true if it is. */
static bool busy(HWND hwnd)
{
    if (!judging())
        return false;
    say(hwnd, "Still reading your drawings: a moment");
    return true;
}

/* ---- what it does ---- */

void viewcmd(HWND hwnd)
{
    strokeend();   /* the release would go to the page */
    viewing = !viewing;
    changes.clear();
    first = 0;
    if (!viewing) {
        judgestop(hwnd);   /* a Learn that waits for it begins it again */
        WinInvalidateRect(hwnd, nullptr, TRUE);
        say(hwnd, HINT);
        return;
    }
    rescan(hwnd, -1, true);
}

void viewclick(HWND hwnd, MPARAM mp1)
{
    if (busy(hwnd))
        return;
    LONG px = SHORT1FROMMP(mp1), py = SHORT2FROMMP(mp1);
    chosenrow = -1;
    eachplaced([&](const Marked &, int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        if (px >= x - 1 && px <= x + THUMBW && py >= y - 1 && py <= y + THUMBW)
            chosenrow = row, chosenat = first + i;
    });
    WinInvalidateRect(hwnd, nullptr, TRUE);
    const Marked *s = chosen();
    if (!s)
        return;
    if (s->mark == MARK_RIGHT)
        say(hwnd, "This %c: the network knows it", s->c);
    else if (s->mark == MARK_WRONG)
        say(hwnd, "This %c: the network takes it for %s %c", s->c, article(s->says), s->says);
    else
        say(hwnd, "This %c: the network is not sure of it", s->c);
}

/* Makes e (kept for Ctrl+Z if record), then the page anew; false: said
   why. */
static bool change(HWND hwnd, Edit e, bool record, const char *what, const char *refused)
{
    Snapshot now;
    int err = rewritecollection(judgedsnap, &e, &now);
    if (err == ESTALE) {
        changes.clear();
        rescan(hwnd, -1, false);
        say(hwnd, "samples.dat was changed by another window or program: nothing %s; here it is as "
                  "it is now", what);
        return false;
    }
    if (err) {
        complain(indata(COLLECTION).c_str(), "cannot be written anew: %s", fileerror(err));
        say(hwnd, "%s: %s", refused, fileerror(err));
        return false;
    }
    if (record)
        changes.push_back(e);
    rescan(hwnd, e.put.empty() ? -1 : (off_t)e.at, false);
    return true;
}

/* The drawing chosen to be changed, or null: said why (the page is still
   being read, or ask, for none chosen yet). */
static const Marked *tochange(HWND hwnd, const char *ask)
{
    if (busy(hwnd))
        return nullptr;
    const Marked *s = chosen();
    if (!s)
        say(hwnd, "%s", ask);
    return s;
}

void viewlabel(HWND hwnd, char c)
{
    const Marked *s = tochange(hwnd, "Click a drawing first, then press the digit it is");
    if (!s)
        return;
    char from = s->c;
    if (from == c) {
        say(hwnd, "It is %s %c already", article(c), c);
        return;
    }
    /* the line as it stands but for its label: its values, whatever they
       are, stay as they were written */
    std::string line;
    static const char head[] = "/* Char ";
    int err = collectionbytes(s->at, s->len, &line);
    size_t label = err ? std::string::npos : line.rfind(head);
    if (label == std::string::npos) {   /* not the line judged: changed since */
        rescan(hwnd, -1, false);
        if (err && err != ESTALE)
            say(hwnd, "Nothing relabelled: samples.dat cannot be read: %s", fileerror(err));
        else
            say(hwnd, "samples.dat was changed by another window or program: nothing relabelled; "
                      "here it is as it is now");
        return;
    }
    line[label + strlen(head)] = c;
    if (change(hwnd, Edit{(size_t)s->at, s->len, line, ""}, true, "relabelled", "Nothing relabelled"))
        say(hwnd, "Now %s %c, not %s %c \xB7 Ctrl+Z takes it back", article(c), c, article(from), from);
}

void viewremove(HWND hwnd)
{
    const Marked *s = tochange(hwnd, "Click a drawing first, then Delete removes it");
    if (!s)
        return;
    char c = s->c;
    if (change(hwnd, Edit{(size_t)s->at, s->len, "", ""}, true, "removed", "Nothing removed"))
        say(hwnd, "Removed %s %c \xB7 %d of yours \xB7 Ctrl+Z brings it back", article(c), c, drawingcount);
}

void viewundo(HWND hwnd)
{
    if (busy(hwnd))
        return;
    if (changes.empty()) {
        say(hwnd, "Nothing changed on this page to take back");
        return;
    }
    Edit made = changes.back();
    if (!change(hwnd, Edit{made.at, made.put.size(), made.gone, ""}, false, "taken back", "Not taken back"))
        return;
    changes.pop_back();
    const Marked *back = chosen();
    if (made.put.empty() && back)
        say(hwnd, "Brought back the %c removed \xB7 %d of yours", back->c, drawingcount);
    else if (back)
        say(hwnd, "Taken back: %s %c again \xB7 %d of yours", article(back->c), back->c, drawingcount);
    else
        say(hwnd, "Taken back \xB7 %d of yours", drawingcount);
}

void viewturn(HWND hwnd, int by)
{
    if (!viewing) {
        say(hwnd, "Page Up and Page Down turn the page of drawings (V)");
        return;
    }
    if (busy(hwnd))
        return;
    long most = 0;   /* the longest row */
    for (int row = 0; row < 10; row++)
        most = std::max(most, judgedcount[row][0] + judgedcount[row][1]);
    int to = first + by * (PERROW - 1);
    if (to < 0 || to >= most) {
        say(hwnd, by > 0 ? "No more drawings on the next page" : "This is the first page");
        return;
    }
    first = to;
    chosenrow = -1;
    if (first + PERROW > pagekeeps)   /* not kept so far: read again */
        rescan(hwnd, -1, false);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    say(hwnd, "Each digit's drawings %d to %d (Page Up, Page Down)", first + 1, first + PERROW - 1);
}

void viewnet(HWND hwnd)
{
    if (!viewing)
        return;
    const Marked *s = chosen();
    rescan(hwnd, s ? s->at : -1, false);
}
