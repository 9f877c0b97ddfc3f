/*
 * The scores after the report: how many patterns the network recognises
 * by the recogniser's own rule (the first output that rounds to 1), for
 * each character and in all; how many the window with its outputs panel
 * names right, names wrong, and is not sure of (its answer is the
 * recogniser's pick only when that is also the highest output, at least
 * 0.5 and 0.4 above every other; a drawing
 * that is no digit is never named right, and best not named at all); which character each one was taken for; the
 * mean squared error over every output of every pattern; and the pattern
 * the network is furthest from.
 */
#include <algorithm>
#include <string>

#include "tolvar.h"

/* What score() noted for each pattern of a set, in report order. */
struct Book {
    std::vector<int> drawn;      /* the output of its character */
    std::vector<int> taken;      /* the output recognised, or -1 */
    std::vector<int> answered;   /* the window's answer with its panel, or -1: not sure */
    std::vector<double> sqerr;   /* squared error over its 64 outputs */
};
static Book books[2];   /* LEARNED, TESTED */

void score(int set)
{
    Book &b = books[set];
    b.drawn.push_back(outputof(curpat->c));
    int r = recognised();
    b.taken.push_back(charof(r) ? r : -1);   /* an output without a character is none */
    float out[NSIZE];
    for (int n = 0; n < NSIZE; n++)
        out[n] = layer2[n].output;
    int a = answer(out);
    b.answered.push_back(charof(a) ? a : -1);
    b.sqerr.push_back(sqerror());
}

static std::string name(int n)
{
    return n < 0 ? "none" : std::string(1, charof(n));
}

static void verdict(const Book &b)
{
    const std::vector<int> &drawn = b.drawn, &taken = b.taken;
    const std::vector<double> &sqerr = b.sqerr;
    size_t total = drawn.size();

    /* rows: the characters drawn; columns: those and any others taken, then none */
    std::vector<int> rows(drawn), cols(drawn);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : taken)
        if (r >= 0)
            cols.push_back(r);
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    cols.push_back(-1);

    printf("By character:\n");
    for (int c : rows) {
        size_t n = 0, ok = 0;
        for (size_t i = 0; i < total; i++)
            if (drawn[i] == c) {
                n++;
                ok += taken[i] == c;
            }
        printf("  %s  %zu of %zu\n", name(c).c_str(), ok, n);
    }

    int w = std::max(5, (int)std::to_string(total).size() + 1);
    printf("Confusion (rows: drawn, columns: recognised as):\n    ");
    for (int c : cols)
        printf("%*s", w, name(c).c_str());
    printf("\n");
    for (int r : rows) {
        printf("  %s ", name(r).c_str());
        for (int c : cols) {
            size_t k = 0;
            for (size_t i = 0; i < total; i++)
                k += drawn[i] == r && taken[i] == c;
            printf("%*zu", w, k);
        }
        printf("\n");
    }

    double sum = 0;
    size_t worst = 0;
    for (size_t i = 0; i < total; i++) {
        sum += sqerr[i];
        if (sqerr[i] > sqerr[worst])
            worst = i;
    }
    printf("Mean squared error: %.6g over %zu patterns x 64 outputs\n",
           total ? sum / (total * NSIZE) : 0.0, total);
    if (total)
        printf("Worst pattern: %zu (%s, recognised as %s), squared error %.6g\n", worst,
               name(drawn[worst]).c_str(), name(taken[worst]).c_str(), sqerr[worst]);
}

void showscores(void)
{
    for (int set : {LEARNED, TESTED}) {
        const Book &b = books[set];
        size_t total = b.drawn.size(), right = 0, named = 0, wrong = 0;
        if (!total)
            continue;
        for (size_t i = 0; i < total; i++) {
            right += b.drawn[i] == b.taken[i];
            named += b.answered[i] >= 0 && b.answered[i] == b.drawn[i];
            wrong += b.answered[i] >= 0 && b.answered[i] != b.drawn[i];
        }
        double pc = total ? 100.0 * right / total : 0.0;
        if (set == LEARNED)
            printf("\nSummary\nRecognised: %zu of %zu patterns (%.1f%%)\n", right, total, pc);
        else
            printf("\nTest: %zu of %zu recognised (%.1f%%)\n", right, total, pc);
        printf("As the window answers: %zu right, %zu wrong, %zu not sure\n", named, wrong,
               total - named - wrong);
        verdict(b);
    }
    if (skipped)
        printf("Skipped: %ld sample%s without a character\n", skipped, skipped == 1 ? "" : "s");
}

void confusions(std::vector<int> *rows, std::vector<int> *cols, std::vector<std::vector<long>> *count)
{
    const Book &b = books[TESTED];
    *rows = b.drawn;
    *cols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};   /* every digit, answered or not */
    for (int a : b.answered)
        if (a >= 0)
            cols->push_back(a);
    for (std::vector<int> *v : {rows, cols}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    if (!rows->empty() && rows->front() < 0)   /* drawings that are no digit last */
        std::rotate(rows->begin(), rows->begin() + 1, rows->end());
    cols->push_back(-1);
    count->assign(rows->size(), std::vector<long>(cols->size(), 0));
    for (size_t i = 0; i < b.drawn.size(); i++) {
        size_t r = (size_t)(std::find(rows->begin(), rows->end(), b.drawn[i]) - rows->begin());
        size_t c = (size_t)(std::find(cols->begin(), cols->end(), b.answered[i]) - cols->begin());
        (*count)[r][c]++;
    }
}
