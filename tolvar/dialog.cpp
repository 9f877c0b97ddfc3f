/*
 * How the trainer talks: numbers written in the general style, and numbers
 * and words read from buffered standard input.  Whatever follows a value
 * stays in the input for the next read, which then takes it without
 * waiting.  Every read flushes standard output first so that the prompt
 * is on the screen while we wait.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "tolvar.h"

static bool white(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* Characters read ahead and given back, most recent last. */
static int back[4];
static int nback;
/* Answers read before standard input (a recipe's), and how far. */
static std::string first;
static size_t firstat;

void answerfirst(const std::string &text)
{
    first = text;
    firstat = 0;
}

static int next(void)
{
    if (nback)
        return back[--nback];
    if (firstat < first.size()) {
        int c = (unsigned char)first[firstat++];
        /* on a screen the answer shows after its prompt, as if typed */
        if (!white(c) && isatty(STDOUT_FILENO))
            putchar(c);
        return c;
    }
    return getchar();
}

static void unget(int c)
{
    if (c != EOF)
        back[nback++] = c;
}


static int skipwhite(void)
{
    int c;

    fflush(stdout);
    while (white(c = next()))
        ;
    return c;
}

/* Takes the rest of a word that is not a number, so that it cannot spill
   into the next entry, and names it on stderr. */
static void notanumber(const char *what, const char *taken, int c)
{
    std::string word = taken;

    if (c == EOF && word.empty()) {
        complain(what, "no entry before the end of input, taken as 0");
        return;
    }
    for (; c != EOF && !white(c); c = next())
        word += (char)c;
    unget(c);
    if (word.size() > 40)
        word = word.substr(0, 37) + "...";
    complain(what, "\"%s\" is not a number, taken as 0", word.c_str());
}

static int digitvalue(int c, int base)
{
    int v = c >= '0' && c <= '9' ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    return v < base ? v : -1;
}

int16_t readint(const char *what)
{
    char sign[2] = "";
    int c = skipwhite(), base = 10, ndigits = 0;
    uint32_t v = 0;  /* only the low 16 bits are kept, so wrapping is harmless */

    if (c == '+' || c == '-') {
        sign[0] = (char)c;
        c = next();
    }
    if (c == '0') {
        ndigits = 1;
        base = 8;
        c = next();
        if (c == 'x' || c == 'X') {
            int c2 = next();
            if (digitvalue(c2, 16) >= 0) {
                base = 16;
                c = c2;
            } else {           /* "0x" alone is a 0 followed by "x" */
                unget(c2);
            }
        }
    }
    for (int dv; (dv = digitvalue(c, base)) >= 0; c = next()) {
        v = v * (uint32_t)base + (uint32_t)dv;
        ndigits++;
    }
    if (ndigits == 0) {
        notanumber(what, sign, c);
        return 0;
    }
    unget(c);
    if (sign[0] == '-')
        v = 0u - v;
    return (int16_t)(uint16_t)v;
}

float readreal(const char *what)
{
    std::string text;
    int c = skipwhite(), ndigits = 0, npoints = 0;

    if (c == '+' || c == '-') {
        text += (char)c;
        c = next();
    }
    for (; (c >= '0' && c <= '9') || (c == '.' && npoints == 0); c = next()) {
        if (c == '.')
            npoints++;
        else
            ndigits++;
        text += (char)c;
    }
    if (ndigits == 0) {
        notanumber(what, text.c_str(), c);
        return 0;
    }
    if (c == 'e' || c == 'E') {
        int c2 = next(), c3 = c2;
        bool sign = c2 == '+' || c2 == '-';   /* c3 may be a sign too: "1e++" */
        if (sign)
            c3 = next();
        if (c3 >= '0' && c3 <= '9') {
            text += 'e';
            if (sign)
                text += (char)c2;
            for (; c3 >= '0' && c3 <= '9'; c3 = next())
                text += (char)c3;
            c = c3;
        } else {               /* an "e" without digits is not ours */
            unget(c3);
            if (sign)
                unget(c2);
        }
    }
    unget(c);
    return (float)strtod(text.c_str(), nullptr);
}

char *readword(void)
{
    static char *buf;
    static size_t size;
    size_t n = 0;
    int c = skipwhite();

    for (; c != EOF && !white(c); c = next()) {
        if (n + 1 >= size) {
            size = size ? 2 * size : 64;
            buf = (char *)realloc(buf, size);
            if (!buf)
                abort();
        }
        buf[n++] = (char)c;
    }
    unget(c);
    if (!buf) {
        buf = (char *)calloc(1, 1);
        size = 1;
    }
    buf[n] = 0;
    return buf;
}

/* On a terminal each line is shown as it is ended.  Into a file or a pipe
   the stream's own buffering gives the same bytes in far fewer writes;
   every read and every complaint still flushes first. */
void endline(void)
{
    static int interactive = -1;

    if (interactive < 0)
        interactive = isatty(STDOUT_FILENO);
    putchar('\n');
    if (interactive)
        fflush(stdout);
}

void putint(int v)
{
    printf("%d", v);
}

int fmtreal(char *buf, size_t size, float v)
{
    const char *sign = std::signbit(v) ? "-" : "";

    if (std::isinf(v))
        return snprintf(buf, size, "%sInfinity", sign);
    if (std::isnan(v))
        return snprintf(buf, size, "%sNaN", sign);
    return snprintf(buf, size, "%g", (double)v);
}

void putreal(float v)
{
    char buf[32];

    fmtreal(buf, sizeof buf, v);
    fputs(buf, stdout);
}
