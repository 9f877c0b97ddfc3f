/*
 * Teach mode (--teach): the user teaches the network their own hand.
 *
 * A digit key saves the drawing, labelled with that digit, to the user's
 * collection samples.dat in the data directory: appended, in the sample
 * log's line format, and on disk before the strip says so; Ctrl+Z takes
 * this run's latest save back out.  Learn trains a new network from the
 * shipped network's recipe (share/digitnet/recipe, beside the installed
 * network) and the collection, by running the trainer in a process of its
 * own, exactly as the command line would, while drawing and recognising
 * with the current network go on; its progress comes from the trainer's
 * progress line.  Its weights are written to weights.bin.new and only once
 * whole become weights.bin, the previous one kept as weights.bin.old.
 * Forget goes back to the shipped network.  The outputs panel follows the
 * drawing as it changes: a forward pass after each change, without a tone
 * and without a log record.
 */
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "quenby.h"

bool teaching;
char status[128];

enum { TIMER_LEARN = 1, TICK_MS = 200 };

static std::string datadir;     /* the user's: samples.dat, weights.bin */
static std::string shipped;     /* the network installed with the program */
static int counts[NLABELS];     /* of the user's drawings, by output */
static int total;               /* all of them */

/* This run's saves, latest last, for Ctrl+Z: where each record lies. */
struct Saved {
    off_t start, end;
    char c;
};
static std::vector<Saved> saves;

/* The Learn under way. */
static pid_t learner = -1;      /* the trainer's process, or -1 */
static int progressfd = -1;     /* its stderr, read for the progress line */
static std::string heard;       /* of it, not yet taken apart */
static int pass, passes;        /* the latest progress line's */
static int secsleft = -1;

static int32_t seen[NSIZE];     /* the cells the outputs shown are of */

static std::string inhere(const char *name)
{
    return datadir + "/" + name;
}

static void say(HWND hwnd, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void say(HWND hwnd, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(status, sizeof status, fmt, ap);
    va_end(ap);
    if (hwnd) {
        HPS hps = WinGetPS(hwnd);
        paintteach(hps);
        WinReleasePS(hps);
    }
}

void teachplaces(const char *dir, const char *own)
{
    datadir = dir;
    shipped = own;
}

/* ---- the user's drawings ---- */

/* Calls each(cells, c) for every sample line of samples.dat; lines that
   are not one are passed over. */
template <class F> static void eachsample(F each)
{
    FILE *f = fopen(inhere("samples.dat").c_str(), "rb");
    if (!f)
        return;
    char line[SAMPLELEN + 2];
    float in[NSIZE];
    char c;
    while (fgets(line, sizeof line, f)) {
        size_t len = strlen(line);
        if (len && line[len - 1] != '\n') {   /* longer than a sample: skip the rest */
            int ch;
            while ((ch = getc(f)) != EOF && ch != '\n') {
            }
            continue;
        }
        if (!parsesample(line, len, in, &c) && c)
            each(in, c);
    }
    fclose(f);
}

void teachready(void)
{
    saves.clear();
    memset(counts, 0, sizeof counts);
    total = 0;
    eachsample([](const float *, char c) {
        counts[outputof(c)]++;
        total++;
    });
    for (int k = 0; k < NSIZE; k++)
        seen[k] = CELL_CLEAR;
    say(0, total ? "%d of yours. Draw a digit, press its key to save it" :
                   "Draw a digit, press its key (0-9) to save it", total);
}

static bool blank(void)
{
    for (int k = 0; k < NSIZE; k++)
        if (cells[k] == CELL_SET)
            return false;
    return true;
}

void labelsave(HWND hwnd, char c)
{
    if (blank()) {
        say(hwnd, "Nothing drawn: draw a %c first, then press %c", c, c);
        return;
    }
    float in[NSIZE];
    char line[SAMPLELEN];
    for (int k = 0; k < NSIZE; k++)
        in[k] = cells[k] == CELL_SET ? 1.0f : 0.0f;
    sampleline(line, in, c);

    std::string name = inhere("samples.dat");
    int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    ssize_t n = fd < 0 ? -1 : write(fd, line, sizeof line);
    int err = errno;
    off_t end = fd < 0 ? -1 : lseek(fd, 0, SEEK_CUR);
    bool ok = n == (ssize_t)sizeof line && fsync(fd) == 0;
    if (!ok && fd >= 0) {
        err = n == (ssize_t)sizeof line ? errno : n < 0 ? err : ENOSPC;
        if (n > 0 && end >= n)
            (void)!ftruncate(fd, end - n);   /* no torn record is left */
    }
    if (fd >= 0 && close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        complain(name.c_str(), "cannot write: %s", strerror(err));
        say(hwnd, "Not saved: %s", strerror(err));
        return;
    }
    saves.push_back(Saved{end - (off_t)sizeof line, end, c});
    counts[outputof(c)]++;
    total++;
    clearcmd(hwnd);
    follow(hwnd);
    say(hwnd, "Saved as %c \xB7 %d of yours (%c: %d)", c, total, c, counts[outputof(c)]);
}

void undosave(HWND hwnd)
{
    if (saves.empty()) {
        say(hwnd, "Nothing saved in this window to take back");
        return;
    }
    Saved s = saves.back();
    std::string name = inhere("samples.dat");
    int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size != s.end) {
        if (fd >= 0)
            close(fd);
        say(hwnd, "samples.dat has changed since: nothing taken back");
        return;
    }
    bool ok = ftruncate(fd, s.start) == 0 && fsync(fd) == 0;
    close(fd);
    if (!ok) {
        complain(name.c_str(), "cannot write: %s", strerror(errno));
        say(hwnd, "Not taken back: %s", strerror(errno));
        return;
    }
    saves.pop_back();
    counts[outputof(s.c)]--;
    total--;
    say(hwnd, "Took back the %c \xB7 %d of yours (%c: %d)", s.c, total, s.c, counts[outputof(s.c)]);
}

