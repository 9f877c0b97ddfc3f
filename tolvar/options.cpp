/*
 * The command line.  Every option is one row of the table below: its name,
 * its argument, its help text and what it does; --help and getopt_long's
 * list are both made from it.  All of it is read, and every sample log
 * loaded, before the dialogue starts: a mistake ends the run with status 2
 * before anything is asked or trained.
 */
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <sys/stat.h>

#include "tolvar.h"

Options opt;

/* A sample log to learn from, with how it is learned. */
struct SampleLog {
    const char *file;
    int times;       /* how often each drawing is learned a pass */
    Rule rule;       /* by which its output error terms are formed */
};
static std::vector<SampleLog> samplelogs;      /* --samples, in their order */
static std::vector<const char *> testfiles;
static std::vector<const char *> strokefiles;  /* --strokes */
static int repeat = 1;           /* the latest --repeat */
static Rule rule = SQUARED;      /* CROSSENT once a --cross-entropy came */
static const char *pending;      /* a --repeat or --cross-entropy no --samples has followed yet */
static const char *recipefile;   /* the --recipe, never to be written by its run */
static std::string answers;      /* its three answers, as --answers prints them */
static bool builtin = true;

/* A whole number from lo to hi, or the end of the run. */
static int number(const char *name, const char *arg, int lo, int hi)
{
    char *end;
    long v = strtol(arg, &end, 10);
    /* strtol would take blanks before it, not after: neither is taken */
    if (end == arg || *end || !(isdigit((unsigned char)arg[0]) || arg[0] == '-') || v < lo || v > hi) {
        complain(name, "\"%s\" is not a number from %d to %d", arg, lo, hi);
        usage();
    }
    return (int)v;
}

static void showhelp(const char *);
static void recipe(const char *);
static void versionopt(const char *)
{
    showversion();
    exit(0);
}

