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
 * However large the collection, the page holds only what it can show: of
 * each row, those not known and those known up to the page turned to, and
 * how many there are; of the file, its size and a hash.  Making it means
 * judging every drawing, so a large one is read a slice at a time on a
 * timer, the window answering meanwhile, with its progress on the line.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "quenby.h"

bool viewing;

/* One drawing as the page shows it. */
struct Shown {
    off_t at;              /* its line in the collection */
    size_t len;
    char c;                /* its digit */
    uint64_t cells;        /* its cells, bit row * 8 + column */
    int mark;              /* what the network in use says of it */
    char says;             /* its answer, 0 for not sure */
};
static std::vector<Shown> kept[10][2];   /* of each digit: not known, known; file order */
static long many[10][2];                 /* how many of each there are */
static long lettered;                    /* drawings labelled with a letter: no row */
static int keep;                         /* of each, those before this are kept */
static Snapshot snap;                    /* the collection the page was made of */
static int chosenrow = -1, chosenat;     /* the one clicked: its row and place in it */
static int first;                        /* drawings of each row turned past */
static std::vector<Edit> changes;        /* this page's, as made, latest last */

/* The reading of the collection, a slice a tick. */
static struct {
    int fd = -1;           /* open while it goes on */
    off_t at;              /* read so far */
    std::string part;      /* of a line not yet whole */
    off_t partat;          /* where it starts */
    bool skipping;         /* the rest of a line too long to be a drawing's */
    uint64_t hash;
    off_t choose;          /* the drawing at this place is chosen once read */
    bool told;             /* the summary is said when it is done */
    std::string then;      /* else what was said as it began, said again */
} scan;

static bool reading(void)
{
    return scan.fd >= 0;
}

int markof(const float *in, char c, char *says)
{
    Pass p;
    forward(in, &p);
    int n = answer(p.out);
    *says = n >= 0 ? charof(n) : 0;
    return n < 0 ? MARK_UNSURE : n == outputof(c) ? MARK_RIGHT : MARK_WRONG;
}

/* The i-th drawing of a row as the page orders it, or null. */
static const Shown *item(int row, long i)
{
    if (i < 0 || reading())   /* nothing is chosen or shown until it is read */
        return nullptr;
    long unknown = many[row][0];
    const std::vector<Shown> &v = i < unknown ? kept[row][0] : kept[row][1];
    long k = i < unknown ? i : i - unknown;
    return k < (long)v.size() ? &v[(size_t)k] : nullptr;
}

static const Shown *chosen(void)
{
    return chosenrow >= 0 ? item(chosenrow, chosenat) : nullptr;
}

/* ---- where things are on it: a row for each digit ---- */

static LONG rowtop(int row)
{
    return lay->stripy - 4 - row * ROWH;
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
static void eachplaced(const std::function<void(const Shown &, int, int)> &each)
{
    for (int row = 0; row < 10; row++)
        for (int i = 0; i < PERROW - 1; i++)
            if (const Shown *s = item(row, first + i))
                each(*s, row, i);
}

void paintview(HPS hps)
{
    GpiSetColor(hps, CLR_WHITE);
    GpiBoxAt(hps, DRO_FILL, 0, 0, lay->panelx + PANELW - 1, lay->stripy - 1);
    for (int row = 0; row < 10; row++) {
        char c[2] = {(char)('0' + row), 0};
        POINTL p = {6, rowtop(row) - 13};
        GpiSetColor(hps, CLR_BLACK);
        GpiCharStringAt(hps, &p, 1, c);
        long n = many[row][0] + many[row][1] - first - (PERROW - 1);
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
            p = {x, y + 3};
            GpiCharStringAt(hps, &p, (LONG)strlen(more), more);
        }
    }
    static const LONG frame[] = {CLR_PALEGRAY, CLR_RED, CLR_BLUE};   /* by mark */
    const Shown *pick = chosen();
    eachplaced([&](const Shown &s, int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        GpiSetColor(hps, &s == pick ? CLR_BLACK : frame[s.mark]);
        GpiBoxAt(hps, DRO_FILL, x - 1, y - 1, x + THUMBW, y + THUMBW);
        GpiSetColor(hps, &s == pick ? CLR_YELLOW : CLR_WHITE);
        GpiBoxAt(hps, DRO_FILL, x, y, x + THUMBW - 1, y + THUMBW - 1);
        GpiSetColor(hps, CLR_BLACK);
        for (int n = 0; n < NSIZE; n++)
            if (s.cells >> n & 1) {   /* two pixels a cell, row 0 on top */
                LONG cx = x + 2 * (n % 8), cy = y + THUMBW - 2 - 2 * (n / 8);
                GpiBoxAt(hps, DRO_FILL, cx, cy, cx + 1, cy + 1);
            }
    });
}