/* ---- Learn ---- */

bool learning(void)
{
    return learner > 0;
}

/* The trainer: beside us when installed; else found from the shipped
   network's directory, share/digitnet, in an installed tree (bin/) or
   the build tree (tolvar/). */
static std::string trainer(void)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, (size_t)n) : ".";
    std::string share = shipped.substr(0, shipped.rfind('/'));
    for (const std::string &cand : {dir.substr(0, dir.rfind('/')) + "/tolvar",
                                    share + "/../../bin/tolvar", share + "/../../tolvar/tolvar"})
        if (access(cand.c_str(), X_OK) == 0)
            return cand;
    return "";
}

/* The recipe's answers and options, from the file beside the shipped
   network; false if it cannot be read. */
static bool recipe(const std::string &file, std::string *answers, std::vector<std::string> *args)
{
    FILE *f = fopen(file.c_str(), "r");
    if (!f)
        return false;
    char line[1024];
    int got = 0;
    while (got < 2 && fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        if (got++ == 0) {
            *answers = line;
            continue;
        }
        for (char *w = strtok(line, " \t\n"); w; w = strtok(nullptr, " \t\n"))
            args->push_back(w);
    }
    fclose(f);
    return got == 2;
}

void learncmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Already learning: pass %d of %d", pass, passes);
        return;
    }
    if (!total) {
        say(hwnd, "Nothing to learn yet: draw, then save with a digit key");
        return;
    }
    std::string tolvar = trainer(), share = shipped.substr(0, shipped.rfind('/'));
    std::string answers, fresh = inhere("weights.bin.new");
    std::vector<std::string> args = {tolvar};
    if (tolvar.empty() || !recipe(share + "/recipe", &answers, &args)) {
        complain(tolvar.empty() ? "tolvar" : (share + "/recipe").c_str(),
                 "not found: there is nothing to learn with");
        say(hwnd, "Cannot learn: the trainer or its recipe is missing");
        return;
    }
    args.insert(args.end(), {"--samples", inhere("samples.dat"), "--progress"});
    answers += fresh + "\n" + fresh + "\n";

    /* The trainer keeps its progress line on a terminal: it gets one for
       its stderr, whose other side we read. */
    int in[2], term = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *side = term >= 0 && grantpt(term) == 0 && unlockpt(term) == 0 ? ptsname(term) : nullptr;
    if (!side || pipe2(in, O_CLOEXEC) != 0) {
        if (term >= 0)
            close(term);
        say(hwnd, "Cannot learn: %s", strerror(errno));
        return;
    }
    std::string slave = side;
    unlink(fresh.c_str());
    /* Made before the fork: the child of a process with threads (the
       sound's) may only make system calls until it has become the trainer. */
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY), err = open(slave.c_str(), O_WRONLY | O_NOCTTY);
        dup2(in[0], 0);
        dup2(null, 1);
        dup2(err, 2);
        setpgid(0, 0);   /* out of the way of a Ctrl+C meant for us */
        if (chdir(share.c_str()) == 0)
            execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    if (pid < 0) {
        close(in[1]), close(term);
        say(hwnd, "Cannot learn: %s", strerror(errno));
        return;
    }
    /* a few dozen bytes: the pipe takes them all at once */
    (void)!write(in[1], answers.data(), answers.size());
    close(in[1]);
    fcntl(term, F_SETFL, O_NONBLOCK);
    learner = pid;
    progressfd = term;
    heard.clear();
    pass = 0;
    passes = atoi(answers.c_str());
    secsleft = -1;
    WinStartTimer(hab, hwnd, TIMER_LEARN, TICK_MS);
    say(hwnd, "Learning from your %d and the shipped drawings...", total);
}

/* Takes apart what the trainer said: progress lines end in CR, its
   messages in CR LF (the terminal's) and are passed on to our stderr. */
