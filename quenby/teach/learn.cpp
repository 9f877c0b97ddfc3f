/*
 * Learn: a new network from the shipped network and the user's
 * collection, trained by the trainer in a process of its own, exactly as
 * its command line would, while drawing and recognising with the current
 * network go on.  At its end, P: the trainer draws the network in use, in
 * a process of its own too, and the desktop's viewer shows the picture.
 *
 * The recipe is share/digitnet/teach-recipe, beside the shipped network,
 * which the trainer reads itself (--recipe): its three answers, then its
 * options, whose files are beside it; it starts from the shipped network,
 * so Learn takes seconds.  The trainer runs in the user's data directory,
 * learns samples.dat there after the recipe's own sample logs, and is told
 * to save to and load from a name of this window's own, weights.bin.new-ID:
 * its dialogue ends a name at white space, so no directory's name ever
 * goes through it.  The trainer ends with us, even when we are killed or
 * lose the display; what it left is removed at the next start.
 *
 * Its progress comes from its progress line, which it keeps on its stderr
 * when that is a terminal: it gets a pseudo-terminal whose other side we
 * read.  Once it has ended well, its network becomes weights.bin without
 * the directory ever lacking one, the previous one kept as weights.bin.old;
 * the swap holds the data directory's lock, so that two windows learning
 * at once each keep what the other made.  How the new network does on
 * the collection is said once the judge (judge.cpp) has been over it,
 * which for a large collection takes a few ticks.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "teach.h"

/* A trainer in a process of its own, watched on one of the window's
   timers: Learn's, and P's. */
struct Job {
    pid_t pid = -1;             /* its process while it runs, or -1 */
    int fd = -1;                /* its stderr, read as it comes */
    ULONG timer = 0;            /* the timer that watches it */
    std::string heard;          /* what it said, not yet taken apart */
};
static Job learnjob;            /* Learn's trainer */
static bool waiting;            /* it ended well; its network waits for another window's swap */
static long judgedbefore = -1;  /* judgedpasses as the new network came: its line waits for one more */
static std::string firstsaid;   /* the first thing it complained of */
static int pass, passes;        /* the latest progress line's */
static int secsleft = -1;
static int learnt;              /* drawings in the collection when it began */
static std::vector<char> saidbefore, labelsbefore;  /* the network before's answers to them */
static Snapshot learnedsnap;    /* the collection the latest Learn learned, while its network is in use */
enum { COMPAREMOST = 100000 };  /* drawings past which a Learn's answers are not set beside the old */
bool learnstands;
bool shippedbefore;

bool learning(void)
{
    return learnjob.pid > 0 || waiting;
}

/* Starts the trainer, args[0], in the data directory in a process of its
   own that ends with us, even if we are killed: answers on its standard
   input, its output nowhere, its stderr to errfd, which is closed here.
   Its process, or -1 with errno set. */
static pid_t runtrainer(std::vector<std::string> args, const std::string &answers, int errfd)
{
    /* Made before the fork: the child of a process with threads (the
       sound's) may only make system calls until it has become the trainer. */
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        int err = errno;
        close(errfd);
        errno = err;
        return -1;
    }
    pid_t parent = getpid(), pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)   /* we were gone already */
            _exit(127);
        int null = open("/dev/null", O_WRONLY);
        dup2(in[0], 0);
        dup2(null, 1);
        dup2(errfd, 2);
        setpgid(0, 0);   /* out of the way of a Ctrl+C meant for us */
        signal(SIGPIPE, SIG_DFL);   /* the window's own handling is not the trainer's */
        if (chdir(datadir) == 0)
            execv(argv[0], argv.data());
        _exit(127);
    }
    int err = errno;
    close(in[0]);
    close(errfd);
    if (pid > 0)   /* a few dozen bytes: the pipe takes them all at once */
        (void)!write(in[1], answers.data(), answers.size());
    close(in[1]);
    errno = err;
    return pid;
}

/* Starts the trainer args, answers on its standard input, its stderr a
   terminal (where it keeps its progress line) or a pipe, watched on
   timer; 0, or errno. */
