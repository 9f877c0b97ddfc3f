/*
 * The user's networks in the data directory: weights.bin, the one in use
 * when the program starts without a weight file, and weights.bin.old, the
 * one before it; beside each, in weights.bin.count and
 * weights.bin.old.count, how many of the user's drawings it learned.
 * Here too the one way the network in use changes (usenet()).
 *
 * Every change holds the directory's lock, so that two windows never
 * interleave theirs, and is made of renames that never leave the
 * directory without a weights.bin that was there: the old one is kept
 * first, under a name of this window's own, and only then replaced.  A
 * count file is replaced the same way, never written through, so that a
 * link standing in its place is replaced and what it names is untouched.
 *
 * A window's own names carry its id: its process number and random bytes,
 * so that two windows whose numbers are the same (in two PID namespaces,
 * or on two machines sharing a home) never share a name.  A window holds
 * the lock of its file quenby.live-ID for as long as it runs; a file of
 * the window's own whose live file nobody holds is a leftover.
 */
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files.h"

int inuse = NET_SHIPPED;

static int lockfd = -1;   /* the data directory, while its lock is held */
static int livefd = -1;   /* this window's quenby.live-ID, locked while we run */
static std::string id;    /* this window's, in its own names */

/* A window's own names: its liveness, a Learn's new network, the old one
   on its way to weights.bin.old or back, a new count file, the
   collection written anew, the network in use on its way to a picture,
   that picture on its way to network.png, and the pen's mode on its way
   to its file. */
static const char LIVE[] = "quenby.live-", FRESH[] = "weights.bin.new-",
                  KEPT[] = "weights.bin.old-", SWAP[] = "weights.bin.swap-",
                  COUNT[] = "weights.bin.count-", SAMPLES[] = "samples.dat.new-",
                  PICTURE[] = "weights.bin.picture-", DRAWN[] = "network.new-",
                  MODE[] = "drawing.new-";

static const std::string &myid(void)
{
    if (id.empty()) {
        unsigned char r[6] = {};
        char hex[16];
        if (getrandom(r, sizeof r, GRND_NONBLOCK) != (ssize_t)sizeof r) {
            /* no entropy yet: the clock's nanoseconds still tell two apart */
            timespec ts;
            clock_gettime(CLOCK_REALTIME, &ts);
            memcpy(r, &ts.tv_nsec, 4);
        }
        for (int i = 0; i < 6; i++)
            snprintf(hex + 2 * i, 3, "%02x", r[i]);
        id = std::to_string(getpid()) + "-" + hex;
    }
    return id;
}

static std::string windowname(const char *stem)
{
    return std::string(stem) + myid();
}

std::string freshnet(void)
{
    return windowname(FRESH);
}

std::string newcollection(void)
{
    return windowname(SAMPLES);
}

std::string picturedweights(void)
{
    return windowname(PICTURE);
}

std::string newmodefile(void)
{
    return windowname(MODE);
}

std::string newpicture(void)
{
    return windowname(DRAWN) + ".png";
}

