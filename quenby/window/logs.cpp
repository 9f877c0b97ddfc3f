/*
 * The sample log "inputs.dat" and the result log "outputs.dat": text with
 * CR LF line ends, written here byte for byte since this system does no
 * line-end translation.
 *
 * A record reaches the disk whole or not at all.  It is gathered in memory
 * and written in one piece when its command ends, so that what the user
 * saw done is on disk.  Another window may log in the same directory (and
 * empties the logs when it starts), so each record is appended at the end
 * of the file as it is then, never at an offset of ours, holding the
 * log's lock; when any part of it could not be written, the file is cut
 * back to where the record began, so that a reader never meets a torn
 * one.  A failed write is said once per log and the window goes on
 * working; at the end the user is told how many records were lost.
 */
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quenby.h"

FILE *outfile;
FILE *outfile2;

/* What we keep about each log besides its stream. */
struct Log {
    const char *name;
    std::string rec;   /* the record being made */
    long lost;         /* records that could not be written */
    bool bad;          /* already said that a write failed */
    int err;           /* why its latest record was not written, or 0 */
    size_t len;        /* bytes of its latest record */
};
static Log samplelog = {"inputs.dat", "", 0, false, 0, 0};
static Log resultlog = {"outputs.dat", "", 0, false, 0, 0};

/* Opens a log without touching what it holds; *made if it had to be
   created.  Null, and said why, if it cannot be. */
static FILE *openlog(const char *name, bool *made)
{
    int fd = openwrite(name, O_WRONLY | O_APPEND, 0);
    *made = fd < 0 && errno == ENOENT;
    if (*made)
        fd = openwrite(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0666);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "a");
    if (!f) {
        complain(name, "cannot create: %s", fileerror(errno));
        if (fd >= 0)
            close(fd);
        if (*made)
            unlink(name);
    }
    return f;
}

/* Both logs are emptied only once both are open: a log that cannot be
   opened leaves the other as it was. */
bool openlogs(void)
{
    bool made1 = false, made2 = false;

    outfile = openlog(samplelog.name, &made1);
    outfile2 = outfile ? openlog(resultlog.name, &made2) : nullptr;
    if (!outfile2) {
        if (outfile)
            fclose(outfile);
        if (made1)
            unlink(samplelog.name);
        outfile = nullptr;
        return false;
    }
    /* a log that is a device or a pipe cannot be cut and need not be */
    (void)!ftruncate(fileno(outfile), 0);
    (void)!ftruncate(fileno(outfile2), 0);
    for (Log *l : {&samplelog, &resultlog}) {
        l->rec.clear();
        l->lost = 0;
        l->bad = false;
        l->err = 0;
    }
    return true;
}

/* Ends a record: appends it under the log's lock, or if any of it failed,
   cuts the file back to where the record began. */
static void endrecord(FILE *f, Log *l)
{
    int fd = fileno(f), err = 0;
    bool locked = flock(fd, LOCK_EX) == 0;   /* a device or a pipe needs none */
    struct stat st;
    off_t start = locked && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    size_t done = 0;
    while (done < l->rec.size()) {
        ssize_t n = write(fd, l->rec.data() + done, l->rec.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += (size_t)n;
    }
    if (err && done && start >= 0)
        (void)!ftruncate(fd, start);
    if (locked)
        flock(fd, LOCK_UN);
    l->len = l->rec.size();
    l->rec.clear();
    l->err = err;
    if (!err)
        return;
    if (!l->bad) {
        complain(l->name, "cannot write: %s", strerror(err));
        l->bad = true;
    }
    l->lost++;
}

static void closelog(FILE **f, Log *l)
{
    if (!*f)
        return;
    if (fclose(*f) != 0 && !l->bad) {
        complain(l->name, "cannot write: %s", strerror(errno));
        l->bad = true;
    }
    if (l->lost)
        complain(l->name, "%ld record%s could not be written", l->lost, l->lost == 1 ? "" : "s");
    *f = nullptr;
}

void closelogs(void)
{
    closelog(&outfile, &samplelog);
    closelog(&outfile2, &resultlog);
}

void samplerecord(char c)
{
    if (!outfile)
        return;
    char line[SAMPLELEN];
    sampleline(line, gridInput, c);
    samplelog.rec.assign(line, sizeof line);
    endrecord(outfile, &samplelog);
}

void outputline(float v)
{
    if (!outfile2)
        return;
    char buf[64];
    if (std::isnan(v))
        snprintf(buf, sizeof buf, "#NAN \r\n");
    else
        snprintf(buf, sizeof buf, "%f \r\n", (double)v);
    resultlog.rec += buf;
}

void inputline(char c)
{
    if (!outfile2)
        return;
    char buf[16];
    for (cnt = 0; cnt < NSIZE; cnt++) {
        /* "1" and "0" as always, a pen's share of a cell as the decimal
           it is, so that the outputs can be worked out again from the record */
        snprintf(buf, sizeof buf, "%s, ", celltext(gridInput[cnt]).c_str());
        resultlog.rec += buf;
    }
    resultlog.rec += " - ";
    resultlog.rec += c;   /* a zero byte too */
    resultlog.rec += " - \r\n\r\n";
    endrecord(outfile2, &resultlog);
}

size_t resultbytes(void)
{
    return resultlog.len;
}

int resultlost(void)
{
    return outfile2 ? resultlog.err : EBADF;
}
