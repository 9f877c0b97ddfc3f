/*
 * Teach mode's hooks on the window: its rows of the command table and the
 * table of hooks (teachhooks) through which the window hands it the
 * painting, the mouse and the timers.  The window knows teach mode only
 * through this table; what each part does is in the part (teach.h lists
 * them, in their order).
 */
#include "teach.h"


/* ---- the commands: the window's in teach mode, then its own ---- */

/* On the page of drawings the grid's commands act on the drawing chosen. */
static void run_clear(HWND hwnd, ULONG)
{
    if (viewing)
        return viewremove(hwnd);
    clearcmd(hwnd);
    follownew(hwnd);   /* an empty grid is shown as every other */
}
static void run_unstroke(HWND hwnd, ULONG id)
{
    if (typingstop(hwnd))   /* a number's typing is given up first */
        return;
    if (pendrawn() && penundo(hwnd)) {
        follow(hwnd);
        return say(hwnd, strokes.starts.empty() ? "Took back the stroke: the canvas is empty"
                                                : "Took back the latest stroke");
    }
    run_clear(hwnd, id);
}
static void run_save(HWND hwnd, ULONG)
{
    say(hwnd, "To save it, press its digit's key, 0-9");   /* a drawing goes under its own digit */
}
static void run_start(HWND hwnd, ULONG)
{
    if (viewing)
        return say(hwnd, "V goes back to the grid, to draw and Start");
    if (!numberread.empty())   /* a record a digit, in the number's order */
        return startnumber(hwnd);
    startcmd(hwnd);
    startsaid(hwnd);   /* its outputs are shown already: what it did is the record */
}
static void run_escape(HWND hwnd, ULONG)
{
    if (!typingstop(hwnd))   /* Escape gives up a number's typing first */
        closecmd(hwnd);
}
static void run_pen(HWND hwnd, ULONG)
{
    if (viewing)
        return say(hwnd, "V goes back to the grid, then G changes between the pen and the cells");
    pentoggle(hwnd);
}
static void run_number(HWND hwnd, ULONG) { numbertoggle(hwnd); }
static void run_label(HWND hwnd, ULONG id)
{
    char c = (char)('0' + (id - CMD_LABEL));
    viewing ? viewlabel(hwnd, c) : labelsave(hwnd, c);
}
static void run_undo(HWND hwnd, ULONG) { viewing ? viewundo(hwnd) : undosave(hwnd); }
static void run_copy(HWND hwnd, ULONG) { copycmd(hwnd); }
static void run_help(HWND hwnd, ULONG) { helpcmd(hwnd); }
static void run_view(HWND hwnd, ULONG)
{
    if (numbercanvas)   /* the page is laid out in the one-digit window */
        return say(hwnd, "N goes back to the one-digit canvas, then V shows your drawings");
    viewcmd(hwnd);
}
static void run_picture(HWND hwnd, ULONG) { picturecmd(hwnd); }
static void run_page(HWND hwnd, ULONG id) { viewturn(hwnd, id == CMD_PAGEDOWN ? 1 : -1); }
static void run_learn(HWND hwnd, ULONG) { learncmd(hwnd); }
static void run_forget(HWND hwnd, ULONG) { forgetcmd(hwnd); }
static void run_back(HWND hwnd, ULONG) { backcmd(hwnd); }

/* The window's commands in teach mode come first, without keys of their
   own (the window's keys do them), their buttons in teach mode's column;
   then teach mode's, as the window's table has them. */
#define AT(n) {TBUTTONX, TBUTTONY + (n) * TBUTTONSTEP, TBUTTONW, BUTTONH}
static const Command rows[] = {
    /* id          n   button      place  keys   virtual keys     ctrl   run           what */
    {CMD_CLEAR,    1,  "Clear",    AT(0), "",    {},              false, run_clear,    "Clear"},
    {CMD_UNSTROKE, 1,  nullptr,    {},    "",    {},              false, run_unstroke, "take back the latest stroke"},
    {CMD_SAVE,     1,  "Save",     AT(1), "",    {},              false, run_save,     "Save"},
    {CMD_START,    1,  "Start",    AT(2), "",    {},              false, run_start,    "Start"},
    {CMD_ESCAPE,   1,  nullptr,    {},    "",    {},              false, run_escape,   "close the window"},
    {CMD_LABEL,    10, nullptr,    {},    "0123456789", {},       false, run_label,    "save the drawing as that digit; on a number, type its digits in order"},
    {CMD_UNDO,     1,  nullptr,    {},    "z",   {},              true,  run_undo,     "take this window's saves back, latest first (a number whole; on the page: its change)"},
    {CMD_LEARN,    1,  "Learn",    AT(3), "l",   {},              false, run_learn,    "Learn"},
    {CMD_FORGET,   1,  nullptr,    {},    "f",   {},              false, run_forget,   "Forget: back to the shipped network"},
    {CMD_BACK,     1,  nullptr,    {},    "b",   {},              false, run_back,     "Back: the network before this one again"},
    {CMD_VIEW,     1,  "Drawings", AT(4), "v",   {},              false, run_view,     "your drawings, or the canvas again"},
    {CMD_PAGEDOWN, 1,  nullptr,    {},    "",    {VK_PAGEDOWN},   false, run_page,     "the page of drawings: the next"},
    {CMD_PAGEUP,   1,  nullptr,    {},    "",    {VK_PAGEUP},     false, run_page,     "the page of drawings: the ones before"},
    {CMD_PICTURE,  1,  nullptr,    {},    "p",   {},              false, run_picture,  "a picture of the network in use"},
    {CMD_PEN,      1,  nullptr,    {},    "g",   {},              false, run_pen,      "the pen or the cell grid (remembered)"},
    {CMD_NUMBER,   1,  nullptr,    {},    "n",   {},              false, run_number,   "the number canvas, or one digit's again"},
    {CMD_HELP,     1,  nullptr,    {},    "?",   {VK_F1},         false, run_help,     "what each key does and what the window shows"},
    {CMD_COPY,     1,  nullptr,    {},    "c",   {},              true,  run_copy,     "copy the digits it reads to the clipboard"},
};
#undef AT

