/*
 * The user's collection, samples.dat in the data directory: the drawings
 * saved with a digit key, in the sample log's line format, which the
 * trainer learns from.  It is read as the trainer reads it, with the same
 * bounded lines and the same faults, so both count the same drawings.
 *
 * Here is the file alone: what is said and shown of it is the commands'
 * (teach.cpp).  Other windows may use the same file.  A save or a take-back holds the
 * file's lock while it looks at the end of the file and changes it, so
 * that a take-back only ever removes the very record this window wrote,
 * and a save never lands on a line another one left unfinished.
 *
 * The page of drawings changes records anywhere in the file: the file is
 * then written anew to a name of this window's own that is renamed over
 * it, so that a window that dies midway leaves it whole.  It is copied
 * without the lock, however large; under the lock only what other windows
 * saved since is added and the new file renamed into place.
 * Where samples.dat is a link, the file it names is the one replaced, with
 * its mode, as saves write to it.
 * The lock goes with the file a name stands for, so whoever takes it
 * looks again that the file it holds is still the one under the name.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files.h"

int counts[NLABELS];
int total;
char broken[256];

/* This window's saves, latest last, for Ctrl+Z: where each record lies
   and what it holds. */
struct Saved {
    off_t start, end;
    char c;
    float in[NSIZE];   /* its cells, 1.0 set */
    Strokes pen;   /* its strokes, where it was drawn with the pen */
};
static std::vector<Saved> saves;

static std::string collection(void)
{
    return indata(COLLECTION);
}

/* A FIFO would block us and a device never end: a plain file only. */
static int opencollection(int flags)
{
    return openplain(collection().c_str(), flags);
}

/* The collection open and locked: the file its name stands for once we
   hold the lock, not one a rewrite has since replaced; -1 (errno). */
