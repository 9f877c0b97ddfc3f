/*
 * The sample log "inputs.dat" and the result log "outputs.dat": text with
 * CR LF line ends, written here byte for byte since this system does no
 * line-end translation.  Each record is flushed when its command ends, so
 * that what the user saw done is on disk; a failed write is said once per
 * log, and the window goes on working.
 */
#include <cerrno>
#include <cmath>
#include <cstring>

#include "quenby.h"

FILE *outfile;
FILE *outfile2;

static const char samplelog[] = "inputs.dat";
static const char resultlog[] = "outputs.dat";
static bool samplebad, resultbad;   /* already said that a write failed */

static FILE *openlog(const char *name)
{
    FILE *f = fopen(name, "w");
    if (!f)
        complain(name, "cannot create: %s", strerror(errno));
    return f;
}

bool openlogs(void)
{
    outfile = openlog(samplelog);
    if (outfile)
        outfile2 = openlog(resultlog);
    return outfile && outfile2;
}

/* Ends a record: pushes it to the disk and says so if that failed. */
static void endrecord(FILE *f, const char *name, bool *bad)
{
    int err = fflush(f) != 0 ? errno : 0;
    if (ferror(f) && !*bad) {
        complain(name, "cannot write: %s", strerror(err ? err : EIO));
        *bad = true;
    }
}

static void closelog(FILE **f, const char *name, bool *bad)
{
    if (!*f)
        return;
    if (fclose(*f) != 0 && !*bad) {
        complain(name, "cannot write: %s", strerror(errno));
        *bad = true;
    }
    *f = nullptr;
}

void closelogs(void)
{
    closelog(&outfile, samplelog, &samplebad);
    closelog(&outfile2, resultlog, &resultbad);
}

void samplerecord(char c)
{
    if (!outfile)
        return;
    for (cnt = 0; cnt < NSIZE; cnt++)
        fprintf(outfile, "%d,", (int)gridInput[cnt]);
    fprintf(outfile, "/* Char %c */\r\n", c);
    endrecord(outfile, samplelog, &samplebad);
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
    endrecord(outfile2, resultlog, &resultbad);
}
