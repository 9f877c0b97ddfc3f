/*
 * tolvar - trains the digit network on its built-in training set.
 *
 * The program runs straight through main(): fixed initial weights, a clear
 * screen, three prompts (passes, training constant, threshold), then for
 * each pass a forward pass and a learning step on each of the 30 patterns
 * while the pass line is rewritten at row 6.  After training it saves the
 * weights under a typed name, loads a weight file under a second typed
 * name and prints every target beside the network's output (report.cpp).
 * With no passes it only loads and tests.
 *
 * Options (options.cpp), all read before the dialogue, add to this
 * without changing it: sample logs to learn from or to judge
 * (patterns.cpp), some of them more than once or by cross-entropy,
 * moved and distorted copies of every pattern and drawings that are no
 * digit (copies.cpp), letters and signs and digits written as pen
 * strokes (characters.cpp), an order of each pass's own, a falling
 * training constant, the scores after the report (scores.cpp), a
 * learning curve and a progress line (curve.cpp), pictures of the network
 * and of its confusions (pictures.cpp), weights to start from (--from),
 * and a recipe file that holds answers and options (--recipe), its
 * options read by the same table as the command line's, its answers
 * printed by --answers.
 *
 * Start with train() below; the arithmetic is in network/network.cpp, the
 * number reading and writing rules in dialog.cpp and the screen services
 * in vio/.  Anything that goes wrong is said on stderr and makes the exit
 * status 1; a wrong command line makes it 2 before anything else happens.
 */

#include <unistd.h>

#include "tolvar.h"
#include "vio/vio.h"

void clrscr(void)
{
    static const unsigned char blank[2] = {' ', 0x00};

    VioScrollDn(0, 0, VIO_ALL, VIO_ALL, VIO_ALL, blank, 0);
    VioSetCurPos(0, 0, 0);
}

static int train(int argc, char **argv)
{
    int16_t passes;

    progname = "tolvar";
    options(argc, argv);
    netpath = choosepath();
    if (netpath < 0)
        return 2;
    netinput = patinput;
    nettarget = pattarget;

    weightinit();
    startfrom();
    clrscr();
    fputs("Enter No. of Passes : ", stdout);
    passes = readint("No. of Passes");
    endline();
    fputs("Enter Training Constant : ", stdout);
    d = readreal("Training Constant");
    endline();
    fputs("Enter Threshold Value : ", stdout);
    t = readreal("Threshold Value");

    if (passes > 0 && pats.empty()) {
        complain("--test", "drawings to judge, none to learn: nothing trained");
        passes = 0;
    }
    if (passes > 0) {
        bool watch = opt.curve || opt.progress;
        /* a file or a pipe is no screen to rewrite: beyond the built-in
           patterns it would get millions of pass lines */
        bool each = opt.builtinonly || isatty(STDOUT_FILENO);
        float start = d;
        if (watch)
            curvestart(passes);
        for (int16_t pass = 0; pass < passes; pass++) {
            if (opt.decay)
                d = (float)((double)start * (passes - pass) / passes);
            passbegin();
            for (bool first = true; nextstep(); first = false) {
                if (each || first) {
                    VioSetCurPos(6, 0, 0);
                    fputs("Pass : ", stdout);
                    putint(pass);
                    endline();
                }
                calcoutput();
                if (watch)
                    track();
                adjustweights();
            }
            if (watch)
                passend(pass);
        }
        if (watch)
            curvedone();
        saveweights();
    } else if (opt.curve) {
        note(opt.curve, "not written: nothing was trained");
    }
    loadweights();
    testnet();
    if (opt.summary)
        showscores();
    /* a picture is of the network the run ends with, and a run that went
       wrong ends with none worth drawing: the old picture stays */
    for (const char *pic : {opt.picture, opt.confusion})
        if (pic && failed)
            note(pic, "not drawn: the run did not end well");
    if (opt.picture && !failed)
        picturenet(opt.picture);
    if (opt.confusion && !failed)
        pictureconfusion(opt.confusion);
    fflush(stdout);
    return failed ? 1 : 0;
}

int main(int argc, char **argv)
{
    return guarded(train, argc, argv);
}
