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
#include <functional>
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

int drawingsof[NLABELS];
int drawingcount;
char collectionfault[256];
/* The file as the counts were made of it: the save or take-back that
   finds it so changes them by what it adds or removes; one that finds
   it otherwise (another window's change, a broken file) counts anew. */
static struct {
    bool valid;
    struct stat st;   /* the file then */
    off_t size;       /* its size then */
} known;

/* The file as now found is the one found before (was), still of the size
   it had then and not written since: what was counted of it still holds. */
static bool unchanged(const struct stat &was, off_t size, const struct stat &now)
{
    return now.st_dev == was.st_dev && now.st_ino == was.st_ino && now.st_size == size &&
           now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
}

static bool asknown(const struct stat &st)
{
    return known.valid && unchanged(known.st, known.size, st);
}

static void nowknown(const struct stat &st, off_t size)
{
    known = {true, st, size};
}

/* This window's saves, latest last, for Ctrl+Z: where each save's records
   lie and what they hold.  A number is one save of a record a digit. */
struct Saved {
    off_t start, end;
    std::string c;           /* each record's label, in the file's order */
    std::vector<float> in;   /* their cells as the network was given them, NSIZE a record */
    std::vector<std::string> kept;   /* the strokes each record keeps, "" none */
    Strokes pen;   /* the strokes, where it was drawn with the pen */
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

/* Reads fd from `from' to `upto' a buffer at a time, hashing it into *h
   (if h) and handing each piece to put (if put); 0, ESTALE if the file is
   shorter (it changed), errno, or what put says that is not 0. */
static int readrange(int fd, off_t from, off_t upto, uint64_t *h,
                     const std::function<int(const char *, size_t)> &put)
{
    char buf[1 << 16];
    while (from < upto) {
        ssize_t n = pread(fd, buf, (size_t)std::min<off_t>((off_t)sizeof buf, upto - from), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ESTALE;
        if (h)
            *h = fnv(*h, buf, (size_t)n);
        if (int err = put ? put(buf, (size_t)n) : 0)
            return err;
        from += n;
    }
    return 0;
}

/* Copies the bytes from `from' to `upto' of in to out, hashing what it
   read into *h (if h) and into *h2 (if h2: the hash of another file they
   also end), and keeping them in *kept (if kept); 0 or errno. */
static int copyrange(int in, int out, off_t from, off_t upto, uint64_t *h, uint64_t *h2 = nullptr,
                     std::string *kept = nullptr)
{
    return readrange(in, from, upto, h, [out, h2, kept](const char *p, size_t n) {
        if (h2)
            *h2 = fnv(*h2, p, n);
        if (kept)
            kept->append(p, n);
        for (size_t done = 0; done < n;) {
            ssize_t w = write(out, p + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return errno;
            done += (size_t)w;
        }
        return 0;
    });
}

/* The hash of the first size bytes of fd, into *h; false if it cannot be
   read or is shorter. */
static bool hashof(int fd, off_t size, uint64_t *h)
{
    *h = FNVSTART;
    return readrange(fd, 0, size, h, nullptr) == 0;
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

int collectionbytes(off_t at, size_t len, std::string *bytes)
{
    bytes->assign(len, '\0');
    int fd = opencollection(O_RDONLY);
    if (fd < 0)
        return errno;
    ssize_t n = len ? pread(fd, &(*bytes)[0], len, at) : 0;
    int err = n < 0 ? errno : (size_t)n != len ? ESTALE : 0;
    close(fd);
    return err;
}

/* A change of the collection on its way to disk. */
struct Rewrite {
    int in = -1, out = -1;      /* the file as read; the new one */
    struct stat st;             /* of the file as read */
    off_t end;                  /* where the lines changed end */
    std::string target, fresh;  /* the file the name stands for; the new one beside it, once made */
    uint64_t old = FNVSTART;    /* the hash of what was read, to know it again */
    uint64_t made = FNVSTART;   /* and of what was written: the new file's, made as it is written */
    off_t madesize = 0;
    std::string others;         /* other windows' saves since it was read, copied at the end */
};

/* The change made ready against the file as it is now: nothing but other
   windows' saves may have come since the snapshot, and every line put or
   left ends on a line boundary (a last record without its line end may
   have had one added by a save since: that line end goes with it; what
   is put before other lines gets one); what goes is kept in e->gone.
   0, or errno (ESTALE: changed otherwise). */
static int prepare(const Snapshot &was, Edit *e, Rewrite *r)
{
    r->in = opencollection(O_RDONLY);
    if (r->in < 0)
        return errno;
    if (fstat(r->in, &r->st) != 0)
        return errno;
    if (r->st.st_size < was.size || (off_t)(e->at + e->len) > was.size)
        return ESTALE;
    r->end = (off_t)(e->at + e->len);
    char around[3] = {0, 0, 0};
    if (e->len > 0 && pread(r->in, around, 3, r->end - 1) < 1)
        return ESTALE;
    size_t added = around[0] == '\n' || r->end >= r->st.st_size ? 0
                 : around[0] == '\r' ? around[1] == '\n'
                 : around[1] == '\r' && around[2] == '\n' ? 2 : around[1] == '\n';
    e->len += added, r->end += (off_t)added;
    if (!e->put.empty() && e->put.back() != '\n' && r->end < r->st.st_size)
        e->put += "\r\n";
    e->gone.resize(e->len);
    if (e->len > 0 && pread(r->in, &e->gone[0], e->len, (off_t)e->at) != (ssize_t)e->len)
        return ESTALE;
    return 0;
}

/* The new file written beside the one the name stands for (a link to it
   stays a link), with its mode, without the lock, so that other windows'
   saves wait only for the end of the file and the rename; 0 or errno. */
static int writenew(const Snapshot &was, const Edit *e, Rewrite *r)
{
    char real[PATH_MAX];
    if (!realpath(collection().c_str(), real))
        return errno;
    r->target = real;
    std::string fresh = r->target.substr(0, r->target.rfind('/')) + "/" + newcollection();
    r->out = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (r->out < 0)
        return errno;
    r->fresh = fresh;   /* ours, to remove if the change goes no further */
    (void)!fchown(r->out, r->st.st_uid, r->st.st_gid);   /* where we may: as root */
    if (fchmod(r->out, r->st.st_mode & 07777) != 0)
        return errno;
    if (int err = copyrange(r->in, r->out, 0, (off_t)e->at, &r->old))
        return err;
    r->made = r->old;   /* the same bytes so far */
    /* the page's bytes are those the file began with: the very bytes
       copied, up to the size it had (a line end a save added since may
       go with the last line) */
    uint64_t head = fnv(r->old, e->gone.data(), std::min(e->gone.size(), (size_t)(was.size - (off_t)e->at)));
    r->old = fnv(r->old, e->gone.data(), e->gone.size());
    if ((size_t)write(r->out, e->put.data(), e->put.size()) != e->put.size())
        return errno ? errno : ENOSPC;
    r->made = fnv(r->made, e->put.data(), e->put.size());
    if (r->end < was.size) {
        if (int err = copyrange(r->in, r->out, r->end, was.size, &r->old, &r->made))
            return err;
        head = r->old;
    }
    if (head != was.hash)
        return ESTALE;
    if (int err = copyrange(r->in, r->out, std::max(r->end, was.size), r->st.st_size, &r->old, &r->made))
        return err;
    r->madesize = (off_t)(e->at + e->put.size()) + (r->st.st_size - r->end);
    return 0;
}

/* Under the collection's lock: the same file, only longer by what other
   windows saved meanwhile, which the new file gets too; then the new file
   on disk and renamed into place; 0 or errno. */
static int commit(Rewrite *r)
{
    int fd = lockcollection(O_RDWR);
    if (fd < 0)
        return errno;
    struct stat held;
    int err = fstat(fd, &held) != 0 ? errno : 0;
    if (!err && (held.st_ino != r->st.st_ino || held.st_dev != r->st.st_dev || held.st_size < r->st.st_size))
        err = ESTALE;
    uint64_t check;
    if (!err && (held.st_mtim.tv_sec != r->st.st_mtim.tv_sec || held.st_mtim.tv_nsec != r->st.st_mtim.tv_nsec) &&
        (!hashof(fd, r->st.st_size, &check) || check != r->old))
        err = ESTALE;
    if (!err)
        err = copyrange(fd, r->out, r->st.st_size, held.st_size, nullptr, &r->made, &r->others);
    r->madesize += held.st_size - r->st.st_size;
    if (!err && fsync(r->out) != 0)
        err = errno;
    int out = r->out;
    r->out = -1;
    if (close(out) != 0 && !err)
        err = errno;
    if (!err && rename(r->fresh.c_str(), r->target.c_str()) != 0)
        err = errno;
    if (!err) {   /* the rename on disk too */
        std::string dir = r->target.substr(0, r->target.rfind('/'));
        int dd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dd >= 0)
            fsync(dd), close(dd);
    }
    close(fd);
    return err;
}

/* The drawings of each label among the lines of text, by adds of each. */
static void countlines(const std::string &text, int adds)
{
    Linesplit s;
    Eachline each = [adds](const char *line, size_t len, long long, long) {
        float in[NSIZE];
        char c = 0;
        if (!takesample(line, len, in, &c) && outputof(c) >= 0)
            drawingsof[outputof(c)] += adds, drawingcount += adds;
        return true;
    };
    feedlines(&s, text.data(), text.size(), each);
    endlines(&s, each);
}

int rewritecollection(const Snapshot &was, Edit *e, Snapshot *now)
{
    Rewrite r;
    int err = prepare(was, e, &r);
    if (!err)
        err = writenew(was, e, &r);
    if (r.in >= 0)
        close(r.in);
    if (!err)
        err = commit(&r);
    if (r.out >= 0)
        close(r.out);
    if (err && !r.fresh.empty())
        unlink(r.fresh.c_str());
    if (err)
        return err;
    saves.clear();   /* their places in the file have moved */
    *now = {r.madesize, r.made};
    /* counted again from what the change took out and put in, and what
       other windows saved meanwhile, as a save is, where the counts were
       of the file as it was read */
    struct stat after;
    int fd = opencollection(O_RDONLY);
    bool same = fd >= 0 && fstat(fd, &after) == 0 && after.st_size == r.madesize;
    if (fd >= 0)
        close(fd);
    if (!same || !asknown(r.st)) {
        tally();
        return 0;
    }
    countlines(e->gone, -1);
    countlines(e->put, 1);
    countlines(r.others, 1);
    nowknown(after, after.st_size);
    return 0;
}

/* ---- its lines, as the trainer reads them ---- */

bool openlines(Lines *r)
{
    *r = Lines{};
    r->fd = opencollection(O_RDONLY);
    if (r->fd < 0 || fstat(r->fd, &r->st) != 0) {   /* before it is read: a change meanwhile shows */
        r->err = errno;
        closelines(r);
    }
    return r->fd >= 0;
}

void closelines(Lines *r)
{
    if (r->fd >= 0)
        close(r->fd);
    r->fd = -1;
}

int readlines(Lines *r, long most, const std::function<bool(const char *, size_t, off_t, long)> &each)
{
    enum { STOPPED = -1 };   /* each said false: no errno */
    Eachline hand = [&](const char *line, size_t len, long long at, long lineno) {
        return each(line, len, (off_t)at, lineno);
    };
    auto split = [&](const char *buf, size_t n) {
        r->at += (off_t)n;
        return feedlines(&r->lines, buf, n, hand) ? 0 : (int)STOPPED;
    };
    /* up to the size it had when opened, a slice of lines at a time */
    for (long upto = r->lines.lineno + most; r->at < r->st.st_size && r->lines.lineno < upto;) {
        int err = readrange(r->fd, r->at, std::min<off_t>(r->st.st_size, r->at + (1 << 16)), &r->hash, split);
        if (err == STOPPED)
            return -1;
        if (err) {
            r->err = err;
            return 1;
        }
    }
    if (r->at < r->st.st_size)
        return 0;
    /* the end: a last line unended is a line too */
    return endlines(&r->lines, hand) ? 1 : -1;
}

void tally(void)
{
    memset(drawingsof, 0, sizeof drawingsof);
    drawingcount = 0;
    collectionfault[0] = 0;
    known.valid = false;
    Lines r;
    if (!openlines(&r)) {
        if (r.err != ENOENT)
            snprintf(collectionfault, sizeof collectionfault, "samples.dat: %s", fileerror(r.err));
        return;
    }
    long bad = 0;
    std::string first;   /* what is wrong with line bad */
    int got = readlines(&r, LONG_MAX, [&](const char *line, size_t len, off_t, long lineno) {
        float in[NSIZE];
        char c = 0;
        if (const char *wrong = takesample(line, len, in, &c)) {   /* the first fault is said; the page counts the drawings past it, and so do we */
            if (!bad)
                bad = lineno, first = wrong;
            return true;
        }
        if (outputof(c) >= 0) {   /* a drawing of the user's: not one without a character */
            drawingsof[outputof(c)]++;
            drawingcount++;
        }
        return true;
    });
    if (got > 0 && r.err && !bad) {
        bad = r.lines.lineno + 1;
        first = std::string("cannot read: ") + strerror(r.err);
    }
    if (bad > 0)
        snprintf(collectionfault, sizeof collectionfault, "samples.dat line %ld: %s", bad, first.c_str());
    else
        nowknown(r.st, r.at);
    closelines(&r);
}

void counted(const Lines &r, const long *perlabel)
{
    struct stat now;   /* changed while it was read: the counts stay as they are */
    if (fstat(r.fd, &now) != 0 || !unchanged(r.st, r.at, now))
        return;
    drawingcount = 0;
    for (int n = 0; n < NLABELS; n++)
        drawingcount += drawingsof[n] = (int)perlabel[n];
    collectionfault[0] = 0;
    nowknown(r.st, r.at);
}

/* After a save (by 1) or a take-back (by -1) of the records labelled c,
   which found the file as before and left it as after. */
static void recount(const struct stat &before, const struct stat &after, const std::string &c, int by)
{
    if (!asknown(before))
        return tally();
    for (char ch : c)
        if (outputof(ch) >= 0)
            drawingsof[outputof(ch)] += by, drawingcount += by;
    nowknown(after, after.st_size);
}

void collectionready(void)
{
    saves.clear();
    tally();
}

/* Appends line to the collection under its lock, on a line of its own,
   and on disk before it returns; where the record starts, or -1 (errno
   says why), leaving the file as it was.  *before and *after: the file
   as it found it and left it. */
static off_t append(const char *line, size_t len, off_t *end, struct stat *before, struct stat *after)
{
    int fd = lockcollection(O_RDWR | O_CREAT);
    if (fd < 0)
        return -1;
    struct stat &st = *before;
    char last = '\n';
    off_t at = -1;
    if (fstat(fd, &st) == 0 && (st.st_size == 0 || pread(fd, &last, 1, st.st_size - 1) == 1)) {
        /* a file that does not end in a line end gets one first, as every
           record ends: CR LF (the CR may be there already) */
        const char *lead = last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
        std::string rec = lead + std::string(line, len);
        ssize_t n = pwrite(fd, rec.data(), rec.size(), st.st_size);
        int err = n < 0 ? errno : ENOSPC;
        if (n == (ssize_t)rec.size() && fsync(fd) == 0 && fstat(fd, after) == 0) {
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

/* The records of a save, one after another. */
static std::string recordsof(const Saved &s)
{
    std::string recs;
    for (size_t i = 0; i < s.c.size(); i++) {
        recs += samplestring(&s.in[i * NSIZE], s.c[i], i < s.kept.size() ? s.kept[i] : "");
    }
    return recs;
}

int savedrawings(const std::string &c, const float *in, const Strokes &pen, const std::vector<std::string> &kept)
{
    Saved s{};
    s.c = c;
    s.in.assign(in, in + NSIZE * c.size());
    s.kept = kept;
    s.pen = pen;
    std::string recs = recordsof(s);
    struct stat before, after;
    s.start = append(recs.data(), recs.size(), &s.end, &before, &after);
    if (s.start < 0)
        return errno;
    recount(before, after, c, 1);
    saves.push_back(std::move(s));
    return 0;
}

int savedrawing(char c, const float *in, const Strokes &pen, const std::string &kept)
{
    return savedrawings(std::string(1, c), in, pen, {kept});
}

const float *lastsaved(const Strokes **pen)
{
    if (saves.empty())
        return nullptr;
    if (pen)
        *pen = &saves.back().pen;
    return &saves.back().in[saves.back().in.size() - NSIZE];
}

int takeback(std::string *c, float *in, Strokes *pen)
{
    if (saves.empty())
        return ENOENT;
    const Saved &s = saves.back();
    std::string recs = recordsof(s), now(recs.size(), '\0');

    int fd = lockcollection(O_RDWR);
    if (fd < 0)
        return errno;
    struct stat st;
    /* only the records we wrote, and only while nothing follows them */
    if (fstat(fd, &st) != 0 || st.st_size != s.end ||
        pread(fd, &now[0], now.size(), s.start) != (ssize_t)now.size() || now != recs) {
        close(fd);
        return ESTALE;
    }
    struct stat after;
    bool ok = ftruncate(fd, s.start) == 0 && fsync(fd) == 0 && fstat(fd, &after) == 0;
    int err = ok ? 0 : errno;
    close(fd);
    if (err)
        return err;
    *c = s.c;
    memcpy(in, &s.in[s.in.size() - NSIZE], NSIZE * sizeof *in);
    *pen = s.pen;
    recount(st, after, s.c, -1);
    saves.pop_back();
    return 0;
}
