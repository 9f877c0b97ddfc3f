/*
 * tolvar - trains the digit network on its built-in training set.
 *
 * The program runs straight through main(): fixed initial weights, a clear
 * screen, three prompts (passes, training constant, threshold), then for
 * each pass a forward pass and a learning step on each of the 30 patterns
 * while the pass line is rewritten at row 6.  After training it saves the
 * weights under a typed name, loads a weight file under a second typed
 * name and prints every target beside the network's output.  With no
 * passes it only loads and tests.
 *
 * Start with main() below; the arithmetic is in network/network.cpp, the
 * number reading and writing rules in dialog.cpp and the screen services
 * in vio/.  Anything that goes wrong is said on stderr and makes the exit
 * status 1.
 */
#include <cerrno>
#include <cstring>

#include "tolvar.h"
#include "vio/vio.h"

FILE *fptr;

static const char help[] =
    "Usage: tolvar\n"
    "Trains the digit network on its 30 built-in drawings.  It asks for the\n"
    "number of passes, the training constant and the threshold, saves the\n"
    "trained weights under a name it asks for, loads a weight file under a\n"
    "second name and prints every target beside the network's output.\n"
    "Answers may be typed or piped in, separated by white space.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See tolvar(1) for the dialogue and the weight file.\n";

static const float *patinput(void)
{
    return input[tcnt];
}

static const float *pattarget(void)
{
    return correctout[tcnt];
}

void clrscr(void)
{
    static const unsigned char blank[2] = {' ', 0x00};

    VioScrollDn(0, 0, VIO_ALL, VIO_ALL, VIO_ALL, blank, 0);
    VioSetCurPos(0, 0, 0);
}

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
    fptr = createwhole(name, shown(name));
    if (fptr)
        finishwhole(writeweights(fptr, shown(name)) == 0, shown(name));
    fptr = nullptr;
}

void loadweights(void)
{
    const char *name = askweights();
    fptr = fopen(name, "rb");
    if (!fptr)
        complain(shown(name), "cannot open: %s", strerror(errno));
    else
        readweights(fptr, shown(name));
    fptr = nullptr;
}

void testnet(void)
{
    for (int16_t p = 0; p < NPAT; p++) {
        endline();
        fputs("Correct  Real", stdout);
        endline();
        tcnt = p;
        calcoutput();
        for (int16_t n = 0; n < NSIZE; n++) {
            putreal(correctout[p][n]);
            fputs("        ", stdout);
            putreal(layer2[n].output);
            endline();
        }
    }
}

int main(int argc, char **argv)
{
    int16_t passes;

    progname = "tolvar";
    if (argc > 1 && stdoption(argv[1], help))
        return 0;
    netpath = fastestpath();
    netinput = patinput;
    nettarget = pattarget;

    weightinit();
    clrscr();
    fputs("Enter No. of Passes : ", stdout);
    passes = readint("No. of Passes");
    endline();
    fputs("Enter Training Constant : ", stdout);
    d = readreal("Training Constant");
    endline();
    fputs("Enter Threshold Value : ", stdout);
    t = readreal("Threshold Value");

    if (passes > 0) {
        for (int16_t pass = 0; pass < passes; pass++)
            for (tcnt = 0; tcnt < NPAT; tcnt++) {
                VioSetCurPos(6, 0, 0);
                fputs("Pass : ", stdout);
                putint(pass);
                endline();
                calcoutput();
                adjustweights();
            }
        saveweights();
    }
    loadweights();
    testnet();
    fflush(stdout);
    return failed ? 1 : 0;
}
