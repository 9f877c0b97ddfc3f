/* The characters the outputs show, the recogniser's pick and the sample
   line, in one place for both programs. */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "labels.h"

const char labels[NSIZE] = "0123456789KLMNOPQRSTUVWXYZ";

int outputof(char c)
{
    const char *at = c ? (const char *)memchr(labels, c, NLABELS) : nullptr;
    return at ? (int)(at - labels) : -1;
}

char charof(int n)
{
    return n >= 0 && n < NSIZE ? labels[n] : 0;
}

int pick(const float *out)
{
    for (int n = 0; n < NSIZE; n++) {
        float v = out[n];
        roundup(&v);
        if (v == 1.0f)
            return n;
    }
    return -1;
}

/* An output that only just rounds to 1, or only just beats another, is
   as often wrong as right: better to say so than to name it. */
int answer(const float *out)
{
    int n = pick(out);
    if (n < 0 || !((double)out[n] >= SUREOUT))
        return -1;
    for (int k = 0; k < NSIZE; k++)
        if (k != n && !((double)out[n] - out[k] >= SUREBY))
            return -1;
    return n;
}

void sampleline(char *line, const float *cells, char c)
{
    for (int k = 0; k < NSIZE; k++) {
        line[2 * k] = cells[k] != 0 ? '1' : '0';
        line[2 * k + 1] = ',';
    }
    memcpy(line + 2 * NSIZE, "/* Char ", 8);
    line[2 * NSIZE + 8] = c;
    memcpy(line + 2 * NSIZE + 9, " */\r\n", 5);
}

const char *parsesample(const char *s, size_t len, float *in, char *c)
{
    static char why[96];
    size_t i = 0;
    int n = 0;

    if (len && s[len - 1] == '\n')
        len--;
    if (len && s[len - 1] == '\r')
        len--;
    while (i < len && s[i] != '/') {
        size_t end = i;
        while (end < len && s[end] != ',' && s[end] != '/')
            end++;
        if (end == len || s[end] != ',') {
            snprintf(why, sizeof why, "value %d has no comma after it", n + 1);
            return why;
        }
        if (end - i != 1 || (s[i] != '0' && s[i] != '1')) {
            snprintf(why, sizeof why, "value %d is \"%.*s\", not 0 or 1", n + 1,
                     (int)std::min(end - i, (size_t)20), s + i);
            return why;
        }
        if (n < NSIZE)
            in[n] = s[i] == '1' ? 1.0f : 0.0f;
        n++;
        i = end + 1;
    }
    if (n != NSIZE) {
        snprintf(why, sizeof why, "%d values, not 64", n);
        return why;
    }
    static const char head[] = "/* Char ", tail[] = " */";
    if (len - i != strlen(head) + 1 + strlen(tail) || memcmp(s + i, head, strlen(head)) != 0 ||
        memcmp(s + len - strlen(tail), tail, strlen(tail)) != 0)
        return "no \"/* Char c */\" after the values";
    *c = s[i + strlen(head)];
    if (*c && *c != NODIGIT && outputof(*c) < 0) {
        if ((unsigned char)*c >= ' ' && (unsigned char)*c < 127)
            snprintf(why, sizeof why, "character '%c' is none of 0-9, K-Z and ?", *c);
        else
            snprintf(why, sizeof why, "character 0x%02X is none of 0-9, K-Z and ?", (unsigned char)*c);
        return why;
    }
    return nullptr;
}

/* Reads the next line of f into line, its end included; its length, 0 at
   the end of the file, -1 if it is longer than LINEMAX.  Byte by byte, so
   that a zero byte (the 27th Save's character) is a byte like any other. */
static long readline(FILE *f, char (&line)[LINEMAX + 1])
{
    long n = 0;
    int ch;
    while ((ch = getc_unlocked(f)) != EOF) {
        if (n == LINEMAX)
            return -1;
        line[n++] = (char)ch;
        if (ch == '\n')
            break;
    }
    return n;
}

long readsamples(FILE *f, const std::function<bool(const float *, char, long)> &each,
                 const char **why)
{
    static char reason[96];
    char line[LINEMAX + 1];
    long len, lineno = 0;

    for (;;) {
        lineno++;
        if ((len = readline(f, line)) < 0) {
            snprintf(reason, sizeof reason, "longer than %d bytes: not a sample log's line",
                     LINEMAX);
            *why = reason;
            return lineno;
        }
        if (len == 0)
            break;
        float in[NSIZE];
        char c = 0;
        if ((*why = parsesample(line, (size_t)len, in, &c)))
            return lineno;
        if (!each(in, c, lineno))
            return -1;
    }
    if (ferror(f)) {
        snprintf(reason, sizeof reason, "cannot read: %s", strerror(errno));
        *why = reason;
        return lineno;
    }
    return 0;
}
