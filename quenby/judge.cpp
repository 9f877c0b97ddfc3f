/*
 * The user's collection judged by the network in use, in one pass, as the
 * window answers: each drawing's mark, how many of each label there are,
 * known and not, and the labels of those not known.  The page of drawings
 * shows the marks, and the line after a Learn says the counts; a pass made
 * for one serves both.
 *
 * Judging means a forward pass for every drawing, so a large collection
 * is read a slice at a time on a timer, the window answering meanwhile,
 * with its progress on the line; what was said as it began is said again
 * when it is done.  Of each digit's drawings only those the page can show
 * are kept, however large the collection; of the file, its size and a
 * hash.  The judge says only how far it has got: the page and Learn say
 * what it found, once it is done.
 */
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "teach.h"

std::vector<Marked> judgedkept[10][2];
long judgedcount[NLABELS][2];
int keeping = PERROW;
Snapshot judgedsnap;
char notyet[64];
long judgedpasses;

/* The pass under way. */
static struct {
    int fd = -1;           /* open while it goes on */
    off_t at;              /* read so far */
    std::string part;      /* of a line not yet whole */
    off_t partat;          /* where it starts */
    bool skipping;         /* the rest of a line too long to be a drawing's */
    uint64_t hash;
    long unknown;          /* not known so far, for notyet */
    std::string then;      /* what was said as it began, said again */
} scan;

bool judging(void)
{
    return scan.fd >= 0;
}

/* What the network in use makes of a drawing of c: one of the marks, and
   its answer in *says (0 for not sure), as the window answers. */
static int markof(const float *in, char c, char *says)
{
    Pass p;
    forward(in, &p);
    int n = answer(p.out);
    *says = n >= 0 ? charof(n) : 0;
    return n < 0 ? MARK_UNSURE : n == outputof(c) ? MARK_RIGHT : MARK_WRONG;
}

/* One line of the collection, at `at': judged, counted, and kept if its
   digit's row has room. */
static void take(const char *line, size_t len, off_t at)
{
    float in[NSIZE];
    char c = 0;
    if (len > LINEMAX || parsesample(line, len, in, &c) || outputof(c) < 0)
        return;
    Marked s{at, len, c, 0, 0, 0};
    for (int n = 0; n < NSIZE; n++)
        s.cells |= (uint64_t)(in[n] != 0) << n;
    s.mark = markof(in, c, &s.says);
    int known = s.mark == MARK_RIGHT;
    judgedcount[outputof(c)][known]++;
    if (!known && scan.unknown++ <= NOTYETMAX) {   /* the first ones, and "..." for more */
        size_t l = strlen(notyet);
        if (scan.unknown > NOTYETMAX)
            snprintf(notyet + l, sizeof notyet - l, ", ...");
        else
            snprintf(notyet + l, sizeof notyet - l, "%s%c", l ? ", " : "", c);
    }
    if (c >= '0' && c <= '9' && (long)judgedkept[c - '0'][known].size() < keeping)
        judgedkept[c - '0'][known].push_back(s);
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

static void done(HWND hwnd)
{
    close(scan.fd);
    scan.fd = -1;
    judgedsnap = {scan.at, scan.hash};
    judgedpasses++;
    scan.part.clear();
    WinStopTimer(hab, hwnd, TIMER_PAGE);
    if (hwnd)
        WinInvalidateRect(hwnd, nullptr, TRUE);
    if (!scan.then.empty())
        say(hwnd, "%s", scan.then.c_str());
}

int judgeall(HWND hwnd, bool tell)
{
    if (judging())   /* begun again */
        close(scan.fd);
    for (auto &row : judgedkept)
        row[0].clear(), row[1].clear();
    memset(judgedcount, 0, sizeof judgedcount);
    notyet[0] = 0;
    scan.fd = openplain(indata(COLLECTION).c_str(), O_RDONLY);
    scan.at = scan.partat = 0;
    scan.part.clear();
    scan.skipping = false;
    scan.hash = FNVSTART;
    scan.unknown = 0;
    scan.then.clear();
    if (scan.fd < 0) {
        int err = errno;
        judgedsnap = {0, FNVSTART};
        if (hwnd)
            WinInvalidateRect(hwnd, nullptr, TRUE);
        if (err != ENOENT) {
            say(hwnd, "samples.dat cannot be read: %s", fileerror(err));
            return -1;
        }
        judgedpasses++;   /* none: judged */
        return 1;
    }
    if (slice()) {
        done(hwnd);
        return 1;
    }
    WinStartTimer(hab, hwnd, TIMER_PAGE, PAGETICK_MS);
    if (tell)
        say(hwnd, "Reading your drawings...");
    return 0;
}

bool judgetick(HWND hwnd)
{
    if (!judging())
        return WinStopTimer(hab, hwnd, TIMER_PAGE), false;
    if (scan.then.empty())   /* what the change that began it said */
        scan.then = status;
    if (slice()) {
        done(hwnd);
        return true;
    }
    struct stat st;
    long pct = fstat(scan.fd, &st) == 0 && st.st_size > 0 ? (long)(100 * scan.at / st.st_size) : 0;
    sayprogress(hwnd, "Reading your drawings: %ld%%", std::min(99L, pct));
    return false;
}

void judgestop(HWND hwnd)
{
    if (!judging())
        return;
    close(scan.fd);
    scan.fd = -1;
    WinStopTimer(hab, hwnd, TIMER_PAGE);
}
