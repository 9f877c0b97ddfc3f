/*
 * The commands.  Clear wipes the drawing and the result, Save logs the
 * drawing as the next sample, Start runs the network on it, logs the
 * outputs and shows the recognised character at once; teach mode adds its
 * own (teach.cpp).  Every command is one row of the table below, which
 * makes the buttons, runs the commands and finds the keys that do them.
 */
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "quenby.h"
#include "teach.h"    /* its table runs teach mode's commands too */

float gridInput[NSIZE];
int32_t result;
int32_t oldresult;
int16_t sampleCount;
const char (&commentarr)[NSIZE] = labels;

void inputsof(const int32_t *grid, float *in)
{
    for (int k = 0; k < NSIZE; k++)
        in[k] = grid[k] == CELL_SET ? 1.0f : 0.0f;
}

static void readgrid(void)
{
    inputsof(cells, gridInput);
}

bool gridblank(void)
{
    for (int k = 0; k < NSIZE; k++)
        if (cells[k] == CELL_SET)
            return false;
    return true;
}

void clearcmd(HWND hwnd)
{
    strokeend();   /* what the pointer goes on to do is no more of it */
    penclear();
    for (cnt = 0; cnt < NSIZE; cnt++)
        cells[cnt] = CELL_CLEAR;
    oldresult = 0;
    result = 0;
    haveout = false;
    snprintf(resultLabel, sizeof resultLabel, "Char ?");
    WinInvalidateRect(hwnd, nullptr, TRUE);
}

void savecmd(void)
{
    readgrid();
    /* past the table's end every sample carries the zero byte */
    samplerecord(sampleCount >= 0 && sampleCount < NSIZE ? commentarr[sampleCount] : 0);
    if (sampleCount < INT16_MAX)
        sampleCount++;
}

void startcmd(HWND hwnd)
{
    static const char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    POINTL p = {lay->labelx, lay->labely};
    float hidden[NSIZE], out[NSIZE];

    readgrid();
    calcoutput();   /* ends with the low tone */
    for (ncnt = 0; ncnt < NSIZE; ncnt++) {
        outputline(layer2[ncnt].output);   /* logged before it is rounded */
        out[ncnt] = layer2[ncnt].output;
        hidden[ncnt] = layer1[ncnt].output;
        roundup(&layer2[ncnt].output);
    }
    oldresult = result;
    if (int n = pick(out); n >= 0)   /* none: the previous result stays */
        result = n;
    if (result == oldresult)
        DosBeep(HIGHTONE, TONE_MS);
    inputline(commentarr[result]);
    snprintf(resultLabel, sizeof resultLabel, "Char %c", commentarr[result]);

    showoutputs(hwnd, hidden, out, gridblank());   /* the label agrees with the panel beside it */
    if (!panelshown) {
        HPS hps = WinGetPS(hwnd);
        GpiSetColor(hps, CLR_BLUE);
        GpiSetBackMix(hps, BM_OVERPAINT);
        GpiCharStringAt(hps, &p, 8, blanks);
        GpiCharStringAt(hps, &p, 8, resultLabel);
        WinReleasePS(hps);
    }
}

/* ---- the command table ---- */

