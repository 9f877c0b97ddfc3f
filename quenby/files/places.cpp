/*
 * Where things are: the program's own directory, the installed tree
 * beside it, and the user's data directory.  Every name is made absolute
 * once, here, so that nothing depends on the directory we happen to be in
 * later (teach mode's trainer runs in another).
 */
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"

char datadir[4096];
char shipped[4096];
char netfault[1024];

static void put(char *to, size_t size, const std::string &s)
{
    snprintf(to, size, "%s", s.c_str());
}

void selfdir(char *dir, size_t size)
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string s = n > 0 ? std::string(self, (size_t)n) : "./quenby";
    put(dir, size, s.substr(0, s.rfind('/')));
}

void installed(char *file, size_t size)
{
    char dir[PATH_MAX];
    selfdir(dir, sizeof dir);
    std::string s = dir;
    put(file, size, s.substr(0, s.rfind('/')) + "/share/digitnet/weights.bin");
}

void teachplaces(const char *dir, const char *shippednet)
{
    snprintf(datadir, sizeof datadir, "%s", dir);
    snprintf(shipped, sizeof shipped, "%s", shippednet);
}

std::string teachrecipe(void)
{
    return sharedir() + "/teach-recipe";
}

std::string sharedir(void)
{
    std::string s = shipped;
    return s.substr(0, s.rfind('/'));
}

std::string trainer(void)
{
    char self[PATH_MAX];
    selfdir(self, sizeof self);
    std::string share = sharedir();
    for (const std::string &cand : {std::string(self) + "/tolvar", share + "/../../bin/tolvar",
                                    share + "/../../tolvar/tolvar"})
        if (access(cand.c_str(), X_OK) == 0)
            return cand;
    return "";
}

std::string startingnet(const char *dir, const char *own)
{
    std::string mine = std::string(dir) + "/" YOURNET;
    netfault[0] = 0;
    struct stat st;
    if (lstat(mine.c_str(), &st) != 0)
        return own;
    /* a broken one would answer nonsense, or hold us (a FIFO): it is
       left as it is, for the user to look at, and F and B work as ever */
    if (const char *why = weightfault(mine.c_str())) {
        complain(mine.c_str(), "not used: it %s; the shipped network is in use", why);
        snprintf(netfault, sizeof netfault, "Your network, weights.bin in %s, %s: the shipped "
                 "network is in use, yours is left as it is", dir, why);
        return own;
    }
    return mine;
}

std::string tilde(const std::string &path)
{
    const char *h = getenv("HOME");
    size_t n = h ? strlen(h) : 0;
    if (n > 1 && path.compare(0, n, h) == 0 && path[n] == '/')
        return "~" + path.substr(n);
    return path;
}

std::string userpath(const std::string &name)
{
    return tilde(indata(name));
}

std::string indata(const std::string &name)
{
    return std::string(datadir) + "/" + name;
}

/* Makes dir and the directories above it that are missing. */
static bool makedirs(const std::string &dir)
{
    for (size_t at = 1; at <= dir.size(); at++)
        if (at == dir.size() || dir[at] == '/')
            if (mkdir(dir.substr(0, at).c_str(), 0755) != 0 && errno != EEXIST)
                return false;
    return true;
}

bool datahome(char *to, size_t size, bool make)
{
    std::string dir;
    const char *xdg = getenv("XDG_DATA_HOME"), *h = getenv("HOME");
    if (xdg && *xdg == '/')   /* a relative one is to be ignored */
        dir = xdg;
    else if (h && *h)
        dir = std::string(h) + "/.local/share";
    else if (passwd *pw = getpwuid(getuid()))
        dir = std::string(pw->pw_dir) + "/.local/share";
    dir += "/digitnet";
    if (dir[0] != '/') {   /* a relative HOME: from where we were started */
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) {
            complain(dir.c_str(), "cannot be used for the logs: %s", strerror(errno));
            return false;
        }
        dir = std::string(here) + "/" + dir;
    }
    if (make && (!makedirs(dir) || access(dir.c_str(), W_OK | X_OK) != 0)) {
        complain(dir.c_str(), "cannot be used for the logs: %s", strerror(errno));
        return false;
    }
    if (dir.size() >= size) {
        complain(dir.c_str(), "cannot be used for the logs: %s", strerror(ENAMETOOLONG));
        return false;
    }
    put(to, size, dir);
    return true;
}
