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

std::string celltext(float v)
{
    if (v == 0 || v == 1)
        return v == 1 ? "1" : "0";
    char buf[32];
    for (int p = 1;; p++) {
        snprintf(buf, sizeof buf, "%.*f", p, (double)v);
        if (strtof(buf, nullptr) == v || p >= 12)
            break;
    }
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    return s;
}

std::string samplestring(const float *cells, char c, const std::string &pen)
{
    if (!pen.empty()) {   /* the line as it would be, the strokes before its end */
        std::string s = samplestring(cells, c);
        return s.insert(s.size() - 2, " /* pen " + pen + " */");
    }
    bool onoff = true;
    for (int k = 0; k < NSIZE; k++)
        onoff = onoff && (cells[k] == 0 || cells[k] == 1);
    if (onoff) {   /* the grid's own line, to the byte */
        char line[SAMPLELEN];
        sampleline(line, cells, c);
        return std::string(line, sizeof line);
    }
    std::string s;
    for (int k = 0; k < NSIZE; k++)
        s += celltext(std::min(1.0f, std::max(0.0f, cells[k]))) + ",";
    return s + "/* Char " + std::string(1, c) + " */\r\n";
}

/* The plain decimal s of n bytes (digits and at most one point, no sign
   or exponent), or -1. */
static double decimal(const char *s, size_t n)
{
    size_t digits = 0, points = 0;
    for (size_t k = 0; k < n; k++) {
        if (s[k] >= '0' && s[k] <= '9')
            digits++;
        else if (s[k] == '.')
            points++;
        else
            return -1;
    }
    char buf[32];
    if (!digits || points > 1 || n >= sizeof buf)
        return -1;
    memcpy(buf, s, n);
    buf[n] = 0;
    return strtod(buf, nullptr);
}

const char *parsesample(const char *s, size_t len, float *in, char *c, std::string *pen)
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
        /* 0 or 1 for a cell of the grid; how much of it is inked, a
           decimal from 0 to 1, for one made of strokes */
        double v = end - i == 1 && (s[i] == '0' || s[i] == '1') ? s[i] - '0' : decimal(s + i, end - i);
        if (!(v >= 0 && v <= 1)) {
            snprintf(why, sizeof why, "value %d is \"%.*s\", not a number from 0 to 1", n + 1,
                     (int)std::min(end - i, (size_t)20), s + i);
            return why;
        }
        if (n < NSIZE)
            in[n] = (float)v;
        n++;
        i = end + 1;
    }
    if (n != NSIZE) {
        snprintf(why, sizeof why, "%d values, not 64", n);
        return why;
    }
    static const char head[] = "/* Char ", tail[] = " */", penhead[] = " /* pen ";
    size_t charend = i + strlen(head) + 1 + strlen(tail);
    if (len < charend || memcmp(s + i, head, strlen(head)) != 0 ||
        memcmp(s + charend - strlen(tail), tail, strlen(tail)) != 0)
        return "no \"/* Char c */\" after the values";
    if (pen)
        pen->clear();
    if (len > charend) {   /* the strokes it was drawn with: points, blanks and ';' only */
        size_t from = charend + strlen(penhead);
        if (len < from + strlen(tail) || memcmp(s + charend, penhead, strlen(penhead)) != 0 ||
            memcmp(s + len - strlen(tail), tail, strlen(tail)) != 0)
            return "no \"/* pen ... */\" after the character, or more";
        size_t points = len - strlen(tail) - from;
        if (points == 0)
            return "its strokes hold no points";
        for (size_t k = from; k < from + points; k++)
            if (!strchr("0123456789.,-e ;", s[k]) || !s[k])
                return "its strokes hold more than points";
        if (pen)
            pen->assign(s + from, points);
    }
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

bool feedlines(Linesplit *s, const char *buf, size_t n, const Eachline &each)
{
    long long base = s->fed;
    s->fed += (long long)n;
    for (size_t i = 0; i < n;) {
        const char *nl = (const char *)memchr(buf + i, '\n', n - i);
        size_t end = nl ? (size_t)(nl - buf) + 1 : n;
        if (!s->skipping) {
            s->part.append(buf + i, std::min(end - i, (size_t)LINEMAX + 1 - s->part.size()));
            bool toolong = s->part.size() > LINEMAX;   /* no sample line: handed on as such, skipped to its end */
            s->skipping = toolong;
            if ((toolong || nl) && !each(s->part.data(), s->part.size(), s->partat, ++s->lineno))
                return false;
        }
        if (nl) {
            s->part.clear();
            s->skipping = false;
            s->partat = base + (long long)end;
        }
        i = end;
    }
    return true;
}

bool endlines(Linesplit *s, const Eachline &each)
{
    bool go = s->part.empty() || s->skipping || each(s->part.data(), s->part.size(), s->partat, ++s->lineno);
    s->part.clear();
    return go;
}

const char *takesample(const char *line, size_t len, float *cells, char *c, std::string *pen)
{
    static char toolong[96];
    if (len > LINEMAX) {
        snprintf(toolong, sizeof toolong, "longer than %d bytes: not a sample log's line", LINEMAX);
        return toolong;
    }
    return parsesample(line, len, cells, c, pen);
}

/* Read a buffer at a time, a zero byte (the 27th Save's character) is a
   byte like any other. */
long readsamples(FILE *f, const std::function<bool(const float *, char, long, const std::string &)> &each,
                 const char **why)
{
    static char reason[96];
    Linesplit s;
    long bad = 0;   /* the line that stopped it, or -1: each did */
    auto take = [&](const char *line, size_t len, long long, long lineno) {
        float in[NSIZE];
        char c = 0;
        std::string pen;
        if ((*why = takesample(line, len, in, &c, &pen))) {
            bad = lineno;
            return false;
        }
        if (!each(in, c, lineno, pen)) {
            bad = -1;
            return false;
        }
        return true;
    };
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        if (!feedlines(&s, buf, n, take))
            return bad;
    if (ferror(f)) {
        snprintf(reason, sizeof reason, "cannot read: %s", strerror(errno));
        *why = reason;
        return s.lineno + 1;
    }
    if (!endlines(&s, take))
        return bad;
    return 0;
}