/* ---- reading the collection into it ---- */

static const char *article(char c)
{
    return c == '8' ? "an" : "a";
}

static void summary(HWND hwnd)
{
    long shown = 0, unknown = 0;
    for (int row = 0; row < 10; row++)
        shown += many[row][0] + many[row][1], unknown += many[row][0];
    std::string letters = lettered ? " \xB7 " + std::to_string(lettered) + " labelled with a letter are not shown" : "";
    if (shown == 0)
        say(hwnd, "No drawings of yours yet: V goes back to the grid to draw some%s", letters.c_str());
    else
        say(hwnd, "%ld drawings, %ld not known (red: wrong, blue: not sure). Click one, then "
                  "a digit key or Delete; V: the grid%s", shown, unknown, letters.c_str());
}

/* One line of the collection, at `at': judged and kept if it has room. */
static void take(const char *line, size_t len, off_t at)
{
    float in[NSIZE];
    char c = 0;
    if (len > LINEMAX || parsesample(line, len, in, &c) || outputof(c) < 0)
        return;
    if (c < '0' || c > '9') {   /* a row for each digit only */
        lettered++;
        return;
    }
    Shown s{at, len, c, 0, 0, 0};
    for (int n = 0; n < NSIZE; n++)
        s.cells |= (uint64_t)(in[n] != 0) << n;
    s.mark = markof(in, c, &s.says);
    int row = c - '0', known = s.mark == MARK_RIGHT;
    if ((long)kept[row][known].size() < keep)
        kept[row][known].push_back(s);
    many[row][known]++;
    if (at == scan.choose)
        chosenrow = row, chosenat = known ? -1 - (int)(many[row][1] - 1) : (int)(many[row][0] - 1);
}