static int lockcollection(int flags)
{
    for (;;) {
        int fd = opencollection(flags);
        if (fd < 0)
            return -1;
        flock(fd, LOCK_EX);   /* released when it is closed */
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(collection().c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
}

uint64_t fnv(uint64_t h, const char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        h = (h ^ (unsigned char)p[i]) * 0x100000001b3ull;
    return h;
}

/* Copies the bytes from `from' to `upto' of in to out, hashing what it
   read into *h (if h); 0 or errno. */
static int copyrange(int in, int out, off_t from, off_t upto, uint64_t *h)
{
    char buf[1 << 16];
    while (from < upto) {
        ssize_t n = pread(in, buf, (size_t)std::min<off_t>((off_t)sizeof buf, upto - from), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ESTALE;   /* shorter than it was: changed */
        if (h)
            *h = fnv(*h, buf, (size_t)n);
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return errno;
            done += w;
        }
        from += n;
    }
    return 0;
}

/* The hash of the first size bytes of fd, into *h; false if it cannot be
   read or is shorter. */
static bool hashof(int fd, off_t size, uint64_t *h)
{
    char buf[1 << 16];
    *h = FNVSTART;
    for (off_t at = 0; at < size;) {
        ssize_t n = pread(fd, buf, (size_t)std::min<off_t>((off_t)sizeof buf, size - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        *h = fnv(*h, buf, (size_t)n);
        at += n;
    }
    return true;
}

bool snapshot(Snapshot *snap)
{
    *snap = {0, FNVSTART};
    int fd = opencollection(O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && hashof(fd, st.st_size, &snap->hash);
    if (ok)
        snap->size = st.st_size;
    close(fd);
    return ok;
}

int rewritecollection(const Snapshot &was, Edit *e, Snapshot *now)
{
    /* The new file is made without the lock, so that other windows' saves
       wait only for the end of the file and the rename. */
    int in = opencollection(O_RDONLY);
    if (in < 0)
        return errno;
    struct stat st;
    if (fstat(in, &st) != 0) {
        int err = errno;
        close(in);
        return err;
    }
    /* saves of other windows may have come after it; nothing else */
    if (st.st_size < was.size || (off_t)(e->at + e->len) > was.size) {
        close(in);
        return ESTALE;
    }
    /* Every line put or left ends on a line boundary.  A last record
       without its line end may have had one added by a save since: that
       line end goes with it.  What is put before other lines gets one. */
    off_t end = (off_t)(e->at + e->len);
    char around[3] = {0, 0, 0};
    if (e->len > 0 && pread(in, around, 3, end - 1) < 1) {
        close(in);
        return ESTALE;
    }
    size_t added = around[0] == '\n' || end >= st.st_size ? 0
                 : around[0] == '\r' ? around[1] == '\n'
                 : around[1] == '\r' && around[2] == '\n' ? 2 : around[1] == '\n';
    e->len += added, end += (off_t)added;
    if (!e->put.empty() && e->put.back() != '\n' && end < st.st_size)
        e->put += "\r\n";
    e->gone.resize(e->len);
    if (e->len > 0 && pread(in, &e->gone[0], e->len, (off_t)e->at) != (ssize_t)e->len) {
        close(in);
        return ESTALE;
    }

    /* the file the name stands for is replaced, a link to it staying, and
       keeps its mode */
    char real[PATH_MAX];
    if (!realpath(collection().c_str(), real)) {
        int err = errno;
        close(in);
        return err;
    }
    std::string target = real, dir = target.substr(0, target.rfind('/'));
    std::string fresh = dir + "/" + newcollection();
    int out = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int err = out < 0 ? errno : 0;
    if (!err) {
        (void)!fchown(out, st.st_uid, st.st_gid);   /* where we may: as root */
        if (fchmod(out, st.st_mode & 07777) != 0)
            err = errno;
    }
    uint64_t old = FNVSTART;   /* of what was read, to know it again */
    if (!err)
        err = copyrange(in, out, 0, (off_t)e->at, &old);
    if (!err) {
        old = fnv(old, e->gone.data(), e->gone.size());
        err = (size_t)write(out, e->put.data(), e->put.size()) == e->put.size() ? 0 : (errno ? errno : ENOSPC);
    }
    if (!err)
        err = copyrange(in, out, end, st.st_size, &old);
    /* the page's bytes are those the file began with */
    uint64_t head;
    if (!err && (!hashof(in, was.size, &head) || head != was.hash))
        err = ESTALE;
    close(in);

    int fd = err ? -1 : lockcollection(O_RDWR);
    if (!err && fd < 0)
        err = errno;
    struct stat held;
    if (!err && fstat(fd, &held) != 0)
        err = errno;
    /* under the lock: the same file, only longer by other windows' saves */
    if (!err && (held.st_ino != st.st_ino || held.st_dev != st.st_dev || held.st_size < st.st_size))
        err = ESTALE;
    uint64_t check;
    if (!err && (held.st_mtim.tv_sec != st.st_mtim.tv_sec || held.st_mtim.tv_nsec != st.st_mtim.tv_nsec) &&
        (!hashof(fd, st.st_size, &check) || check != old))
        err = ESTALE;
    if (!err)
        err = copyrange(fd, out, st.st_size, held.st_size, nullptr);
    if (out >= 0 && !err && fsync(out) != 0)
        err = errno;
    if (out >= 0 && close(out) != 0 && !err)
        err = errno;
    if (!err && rename(fresh.c_str(), target.c_str()) != 0)
        err = errno;
    if (err) {
        unlink(fresh.c_str());
    } else {
        int dd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);   /* the rename on disk too */
        if (dd >= 0)
            fsync(dd), close(dd);
        saves.clear();   /* their places in the file have moved */
    }
    if (fd >= 0)
        close(fd);
    if (!err && !snapshot(now))
        err = errno ? errno : EIO;
    return err;
}

bool eachsample(const std::function<void(const float *, char)> &each)
{
    broken[0] = 0;
    int fd = opencollection(O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT)
            snprintf(broken, sizeof broken, "samples.dat: %s", fileerror(errno));
        return errno == ENOENT;
    }
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        snprintf(broken, sizeof broken, "samples.dat: %s", strerror(errno));
        return false;
    }
    const char *why;
    long bad = readsamples(f, [&](const float *in, char c, long) {
        if (outputof(c) >= 0)   /* a drawing of the user's: not one without a character */
            each(in, c);
        return true;
    }, &why);
    fclose(f);
    if (bad > 0)
        snprintf(broken, sizeof broken, "samples.dat line %ld: %s", bad, why);
    return bad == 0;
}

void collectionready(void)
{
    saves.clear();
    tally();
}

void tally(void)
{
    memset(counts, 0, sizeof counts);
    total = 0;
    eachsample([](const float *, char c) {
        counts[outputof(c)]++;
        total++;
    });
}

/* Appends line to the collection under its lock, on a line of its own,
   and on disk before it returns; where the record starts, or -1 (errno
   says why), leaving the file as it was. */
static off_t append(const char *line, size_t len, off_t *end)
{
    int fd = lockcollection(O_RDWR | O_CREAT);
    if (fd < 0)
        return -1;
    struct stat st;
    char last = '\n';
    off_t at = -1;
    if (fstat(fd, &st) == 0 && (st.st_size == 0 || pread(fd, &last, 1, st.st_size - 1) == 1)) {
        /* a file that does not end in a line end gets one first, as every
           record ends: CR LF (the CR may be there already) */
        const char *lead = last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
        std::string rec = lead + std::string(line, len);
        ssize_t n = pwrite(fd, rec.data(), rec.size(), st.st_size);
        int err = n < 0 ? errno : ENOSPC;
        if (n == (ssize_t)rec.size() && fsync(fd) == 0) {
            *end = st.st_size + (off_t)rec.size();
            at = *end - (off_t)len;
        } else {
            err = n == (ssize_t)rec.size() ? errno : err;
            if (n > 0)
                (void)!ftruncate(fd, st.st_size);   /* no torn record is left */
            errno = err;
        }
    }
    int err = errno;
    if (close(fd) != 0 && at >= 0)
        return -1;
    errno = err;
    return at;
}

int savedrawing(char c, const float *in, const Strokes &pen)
{
    char line[SAMPLELEN];
    sampleline(line, in, c);
    Saved s{};
    s.start = append(line, sizeof line, &s.end);
    if (s.start < 0)
        return errno;
    s.c = c;
    memcpy(s.in, in, sizeof s.in);
    s.pen = pen;
    saves.push_back(s);
    tally();
    return 0;
}

const float *lastsaved(void)
{
    return saves.empty() ? nullptr : saves.back().in;
}

int takeback(char *c, float *in, Strokes *pen)
{
    if (saves.empty())
        return ENOENT;
    const Saved &s = saves.back();
    char line[SAMPLELEN], now[SAMPLELEN];
    sampleline(line, s.in, s.c);

    int fd = lockcollection(O_RDWR);
    if (fd < 0)
        return errno;
    struct stat st;
    /* only the record we wrote, and only while nothing follows it */
    if (fstat(fd, &st) != 0 || st.st_size != s.end ||
        pread(fd, now, sizeof now, s.start) != (ssize_t)sizeof now ||
        memcmp(now, line, sizeof now) != 0) {
        close(fd);
        return ESTALE;
    }
    bool ok = ftruncate(fd, s.start) == 0 && fsync(fd) == 0;
    int err = ok ? 0 : errno;
    close(fd);
    if (err)
        return err;
    *c = s.c;
    memcpy(in, s.in, sizeof s.in);
    *pen = s.pen;
    saves.pop_back();
    tally();
    return 0;
}