static const Opt table[] = {
    {"samples", 0, "FILE",
     "learn the drawings of a sample log written by quenby's\n"
     "Save as well, after the built-in ones (may be repeated)",
     [](const char *a) {
         samplelogs.push_back({a, repeat, rule});
         pending = nullptr;
     }, OPT_PATH},
    {"repeat", 0, "N",
     "learn each drawing of the sample logs named after it\n"
     "N times a pass, copies and all (1-100): a few drawings\n"
     "of one hand count beside a thousand of others",
     [](const char *a) {
         repeat = number("--repeat", a, 1, 100);
         pending = "--repeat";
     }},
    {"cross-entropy", 0, nullptr,
     "learn the drawings of the sample logs named after it,\n"
     "copies and all, by cross-entropy: an output sure of the\n"
     "wrong answer learns as fast as one in doubt, so that a\n"
     "few drawings of one hand overrule what the network held",
     [](const char *) {
         rule = CROSSENT;
         pending = "--cross-entropy";
     }},
    {"no-builtin", 0, nullptr, "learn and report on the samples alone",
     [](const char *) { builtin = false; }},
    {"test", 0, "FILE",
     "judge the drawings of a sample log without learning them:\n"
     "a summary of their own, and a line of the curve (may be\n"
     "repeated)",
     [](const char *a) { testfiles.push_back(a); }, OPT_PATH},
    {"shifts", 0, "N",
     "also learn every pattern moved by up to N cells (0-7)\n"
     "in rows and columns, so that a digit is recognised\n"
     "wherever it is drawn on the grid",
     [](const char *a) { opt.shifts = number("--shifts", a, 0, 7); }},
    {"distort", 0, "N",
     "also learn, each pass, N new copies of every pattern\n"
     "turned, slanted, stretched and drawn bolder or lighter\n"
     "as other hands draw it (0-100)",
     [](const char *a) { opt.distort = number("--distort", a, 0, 100); }},
    {"nondigits", 0, "N",
     "also learn, each pass, N drawings that are no digit\n"
     "(noise, blocks, crosses, dots, scribbles, strokes),\n"
     "made anew each time, with no output to round to 1\n"
     "for them (0-100000)",
     [](const char *a) { opt.nondigits = number("--nondigits", a, 0, 100000); }},
    {"characters", 0, "N",
     "also learn, each pass, N drawings that are no digit made\n"
     "as the handwriting digits were: letters, signs and a\n"
     "few strokes, drawn large, fitted into a box and cut into\n"
     "cells, each how much of it is inked; none near a digit\n"
     "learned (0-100000)",
     [](const char *a) { opt.characters = number("--characters", a, 0, 100000); }},
    {"pendigits", 0, "N",
     "also learn, each pass, N digits written with a pen in the\n"
     "shapes people write, slanted, narrower or wider, made\n"
     "into cells as the window's pen makes them (0-100000)",
     [](const char *a) { opt.pendigits = number("--pendigits", a, 0, 100000); }},
    {"strokes", 0, "FILE",
     "also learn, each pass, every digit of a pen file (a\n"
     "digit, then strokes of x,y points), varied afresh as\n"
     "people vary: turned, slanted, narrower or wider, its\n"
     "loops larger or smaller, its strokes longer or shorter,\n"
     "a wobbly hand; made into cells as the window's pen makes\n"
     "them (may be repeated)",
     [](const char *a) { strokefiles.push_back(a); }, OPT_PATH},
    {"onoff", 0, "N",
     "cut one in N of the drawings made with a pen (--characters,\n"
     "--pendigits, --strokes) from how much of each cell is\n"
     "inked to on/off, as the grid draws (0: none, 1-100)",
     [](const char *a) { opt.onoff = number("--onoff", a, 0, 100); }},
    {"shuffle", 0, nullptr, "each pass takes the patterns in an order of its own",
     [](const char *) { opt.shuffle = true; }},
    {"decay", 0, nullptr, "the training constant falls evenly to 0 over the passes",
     [](const char *) { opt.decay = true; }},
    {"summary", 0, nullptr,
     "after the report: patterns recognised, confusion\n"
     "matrix, mean squared error, worst pattern",
     [](const char *) { opt.summary = true; }},
    {"curve", 0, "FILE",
     "the learning curve, one row per pass: FILE.csv as\n"
     "text, FILE.png or FILE.svg as a plot",
     [](const char *a) { opt.curve = a; }, OPT_PATH},
    {"picture", 0, "FILE",
     "a picture of the network the report is of: each hidden\n"
     "neuron's weights from the inputs as a tile on the grid,\n"
     "each digit's weights from the hidden neurons; FILE.png\n"
     "or FILE.svg (0 passes: of any weight file)",
     [](const char *a) { opt.picture = a; }, OPT_PATH},
    {"confusion", 0, "FILE",
     "with --test: the test drawings' confusions as the\n"
     "window answers, coloured by each row's share, the\n"
     "counts written in; FILE.png or FILE.svg",
     [](const char *a) { opt.confusion = a; }, OPT_PATH},
    {"from", 0, "FILE",
     "start training from the weights of a weight file\n"
     "(32768 bytes) instead of the generator's",
     [](const char *a) { opt.from = a; }, OPT_PATH},
    {"recipe", 0, "FILE",
     "the three answers and the options of a recipe file:\n"
     "its first line that is no comment (#) holds the\n"
     "answers, read before standard input, the lines after\n"
     "it the options, taken where --recipe stands; the files\n"
     "they name are beside the recipe",
     recipe, OPT_LINE},
    {"answers", 0, nullptr,
     "with --recipe: print its three answers on one line and\n"
     "exit, training nothing",
     [](const char *) { opt.answers = true; }},
    {"progress", 0, nullptr,
     "a progress line on stderr while training, when the\n"
     "report goes to a file",
     [](const char *) { opt.progress = true; }},
    {"help", 'h', nullptr, "show this text and exit", showhelp, OPT_LINE},
    {"version", 'V', nullptr, "show the version and exit", versionopt, OPT_LINE},
};
enum { NOPT = sizeof table / sizeof table[0] };

