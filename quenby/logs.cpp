/*
 * The sample log "inputs.dat" and the result log "outputs.dat": text with
 * CR LF line ends, written here byte for byte since this system does no
 * line-end translation.
 *
 * A record reaches the disk whole or not at all.  Each one is flushed when
 * its command ends, so that what the user saw done is on disk; when any
 * part of it could not be written, the file is cut back to the end of the
 * last whole record, so that a reader never meets a torn one, and records
 * that follow once there is room again land after whole records only.  A
 * failed write is said once per log and the window goes on working; at
 * the end the user is told how many records were lost.
 */
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <stdio_ext.h>
#include <unistd.h>

#include "quenby.h"

FILE *outfile;
FILE *outfile2;

/* What we keep about each log besides its stream. */
struct Log {
    const char *name;
    off_t size;   /* bytes of whole records in the file */
    long lost;    /* records that could not be written */
    bool bad;     /* already said that a write failed */
};
static Log samplelog = {"inputs.dat", 0, 0, false};
static Log resultlog = {"outputs.dat", 0, 0, false};

/* Opens a log without touching what it holds; *made if it had to be
   created.  Null, and said why, if it cannot be. */
static FILE *openlog(const char *name, bool *made)
{
    int fd = open(name, O_WRONLY | O_CLOEXEC);
    *made = fd < 0 && errno == ENOENT;
    if (*made)
        fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!f) {
        complain(name, "cannot create: %s", strerror(errno));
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
        l->size = 0;
        l->lost = 0;
        l->bad = false;
    }
    return true;
}

/* Ends a record: pushes it to the disk, or if any of it failed, cuts the
   file back to where the record began and drops the rest of it. */
static void endrecord(FILE *f, Log *l)
{
    int err = fflush(f) != 0 ? errno : 0;
    if (!ferror(f)) {
        off_t at = ftello(f);   /* none on a pipe */
        if (at >= 0)
            l->size = at;
        return;
    }
    if (!l->bad) {
        complain(l->name, "cannot write: %s", strerror(err ? err : EIO));
        l->bad = true;
    }
    l->lost++;
    (void)!ftruncate(fileno(f), l->size);
    __fpurge(f);
    clearerr(f);
    fseeko(f, l->size, SEEK_SET);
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
    fwrite(line, 1, sizeof line, outfile);
    endrecord(outfile, &samplelog);
}

void outputline(float v)
{
    if (!outfile2)
        return;
    if (std::isnan(v))
        fputs("#NAN \r\n", outfile2);
    else
        fprintf(outfile2, "%f \r\n", (double)v);
}

void inputline(char c)
{
    if (!outfile2)
        return;
    for (cnt = 0; cnt < NSIZE; cnt++)
        fprintf(outfile2, "%d, ", (int)gridInput[cnt]);
    fprintf(outfile2, " - %c - \r\n\r\n", c);
    endrecord(outfile2, &resultlog);
}
