/* What the programs say about themselves, and the one way they tell their
   user something. */
#include <cstdarg>
#include <cstdio>

#include "cli.h"

const char *progname = "digitnet";
const char *version = VERSION;
int failed;

static void say(const char *name, const char *fmt, va_list ap)
{
    fflush(stdout);
    fprintf(stderr, "%s: %s: ", progname, name);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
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