static void showhelp(const char *)
{
    fputs("Usage: tolvar [OPTION]...\n"
          "Trains the digit network on its 30 built-in drawings.  It asks for the\n"
          "number of passes, the training constant and the threshold, saves the\n"
          "trained weights under a name it asks for, loads a weight file under a\n"
          "second name and prints every target beside the network's output.\n"
          "Answers may be typed or piped in, separated by white space.\n\n",
          stdout);
    showoptions(table, NOPT);
    fputs("\nSee tolvar(1) for the dialogue, the options and the weight file.\n", stdout);
    exit(0);
}

/* A recipe is read with the command line, so that the window's Learn, the
   build and the benches only name it and cannot read it differently: its
   option lines are handed to the option reader as if they stood where
   --recipe does, so that a --repeat at its end counts for the sample logs
   named after it. */
static void badrecipe(const char *file, const char *why)
{
    complain(file, "%s", why);
    exit(2);
}

static void recipe(const char *file)
{
    if (recipefile)
        badrecipe(file, "a second recipe: give one --recipe only");
    recipefile = file;
    FILE *f = fopenplain(file);
    if (!f)
        badrecipe(file, (std::string("cannot be read: ") + fileerror(errno)).c_str());
    std::vector<std::vector<std::string>> lines;
    char *line = nullptr;
    size_t size = 0;
    ssize_t len;
    /* every line that is no comment: options wrapped over several lines
       are all taken, none is dropped in silence */
    while ((len = getline(&line, &size, f)) >= 0) {
        if (memchr(line, 0, (size_t)len)) {
            free(line);
            fclose(f);
            badrecipe(file, "holds a NUL byte: not a recipe");
        }
        std::vector<std::string> w;
        for (char *p = line; *p;) {
            p += strspn(p, " \t\r\n");
            size_t n = strcspn(p, " \t\r\n");
            if (n)
                w.emplace_back(p, n);
            p += n;
        }
        if (!w.empty() && w[0][0] != '#')
            lines.push_back(w);
    }
    free(line);
    fclose(f);
    if (lines.empty())
        badrecipe(file, "holds no answers");
    if (lines[0].size() != 3)
        badrecipe(file, lines[0].size() > 3 ? "has its options on the line of its answers, not on one of their own"
                                            : "holds fewer than three answers");
    if (lines.size() < 2)
        badrecipe(file, "has no line of options after its answers");
    /* the answers must be what the prompts take: a whole number of
       passes, then two numbers; anything else would train on nonsense */
    const std::vector<std::string> &a = lines[0];
    char *end;
    errno = 0;
    long long n = strtoll(a[0].c_str(), &end, 10);
    if (*end || !isdigit((unsigned char)a[0][0]) || n > INT_MAX || errno)
        badrecipe(file, ("has \"" + a[0] + "\" for its passes: not a whole number of them").c_str());
    for (size_t k = 1; k < 3; k++) {
        double v = strtod(a[k].c_str(), &end);
        if (*end || !std::isfinite(v))
            badrecipe(file, ("has \"" + a[k] + "\" for its " + (k == 1 ? "training constant" : "threshold") +
                             ": not a number").c_str());
    }
    answers = lines[0][0] + " " + lines[0][1] + " " + lines[0][2];
    answerfirst(lines[0][0] + "\n" + lines[0][1] + "\n" + lines[0][2] + "\n");
    std::vector<const char *> words;
    for (size_t l = 1; l < lines.size(); l++)
        for (const std::string &w : lines[l])
            words.push_back(w.c_str());
    insertargs(file, (int)words.size(), words.data());
}

/* The option among --samples, --test, --recipe and (if withcurve) --curve that
   names the file st is, or null. */