/* On the page of drawings the grid's commands act on the drawing chosen. */
static void run_clear(HWND hwnd, ULONG)
{
    if (viewing)
        return viewremove(hwnd);
    clearcmd(hwnd);
    follownew(hwnd);   /* teach mode shows an empty grid as it shows every other */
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
static void run_pen(HWND hwnd, ULONG)
{
    if (viewing)
        return say(hwnd, "V goes back to the grid, then G changes between the pen and the cells");
    pentoggle(hwnd);
}
static void run_save(HWND hwnd, ULONG)
{
    if (teaching)   /* a drawing goes to the collection under its own digit */
        say(hwnd, "To save it, press its digit's key, 0-9");
    else
        savecmd();
}
static void run_start(HWND hwnd, ULONG)
{
    if (viewing)
        return say(hwnd, "V goes back to the grid, to draw and Start");
    if (!number.empty())   /* a record a digit, in the number's order */
        return startnumber(hwnd);
    startcmd(hwnd);
    if (teaching)   /* its outputs are shown already: what it did is the record */
        startsaid(hwnd);
}
static void run_close(HWND hwnd, ULONG id)
{
    if (id == CMD_ESCAPE && typingstop(hwnd))   /* Escape gives up a number's typing first */
        return;
    WinPostMsg(hwnd, WM_CLOSE, 0, 0);
}
static void run_help(HWND hwnd, ULONG) { helpcmd(hwnd); }
static void run_copy(HWND hwnd, ULONG) { copycmd(hwnd); }
static void run_label(HWND hwnd, ULONG id)
{
    char c = (char)('0' + (id - CMD_LABEL));
    viewing ? viewlabel(hwnd, c) : labelsave(hwnd, c);
}
static void run_undo(HWND hwnd, ULONG) { viewing ? viewundo(hwnd) : undosave(hwnd); }
static void run_view(HWND hwnd, ULONG) { viewcmd(hwnd); }
static void run_picture(HWND hwnd, ULONG) { picturecmd(hwnd); }
static void run_page(HWND hwnd, ULONG id) { viewturn(hwnd, id == CMD_PAGEDOWN ? 1 : -1); }
static void run_learn(HWND hwnd, ULONG) { learncmd(hwnd); }
static void run_forget(HWND hwnd, ULONG) { forgetcmd(hwnd); }
static void run_back(HWND hwnd, ULONG) { backcmd(hwnd); }

/* Every command: its id (and how many follow it), its button and where
   that is in the plain window and in teach mode's, the keys that do it
   and what it does.  Start-up makes the buttons from it, the window
   procedure runs the commands and keypress() finds the keys. */
#define AT(n) {TBUTTONX, TBUTTONY + (n) * TBUTTONSTEP, TBUTTONW, BUTTONH}   /* teach mode's column */
const Command commands[] = {
    /* id       n   button   place                                 teach mode's  keys   virtual keys                       ctrl   teach  run         what */
    {CMD_CLEAR, 1,  "Clear", {BUTTONX, CLEARY, BUTTONW, BUTTONH}, AT(0), "c",   {VK_DELETE},                       false, false, run_clear,  "Clear"},
    {CMD_UNSTROKE, 1, nullptr, {},                                {},    "",    {VK_BACKSPACE},                    false, false, run_unstroke, "Clear; with teach mode's pen, take back the latest stroke"},
    {CMD_SAVE,  1,  "Save",  {BUTTONX, SAVEY, BUTTONW, BUTTONH},  AT(1), "s",   {},                                false, false, run_save,   "Save"},
    {CMD_START, 1,  "Start", {BUTTONX, STARTY, BUTTONW, BUTTONH}, AT(2), "",    {VK_NEWLINE, VK_ENTER, VK_SPACE},  false, false, run_start,  "Start"},
    {CMD_ESCAPE, 1, nullptr, {},                                  {},    "",    {VK_ESC},                          false, false, run_close,  "close the window"},
    {CMD_CLOSE, 1,  nullptr, {},                                  {},    "q",   {},                                true,  false, run_close,  "close the window"},
    {CMD_LABEL, 10, nullptr, {},                                  {},    "0123456789", {},                         false, true,  run_label,  "save the drawing as that digit"},
    {CMD_UNDO,  1,  nullptr, {},                                  {},    "z",   {},                                true,  true,  run_undo,   "take this window's latest save (on the page: change) back"},
    {CMD_LEARN, 1,  "Learn", {},                                  AT(3), "l",   {},                                false, true,  run_learn,  "Learn"},
    {CMD_FORGET, 1, nullptr, {},                                  {},    "f",   {},                                false, true,  run_forget, "Forget: back to the shipped network"},
    {CMD_BACK,  1,  nullptr, {},                                  {},    "b",   {},                                false, true,  run_back,   "Back: the network before this one again"},
    {CMD_VIEW,  1,  "Drawings", {},                               AT(4), "v",   {},                                false, true,  run_view,   "the page of your drawings, or the grid again"},
    {CMD_PAGEDOWN, 1, nullptr, {},                                {},    "",    {VK_PAGEDOWN},                     false, true,  run_page,   "the page of drawings: each digit's next ones"},
    {CMD_PAGEUP, 1, nullptr, {},                                  {},    "",    {VK_PAGEUP},                       false, true,  run_page,   "the page of drawings: each digit's ones before"},
    {CMD_PICTURE, 1, nullptr, {},                                 {},    "p",   {},                                false, true,  run_picture, "a picture of the network in use, in a window of its own"},
    {CMD_PEN,   1,  nullptr, {},                                  {},    "g",   {},                                false, true,  run_pen,    "draw with the pen or on the cell grid (remembered)"},
    {CMD_HELP,  1,  nullptr, {},                                  {},    "?",   {VK_F1},                           false, true,  run_help,   "what each key does and what the window shows"},
    {CMD_COPY,  1,  nullptr, {},                                  {},    "c",   {},                                true,  true,  run_copy,   "copy the digits it reads to the clipboard"},
};
#undef AT
const int ncommands = sizeof commands / sizeof commands[0];

static const char *vkname(USHORT vk)
{
    switch (vk) {
    case VK_DELETE:    return "Delete";
    case VK_BACKSPACE: return "Backspace";
    case VK_NEWLINE:   return "Enter";
    case VK_SPACE:     return "Space";
    case VK_ESC:       return "Escape";
    case VK_PAGEUP:    return "Page Up";
    case VK_PAGEDOWN:  return "Page Down";
    case VK_F1:        return "F1";
    default:           return nullptr;   /* the keypad's Enter is Enter too */
    }
}

/* Rows said as one: the same command, or one that does the same. */
static bool sameline(const Command &a, const Command &b)
{
    return a.id == b.id || (a.run == b.run && strcmp(a.what, b.what) == 0);
}

/* Each command's keys, "C, Delete", and what it does; with both, teach
   mode's too (marked), else only those of this window. */
static std::vector<std::pair<std::string, std::string>> keysof(bool both, bool teach)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < ncommands; i++) {
        const Command &c = commands[i];
        if (i > 0 && sameline(commands[i - 1], c))   /* said with the row before */
            continue;
        if (!both && c.teach && !teach)
            continue;
        std::string keys;
        for (int j = i; j < ncommands && sameline(commands[j], c); j++) {
            const Command &r = commands[j];
            auto add = [&](const std::string &k) { keys += (keys.empty() ? "" : ", ") + k; };
            if (r.n > 1)
                add(std::string(1, (char)toupper(r.keys[0])) + "-" +
                    (char)toupper(r.keys[strlen(r.keys) - 1]));
            else
                for (const char *k = r.keys; *k; k++)
                    add(std::string(r.ctrl ? "Ctrl+" : "") + (char)toupper(*k));
            for (USHORT vk : r.vks)
                if (const char *name = vk ? vkname(vk) : nullptr)
                    add(name);
        }
        rows.push_back({keys, std::string(c.what) + (both && c.teach ? " (--teach)" : "")});
    }
    return rows;
}