/* Reads the next slice; true when the collection is read whole. */
static bool slice(void)
{
    char buf[1 << 16];
    for (int taken = 0; taken < PAGESLICE;) {
        ssize_t n = pread(scan.fd, buf, sizeof buf, scan.at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {   /* the end, or what cannot be read: a last line unended */
            if (!scan.part.empty() && !scan.skipping)
                take(scan.part.data(), scan.part.size(), scan.partat);
            return true;
        }
        scan.hash = fnv(scan.hash, buf, (size_t)n);
        off_t base = scan.at;
        scan.at += n;
        for (size_t i = 0; i < (size_t)n;) {
            const char *nl = (const char *)memchr(buf + i, '\n', (size_t)n - i);
            size_t end = nl ? (size_t)(nl - buf) + 1 : (size_t)n;
            if (!scan.skipping)
                scan.part.append(buf + i, end - i);
            if (nl) {
                if (!scan.skipping)
                    take(scan.part.data(), scan.part.size(), scan.partat), taken++;
                scan.part.clear();
                scan.skipping = false;
                scan.partat = base + (off_t)end;
            } else if (scan.part.size() > LINEMAX) {   /* no sample line: skipped to its end */
                scan.part.clear();
                scan.skipping = true;
            }
            i = end;
        }
    }
    return false;
}

static void scandone(HWND hwnd)
{
    close(scan.fd);
    scan.fd = -1;
    snap = {scan.at, scan.hash};
    scan.part.clear();
    WinStopTimer(hab, hwnd, TIMER_PAGE);
    /* a known one chosen was counted from the known ones' start */
    if (chosenrow >= 0 && chosenat < 0)
        chosenat = (int)many[chosenrow][0] + (-1 - chosenat);
    if (hwnd)
        WinInvalidateRect(hwnd, nullptr, TRUE);
    if (scan.told)
        summary(hwnd);
    else if (!scan.then.empty())
        say(hwnd, "%s", scan.then.c_str());
}

/* The page made anew from the collection as it is now, the drawing at
   `choose' (if any) chosen; a large one goes on on the timer. */
static bool rescan(HWND hwnd, off_t choose, bool tell)
{
    if (reading())
        close(scan.fd);
    for (auto &row : kept)
        row[0].clear(), row[1].clear();
    memset(many, 0, sizeof many);
    lettered = 0;
    chosenrow = -1;
    keep = first + PERROW;
    scan.fd = openplain(indata(COLLECTION).c_str(), O_RDONLY);
    scan.at = scan.partat = 0;
    scan.part.clear();
    scan.skipping = false;
    scan.hash = FNVSTART;
    scan.choose = choose;
    scan.told = tell;
    if (scan.fd < 0) {
        int err = errno;
        snap = {0, FNVSTART};
        if (hwnd)
            WinInvalidateRect(hwnd, nullptr, TRUE);
        if (err != ENOENT) {
            say(hwnd, "samples.dat cannot be read: %s", fileerror(err));
            return false;
        }
        if (tell)
            summary(hwnd);
        return true;
    }
    if (slice()) {
        scandone(hwnd);
        return true;
    }
    WinStartTimer(hab, hwnd, TIMER_PAGE, PAGETICK_MS);
    scan.then.clear();
    if (tell)
        say(hwnd, "Reading your drawings...");
    return true;
}

void viewtick(HWND hwnd)
{
    if (!reading())
        return WinStopTimer(hab, hwnd, TIMER_PAGE), void();
    if (scan.then.empty())   /* what the change that began it said */
        scan.then = status;
    if (slice())
        return scandone(hwnd);
    struct stat st;
    long pct = fstat(scan.fd, &st) == 0 && st.st_size > 0 ? (long)(100 * scan.at / st.st_size) : 0;
    sayprogress(hwnd, "Reading your drawings: %ld%%", std::min(99L, pct));
}

/* Said while the page is still being read; true if it is. */
static bool busy(HWND hwnd)
{
    if (!reading())
        return false;
    say(hwnd, "Still reading your drawings: a moment");
    return true;
}

/* ---- what it does ---- */

void viewcmd(HWND hwnd)
{
    viewing = !viewing;
    changes.clear();
    first = 0;
    if (!viewing) {
        if (reading()) {
            close(scan.fd);
            scan.fd = -1;
            WinStopTimer(hab, hwnd, TIMER_PAGE);
        }
        WinInvalidateRect(hwnd, nullptr, TRUE);
        say(hwnd, "Draw a digit, press its key (0-9) to save it");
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
    eachplaced([&](const Shown &, int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        if (px >= x - 1 && px <= x + THUMBW && py >= y - 1 && py <= y + THUMBW)
            chosenrow = row, chosenat = first + i;
    });
    WinInvalidateRect(hwnd, nullptr, TRUE);
    const Shown *s = chosen();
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
    int err = rewritecollection(snap, &e, &now);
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
    tally();
    rescan(hwnd, e.put.empty() ? -1 : (off_t)e.at, false);
    return true;
}

void viewlabel(HWND hwnd, char c)
{
    if (busy(hwnd))
        return;
    const Shown *s = chosen();
    if (!s) {
        say(hwnd, "Click a drawing first, then press the digit it is");
        return;
    }
    char from = s->c, line[SAMPLELEN];
    if (from == c) {
        say(hwnd, "It is %s %c already", article(c), c);
        return;
    }
    float in[NSIZE];
    for (int n = 0; n < NSIZE; n++)
        in[n] = s->cells >> n & 1 ? 1.0f : 0.0f;
    sampleline(line, in, c);
    if (change(hwnd, Edit{(size_t)s->at, s->len, std::string(line, sizeof line), ""}, true, "relabelled",
               "Nothing relabelled"))
        say(hwnd, "Now %s %c, not %s %c \xB7 Ctrl+Z takes it back", article(c), c, article(from), from);
}

void viewremove(HWND hwnd)
{
    if (busy(hwnd))
        return;
    const Shown *s = chosen();
    if (!s) {
        say(hwnd, "Click a drawing first, then Delete removes it");
        return;
    }
    char c = s->c;
    if (change(hwnd, Edit{(size_t)s->at, s->len, "", ""}, true, "removed", "Nothing removed"))
        say(hwnd, "Removed %s %c \xB7 %d of yours \xB7 Ctrl+Z brings it back", article(c), c, total);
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
    const Shown *back = chosen();
    if (made.put.empty() && back)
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
    if (busy(hwnd))
        return;
    long most = 0;   /* the longest row */
    for (auto &row : many)
        most = std::max(most, row[0] + row[1]);
    int to = first + by * (PERROW - 1);
    if (to < 0 || to >= most) {
        say(hwnd, by > 0 ? "No more drawings on the next page" : "This is the first page");
        return;
    }
    first = to;
    chosenrow = -1;
    if (first + PERROW > keep)   /* not kept so far: read again */
        rescan(hwnd, -1, false);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    say(hwnd, "Each digit's drawings %d to %d (Page Up, Page Down)", first + 1, first + PERROW - 1);
}

void viewnet(HWND hwnd)
{
    if (!viewing)
        return;
    const Shown *s = chosen();
    rescan(hwnd, s ? s->at : -1, false);
}
