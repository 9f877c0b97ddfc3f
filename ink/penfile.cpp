/*
 * Pen files: a drawing a line, as a mouse or a pen gave it, read the same
 * way by the trainer's --strokes and --pendigits, the recogniser's --read
 * and the benches.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ink.h"

// Turns text lines into drawings in three layers: eachpen opens the file and words the complaints,
// readpens cuts the stream into counted lines, and parsepen takes one line apart. A null reason
// means go on; the first reason, from the parser or the callback, ends the reading and comes back
// with its line number.
const char *parsepen(const char *s, size_t len, Penline *pen, bool *blank)
{
    pen->label.clear(), pen->pts.clear(), pen->down.clear();
    while (len > 0 && (s[len - 1] == '\n' || s[len - 1] == '\r'))
        len--;
    *blank = len == 0 || s[0] == '#';
    if (*blank)
        return nullptr;
    std::string line(s, len);
    // The C string calls below stop at a NUL and would silently drop what follows it.
    if (line.find('\0') != std::string::npos)
        return "holds a NUL byte";
    const char *p = line.c_str();
    size_t word = strcspn(p, " ;");
    // In "7 1,2 3,4" the first word has no comma, so 7 is the label; "1,2 3,4" has none. A leading
    // blank makes the word empty, and the label too.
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
        // NaN passes both range tests, since its comparisons are false; only x == x catches it.
        if (end == q || (*end && *end != ' ' && *end != ';') || !(x == x && y == y) ||
            x < -PENFAR || x > PENFAR || y < -PENFAR || y > PENFAR)
            return "holds a point that is not x,y";
        pen->pts.push_back({x, y});
        // "1,2 3,4;5,6" gives down 0, 1, 0.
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
        // Stops at PENLINEMAX + 1 bytes, enough to show the line is too long.
        while ((ch = getc(f)) != EOF && ch != '\n' && line.size() <= PENLINEMAX)
            line += (char)ch;
        // A last line without its newline still counts.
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
    // Kept first, as fclose may change errno.
    int err = errno;
    fclose(f);
    if (bad < 0)
        complain(file, "cannot be read: %s", fileerror(err));
    else if (bad > 0)
        complain((std::string(file) + ":" + std::to_string(bad)).c_str(), "%s", why);
    return bad == 0;
}