/* ---- the hooks ---- */

static bool paintown(HPS hps)
{
    if (viewing) {   /* the page of drawings in the grid's place */
        paintview(hps);
        paintteach(hps);
        return true;
    }
    if (pendrawn()) {   /* the pen's canvas in the grid's place */
        paintpen(hps);
        paintlabel(hps, CLR_BLUE);   /* the answer is always the drawing's own */
        paintpanel(hps);
        if (!lay->panel)   /* the number canvas: the small cells below it */
            paintsmall(hps);
        paintteach(hps);
        return true;
    }
    return false;
}

/* With the pen, the small cells below the hidden neurons. */
static int undernet(HPS hps)
{
    if (!pendrawn())
        return 0;
    paintsmall(hps);
    return PENROWS - HIDDENROWS;
}

/* A number: its digits, "2 0 ? 6"; a digit it is not sure of: the two
   likeliest, as the panel has them, "5 or 9?", drawn as no answer. */
static const char *ownlabel(bool *unsure)
{
    static std::string spaced;
    if (numberread.empty()) {
        const char *line = lastverdict.line, *why = "not sure: ";
        if (!haveout || blankout || lastverdict.named >= 0)
            return nullptr;
        *unsure = true;
        spaced = strncmp(line, why, strlen(why)) == 0 ? std::string(line + strlen(why)) + "?" : "Not sure";
        return spaced.c_str();
    }
    spaced.clear();
    for (const Digitread &dg : numberread)
        spaced += std::string(spaced.empty() ? "" : " ") + dg.c;
    return spaced.c_str();
}

static void mouse(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (viewing) {   /* the page: a press chooses a drawing */
        if (msg == WM_BUTTON1DOWN)
            viewclick(hwnd, mp1);
        return;
    }
    bool pen = pendrawn();
    if (!pen && !strokes.ink.empty())   /* an edit on the grid: no pen number is left under it */
        penclear();
    switch (msg) {
    case WM_MOUSEMOVE:    pen ? penmove(hwnd, mp2) : mousemove(hwnd, mp1); break;
    case WM_BUTTON1DOWN:  pen ? pendown(hwnd, mp2) : button1down(hwnd, mp1); break;
    case WM_BUTTON1DBLCLK: pen ? pendown(hwnd, mp2) : button1dblclk(hwnd, mp1); break;   /* the pen: one more press */
    }
    follow(hwnd);
}

/* The keys that have no button, where nothing else is: right of which
   network is in use (Learn's bar has it while learning) and along the
   bottom, right of the label, below the outputs and the buttons; F1 names
   them all. */
static void keyline(HPS hps, LONG y, const char *text)
{
    LONG w = GpiQueryWidth(hps, (LONG)strlen(text), text);
    POINTL p = {clientw() - KEYSX - w, y};
    GpiCharStringAt(hps, &p, (LONG)strlen(text), text);
}

static void paintkeys(HPS hps)
{
    if (viewing)   /* the page says its own keys */
        return;
    GpiSetColor(hps, CLR_DARKGRAY);
    if (!learning())
        keyline(hps, tlay->nety, (std::string(KEYSTOP) + (penmode ? KEYSTOPEN : KEYSTOCELLS)).c_str());
    keyline(hps, KEYSY, (std::string(penmode ? KEYSNUMBER : "") + KEYSBOTTOM).c_str());
}

/* In the strip, over its lines: Learn's bar and the keys. */
static void overstrip(HPS hps)
{
    paintprogress(hps);
    paintkeys(hps);
}

static void timer(HWND hwnd, ULONG id)
{
    switch (id) {
    case TIMER_PICTURE: picturetick(hwnd); break;
    case TIMER_PAGE:
        if (judgetick(hwnd))   /* the page and Learn's line, from what the judge found */
            pagejudged(hwnd), learnjudged(hwnd);
        break;
    default:            learntick(hwnd); break;
    }
}

const Mode teachhooks = {
    TEACHTITLE, teachlayout.window, rows, sizeof rows / sizeof rows[0], true,
    teachready, teachend, paintown, paintteach, undernet, ownlabel,
    mouse, penup, penclear, timer,
};

void teachmode(void)
{
    teaching = panelshown = true;
    mode = &teachhooks;
    instrip = overstrip;
}
