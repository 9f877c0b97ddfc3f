/*
 * Console services on terminfo.  The terminal description is looked up
 * once.  A terminal that cannot clear its screen and address its cursor
 * (dumb, unknown to terminfo) is treated like a file: plain text only,
 * since sequences it does not understand would only garble it.
 */
#include <cstdio>
#include <unistd.h>
#include <curses.h>
#include <term.h>

#include "vio.h"

static int ready;             /* 0 not looked at, 1 a screen, -1 plain text */
static const char *clearcap;  /* whole-screen clear and home */
static const char *cupcap;    /* absolute cursor move */

static const char *cap(const char *name)
{
    char *s = tigetstr(name);
    return s == (char *)-1 ? nullptr : s;
}

static bool onterminal(void)
{
    int err;

    if (ready == 0) {
        ready = -1;
        if (isatty(STDOUT_FILENO) && setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
            clearcap = cap("clear");
            cupcap = cap("cup");
            if (clearcap && cupcap)
                ready = 1;
        }
    }
    return ready > 0;
}

/* Writes a capability without its delays ("$<5>", "$<2*>"): padding
   would reach the terminal as NUL bytes, and no terminal of today needs
   time to clear or move. */
static void emit(const char *s)
{
    while (*s) {
        if (s[0] == '$' && s[1] == '<') {
            const char *end = s + 2;
            while (*end && *end != '>')
                end++;
            if (*end == '>') {
                s = end + 1;
                continue;
            }
        }
        putchar(*s++);
    }
}

USHORT VioScrollDn(USHORT top, USHORT left, USHORT bottom, USHORT right,
                   USHORT count, const unsigned char *, HVIO)
{
    if (top != 0 || left != 0 || bottom != VIO_ALL || right != VIO_ALL || count != VIO_ALL)
        return 1;
    if (!onterminal())
        return 0;
    fflush(stdout);
    emit(clearcap);
    fflush(stdout);
    return 0;
}

/* The move goes through standard output after whatever was written before
   it, and leaves the flush to the text that follows: a pass line and its
   move reach the terminal in one write. */
USHORT VioSetCurPos(USHORT row, USHORT col, HVIO)
{
    if (!onterminal())
        return 0;
    fflush(stdout);
    emit(tiparm(cupcap, (int)row, (int)col));
    return 0;
}
