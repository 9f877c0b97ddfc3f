/* What the programs say about themselves, and the one way they tell their
   user something. */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "cli.h"

const char *progname = "digitnet";
const char *version = VERSION;
int failed;

/* Whole, however long the names in it: a cut line loses its reason. */
static std::string latest;

static void say(const char *name, const char *fmt, va_list ap)
{
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, fmt, again);
    va_end(again);
    std::string why(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(&why[0], (size_t)n + 1, fmt, ap);
    latest = std::string(progname) + ": " + name + ": " + why;
    fflush(stdout);
    fprintf(stderr, "%s\n", latest.c_str());
}

const char *lastsaid(void)
{
    return latest.c_str();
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
