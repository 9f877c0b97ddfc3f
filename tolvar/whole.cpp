/*
 * Files written whole or not at all.  A save goes to a new file beside
 * the named one and is renamed over it only once every byte is on disk,
 * so a full disk or a crash half-way leaves the earlier file as it was.
 * Names that are no regular file (/dev/null, a FIFO, a terminal) cannot be
 * renamed over and are written directly.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tolvar.h"

static std::string tmpname;   /* the new file while it is written, or "" */
static std::string target;    /* what it becomes */

/* As the name stands: created, or emptied if it exists. */
static FILE *inplace(const char *name, const char *shown)
{
    FILE *f = fopen(name, "wb");
    if (!f)
        complain(shown, "cannot create: %s", strerror(errno));
    return f;
}

FILE *createwhole(const char *name, const char *shown)
{
    struct stat st;
    bool exists = stat(name, &st) == 0;

    tmpname.clear();
    if (!*name || (exists && !S_ISREG(st.st_mode)))
        return inplace(name, shown);
    target = name;
    if (char *real = exists ? realpath(name, nullptr) : nullptr) {  /* through a link */
        target = real;
        free(real);
    }
    std::string tmpl = target + ".new-XXXXXX";
    int fd = mkstemp(&tmpl[0]);
    if (fd < 0) {
        if (exists && access(name, W_OK) == 0)   /* a directory we may not add to */
            return inplace(name, shown);
        complain(shown, "cannot create: %s", strerror(errno));
        return nullptr;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, exists ? st.st_mode & 07777 : 0666 & ~mask);
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        complain(shown, "cannot create: %s", strerror(errno));
        close(fd);
        unlink(tmpl.c_str());
        return nullptr;
    }
    tmpname = tmpl;
    return f;
}

int finishwhole(bool written, const char *shown)
{
    if (tmpname.empty())
        return written ? 0 : -1;
    int r = 0;
    if (!written) {
        unlink(tmpname.c_str());
        r = -1;
    } else if (rename(tmpname.c_str(), target.c_str()) != 0) {
        complain(shown, "cannot write: %s", strerror(errno));
        unlink(tmpname.c_str());
        r = -1;
    }
    tmpname.clear();
    return r;
}
