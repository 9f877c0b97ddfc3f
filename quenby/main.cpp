/*
 * quenby - recognises a digit drawn on an 8 x 8 grid with a trained network.
 *
 * main() opens a small window with the grid and the buttons Clear, Save
 * and Start, loads the weight file named on the command line, empties the
 * two logs and then hands every message to WindowProc() until the window
 * is closed.  Started without a weight file, as a menu does, it takes the
 * user's own network or the one installed with it, and keeps its logs in
 * the user's data directory (datahome() in files/places.cpp).  With
 * --teach, teach mode goes on top of the window first (teachmode()).
 * --read reads a pen file with no window at all.
 *
 * The code stands in three rooms, a folder each, each a library with its
 * header, each linking only those below it; main() alone stands above
 * them all:
 *
 *   teach/   teach mode (--teach), teach.h: the hooks the window calls and
 *            its rows of commands (hooks.cpp), the digit keys, Ctrl+Z,
 *            G, Forget and Back (teach.cpp), Learn and P (learn.cpp), the
 *            number canvas (numbers.cpp), the outputs that follow the
 *            drawing (follow.cpp), the pen (pen.cpp), the page of drawings
 *            (drawings.cpp), the judge of the collection (judge.cpp), the
 *            strip (strip.cpp) and where things are (layouts.cpp).
 *   window/  the window, quenby.h: its shell and message table
 *            (quenby.cpp), the grid (grid.cpp), the commands and keys
 *            (commands.cpp), the outputs panel (panel.cpp), the logs
 *            (logs.cpp); its layout and tones; and the table of hooks
 *            (Mode) through which a mode on top of it paints, takes the
 *            mouse and the timers and adds rows to the command table.
 *   files/   what teach mode keeps on disk, painting and saying nothing,
 *            files.h: where things are and their names (places.cpp), the
 *            user's networks (networks.cpp), the collection
 *            (collection.cpp).
 *
 * Below them: pm/, the window system, with its SDL and headless
 * back-ends; ink/, strokes made into cells and a number read; network/,
 * the network.  Start reading at startup() and WindowProc() in
 * window/quenby.cpp, the table of what each message does, then teach
 * mode's hooks in teach/hooks.cpp.  Anything that goes wrong is said on
 * stderr and makes the exit status non-zero.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "pm/backend.h"
#include "quenby.h"
#include "teach.h"    /* teach mode's places, before the window */

static void showhelp(const char *);

static bool scaled;   /* --scale was given a number */
static const char *reading;   /* --read: a pen file to read, and no window */

static void scale(const char *arg)
{
    scaled = strcmp(arg, "auto") != 0;
    char *end;
    long n = strcmp(arg, "auto") == 0 ? 0 : strtol(arg, &end, 10);
    if (strcmp(arg, "auto") != 0 && (end == arg || *end || n < 1 || n > 8)) {
        complain("--scale", "\"%s\" is neither a number from 1 to 8 nor auto", arg);
        usage();
    }
    pmscale((int)n);
}

static const Opt table[] = {
    {"scale", 0, "N",
     "draw every pixel as N x N (1-8), or with 'auto' as\n"
     "many as the display's resolution asks for (with\n"
     "--teach, and without N, as many as make the window\n"
     "up to two thirds of the screen)",
     scale},
    {"outputs", 0, nullptr, "show the network's outputs beside the grid",
     [](const char *) { panelshown = true; }},
    {"teach", 0, nullptr,
     "teach it your hand with the keys marked (--teach)\n"
     "above: drawings saved to samples.dat in the data\n"
     "directory, a network learned from them; the outputs\n"
     "follow the drawing, in a window laid out for drawing:\n"
     "a canvas to draw on with a pen, made into the cells as\n"
     "the handwriting was (G: a grid of 20-pixel cells)",
     [](const char *) { teachmode(); }},
    {"read", 0, "FILE",
     "open no window: read each drawing of the pen file FILE\n"
     "(a line a drawing: a label, then strokes of x,y points\n"
     "split by ';') as the window reads what is written with\n"
     "the pen, and print a line of the digits it reads, '?'\n"
     "for each it is not sure of",
     [](const char *a) { reading = a; }},
    {"help", 'h', nullptr, "show this text and exit", showhelp},
    {"version", 'V', nullptr, "show the version and exit",
     [](const char *) { showversion(); exit(0); }},
};
enum { NOPT = sizeof table / sizeof table[0] };

