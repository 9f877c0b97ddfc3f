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
 * at once each keep what the other made.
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

#include "quenby.h"

static pid_t learner = -1;      /* the trainer's process, or -1 */
static int progressfd = -1;     /* its stderr, read for the progress line */
static std::string heard;       /* of it, not yet taken apart */
static std::string firstsaid;   /* the first thing it complained of */
static int pass, passes;        /* the latest progress line's */
static int secsleft = -1;
static int learnt;              /* drawings in the collection when it began */

bool learning(void)
{
    return learner > 0;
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

void learncmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Already learning: pass %d of %d", pass, passes);
        return;
    }
    tally();
    if (*broken) {
        say(hwnd, "Cannot learn: %s", broken);
        return;
    }
    if (!total) {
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
    int term = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), side = -1;
    if (term >= 0 && grantpt(term) == 0 && unlockpt(term) == 0 && ptsname(term))
        side = open(ptsname(term), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (side < 0) {
        int err = errno;
        if (term >= 0)
            close(term);
        say(hwnd, "Cannot learn: %s", strerror(err));
        return;
    }
    unlink(indata(fresh).c_str());
    pid_t pid = runtrainer(args, answers, side);
    if (pid < 0) {
        close(term);
        say(hwnd, "Cannot learn: %s", strerror(errno));
        return;
    }
    fcntl(term, F_SETFL, O_NONBLOCK);
    learner = pid;
    progressfd = term;
    heard.clear();
    firstsaid.clear();
    pass = 0;
    learnt = total;
    passes = 0;   /* until its first progress line */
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
    int right = known();
    follownew(hwnd);
    if (right == total) {
        say(hwnd, "Learned: it knows %d of your %d drawings", right, total);
    } else {
        char which[64];
        notyet(which, sizeof which);
        say(hwnd, "Learned: it knows %d of your %d drawings; not yet: %s (V shows them)", right,
            total, which);
    }
    return true;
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

static pid_t ended = -1;   /* the trainer, ended well, its network not yet taken */

void learntick(HWND hwnd)
{
    if (ended > 0) {   /* waiting for another window's swap */
        if (takenew(hwnd)) {
            ended = -1;
            learner = -1;
            WinStopTimer(hab, hwnd, TIMER_LEARN);
            paintstrip(hwnd);   /* without the progress bar */
        }
        return;
    }
    if (!learning())
        return;
    listen();
    int st;
    pid_t r = waitpid(learner, &st, WNOHANG);
    if (r == 0) {
        progress(hwnd);
        return;
    }
    listen();
    close(progressfd);
    progressfd = -1;
    if (r == pid_t(-1) || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        learner = -1;
        WinStopTimer(hab, hwnd, TIMER_LEARN);   /* the line below repaints the strip */
        unlink(indata(freshnet()).c_str());
        failed = 1;   /* what the trainer said is on our stderr already */
        say(hwnd, "Learning failed, nothing changed: %s",
            !firstsaid.empty() ? firstsaid.c_str() : "the trainer ended without a word");
        return;
    }
    ended = learner;
    learntick(hwnd);
}

void learnstop(void)
{
    if (!learning())
        return;
    if (ended < 0) {
        kill(-learner, SIGKILL);
        kill(learner, SIGKILL);
        waitpid(learner, nullptr, 0);
        close(progressfd);
        progressfd = -1;
    }
    ended = learner = -1;
    unlink(indata(freshnet()).c_str());   /* in case it was whole by then */
}

void paintprogress(HPS hps)
{
    if (!learning() || passes <= 0)
        return;
    LONG x = lay->barx, y = lay->bary, w = lay->barw, done = w * pass / passes;
    GpiSetColor(hps, CLR_BLACK);
    GpiBoxAt(hps, DRO_OUTLINE, x, y, x + w, y + 10);
    GpiSetColor(hps, CLR_BLUE);
    if (done > 2)
        GpiBoxAt(hps, DRO_FILL, x + 1, y + 1, x + done - 1, y + 9);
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
static pid_t drawer = -1;       /* the trainer drawing it, or -1 */
static int drawerr = -1;        /* its stderr, read for why it failed */

void picturecmd(HWND hwnd)
{
    if (drawer > 0) {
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
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) {
        unlink(weights.c_str());
        say(hwnd, "Cannot draw the network: %s", strerror(errno));
        return;
    }
    /* drawn to a new file of ours and renamed into place, so that a link
       or a FIFO called network.png is replaced, never written through */
    unlink(indata(newpicture()).c_str());
    pid_t pid = runtrainer({tolvar, "--picture", newpicture()}, answers, err[1]);
    if (pid < 0) {
        close(err[0]);
        unlink(weights.c_str());
        say(hwnd, "Cannot draw the network: %s", strerror(errno));
        return;
    }
    drawer = pid;
    drawerr = err[0];
    WinStartTimer(hab, hwnd, TIMER_PICTURE, TICK_MS);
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
    int st;
    if (drawer <= 0 || waitpid(drawer, &st, WNOHANG) == 0)
        return;
    WinStopTimer(hab, hwnd, TIMER_PICTURE);
    drawer = -1;
    std::string said;
    char buf[1024];
    ssize_t n;
    while ((n = read(drawerr, buf, sizeof buf)) > 0)
        said.append(buf, (size_t)n);
    close(drawerr);
    drawerr = -1;
    unlink(indata(picturedweights()).c_str());
    std::string drawn = indata(newpicture()), png = indata(NETPICTURE);
    bool drew = WIFEXITED(st) && WEXITSTATUS(st) == 0;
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
        say(hwnd, "The network in use, drawn to %s, opens in a window of its own",
            userpath(NETPICTURE).c_str());
    else
        say(hwnd, "The network in use is drawn to %s (there is no xdg-open to show it)",
            indata(NETPICTURE).c_str());
}

void picturestop(void)
{
    if (drawer <= 0)
        return;
    kill(-drawer, SIGKILL);
    kill(drawer, SIGKILL);
    waitpid(drawer, nullptr, 0);
    close(drawerr);
    drawer = -1;
    drawerr = -1;
    unlink(indata(picturedweights()).c_str());
    unlink(indata(newpicture()).c_str());
}
