/*
 * The patterns the trainer learns and reports on: its 30 built-in ones,
 * then those of any sample logs the recogniser's Save wrote; those it only
 * judges (--test); and a pass over them: each pattern in turn, or in an
 * order of the pass's own, followed right away by its copies (copies.cpp).
 *
 * A sample line is 64 values "0," or "1," (row by row from the top left),
 * then a C comment holding "Char c", then CR LF or LF.  Its character c
 * gives its target: 1 at the output that shows c, 0 at every other.  The
 * 27th and later Saves carry a zero byte, which names no output: such
 * lines are skipped.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "tolvar.h"

std::vector<Pattern> pats;
std::vector<Pattern> tests;
const Pattern *curpat;
long skipped;

/* The character the recogniser shows for outputs 0 to 25. */
static const char labels[] = "0123456789KLMNOPQRSTUVWXYZ";

int outputof(char c)
{
    const char *at = c ? strchr(labels, c) : nullptr;
    return at ? (int)(at - labels) : -1;
}

char charof(int n)
{
    return n >= 0 && n < (int)sizeof labels - 1 ? labels[n] : 0;
}

const float *patinput(void)
{
    return curpat->in;
}

const float *pattarget(void)
{
    return curpat->out;
}

void usepattern(const Pattern &p)
{
    tcnt = p.origin;
    curpat = &p;
}

static Pattern make(const float *in, int out, int16_t origin)
{
    Pattern p{};
    memcpy(p.in, in, sizeof p.in);
    p.out[out] = 1.0f;
    p.c = charof(out);
    p.origin = origin;
    return p;
}

void addbuiltin(void)
{
    for (int p = 0; p < NPAT; p++)
        pats.push_back(make(input[p], p % 10, (int16_t)pats.size()));
}

/* What is wrong with one line of a sample log, or null; *c gets its
   character. */
static const char *parseline(const char *s, size_t len, float *in, char *c)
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
    if (*c && outputof(*c) < 0) {
        if ((unsigned char)*c >= ' ' && (unsigned char)*c < 127)
            snprintf(why, sizeof why, "character '%c' is none of 0-9 and K-Z", *c);
        else
            snprintf(why, sizeof why, "character 0x%02X is none of 0-9 and K-Z", (unsigned char)*c);
        return why;
    }
    return nullptr;
}

/* A Save line is 142 bytes; one far longer is no sample log's, and is
   refused before it can fill the memory (/dev/zero has no line end). */
enum { LINEMAX = 1024 };

/* Reads the next line of f into line, its end included; its length, 0 at
   the end of the file, -1 if it is longer than LINEMAX. */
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

bool addsamples(const char *file, std::vector<Pattern> &to)
{
    FILE *f = fopen(file, "rb");
    if (!f) {
        complain(file, "cannot open: %s", strerror(errno));
        return false;
    }
    char line[LINEMAX + 1];
    long len, lineno = 0;
    bool ok = true;
    std::string where;
    while (ok) {
        where = std::string(file) + ":" + std::to_string(++lineno);
        if ((len = readline(f, line)) <= 0)
            break;
        float in[NSIZE];
        char c = 0;
        if (const char *why = parseline(line, (size_t)len, in, &c)) {
            complain(where.c_str(), "%s", why);
            ok = false;
        } else if (!c) {
            note(where.c_str(), "a sample without a character (the 27th Save or later), skipped");
            skipped++;
        } else if (to.size() >= INT16_MAX) {
            complain(where.c_str(), "more than %d patterns", INT16_MAX);
            ok = false;
        } else {
            try {
                to.push_back(make(in, outputof(c), (int16_t)to.size()));
            } catch (const std::bad_alloc &) {
                complain(where.c_str(), "out of memory");
                ok = false;
            }
        }
    }
    if (ok && len < 0) {
        complain(where.c_str(), "longer than %d bytes: not a sample log's line", LINEMAX);
        ok = false;
    }
    if (ok && ferror(f)) {
        complain(where.c_str(), "cannot read: %s", strerror(errno));
        ok = false;
    }
    fclose(f);
    return ok;
}

/* ---- one pass ---- */

static std::vector<int32_t> order;  /* of pats this pass */
static size_t at;                   /* next in order */
static int stage;                   /* of pats[order[at]]: 0 itself, then its copies */
static Pattern made;                /* the copy being fed */

void passbegin(void)
{
    order.resize(pats.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = (int32_t)i;
    if (opt.shuffle)   /* Fisher-Yates, from the copies' generator */
        for (size_t i = order.size(); i > 1; i--)
            std::swap(order[i - 1], order[below((uint32_t)i)]);
    at = 0;
    stage = 0;
}

bool nextstep(void)
{
    int span = 2 * opt.shifts + 1, nmoved = span * span;
    while (at < order.size()) {
        const Pattern &p = pats[order[at]];
        int s = stage++;
        if (s == 0) {
            usepattern(p);
            return true;
        }
        s--;
        if (s < nmoved) {
            int dr = s / span - opt.shifts, dc = s % span - opt.shifts;
            if ((dr || dc) && moved(p, dr, dc, &made)) {
                usepattern(made);
                return true;
            }
            continue;
        }
        s -= nmoved;
        if (s < opt.distort) {
            distorted(p, &made);
            usepattern(made);
            return true;
        }
        at++;
        stage = 0;
    }
    return false;
}

double sqerror(void)
{
    double s = 0;
    for (int n = 0; n < NSIZE; n++) {
        double e = (double)curpat->out[n] - layer2[n].output;
        s += e * e;
    }
    return s;
}

int recognised(void)
{
    for (int n = 0; n < NSIZE; n++) {
        float v = layer2[n].output;
        roundup(&v);
        if (v == 1.0f)
            return n;
    }
    return -1;
}
