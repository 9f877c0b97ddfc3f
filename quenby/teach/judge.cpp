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
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "teach.h"

std::vector<Marked> judgedkept[10][2];
long judgedcount[NLABELS][2];
int pagekeeps = PERROW;
Snapshot judgedsnap;
std::vector<char> judgedsays, judgedlabels;
char notyet[64];
long judgedpasses;

/* The pass under way. */
static struct {
    Lines file;            /* open while it goes on */
    long unknown;          /* not known so far, for notyet */
    bool faulty;           /* a line was no drawing's: the strip's count stays the trainer's */
    std::string then;      /* what was said as it began, said again */
} scan;

bool judging(void)
{
    return scan.file.fd >= 0;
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
    if (takesample(line, len, in, &c)) {
        scan.faulty = true;
        return;
    }
    if (outputof(c) < 0)
        return;
    Marked s{at, len, c, {}, 0, 0};
    for (int n = 0; n < NSIZE; n++)   /* a set cell, any share, shows */
        s.ink[n / 2] |= (uint8_t)(in[n] > 0 ? std::max(1, std::min(15, (int)(in[n] * 15 + 0.5f))) : 0) << (n % 2 * 4);
    s.mark = markof(in, c, &s.says);
    judgedsays.push_back(s.says);
    judgedlabels.push_back(c);
    int known = s.mark == MARK_RIGHT;
    judgedcount[outputof(c)][known]++;
    if (!known && scan.unknown++ <= NOTYETMAX) {   /* the first ones, and "..." for more */
        size_t l = strlen(notyet);
        if (scan.unknown > NOTYETMAX)
            snprintf(notyet + l, sizeof notyet - l, ", ...");
        else
            snprintf(notyet + l, sizeof notyet - l, "%s%c", l ? ", " : "", c);
    }
    if (c >= '0' && c <= '9' && (long)judgedkept[c - '0'][known].size() < pagekeeps)
        judgedkept[c - '0'][known].push_back(s);
}

/* Reads the next slice; true when the collection is read whole. */
static bool slice(void)
{
    return readlines(&scan.file, PAGESLICE, [](const char *line, size_t len, off_t at, long) {
        take(line, len, at);
        return true;
    }) != 0;
}

static void done(HWND hwnd)
{
    judgedsnap = {scan.file.at, scan.file.hash};
    if (!scan.faulty && !scan.file.err) {   /* the strip counts what the judge did */
        long per[NLABELS];
        for (int n = 0; n < NLABELS; n++)
            per[n] = judgedcount[n][0] + judgedcount[n][1];
        counted(scan.file, per);
    }
    closelines(&scan.file);
    judgedpasses++;
    WinStopTimer(hab, hwnd, TIMER_PAGE);
    if (hwnd)
        WinInvalidateRect(hwnd, nullptr, TRUE);
    if (!scan.then.empty())
        say(hwnd, "%s", scan.then.c_str());
}

int judgeall(HWND hwnd, bool tell)
{
    closelines(&scan.file);   /* begun again, if it was under way */
    for (auto &row : judgedkept)
        row[0].clear(), row[1].clear();
    memset(judgedcount, 0, sizeof judgedcount);
    judgedsays.clear();
    judgedlabels.clear();
    notyet[0] = 0;
    scan.unknown = 0;
    scan.faulty = false;
    scan.then.clear();
    if (!openlines(&scan.file)) {
        int err = scan.file.err;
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
    long pct = fstat(scan.file.fd, &st) == 0 && st.st_size > 0 ? (long)(100 * scan.file.at / st.st_size) : 0;
    sayprogress(hwnd, "Reading your drawings: %ld%%", std::min(99L, pct));
    return false;
}

bool answersnow(std::vector<char> *says, std::vector<char> *labelled, size_t most)
{
    says->clear(), labelled->clear();
    Lines r;
    if (!openlines(&r))
        return r.err == ENOENT;
    int got = readlines(&r, LONG_MAX, [&](const char *line, size_t len, off_t, long) {
        float in[NSIZE];
        char c = 0, says1;
        if (takesample(line, len, in, &c) || outputof(c) < 0)
            return true;
        markof(in, c, &says1);
        says->push_back(says1), labelled->push_back(c);
        return says->size() <= most;
    });
    bool whole = got > 0 && !r.err;
    closelines(&r);
    return whole;
}

void judgestop(HWND hwnd)
{
    if (!judging())
        return;
    closelines(&scan.file);
    WinStopTimer(hab, hwnd, TIMER_PAGE);
}
