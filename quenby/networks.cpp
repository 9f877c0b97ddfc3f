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
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quenby.h"

static int lockfd = -1;   /* the data directory, while its lock is held */

static std::string in(const std::string &name)
{
    return std::string(datadir) + "/" + name;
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
    FILE *f = fopen(in(std::string(which) + ".count").c_str(), "r");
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
    std::string name = in(which + ".count");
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
    std::string kept = "weights.bin.old-" + std::to_string(getpid());
    if (access(in("weights.bin").c_str(), F_OK) != 0)
        return 0;
    unlink(in(kept).c_str());
    if (link(in("weights.bin").c_str(), in(kept).c_str()) != 0 ||
        rename(in(kept).c_str(), in("weights.bin.old").c_str()) != 0) {
        int err = errno;
        unlink(in(kept).c_str());
        return err;
    }
    setcount("weights.bin.old", learnedfrom("weights.bin"));
    return 0;
}

int putnew(const char *fresh, int count)
{
    int err = keepold();
    if (!err && rename(in(fresh).c_str(), in("weights.bin").c_str()) != 0)
        err = errno;
    if (!err)
        setcount("weights.bin", count);
    return err;
}

int putaside(void)
{
    int count = learnedfrom("weights.bin");
    if (rename(in("weights.bin").c_str(), in("weights.bin.old").c_str()) != 0)
        return errno;
    setcount("weights.bin.old", count);
    setcount("weights.bin", -1);
    return 0;
}

int bringback(void)
{
    int count = learnedfrom("weights.bin.old");
    std::string swap = "weights.bin.swap-" + std::to_string(getpid());
    bool had = access(in("weights.bin").c_str(), F_OK) == 0;
    int now = learnedfrom("weights.bin");
    /* the one in use now becomes the one before: nothing is dropped */
    unlink(in(swap).c_str());
    if (had && link(in("weights.bin").c_str(), in(swap).c_str()) != 0)
        return errno;
    if (rename(in("weights.bin.old").c_str(), in("weights.bin").c_str()) != 0) {
        int err = errno;
        unlink(in(swap).c_str());
        return err;
    }
    setcount("weights.bin", count);
    if (had && rename(in(swap).c_str(), in("weights.bin.old").c_str()) == 0)
        setcount("weights.bin.old", now);
    else
        setcount("weights.bin.old", -1);
    return 0;
}
