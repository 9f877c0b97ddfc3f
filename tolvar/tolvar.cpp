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
 * Options, all read before the dialogue, add to this without changing it:
 * sample logs to learn from as well (patterns.cpp), copies of every
 * pattern moved by a few cells, a verdict after the report (verdict.cpp),
 * a learning curve and a progress line (curve.cpp).
 *
 * Start with main() below; the arithmetic is in network/network.cpp, the
 * number reading and writing rules in dialog.cpp and the screen services
 * in vio/.  Anything that goes wrong is said on stderr and makes the exit
 * status 1; a wrong command line makes it 2 before anything else happens.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "tolvar.h"
#include "vio/vio.h"

FILE *fptr;
int shifts;
bool wantsummary;
bool wantprogress;
const char *curvefile;

static const char help[] =
    "Usage: tolvar [OPTION]...\n"
    "Trains the digit network on its 30 built-in drawings.  It asks for the\n"
    "number of passes, the training constant and the threshold, saves the\n"
    "trained weights under a name it asks for, loads a weight file under a\n"
    "second name and prints every target beside the network's output.\n"
    "Answers may be typed or piped in, separated by white space.\n"
    "\n"
    "      --samples FILE  learn the drawings of a sample log written by quenby's\n"
    "                      Save as well, after the built-in ones (may be repeated)\n"
    "      --no-builtin    learn and report on the samples alone\n"
    "      --shifts N      also learn every pattern moved by up to N cells (0-7)\n"
    "                      in rows and columns, so that a digit is recognised\n"
    "                      wherever it is drawn on the grid\n"
    "      --summary       after the report: patterns recognised, confusion\n"
    "                      matrix, mean squared error, worst pattern\n"
    "      --curve FILE    the learning curve, one row per pass: FILE.csv as\n"
    "                      text, FILE.png or FILE.svg as a plot\n"
    "      --progress      a progress line on stderr while training, when the\n"
    "                      report goes to a file\n"
    "  -h, --help          show this text and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "See tolvar(1) for the dialogue, the options and the weight file.\n";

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
        if (wantsummary)
            judge();
    }
}

/* ---- the command line ---- */

static void usage(void)
{
    fprintf(stderr, "Try '%s --help'.\n", progname);
    exit(2);
}

/* Reads the options; says what is wrong and ends with status 2 if any is. */
static void options(int argc, char **argv)
{
    enum { SAMPLES = 256, NOBUILTIN, SHIFTS, SUMMARY, CURVE, PROGRESS };
    static const option longopts[] = {
        {"samples", required_argument, nullptr, SAMPLES},
        {"no-builtin", no_argument, nullptr, NOBUILTIN},
        {"shifts", required_argument, nullptr, SHIFTS},
        {"summary", no_argument, nullptr, SUMMARY},
        {"curve", required_argument, nullptr, CURVE},
        {"progress", no_argument, nullptr, PROGRESS},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    std::vector<const char *> samples;
    bool builtin = true;
    char *end;

    argv[0] = (char *)progname;   /* getopt's messages name the program */
    for (int opt; (opt = getopt_long(argc, argv, "hV", longopts, nullptr)) != -1;) {
        switch (opt) {
        case SAMPLES:   samples.push_back(optarg); break;
        case NOBUILTIN: builtin = false; break;
        case SHIFTS:
            shifts = (int)strtol(optarg, &end, 10);
            if (end == optarg || *end || shifts < 0 || shifts > 7) {
                complain("--shifts", "\"%s\" is not a number from 0 to 7", optarg);
                usage();
            }
            break;
        case SUMMARY:   wantsummary = true; break;
        case CURVE:     curvefile = optarg; break;
        case PROGRESS:  wantprogress = true; break;
        case 'h':       fputs(help, stdout); exit(0);
        case 'V':       showversion(); exit(0);
        default:        usage();
        }
    }
    if (optind < argc) {
        fprintf(stderr, "%s: unexpected argument '%s'\n", progname, argv[optind]);
        usage();
    }
    if (!builtin && samples.empty()) {
        fprintf(stderr, "%s: --no-builtin needs --samples FILE to learn from\n", progname);
        usage();
    }
    if (curvefile && !curvekind(curvefile)) {
        complain("--curve", "\"%s\" ends in none of .csv, .png and .svg", curvefile);
        usage();
    }
    if (builtin)
        addbuiltin();
    for (const char *f : samples)
        if (!addsamples(f))
            exit(2);
    plancourse(shifts);
}

int main(int argc, char **argv)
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
        bool watch = curvefile || wantprogress;
        if (watch)
            curvestart(passes);
        for (int16_t pass = 0; pass < passes; pass++) {
            for (const Pattern &p : course) {
                VioSetCurPos(6, 0, 0);
                fputs("Pass : ", stdout);
                putint(pass);
                endline();
                usepattern(p);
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
    } else if (curvefile) {
        note(curvefile, "not written: nothing was trained");
    }
    loadweights();
    testnet();
    if (wantsummary)
        summary();
    fflush(stdout);
    return failed ? 1 : 0;
}
