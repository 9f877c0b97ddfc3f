/* The one way a program tells its user that something went wrong. */
#include <cstdarg>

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
