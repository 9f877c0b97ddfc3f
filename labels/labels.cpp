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

const char *parsepen(const char *s, size_t len, Penline *pen, bool *blank)
{
    pen->label.clear(), pen->pts.clear(), pen->down.clear();
    while (len > 0 && (s[len - 1] == '\n' || s[len - 1] == '\r'))
        len--;
    *blank = len == 0 || s[0] == '#';
    if (*blank)
        return nullptr;
    std::string line(s, len);
    if (line.find('\0') != std::string::npos)
        return "holds a NUL byte";
    const char *p = line.c_str();
    size_t word = strcspn(p, " ;");
    if (memchr(p, ',', word) == nullptr) {   /* a label, not a point */
        pen->label.assign(p, word);
        if (strspn(p, "0123456789") != word)
            return "starts with a word that is neither digits nor a point";
        p += word;
    }
    bool first = true;
    while (*p) {
        if (*p == ' ') {
            p++;
            continue;
        }
        if (*p == ';') {
            first = true, p++;
            continue;
        }
        char *end;
        double x = strtod(p, &end);
        if (end == p || *end != ',')
            return "holds a point that is not x,y";
        const char *q = end + 1;
        double y = strtod(q, &end);
        if (end == q || (*end && *end != ' ' && *end != ';') || !(x == x && y == y) ||
            x < -1e6 || x > 1e6 || y < -1e6 || y > 1e6)
            return "holds a point that is not x,y";
        pen->pts.push_back({x, y});
        pen->down.push_back(!first);
        first = false;
        p = end;
    }
    if (pen->pts.empty())
        return "holds no strokes";
    return nullptr;
}

long readpens(FILE *f, const std::function<const char *(const Penline &, long)> &each, const char **why)
{
    std::string line;
    long n = 0;
    for (int ch = 0; ch != EOF;) {
        line.clear();
        while ((ch = getc(f)) != EOF && ch != '\n' && line.size() <= PENLINEMAX)
            line += (char)ch;
        if (ch == EOF && line.empty())
            break;
        n++;
        Penline pen;
        bool blank;
        *why = line.size() > PENLINEMAX ? "is longer than a pen file's line"
                                        : parsepen(line.data(), line.size(), &pen, &blank);
        if (!*why && !blank)
            *why = each(pen, n);
        if (*why)
            return n;
    }
    return ferror(f) ? -1 : 0;
}

bool eachpen(const char *file, const std::function<const char *(const Penline &, long)> &each)
{
    FILE *f = fopenplain(file);
    if (!f) {
        complain(file, "cannot open: %s", fileerror(errno));
        return false;
    }
    const char *why = nullptr;
    long bad = readpens(f, each, &why);
    int err = errno;
    fclose(f);
    if (bad < 0)
        complain(file, "cannot be read: %s", fileerror(err));
    else if (bad > 0)
        complain((std::string(file) + ":" + std::to_string(bad)).c_str(), "%s", why);
    return bad == 0;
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