static void showhelp(const char *)
{
    fputs("Usage: quenby [OPTION]... [WEIGHTFILE]\n"
          "Recognises digits drawn with the mouse with a network tolvar trained.\n"
          "With --teach, as the menu starts it: a canvas to draw on as with a pen,\n"
          "the network naming the drawing as it changes; a digit key saves it to\n"
          "your collection, L teaches the network your hand, F1 names every key.\n"
          "Without it, the original small window: an 8 x 8 grid with Clear, Save\n"
          "and Start, the network's weights from WEIGHTFILE.  Save appends the\n"
          "drawing to inputs.dat, Start the outputs and the result to outputs.dat,\n"
          "both in the current directory and emptied at start-up.\n"
          "Without WEIGHTFILE it uses weights.bin in $XDG_DATA_HOME/digitnet\n"
          "(~/.local/share/digitnet) if there is one, else the network installed\n"
          "with it, and keeps its logs in that directory.\n\n",
          stdout);
    showkeys(&teachhooks, " (--teach)");
    putchar('\n');
    showoptions(table, NOPT);
    fputs("\nSee quenby(1) for the window and the logs.\n", stdout);
    exit(0);
}

/* Reads the options; says what is wrong and ends with status 2 if any is.
   Returns the weight file named, or null. */
static const char *options(int argc, char **argv)
{
    int first = readoptions(argc, argv, table, NOPT);
    return first < argc ? argv[first] : nullptr;
}

/* Started from a menu, nobody sees stderr: what stopped the program is
   shown in a box as well, once the window that could not be used is gone
   (the box is drawn by a process of its own, which must not share our
   connection to the display). */
static int stopped(void)
{
    if (hab)
        WinTerminate(hab);
    hab = 0;
    if (!isatty(STDERR_FILENO) && *lastsaid())
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, lastsaid(), "Digit recogniser", 0,
                      MB_OK | MB_ERROR);
    return 1;
}

/* --read: a line a drawing on stdout, the digits the window would read;
   0, else said why (2: the file is no pen file). */
static int readpenfile(const char *file)
{
    bool whole = eachpen(file, [](const Penline &pen, long) -> const char * {
        printf("%s\n", numbertext(readstrokes(pen.pts.data(), (const bool *)pen.down.data(),
                                              (int)pen.pts.size(), nullptr)).c_str());
        return nullptr;
    });
    if (!whole)
        return 2;
    if (fflush(stdout) == 0 && !ferror(stdout))
        return 0;
    complain("standard output", "cannot write: %s", strerror(errno ? errno : EIO));
    return 1;
}

/* --read: the pen file read with the network named, else the user's or
   the one installed, as the window would start with it.  It only reads:
   nothing is made in the data directory, and a network it cannot use
   whole is refused as an error in what it was given. */
static int readwith(const char *named, const char *shippednet)
{
    std::string weights = named ? named : "";
    char dir[PATH_MAX];
    if (!named)
        weights = datahome(dir, sizeof dir, false) ? startingnet(dir, shippednet) : shippednet;
    int r = loadweightfile(&infile, weights.c_str());   /* says what is wrong */
    if (r == 0 && badweight() >= 0)
        complain(weights.c_str(), "not used: it holds a weight that is no number");
    if (r != 0 || badweight() >= 0)
        return 2;
    return readpenfile(reading);
}

static int recognise(int argc, char **argv)
{
    QMSG qmsg;
    std::string weights;
    char shippednet[PATH_MAX], dir[PATH_MAX];

    progname = "quenby";
    const char *named = options(argc, argv);
    if (teaching && !scaled)   /* a grid big enough to draw on */
        pmroom(ROOMNUM, ROOMDEN);
    installed(shippednet, sizeof shippednet);
    if (reading)   /* no window, no logs: the network, and the file */
        return readwith(named, shippednet);
    if ((!named || teaching) && !datahome(dir, sizeof dir))
        return stopped();
    if (named) {
        weights = named;
    } else {
        /* the logs go there too */
        if (chdir(dir) != 0) {
            complain(dir, "cannot be used for the logs: %s", strerror(errno));
            return stopped();
        }
        weights = startingnet(dir, shippednet);
    }
    if (teaching)
        teachplaces(dir, shippednet);
    if (!startup(weights.c_str()))
        return stopped();

    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    shutdown();
    return failed ? 1 : 0;
}

int main(int argc, char **argv)
{
    if (int shown = pmboxmain(argc, argv); shown >= 0)
        return shown;
    return guarded(recognise, argc, argv);
}
