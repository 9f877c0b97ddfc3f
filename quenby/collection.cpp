/*
 * The user's collection, samples.dat in the data directory: the drawings
 * saved with a digit key, in the sample log's line format, which the
 * trainer learns from.  It is read as the trainer reads it, with the same
 * bounded lines and the same faults, so both count the same drawings.
 *
 * Other windows may use the same file.  A save or a take-back holds the
 * file's lock while it looks at the end of the file and changes it, so
 * that a take-back only ever removes the very record this window wrote,
 * and a save never lands on a line another one left unfinished.
 */
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "quenby.h"

int counts[NLABELS];
int total;
char broken[256];

/* This window's saves, latest last, for Ctrl+Z: where each record lies
   and what it holds. */
struct Saved {
    off_t start, end;
    char c;
    int32_t drawn[NSIZE];
};
static std::vector<Saved> saves;

static std::string collection(void)
{
    return indata("samples.dat");
}

/* A FIFO would block us and a device never end: a plain file only. */
static int opencollection(int flags)
{
    return openplain(collection().c_str(), flags);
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
    int fd = opencollection(O_RDWR | O_CREAT);
    if (fd < 0)
        return -1;
    flock(fd, LOCK_EX);   /* released when it is closed */
    struct stat st;
    char last = '\n';
    off_t at = -1;
    if (fstat(fd, &st) == 0 && (st.st_size == 0 || pread(fd, &last, 1, st.st_size - 1) == 1)) {
        /* a file that does not end in a line end gets one first */
        std::string rec = last == '\n' ? std::string(line, len) : "\n" + std::string(line, len);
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

void labelsave(HWND hwnd, char c)
{
    if (gridblank()) {
        say(hwnd, "Nothing drawn: draw a %c first, then press %c", c, c);
        return;
    }
    float in[NSIZE];
    char line[SAMPLELEN];
    inputsof(cells, in);
    sampleline(line, in, c);

    Saved s{};
    s.start = append(line, sizeof line, &s.end);
    if (s.start < 0) {
        int err = errno;
        complain(collection().c_str(), "cannot write: %s", fileerror(err));
        say(hwnd, "Not saved: %s", fileerror(err));
        return;
    }
    s.c = c;
    memcpy(s.drawn, cells, sizeof s.drawn);
    saves.push_back(s);
    tally();
    clearcmd(hwnd);
    follow(hwnd);
    say(hwnd, "Saved as %c \xB7 %d of yours (%c: %d)", c, total, c, counts[outputof(c)]);
}

void undosave(HWND hwnd)
{
    if (saves.empty()) {
        say(hwnd, "Nothing saved in this window to take back");
        return;
    }
    /* the drawing taken back takes the grid's place: never over one of
       the user's that is not saved */
    if (!gridblank() && memcmp(cells, saves.back().drawn, sizeof cells) != 0) {
        say(hwnd, "Not taken back: it would replace the drawing on the grid; save it "
                  "with its digit's key, or Clear it, first");
        return;
    }
    const Saved &s = saves.back();
    char line[SAMPLELEN], now[SAMPLELEN];
    float in[NSIZE];
    inputsof(s.drawn, in);
    sampleline(line, in, s.c);

    int fd = opencollection(O_RDWR);
    if (fd < 0) {
        say(hwnd, "Not taken back: %s", fileerror(errno));
        return;
    }
    flock(fd, LOCK_EX);
    struct stat st;
    /* only the record we wrote, and only while nothing follows it */
    if (fstat(fd, &st) != 0 || st.st_size != s.end ||
        pread(fd, now, sizeof now, s.start) != (ssize_t)sizeof now ||
        memcmp(now, line, sizeof now) != 0) {
        close(fd);
        say(hwnd, "samples.dat has changed since: nothing taken back");
        return;
    }
    bool ok = ftruncate(fd, s.start) == 0 && fsync(fd) == 0;
    int err = errno;
    close(fd);
    if (!ok) {
        complain(collection().c_str(), "cannot write: %s", strerror(err));
        say(hwnd, "Not taken back: %s", strerror(err));
        return;
    }
    char c = s.c;
    /* the drawing comes back, to be saved under the right key */
    memcpy(cells, s.drawn, sizeof cells);
    saves.pop_back();
    tally();
    WinInvalidateRect(hwnd, nullptr, TRUE);
    follow(hwnd);
    say(hwnd, "Took back the %c \xB7 %d of yours (%c: %d)", c, total, c,
        counts[outputof(c)]);
}