static const char *among(const struct stat &st, bool withcurve)
{
    struct stat o;
    auto same = [&](const char *f) {
        return stat(f, &o) == 0 && o.st_dev == st.st_dev && o.st_ino == st.st_ino;
    };
    if (withcurve && opt.curve && same(opt.curve))
        return "--curve";
    if (recipefile && same(recipefile))
        return "--recipe";
    for (const SampleLog &l : samplelogs)
        if (same(l.file))
            return "--samples";
    for (const char *f : testfiles)
        if (same(f))
            return "--test";
    for (const char *f : strokefiles)
        if (same(f))
            return "--strokes";
    return nullptr;
}

const char *samefile(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode) ? among(st, true) : nullptr;
}

void options(int argc, char **argv)
{
    opt.plain = argc <= 1;
    optind = readoptions(argc, argv, table, NOPT);
    if (optind < argc) {
        complain(nullptr, "unexpected argument '%s'", argv[optind]);
        usage();
    }
    /* a recipe that ends for the sample logs named after it has answers too */
    if (opt.answers) {
        if (!recipefile) {
            complain(nullptr, "--answers needs --recipe FILE: the answers are its");
            usage();
        }
        printf("%s\n", answers.c_str());
        exit(0);
    }
    if (pending) {
        complain(pending, "no --samples FILE follows it: it would change nothing");
        usage();
    }
    if (!builtin && samplelogs.empty() && testfiles.empty()) {
        complain(nullptr, "--no-builtin needs --samples FILE to learn from");
        usage();
    }
    if (opt.curve && !curvekind(opt.curve)) {
        complain("--curve", "\"%s\" ends in none of .csv, .png and .svg", opt.curve);
        usage();
    }
    for (const char *pic : {opt.picture, opt.confusion}) {
        int kind = pic ? curvekind(pic) : 0;
        if (pic && kind != CURVE_PNG && kind != CURVE_SVG) {
            complain(pic == opt.picture ? "--picture" : "--confusion",
                     "\"%s\" ends in neither .png nor .svg", pic);
            usage();
        }
    }
    if (opt.confusion && testfiles.empty()) {
        complain(nullptr, "--confusion needs --test FILE: drawings to judge");
        usage();
    }
    struct stat st;
    const struct { const char *file, *what; } outs[] = {
        {opt.curve, "curve"}, {opt.picture, "picture"}, {opt.confusion, "picture"}};
    for (auto &out : outs)
        if (out.file && stat(out.file, &st) == 0 && S_ISREG(st.st_mode))
            if (const char *o = among(st, false)) {
                complain(out.file, "is also the %s file: the %s would be written over it", o, out.what);
                exit(2);
            }
    if (opt.from)   /* whole, and readable now: nothing is asked before we know */
        if (const char *why = weightfault(opt.from)) {
            complain(opt.from, "cannot start from it: it %s", why);
            exit(2);
        }
    opt.builtinonly = builtin && samplelogs.empty() && !opt.shifts && !opt.distort && !opt.nondigits && !opt.characters && !opt.pendigits &&
                      strokefiles.empty();
    if (builtin)
        addbuiltin();
    for (const SampleLog &l : samplelogs)
        if (!addsamples(l.file, pats, l.times, l.rule))
            exit(2);
    for (const char *f : testfiles)
        if (!addsamples(f, tests, 1, SQUARED))
            exit(2);
    for (const char *f : strokefiles)
        if (!addstrokes(f))
            exit(2);
    if (pats.empty() && tests.empty()) {   /* nothing to learn, nothing to judge */
        std::string all;
        for (const SampleLog &l : samplelogs)
            all += (all.empty() ? "" : ", ") + std::string(l.file);
        for (const char *f : testfiles)
            all += (all.empty() ? "" : ", ") + std::string(f);
        complain(all.c_str(), "no samples");
        exit(2);
    }
}

void startfrom(void)
{
    FILE *f;
    if (opt.from && loadweightfile(&f, opt.from) != 0)
        exit(1);   /* it was whole a moment ago; said why */
}
