/* What the programs say about themselves, and the one way they tell their
   user something. */
#include <cstdarg>
#include <cstdio>

#include "cli.h"

const char *progname = "digitnet";
const char *version = VERSION;
int failed;

static char latest[512];

static void say(const char *name, const char *fmt, va_list ap)
{
    int n = snprintf(latest, sizeof latest, "%s: %s: ", progname, name);
    if (n >= 0 && (size_t)n < sizeof latest)
        vsnprintf(latest + n, sizeof latest - n, fmt, ap);
    fflush(stdout);
    fprintf(stderr, "%s\n", latest);
}

const char *lastsaid(void)
{
    return latest;
}

void complain(const char *name, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    say(name, fmt, ap);
    va_end(ap);
    failed = 1;
}

void note(const char *name, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    say(name, fmt, ap);
    va_end(ap);
}

void showversion(void)
{
    printf("%s (digitnet) %s\n", progname, version);
    fflush(stdout);
}