void ownnames(void)
{
    if (livefd >= 0)
        return;
    livefd = open(indata(windowname(LIVE)).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (livefd >= 0)
        flock(livefd, LOCK_EX);
}

void dropnames(void)
{
    if (livefd < 0)
        return;
    unlink(indata(windowname(LIVE)).c_str());
    close(livefd);
    livefd = -1;
    id.clear();
}

/* The window with this id is still running: it holds its live file's
   lock.  An id without one is an older version's, its process number. */
static bool alive(const std::string &who)
{
    if (who.find('-') == std::string::npos) {
        char *end;
        long n = strtol(who.c_str(), &end, 10);
        return *end == 0 && n > 0 && (kill((pid_t)n, 0) == 0 || errno != ESRCH);
    }
    int fd = open(indata(LIVE + who).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

void leftovers(void)
{
    DIR *dp = opendir(datadir);
    if (!dp)
        return;
    std::vector<std::string> gone;
    while (dirent *e = readdir(dp)) {
        std::string name = e->d_name, who;
        for (const char *stem : {LIVE, FRESH, KEPT, SWAP, COUNT, SAMPLES, PICTURE, DRAWN, MODE})
            if (name.compare(0, strlen(stem), stem) == 0)
                who = name.substr(strlen(stem));
        who = who.substr(0, who.find('.'));   /* the trainer's own ".new-XXXXXX" after it */
        /* the bare name is an older version's */
        if (who.empty() ? name == "weights.bin.new" : who != myid() && !alive(who))
            gone.push_back(name);
    }
    for (const std::string &name : gone)
        unlinkat(dirfd(dp), name.c_str(), 0);
    closedir(dp);
}

bool lockdir(void)
{
    lockfd = open(datadir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockfd >= 0 && flock(lockfd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (lockfd >= 0)
        close(lockfd);
    lockfd = -1;
    return false;
}

void unlockdir(void)
{
    if (lockfd >= 0)
        close(lockfd);
    lockfd = -1;
}

int learnedfrom(const char *which)
{
    int fd = openplain(indata(std::string(which) + ".count").c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    char buf[24];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0)
        return -1;
    buf[n] = 0;
    char *end;
    errno = 0;
    long long v = strtoll(buf, &end, 10);
    bool digits = end != buf && buf[0] >= '0' && buf[0] <= '9' && (*end == 0 || *end == '\n');
    return digits && errno == 0 && v <= INT_MAX ? (int)v : -1;
}

/* Replaces the count beside which (-1: none) with a new file. */
static void setcount(const std::string &which, int n)
{
    std::string name = indata(which + ".count"), fresh = indata(windowname(COUNT));
    if (n < 0) {
        unlink(name.c_str());
        return;
    }
    unlink(fresh.c_str());
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string text = std::to_string(n) + "\n";
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    if (close(fd) != 0 || !ok || rename(fresh.c_str(), name.c_str()) != 0) {
        unlink(fresh.c_str());
        unlink(name.c_str());   /* no count is better than a wrong one */
    }
}

/* Keeps weights.bin as weights.bin.old, weights.bin staying where it is;
   0, or errno. */
static int keepold(void)
{
    std::string kept = windowname(KEPT);
    if (access(indata(YOURNET).c_str(), F_OK) != 0)
        return 0;
    unlink(indata(kept).c_str());
    if (link(indata(YOURNET).c_str(), indata(kept).c_str()) != 0 ||
        rename(indata(kept).c_str(), indata(OLDNET).c_str()) != 0) {
        int err = errno;
        unlink(indata(kept).c_str());
        return err;
    }
    setcount(OLDNET, learnedfrom(YOURNET));
    return 0;
}

int putnew(const char *fresh, int count)
{
    int err = keepold();
    if (!err && rename(indata(fresh).c_str(), indata(YOURNET).c_str()) != 0)
        err = errno;
    if (!err)
        setcount(YOURNET, count);
    return err;
}

int putaside(void)
{
    if (access(indata(YOURNET).c_str(), F_OK) != 0)
        return 0;   /* none of the user's to keep */
    int count = learnedfrom(YOURNET);
    if (rename(indata(YOURNET).c_str(), indata(OLDNET).c_str()) != 0)
        return errno;
    setcount(OLDNET, count);
    setcount(YOURNET, -1);
    return 0;
}

int bringback(void)
{
    int count = learnedfrom(OLDNET);
    std::string swap = windowname(SWAP);
    bool had = access(indata(YOURNET).c_str(), F_OK) == 0;
    int now = learnedfrom(YOURNET);
    /* the one in use now becomes the one before: nothing is dropped */
    unlink(indata(swap).c_str());
    if (had && link(indata(YOURNET).c_str(), indata(swap).c_str()) != 0)
        return errno;
    if (rename(indata(OLDNET).c_str(), indata(YOURNET).c_str()) != 0) {
        int err = errno;
        unlink(indata(swap).c_str());
        return err;
    }
    setcount(YOURNET, count);
    if (had && rename(indata(swap).c_str(), indata(OLDNET).c_str()) == 0)
        setcount(OLDNET, now);
    else
        setcount(OLDNET, -1);
    return 0;
}

const char *usenet(const char *check, const std::function<int(void)> &change, const char *load)
{
    static std::string why;
    if (const char *fault = weightfault(check)) {   /* first: nothing has moved */
        why = fault;
        return why.c_str();
    }
    if (!lockdir())
        return BUSY;
    int err = change ? change() : 0;
    /* the file we put there, read before another window may change it */
    FILE *f;   /* closed as it is read */
    int r = err ? -1 : loadweightfile(&f, load);
    unlockdir();
    if (err || r < 0) {
        why = err ? strerror(err) : lastsaid();
        return why.c_str();
    }
    inuse = strcmp(load, shipped) == 0 ? NET_SHIPPED : learnedfrom(YOURNET);
    return nullptr;
}

const char BUSY[] = "another window is changing the network; try again";
