/*
 * quenby - recognises a digit drawn on an 8 x 8 grid with a trained network.
 *
 * main() opens a small window with the grid and the buttons Clear, Save
 * and Start, loads the weight file named on the command line, empties the
 * two logs and then hands every message to WindowProc() until the window
 * is closed.  Start reading at startup() and WindowProc() in quenby.cpp,
 * the table of what each message does; the grid's painting and mouse
 * handling are in grid.cpp, the commands in commands.cpp, the log records
 * in logs.cpp.  The window system is in pm/, the network in network/.
 * Anything that goes wrong is said on stderr and makes the exit status
 * non-zero.
 */
#include "quenby.h"

static const char help[] =
    "Usage: quenby WEIGHTFILE\n"
    "Opens a window in which a digit drawn on an 8 x 8 grid is recognised by\n"
    "the network whose weights tolvar wrote to WEIGHTFILE.  Save appends the\n"
    "drawing to inputs.dat, Start the outputs and the result to outputs.dat,\n"
    "both in the current directory and emptied at start-up.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See quenby(1) for the window and the logs.\n";

int main(int argc, char **argv)
{
    QMSG qmsg;

    progname = "quenby";
    if (argc > 1 && stdoption(argv[1], help))
        return 0;
    if (argc < 2) {
        fprintf(stderr, "usage: quenby WEIGHTFILE\n");
        return 2;
    }
    if (!startup(argv[1]))
        return 1;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    shutdown();
    return failed ? 1 : 0;
}
