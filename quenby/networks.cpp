/*
 * The user's networks in the data directory: weights.bin, the one in use
 * when the program starts without a weight file, and weights.bin.old, the
 * one before it; beside each, in weights.bin.count and
 * weights.bin.old.count, how many of the user's drawings it learned.
 *
 * Every change holds the directory's lock, so that two windows never
 * interleave theirs, and is made of renames that never leave the
 * directory without a weights.bin that was there: the old one is kept
 * first, under a name of this window's own, and only then replaced.
 */
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quenby.h"

static int lockfd = -1;   /* the data directory, while its lock is held */

/* A window's own names, the pid making them its own: a Learn's new
   network, and the old one on its way to weights.bin.old or back. */
static const char FRESH[] = "weights.bin.new-", KEPT[] = "weights.bin.old-",
                  SWAP[] = "weights.bin.swap-";

static std::string own(const char *stem)
{
    return std::string(stem) + std::to_string(getpid());
}

std::string freshnet(void)
{
    return own(FRESH);
}

void leftovers(void)
{
    DIR *dp = opendir(datadir);
    if (!dp)
        return;
    while (dirent *e = readdir(dp)) {
        const char *name = e->d_name, *pid = nullptr;
        for (const char *stem : {FRESH, KEPT, SWAP})
            if (strncmp(name, stem, strlen(stem)) == 0)
                pid = name + strlen(stem);
        if (!pid && strcmp(name, "weights.bin.new") != 0)   /* that: an older version's */
            continue;
        char *end;
        long n = pid ? strtol(pid, &end, 10) : 0;
        if (pid && (end == pid || *end || n <= 0))
            continue;
        /* a window still running is learning with it */
        if (n && n != getpid() && (kill((pid_t)n, 0) == 0 || errno != ESRCH))
            continue;
        unlinkat(dirfd(dp), name, 0);
    }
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

bool wholenet(const char *file)
{
    struct stat st;
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == WFILESIZE;
    if (fd >= 0)
        close(fd);
    return ok;
}

int learnedfrom(const char *which)
{
    FILE *f = fopen(indata(std::string(which) + ".count").c_str(), "r");
    int n = -1;
    if (f) {
        if (fscanf(f, "%d", &n) != 1 || n < 0)
            n = -1;
        fclose(f);
    }
    return n;
}

static void setcount(const std::string &which, int n)
{
    std::string name = indata(which + ".count");
    if (n < 0) {
        unlink(name.c_str());
        return;
    }
    if (FILE *f = fopen(name.c_str(), "w")) {
        fprintf(f, "%d\n", n);
        fclose(f);
    }
}

/* Keeps weights.bin as weights.bin.old, weights.bin staying where it is;
   0, or errno. */
static int keepold(void)
{
    std::string kept = own(KEPT);
    if (access(indata("weights.bin").c_str(), F_OK) != 0)
        return 0;
    unlink(indata(kept).c_str());
    if (link(indata("weights.bin").c_str(), indata(kept).c_str()) != 0 ||
        rename(indata(kept).c_str(), indata("weights.bin.old").c_str()) != 0) {
        int err = errno;
        unlink(indata(kept).c_str());
        return err;
    }
    setcount("weights.bin.old", learnedfrom("weights.bin"));
    return 0;
}

int putnew(const char *fresh, int count)
{
    int err = keepold();
    if (!err && rename(indata(fresh).c_str(), indata("weights.bin").c_str()) != 0)
        err = errno;
    if (!err)
        setcount("weights.bin", count);
    return err;
}

int putaside(void)
{
    int count = learnedfrom("weights.bin");
    if (rename(indata("weights.bin").c_str(), indata("weights.bin.old").c_str()) != 0)
        return errno;
    setcount("weights.bin.old", count);
    setcount("weights.bin", -1);
    return 0;
}

int bringback(void)
{
    int count = learnedfrom("weights.bin.old");
    std::string swap = own(SWAP);
    bool had = access(indata("weights.bin").c_str(), F_OK) == 0;
    int now = learnedfrom("weights.bin");
    /* the one in use now becomes the one before: nothing is dropped */
    unlink(indata(swap).c_str());
    if (had && link(indata("weights.bin").c_str(), indata(swap).c_str()) != 0)
        return errno;
    if (rename(indata("weights.bin.old").c_str(), indata("weights.bin").c_str()) != 0) {
        int err = errno;
        unlink(indata(swap).c_str());
        return err;
    }
    setcount("weights.bin", count);
    if (had && rename(indata(swap).c_str(), indata("weights.bin.old").c_str()) == 0)
        setcount("weights.bin.old", now);
    else
        setcount("weights.bin.old", -1);
    return 0;
}
