/*
 * The weight file prompts and the report: after training the weights are
 * saved under one typed name, a weight file is loaded under a second one,
 * and every pattern learned gets a block of its 64 targets beside the
 * network's outputs.
 */
#include <cerrno>
#include <cstring>

#include "tolvar.h"

FILE *fptr;

/* An empty name still has to show up in a message. */
static const char *shown(const char *name)
{
    return *name ? name : "\"\"";
}

/* Asks for a weight file's name; valid until the next read. */
static const char *askweights(void)
{
    fputs("Enter Weight filename : ", stdout);
    return readword();
}

void saveweights(void)
{
    const char *name = askweights();
    if (const char *o = samefile(name)) {   /* training stays, for the load prompt */
        complain(shown(name), "is also the %s file: not written over", o);
        return;
    }
    /* a network that cannot answer is no network to keep; the dialogue
       alone keeps what it always wrote */
    int bad = opt.plain ? -1 : badweight();
    if (bad >= 0) {
        complain(shown(name), "not written: training ended with weight %d not a finite number", bad);
        return;
    }
    fptr = createwhole(name, shown(name));
    if (fptr)
        finishwhole(writeweights(fptr, shown(name)) == 0, shown(name));
    fptr = nullptr;
}

void loadweights(void)
{
    const char *name = askweights();
    if (*name)
        loadweightfile(&fptr, name);
    else   /* no such file: said so under a name that shows */
        complain(shown(name), "cannot open: %s", strerror(ENOENT));
}

void testnet(void)
{
    for (const Pattern &p : pats) {
        endline();
        fputs("Correct  Real", stdout);
        endline();
        usepattern(p);
        calcoutput();
        for (int16_t n = 0; n < NSIZE; n++) {
            putreal(p.out[n]);
            fputs("        ", stdout);
            putreal(layer2[n].output);
            endline();
        }
        if (opt.summary)
            score(LEARNED);
    }
    if (opt.summary || opt.confusion)
        for (const Pattern &p : tests) {
            usepattern(p);
            calcoutput();
            score(TESTED);
        }
}
