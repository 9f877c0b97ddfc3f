/*
 * Console services on terminfo.  The terminal description is looked up
 * once; where it lacks a capability the ANSI sequence stands in.
 */
#include <cstdio>
#include <unistd.h>
#include <curses.h>
#include <term.h>

#include "vio.h"

static int ready;             /* 0 not looked at, 1 a terminal, -1 not one */
static const char *clearcap;  /* whole-screen clear and home, or null */
static const char *cupcap;    /* absolute cursor move, or null */

static const char *cap(const char *name)
{
    char *s = tigetstr(name);
    return s == (char *)-1 ? nullptr : s;
}

static bool onterminal(void)
{
    int err;

    if (ready == 0) {
        ready = isatty(STDOUT_FILENO) ? 1 : -1;
        if (ready > 0 && setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
            clearcap = cap("clear");
            cupcap = cap("cup");
        }
    }
    return ready > 0;
}

static int emit(int c)
{
    return putchar(c);
}

USHORT VioScrollDn(USHORT top, USHORT left, USHORT bottom, USHORT right,
                   USHORT count, const unsigned char *, HVIO)
{
    if (top != 0 || left != 0 || bottom != VIO_ALL || right != VIO_ALL || count != VIO_ALL)
        return 1;
    if (!onterminal())
        return 0;
    fflush(stdout);
    if (clearcap)
        tputs(clearcap, 1, emit);
    else
        fputs("\033[H\033[2J", stdout);
    fflush(stdout);
    return 0;
}

USHORT VioSetCurPos(USHORT row, USHORT col, HVIO)
{
    if (!onterminal())
        return 0;
    fflush(stdout);
    if (cupcap)
        tputs(tiparm(cupcap, (int)row, (int)col), 1, emit);
    else
        printf("\033[%d;%dH", row + 1, col + 1);
    fflush(stdout);
    return 0;
}