void showkeys(void)
{
    puts("Keys:");
    for (auto &[keys, what] : keysof(true, true))
        printf("  %-20s  %s\n", keys.c_str(), what.c_str());
}

std::string keylines(bool teach)
{
    std::string s;
    for (auto &[keys, what] : keysof(false, teach))
        s += keys + ": " + what + "\n";
    return s;
}

const Place &buttonplace(const Command &c)
{
    return teaching ? c.teachat : c.place;
}

const Command *command(ULONG id)
{
    for (const Command &c : commands)
        if (id >= c.id && id < c.id + c.n && (!c.teach || teaching))
            return &c;
    return nullptr;
}

/* A key that does a command posts what its button would (or the window
   manager, for closing), so that it goes the same way.  True if the key
   was one of them. */
bool keypress(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT fs = (USHORT)SHORT1FROMMP(mp1);
    USHORT ch = (USHORT)SHORT1FROMMP(mp2), vk = (USHORT)SHORT2FROMMP(mp2);
    bool ctrl = (fs & KC_CTRL) != 0;

    if (fs & KC_KEYUP)
        return false;
    for (const Command &c : commands) {
        if (c.teach && !teaching)
            continue;
        ULONG id = 0;
        if (fs & KC_VIRTUALKEY) {
            for (USHORT v : c.vks)
                if (v && v == vk)
                    id = c.id;
        } else if ((fs & KC_CHAR) && ch && ctrl == c.ctrl) {
            int lower = ch < 128 ? ch | (ch >= 'A' && ch <= 'Z' ? 0x20 : 0) : ch;
            if (const char *at = lower < 128 ? strchr(c.keys, lower) : nullptr)
                id = c.id + (ULONG)(at - c.keys) * (c.n > 1);
        }
        if (id) {
            WinPostMsg(hwnd, WM_COMMAND, (MPARAM)(USHORT)id, 0);
            return true;
        }
    }
    return false;
}
