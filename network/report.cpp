/* What the programs say about themselves, and the one way they tell their
   user that something went wrong. */
#include <cstdarg>
#include <cstring>

#include "network.h"

const char *progname = "network";
int failed;

void complain(const char *name, const char *fmt, ...)
{
    va_list ap;

    fflush(stdout);
    fprintf(stderr, "%s: %s: ", progname, name);
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
    failed = 1;
}

bool stdoption(const char *arg, const char *help)
{
    if (!arg)
        return false;
    if (strcmp(arg, "--help") == 0)
        fputs(help, stdout);
    else if (strcmp(arg, "--version") == 0)
        printf("%s (digitnet) %s\n", progname, VERSION);
    else
        return false;
    fflush(stdout);
    return true;
}
