/*
 * Files written whole or not at all.  A save goes to a new file beside
 * the named one and is put in its place only once every byte is on disk,
 * so a full disk or a crash half-way leaves the earlier file as it was.
 * The new file has no name while it is written (O_TMPFILE), so a save
 * killed half-way leaves nothing behind; where the filesystem cannot do
 * that it is a named "NAME.new-XXXXXX" until it is renamed.  A symbolic
 * link is followed, dangling or not: the file it names is written and the
 * link stays.  Names that are no regular file (/dev/null, a terminal, a
 * pipe somebody reads) cannot be renamed over and are written directly;
 * a FIFO nobody reads is refused, not waited on.
 */
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tolvar.h"

static std::string tmpname;   /* the named new file while it is written, or "" */
static int unnamed = -1;      /* or the unnamed one, kept open to be linked in */
static std::string target;    /* what it becomes */

/* As the name stands: created, or emptied if it exists. */
static FILE *inplace(const char *name, const char *shown)
{
    int fd = openwrite(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        complain(shown, "cannot create: %s", fileerror(errno));
        if (fd >= 0)
            close(fd);
    }
    return f;
}

/* The file name stands for once every symbolic link on the way is
   followed, whether or not it exists yet. */
static std::string follow(const char *name)
{
    std::string path = name;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        char to[PATH_MAX];
        ssize_t n;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) ||
            (n = readlink(path.c_str(), to, sizeof to)) <= 0 || n == (ssize_t)sizeof to)
            break;
        size_t slash = path.rfind('/');
        if (to[0] == '/' || slash == std::string::npos)
            path.assign(to, (size_t)n);
        else
            path = path.substr(0, slash + 1) + std::string(to, (size_t)n);
    }
    return path;
}

static std::string dirof(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

FILE *createwhole(const char *name, const char *shown)
{
    struct stat st;

    tmpname.clear();
    target = *name ? follow(name) : name;
    bool exists = stat(target.c_str(), &st) == 0;
    if (!*name || (exists && !S_ISREG(st.st_mode)))
        return inplace(name, shown);
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = exists ? st.st_mode & 07777 : 0666 & ~mask;

    int fd = -1;
    if (access("/proc/self/fd", X_OK) == 0)   /* how an unnamed file gets its name */
        fd = open(dirof(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        unnamed = dup(fd);
        if (unnamed < 0) {
            close(fd);
            fd = -1;
        }
    }
    std::string tmpl = target + ".new-XXXXXX";
    if (fd < 0 && (fd = mkstemp(&tmpl[0])) >= 0)
        tmpname = tmpl;
    if (fd < 0) {
        if (exists && access(target.c_str(), W_OK) == 0)   /* a directory we may not add to */
            return inplace(name, shown);
        complain(shown, "cannot create: %s", strerror(errno));
        return nullptr;
    }
    fchmod(fd, mode);
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        complain(shown, "cannot create: %s", strerror(errno));
        close(fd);
        finishwhole(false, shown);
    }
    return f;
}

/* Gives the unnamed file a name of its own beside the target; false, with
   errno, if it cannot. */
static bool linkin(void)
{
    char from[64];
    snprintf(from, sizeof from, "/proc/self/fd/%d", unnamed);
    for (int tries = 0; tries < 100; tries++) {
        std::string tmpl = target + ".new-XXXXXX";
        int fd = mkstemp(&tmpl[0]);   /* a name nobody has: taken, then handed on */
        if (fd < 0)
            return false;
        close(fd);
        unlink(tmpl.c_str());
        if (linkat(AT_FDCWD, from, AT_FDCWD, tmpl.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tmpname = tmpl;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int finishwhole(bool written, const char *shown)
{
    int r = written ? 0 : -1;
    if (tmpname.empty() && unnamed < 0)
        return r;
    /* From the new file's name to the rename nothing may end the run: a
       name given is a name taken away. */
    sigset_t all, was;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &was);
    if (written && unnamed >= 0 && !linkin()) {
        complain(shown, "cannot write: %s", strerror(errno));
        r = -1;
    }
    if (!tmpname.empty() && r == 0 && rename(tmpname.c_str(), target.c_str()) != 0) {
        complain(shown, "cannot write: %s", strerror(errno));
        r = -1;
    }
    if (!tmpname.empty() && r != 0)
        unlink(tmpname.c_str());
    sigprocmask(SIG_SETMASK, &was, nullptr);
    if (unnamed >= 0)
        close(unnamed);
    unnamed = -1;
    tmpname.clear();
    return r;
}