static void listen(void)
{
    char buf[4096];
    ssize_t n;
    while ((n = read(progressfd, buf, sizeof buf)) > 0)
        heard.append(buf, (size_t)n);
    size_t at;
    while ((at = heard.find_first_of("\r\n")) != std::string::npos) {
        std::string line = heard.substr(0, at);
        heard.erase(0, at + 1);
        int p, of, m, s;
        if (sscanf(line.c_str(), "pass %d of %d %*s steps/s %d:%d left", &p, &of, &m, &s) == 4) {
            pass = p, passes = of, secsleft = 60 * m + s;
        } else if (!line.empty() && line.compare(0, 5, "pass ") != 0 &&
                   line.find_first_not_of(' ') != std::string::npos) {
            fprintf(stderr, "%s\n", line.c_str());
        }
    }
}

/* How many of the user's drawings the network now in use recognises. */
static int known(void)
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
        for (int k = 0; k < NSIZE; k++)
            out[k] = layer2[k].output;
        right += pick(out) == outputof(c);
    });
    netinput = was;
    passdone = tone;
    return right;
}

/* The new network in place of the old, which is kept as weights.bin.old. */
static void takenew(HWND hwnd)
{
    std::string fresh = inhere("weights.bin.new"), own = inhere("weights.bin");
    if (access(own.c_str(), F_OK) == 0 && rename(own.c_str(), inhere("weights.bin.old").c_str()) != 0) {
        complain(own.c_str(), "cannot be kept as weights.bin.old: %s", strerror(errno));
        unlink(fresh.c_str());
        say(hwnd, "Learned, but not used: %s", strerror(errno));
        return;
    }
    if (rename(fresh.c_str(), own.c_str()) != 0 || !useweights(own.c_str())) {
        complain(own.c_str(), "cannot be written: %s", strerror(errno));
        say(hwnd, "Learned, but not used: %s", strerror(errno));
        return;
    }
    int right = known();
    seen[0] = -1;   /* the same drawing, new outputs */
    follow(hwnd);
    say(hwnd, "Learned: it knows %d of your %d drawings", right, total);
}

void learntick(HWND hwnd)
{
    if (!learning())
        return;
    listen();
    int st;
    pid_t r = waitpid(learner, &st, WNOHANG);
    if (r == 0) {
        if (secsleft < 0)
            say(hwnd, "Learning: pass %d of %d", pass, passes);
        else
            say(hwnd, "Learning: pass %d of %d  %d:%02d left", pass, passes, secsleft / 60,
                secsleft % 60);
        return;
    }
    listen();
    close(progressfd);
    progressfd = -1;
    learner = -1;
    WinStopTimer(hab, hwnd, TIMER_LEARN);
    if (r == pid_t(-1) || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        unlink(inhere("weights.bin.new").c_str());
        say(hwnd, "Learning failed: nothing changed (the reason is on stderr)");
        return;
    }
    takenew(hwnd);
}

void learnstop(void)
{
    if (!learning())
        return;
    kill(-learner, SIGKILL);
    kill(learner, SIGKILL);
    waitpid(learner, nullptr, 0);
    close(progressfd);
    progressfd = -1;
    learner = -1;
    unlink(inhere("weights.bin.new").c_str());   /* in case it was whole by then */
}

/* ---- Forget ---- */

void forgetcmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Learning: wait for it, or close the window to abandon it");
        return;
    }
    std::string own = inhere("weights.bin");
    if (access(own.c_str(), F_OK) == 0 && rename(own.c_str(), inhere("weights.bin.old").c_str()) != 0) {
        complain(own.c_str(), "cannot be kept as weights.bin.old: %s", strerror(errno));
        say(hwnd, "Not forgotten: %s", strerror(errno));
        return;
    }
    if (!useweights(shipped.c_str())) {
        say(hwnd, "The shipped network cannot be read");
        return;
    }
    seen[0] = -1;
    follow(hwnd);
    say(hwnd, "The shipped network again; yours is kept as weights.bin.old");
}

/* ---- live outputs ---- */

void follow(HWND hwnd)
{
    if (!teaching || memcmp(seen, cells, sizeof seen) == 0)
        return;
    memcpy(seen, cells, sizeof seen);
    quietpass();
    for (int k = 0; k < NSIZE; k++)
        lastout[k] = layer2[k].output;
    haveout = true;
    blankout = blank();
    HPS hps = WinGetPS(hwnd);
    paintpanel(hps);
    WinReleasePS(hps);
}

/* ---- the strip ---- */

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
    p = {LABELX, STATUSY};
    GpiCharStringAt(hps, &p, (LONG)strlen(status), status);
    if (learning() && passes > 0) {   /* the progress bar, left of Learn */
        LONG w = BUTTONX - 2 * LABELX, done = w * pass / passes;
        p = {LABELX, LEARNY + 4};
        GpiMove(hps, &p);
        p = {LABELX + w, LEARNY + 14};
        GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
        GpiSetColor(hps, CLR_BLUE);
        p = {LABELX + 1, LEARNY + 5};
        GpiMove(hps, &p);
        p = {LABELX + 1 + (done > 2 ? done - 2 : 0), LEARNY + 13};
        if (done > 2)
            GpiBox(hps, DRO_FILL, &p, 0, 0);
    }
}
