/*
 * The patterns the trainer learns and reports on: its 30 built-in ones,
 * then those of any sample logs the recogniser's Save wrote; those it only
 * judges (--test); and a pass over them: each pattern in turn, or in an
 * order of the pass's own, followed right away by its copies (copies.cpp).
 *
 * A sample line is 64 values "0," or "1," (row by row from the top left;
 * a decimal for a pen's share of a cell), then a C comment holding
 * "Char c", maybe the strokes it was drawn with, then CR LF or LF.  Its character c
 * gives its target: 1 at the output that shows c, 0 at every other.  The
 * 27th and later Saves carry a zero byte, which names no output: such
 * lines are skipped.
 */
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "tolvar.h"

std::vector<Pattern> pats;
std::vector<Pattern> tests;
const Pattern *curpat;
long skipped;

const float *patinput(void)
{
    return curpat->in;
}

Target pattarget(void)
{
    return {curpat->out, curpat->rule};
}

void usepattern(const Pattern &p)
{
    tcnt = p.origin <= INT16_MAX ? (int16_t)p.origin : (int16_t)-1;
    curpat = &p;
}

/* A pattern of drawing in with the target 1 at output out, or for out -1
   (no digit) none, learned by rule. */
static Pattern make(const float *in, int out, int32_t origin, Rule rule)
{
    Pattern p{};
    memcpy(p.in, in, sizeof p.in);
    if (out >= 0)
        p.out[out] = 1.0f;
    p.c = out >= 0 ? charof(out) : (char)NODIGIT;
    p.origin = origin;
    p.rule = rule;
    p.pen = -1;
    return p;
}

void addbuiltin(void)
{
    for (int p = 0; p < NPAT; p++)
        pats.push_back(make(input[p], p % 10, (int32_t)pats.size(), SQUARED));
}

bool addsamples(const char *file, std::vector<Pattern> &to, int times, Rule rule)
{
    FILE *f = fopenplain(file);
    if (!f) {
        complain(file, "cannot open: %s", fileerror(errno));
        return false;
    }
    auto at = [file](long line) { return std::string(file) + ":" + std::to_string(line); };
    const char *why;
    long bad = readsamples(f, [&](const float *in, char c, long line, const std::string &pen) {
        if (!c) {
            note(at(line).c_str(), "%s", SKIPNOTE);
            skipped++;
            return true;
        }
        int32_t kept = -1;
        if (!pen.empty()) {   /* its copies are varied from the strokes it was drawn with */
            Penline p;
            bool blank;
            if (const char *fault = parsepen(pen.data(), pen.size(), &p, &blank)) {
                complain(at(line).c_str(), "its strokes cannot be read: it %s", fault);
                return false;
            }
            kept = (int32_t)keptpens.size();
            keptpens.push_back(std::move(p));
        }
        for (int k = 0; k < times; k++) {
            if (to.size() >= INT32_MAX) {
                complain(at(line).c_str(), "more than %d patterns", INT32_MAX);
                return false;
            }
            try {
                to.push_back(make(in, outputof(c), (int32_t)to.size(), rule));
                to.back().pen = kept;
            } catch (const std::bad_alloc &) {
                complain(at(line).c_str(), "out of memory");
                return false;
            }
        }
        return true;
    }, &why);
    if (bad > 0)
        complain(at(bad).c_str(), "%s", why);
    fclose(f);
    return bad == 0;
}

/* ---- one pass ---- */

static std::vector<int32_t> order;  /* of pats this pass */
static size_t at;                   /* next in order */
static int stage;                   /* of pats[order[at]]: 0 itself, then its copies */
static Pattern made;                /* the copy being fed */

void passbegin(void)
{
    /* past pats: one to make, no digit, then drawn as a character, then a
       digit written with a pen, then a real hand's */
    order.resize(pats.size() + (size_t)opt.nondigits + (size_t)opt.characters + (size_t)opt.pendigits +
                 hands.size());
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
        if ((size_t)order[at] >= pats.size()) {
            size_t past = (size_t)order[at] - pats.size();
            size_t drawn = (size_t)opt.nondigits + (size_t)opt.characters + (size_t)opt.pendigits;
            if (past >= drawn)
                handwritten(past - drawn, &made);
            else if (past >= (size_t)opt.nondigits + (size_t)opt.characters)
                penned(&made);
            else if (past >= (size_t)opt.nondigits)
                character(&made);
            else
                nondigit(&made);
            at++;
            usepattern(made);
            return true;
        }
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
            if (p.pen >= 0)
                restroked(p, &made);
            else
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
    float out[NSIZE];
    for (int n = 0; n < NSIZE; n++)
        out[n] = layer2[n].output;
    return pick(out);
}
