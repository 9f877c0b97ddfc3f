/* What the programs say about themselves, and the one way they tell their
   user something. */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <getopt.h>
#include <new>
#include <string>

#include "cli.h"

const char *progname = "digitnet";
const char *version = VERSION;
int failed;

/* Whole, however long the names in it: a cut line loses its reason. */
static std::string latest;

/* Names and reasons may hold bytes from a file or a command line; the
   terminal sees none of them raw, so none can move its cursor or set its
   title: each byte outside printable ASCII becomes \ and its octal. */
static std::string printable(const std::string &s)
{
    std::string o;
    for (unsigned char ch : s) {
        if (ch >= ' ' && ch < 127) {
            o += (char)ch;
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\%03o", ch);
            o += esc;
        }
    }
    return o;
}

static void say(const char *name, const char *fmt, va_list ap)
{
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, fmt, again);
    va_end(again);
    std::string why(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(&why[0], (size_t)n + 1, fmt, ap);
    latest = printable(std::string(progname) + ": " + (name ? std::string(name) + ": " : "") + why);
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

void badoption(char **argv, int got, const option *longopts)
{
    const char *arg = argv[optind - 1];
    bool islong = strncmp(arg, "--", 2) == 0 && (optopt == 0 || optopt > 255);
    for (const option *o = longopts; !islong && o->name; o++)   /* --help=x */
        islong = optopt && o->val == optopt && strncmp(arg, "--", 2) == 0 &&
                 strncmp(arg + 2, o->name, strlen(o->name)) == 0;
    int len = (int)strcspn(arg, "=");
    if (islong && got == ':')
        complain(nullptr, "option '%.*s' requires an argument", len, arg);
    else if (islong && optopt)
        complain(nullptr, "option '%.*s' doesn't allow an argument", len, arg);
    else if (islong)
        complain(nullptr, "unrecognized option '%s'", arg);
    else if (got == ':')
        complain(nullptr, "option requires an argument -- '%c'", optopt);
    else
        complain(nullptr, "invalid option -- '%c'", optopt);
}

int guarded(int (*run)(int, char **), int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        complain(nullptr, "out of memory");
    } catch (const std::exception &e) {
        complain(nullptr, "%s", e.what());
    }
    return 1;
}

void showversion(void)
{
    printf("%s (digitnet) %s\n", progname, version);
    fflush(stdout);
}

int progressline(char *buf, unsigned long size, int pass, int passes, double stepspersec,
                 double secsleft, double mse)
{
    return snprintf(buf, size, "pass %d of %d  %.0f steps/s  %d:%02d left  error %.6g", pass,
                    passes, stepspersec, (int)secsleft / 60, (int)secsleft % 60, mse);
}

bool readprogress(const char *line, int *pass, int *passes, int *secsleft)
{
    int p, of, m, s, n = -1;
    if (sscanf(line, "pass %d of %d %*s steps/s %d:%d left%n", &p, &of, &m, &s, &n) != 4 || n < 0)
        return false;
    *pass = p, *passes = of, *secsleft = 60 * m + s;
    return true;
}