static int jobstart(Job *j, HWND hwnd, ULONG timer, const std::vector<std::string> &args,
                    const std::string &answers, bool terminal)
{
    int ours = -1, theirs = -1;
    if (terminal) {
        ours = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (ours >= 0 && grantpt(ours) == 0 && unlockpt(ours) == 0 && ptsname(ours))
            theirs = open(ptsname(ours), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else if (int p[2]; pipe2(p, O_CLOEXEC) == 0) {
        ours = p[0], theirs = p[1];
    }
    if (theirs < 0) {
        int err = errno;
        if (ours >= 0)
            close(ours);
        return err;
    }
    pid_t pid = runtrainer(args, answers, theirs);   /* which closes theirs */
    if (pid < 0) {
        int err = errno;
        close(ours);
        return err;
    }
    fcntl(ours, F_SETFL, O_NONBLOCK);
    *j = Job{pid, ours, timer, ""};
    WinStartTimer(hab, hwnd, timer, TICK_MS);
    return 0;
}

/* What it has said so far, into heard. */
static void jobhear(Job *j)
{
    char buf[4096];
    ssize_t n;
    while (j->fd >= 0 && (n = read(j->fd, buf, sizeof buf)) > 0)
        j->heard.append(buf, (size_t)n);
}

/* Whether it has ended: then all it said is in heard, its timer is
   stopped and *exitstatus is its exit status (-1 for a death). */
static bool jobended(Job *j, HWND hwnd, int *exitstatus)
{
    jobhear(j);
    int st;
    pid_t r = waitpid(j->pid, &st, WNOHANG);
    if (r == 0)
        return false;
    jobhear(j);
    close(j->fd);
    j->fd = j->pid = -1;
    WinStopTimer(hab, hwnd, j->timer);
    *exitstatus = r > 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return true;
}

/* Ends it at once, with anything it started. */
static void jobstop(Job *j)
{
    if (j->pid <= 0)
        return;
    kill(-j->pid, SIGKILL);
    kill(j->pid, SIGKILL);
    waitpid(j->pid, nullptr, 0);
    close(j->fd);
    j->fd = j->pid = -1;
}

void learncmd(HWND hwnd)
{
    if (learning()) {
        if (passes > 0)
            say(hwnd, "Already learning: pass %d of %d", pass, passes);
        else   /* the trainer has not said how far it goes yet */
            say(hwnd, "Already learning: it is starting");
        return;
    }
    judgedbefore = -1;   /* the last Learn's line is not said over this one's */
    Snapshot now;
    if (learnstands && snapshot(&now) && now.size == learnedsnap.size && now.hash == learnedsnap.hash) {
        say(hwnd, "Nothing new since the last Learn: the network in use learned these drawings "
                  "(save more, or B for the one before)");
        return;
    }
    tally();
    if (*collectionfault) {
        say(hwnd, "Cannot learn: %s", collectionfault);
        return;
    }
    if (!drawingcount) {
        say(hwnd, "Nothing to learn yet: draw, then save with a digit key");
        return;
    }
    std::string tolvar = trainer(), fresh = freshnet();
    if (tolvar.empty()) {
        complain("tolvar", "not found beside quenby: there is nothing to learn with");
        say(hwnd, "Cannot learn: the trainer, tolvar, is not installed beside quenby");
        return;
    }
    std::vector<std::string> args = {tolvar, "--recipe", teachrecipe(),
                                     "--samples", COLLECTION, "--progress"};
    std::string answers = fresh + "\n" + fresh + "\n";   /* the recipe holds the rest */

    /* The trainer keeps its progress line on a terminal: it gets one for
       its stderr, whose other side we read. */
    unlink(indata(fresh).c_str());
    if (int err = jobstart(&learnjob, hwnd, TIMER_LEARN, args, answers, true)) {
        say(hwnd, "Cannot learn: %s", strerror(err));
        return;
    }
    firstsaid.clear();
    pass = 0;
    learnt = drawingcount;
    /* what the network in use says of each drawing now, to set beside what
       the new one will say */
    if (!answersnow(&saidbefore, &labelsbefore, COMPAREMOST))
        saidbefore.clear(), labelsbefore.clear();
    if (!snapshot(&learnedsnap))
        learnedsnap = {-1, 0};
    passes = 0;   /* until its first progress line */
    secsleft = -1;
    say(hwnd, "Learning from your %d and the shipped drawings...", drawingcount);
}

/* Takes apart what the trainer said: progress lines end in CR, its
   messages in CR LF (the terminal's) and are passed on to our stderr. */
static void listen(void)
{
    jobhear(&learnjob);
    std::string &heard = learnjob.heard;
    size_t at;
    while ((at = heard.find_first_of("\r\n")) != std::string::npos) {
        std::string line = heard.substr(0, at);
        heard.erase(0, at + 1);
        const char *why = nullptr;
        int what = hear(line.c_str(), &pass, &passes, &secsleft, &why);
        if (what == HEARD_NOTE || what == HEARD_COMPLAINT)
            fprintf(stderr, "%s\n", line.c_str());
        if (what == HEARD_COMPLAINT && firstsaid.empty())
            firstsaid = why;
    }
}

/* The new network in place of the old, which is kept as weights.bin.old;
   false while another window holds the lock: then it is tried again at the
   next tick. */
static bool takenew(HWND hwnd)
{
    std::string fresh = freshnet();
    bool fromshipped = inuse == NET_SHIPPED;
    const char *why = usenet(indata(fresh).c_str(), [&] { return putnew(fresh.c_str(), learnt); },
                             indata(YOURNET).c_str());
    if (why == BUSY)
        return false;
    if (why) {
        unlink(indata(fresh).c_str());
        complain(indata(YOURNET).c_str(), "not replaced: the new network %s", why);
        say(hwnd, "Learned, but not used: the new network %s", why);
        return true;
    }
    shippedbefore = fromshipped;
    learnstands = true;
    judgedbefore = judgedpasses;
    follownew(hwnd);      /* the page, if shown, is judged anew: the line waits for that */
    learnjudged(hwnd);    /* else the collection is judged for the line alone */
    return true;
}

void learnjudged(HWND hwnd)
{
    if (judgedbefore < 0)
        return;
    if (judgedpasses == judgedbefore && (judging() || judgeall(hwnd, true) == 0))
        return;   /* on the timer, until it is */
    bool read = judgedpasses > judgedbefore;   /* else it cannot be read: said */
    judgedbefore = -1;
    WinStopTimer(hab, hwnd, TIMER_LEARN);
    if (!read)
        return;
    long right = 0, drawings = 0;
    for (auto &label : judgedcount)
        right += label[1], drawings += label[0] + label[1];
    /* a shape the network before knew that this one does not: said, with
       the way back (a Learn on shapes not saved can cost another) */
    std::string lost;
    long nlost = 0;
    if (saidbefore.size() == judgedsays.size() && labelsbefore == judgedlabels)
        for (size_t i = 0; i < judgedsays.size(); i++)
            if (saidbefore[i] == judgedlabels[i] && judgedsays[i] != judgedlabels[i] && nlost++ < 4)
                lost += std::string(lost.empty() ? "" : ", ") + judgedlabels[i] + " now " +
                        (judgedsays[i] ? judgedsays[i] : '?');
    if (nlost > 4)
        lost += ", ...";
    std::string also = nlost ? " \xB7 no longer knows " + std::to_string(nlost) + " it knew (" + lost +
                                   "); B: the one before"
                             : "";
    saidbefore.clear(), labelsbefore.clear();
    if (right == drawings)
        say(hwnd, "Learned: it knows %ld of your %ld drawings%s", right, drawings, also.c_str());
    else
        say(hwnd, "Learned: it knows %ld of your %ld drawings; not yet: %s (V shows them)%s", right,
            drawings, notyet, also.c_str());
}

static void progress(HWND hwnd)
{
    if (passes <= 0)   /* until its first pass has ended */
        sayprogress(hwnd, "Learning: starting...");
    else if (secsleft < 0)
        sayprogress(hwnd, "Learning: pass %d of %d", pass, passes);
    else
        sayprogress(hwnd, "Learning: pass %d of %d  %d:%02d left", pass, passes, secsleft / 60,
            secsleft % 60);
}

void learntick(HWND hwnd)
{
    if (waiting) {   /* for another window's swap */
        if (takenew(hwnd)) {
            waiting = false;
            paintstrip(hwnd);   /* without the progress bar */
        }
        if (!waiting && judgedbefore < 0)
            WinStopTimer(hab, hwnd, TIMER_LEARN);
        return;
    }
    if (judgedbefore >= 0)   /* the line, once the collection is judged */
        return learnjudged(hwnd);
    if (learnjob.pid <= 0)
        return;
    listen();
    int ended;
    if (!jobended(&learnjob, hwnd, &ended)) {
        progress(hwnd);
        return;
    }
    listen();
    if (ended != 0) {   /* the line below repaints the strip */
        unlink(indata(freshnet()).c_str());
        failed = 1;   /* what the trainer said is on our stderr already */
        say(hwnd, "Learning failed, nothing changed: %s",
            !firstsaid.empty() ? firstsaid.c_str() : "the trainer ended without a word");
        return;
    }
    waiting = true;
    WinStartTimer(hab, hwnd, TIMER_LEARN, TICK_MS);   /* in case the swap must wait */
    learntick(hwnd);
}

void learnstop(void)
{
    if (!learning())
        return;
    jobstop(&learnjob);
    waiting = false;
    judgedbefore = -1;
    unlink(indata(freshnet()).c_str());   /* in case it was whole by then */
}

void paintprogress(HPS hps)
{
    if (!learning() || passes <= 0)
        return;
    LONG x = tlay->barx, y = tlay->bary, w = tlay->barw, done = w * pass / passes;
    GpiSetColor(hps, CLR_BLACK);
    GpiBoxAt(hps, DRO_OUTLINE, x, y, x + w, y + BARH);
    GpiSetColor(hps, CLR_BLUE);
    if (done > 2)
        GpiBoxAt(hps, DRO_FILL, x + 1, y + 1, x + done - 1, y + BARH - 1);
}

/* ---- the picture of the network in use ---- */

/* The first executable file called name along PATH, or "". */
static std::string onpath(const char *name)
{
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        std::string file = (end > at ? dirs.substr(at, end - at) : ".") + "/" + name;
        if (access(file.c_str(), X_OK) == 0)
            return file;
        at = end + 1;
    }
    return "";
}

/* The trainer draws the network in use (tolvar --picture, from its weights
   as they are here) to network.png in the data directory, in a process of
   its own, while the window goes on; once it has, the desktop's viewer
   (xdg-open) shows the picture in a window of its own. */
static Job picturejob;          /* the trainer drawing it */

void picturecmd(HWND hwnd)
{
    if (picturejob.pid > 0) {
        say(hwnd, "Already drawing the network");
        return;
    }
    std::string tolvar = trainer(), weights = indata(picturedweights());
    if (tolvar.empty()) {
        say(hwnd, "Cannot draw the network: the trainer, tolvar, is not installed beside quenby");
        return;
    }
    int fd = openwrite(weights.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        say(hwnd, "Cannot draw the network: %s: %s", weights.c_str(), fileerror(errno));
        if (fd >= 0)
            close(fd);
        return;
    }
    if (writeweights(f, weights.c_str()) != 0) {   /* which closes it */
        say(hwnd, "Cannot draw the network: %s", lastsaid());
        return;
    }
    std::string answers = "0\n0\n0\n" + picturedweights() + "\n";
    /* drawn to a new file of ours and renamed into place, so that a link
       or a FIFO called network.png is replaced, never written through */
    unlink(indata(newpicture()).c_str());
    if (int err = jobstart(&picturejob, hwnd, TIMER_PICTURE, {tolvar, "--picture", newpicture()}, answers, false)) {
        unlink(weights.c_str());
        say(hwnd, "Cannot draw the network: %s", strerror(err));
        return;
    }
    say(hwnd, "Drawing the network in use...");
}

/* Shows file with the desktop's viewer, in a process that outlives us. */
static bool show(const std::string &file)
{
    std::string viewer = onpath("xdg-open");
    if (viewer.empty())
        return false;
    std::vector<std::string> args = {viewer, file};
    char *argv[] = {&args[0][0], &args[1][0], nullptr};
    pid_t between = fork();
    if (between == 0) {   /* it ends at once: the viewer is nobody's child of ours */
        if (fork() == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            setsid();
            signal(SIGPIPE, SIG_DFL);
            execv(argv[0], argv);
        }
        _exit(0);
    }
    if (between > 0)
        waitpid(between, nullptr, 0);
    return between > 0;
}

void picturetick(HWND hwnd)
{
    int ended;
    if (picturejob.pid <= 0 || !jobended(&picturejob, hwnd, &ended))
        return;
    std::string said = picturejob.heard;
    unlink(indata(picturedweights()).c_str());
    std::string drawn = indata(newpicture()), png = indata(NETPICTURE);
    bool drew = ended == 0;
    int moved = drew ? rename(drawn.c_str(), png.c_str()) : -1;
    if (moved != 0) {
        std::string why = drew ? std::string(strerror(errno)) : "";
        for (size_t at = 0, nl; !drew && why.empty() && at < said.size(); at = nl + 1) {
            nl = said.find('\n', at);
            nl = nl == std::string::npos ? said.size() : nl;
            int p, all, left;
            const char *reason = nullptr;   /* the trainer's first complaint, as cli hears it */
            std::string line = said.substr(at, nl - at);
            if (hear(line.c_str(), &p, &all, &left, &reason) == HEARD_COMPLAINT)
                why = reason;
        }
        for (size_t at; (at = why.find(newpicture())) != std::string::npos;)
            why.replace(at, newpicture().size(), NETPICTURE);
        unlink(drawn.c_str());
        complain(indata(NETPICTURE).c_str(), "not drawn: %s",
                 why.empty() ? "the trainer ended without a word" : why.c_str());
        say(hwnd, "Cannot draw the network: %s", why.empty() ? "the trainer ended without a word" : why.c_str());
        return;
    }
    if (show(indata(NETPICTURE)))
        say(hwnd, "The network in use: %s, shown in a window of its own", userpath(NETPICTURE).c_str());
    else
        say(hwnd, "The network in use is drawn to %s (there is no xdg-open to show it)",
            indata(NETPICTURE).c_str());
}

void picturestop(void)
{
    if (picturejob.pid <= 0)
        return;
    jobstop(&picturejob);
    unlink(indata(picturedweights()).c_str());
    unlink(indata(newpicture()).c_str());
}
