/*
 * The commands.  Clear wipes the drawing and the result, Save logs the
 * drawing as the next sample, Start runs the network on it, logs the
 * outputs and shows the recognised character at once; a mode adds rows
 * of its own (teach mode's are teach/hooks.cpp's).  Every command is one row of
 * a table, which makes the buttons, runs the commands and finds the keys
 * that do them.
 */
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "quenby.h"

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

const float *shares;

void drawninput(float *in)
{
    if (shares)   /* the set cells are where the pen inked, each by its share */
        memcpy(in, shares, NSIZE * sizeof *in);
    else
        inputsof(cells, in);
}

static void readgrid(void)
{
    drawninput(gridInput);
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
    if (mode)
        mode->clear();
    shares = nullptr;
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

static void run_clear(HWND hwnd, ULONG) { clearcmd(hwnd); }
static void run_save(HWND, ULONG) { savecmd(); }
static void run_start(HWND hwnd, ULONG) { startcmd(hwnd); }

void closecmd(HWND hwnd)
{
    WinPostMsg(hwnd, WM_CLOSE, 0, 0);
}
static void run_close(HWND hwnd, ULONG) { closecmd(hwnd); }

/* Every command of the window: its id (and how many follow it), its
   button and where that is, the keys that do it and what it does.
   Start-up makes the buttons from it, the window procedure runs the
   commands and keypress() finds the keys. */
static const Command commands[] = {
    /* id       n   button   place                                keys   virtual keys                       ctrl   run         what */
    {CMD_CLEAR, 1,  "Clear", {BUTTONX, CLEARY, BUTTONW, BUTTONH}, "c",   {VK_DELETE},                       false, run_clear,  "Clear"},
    {CMD_UNSTROKE, 1, nullptr, {},                                "",    {VK_BACKSPACE},                    false, run_clear,  "Clear; with teach mode's pen, take back the latest stroke"},
    {CMD_SAVE,  1,  "Save",  {BUTTONX, SAVEY, BUTTONW, BUTTONH},  "s",   {},                                false, run_save,   "Save"},
    {CMD_START, 1,  "Start", {BUTTONX, STARTY, BUTTONW, BUTTONH}, "",    {VK_NEWLINE, VK_ENTER, VK_SPACE},  false, run_start,  "Start"},
    {CMD_ESCAPE, 1, nullptr, {},                                  "",    {VK_ESC},                          false, run_close,  "close the window"},
    {CMD_CLOSE, 1,  nullptr, {},                                  "q",   {},                                true,  run_close,  "close the window"},
};
static const int ncommands = sizeof commands / sizeof commands[0];

/* The mode's row with id among its first n, or null. */
static const Command *moderow(ULONG id)
{
    if (mode)
        for (int i = 0; i < mode->ncommands; i++)
            if (const Command &c = mode->commands[i]; id >= c.id && id < c.id + c.n)
                return &c;
    return nullptr;
}

void eachcommand(const std::function<void(const Command &)> &each)
{
    for (int i = 0; mode && i < mode->ncommands; i++)
        each(mode->commands[i]);
    for (const Command &c : commands)
        if (!moderow(c.id))
            each(c);
}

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

/* Each row's keys, "C, Delete", and what it does, marked with mark (or,
   where over has a row of its own for it, what that says); a row without
   keys (a mode's in a window row's place) says nothing. */
static void keysof(const Command *rows, int n, const char *mark,
                   std::vector<std::pair<std::string, std::string>> *out, const Mode *over = nullptr)
{
    for (int i = 0; i < n; i++) {
        const Command &c = rows[i];
        if (i > 0 && sameline(rows[i - 1], c))   /* said with the row before */
            continue;
        std::string keys;
        for (int j = i; j < n && sameline(rows[j], c); j++) {
            const Command &r = rows[j];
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
        const char *what = c.what;
        for (int k = 0; over && k < over->ncommands; k++)
            if (over->commands[k].id == c.id)
                what = over->commands[k].what;
        if (!keys.empty())
            out->push_back({keys, std::string(what) + mark});
    }
}

void showkeys(const Mode *also, const char *mark)
{
    std::vector<std::pair<std::string, std::string>> rows;
    keysof(commands, ncommands, "", &rows);
    if (also)
        keysof(also->commands, also->ncommands, mark, &rows);
    puts("Keys:");
    for (auto &[keys, what] : rows)
        printf("  %-20s  %s\n", keys.c_str(), what.c_str());
}

std::vector<std::pair<std::string, std::string>> keytable(void)
{
    std::vector<std::pair<std::string, std::string>> rows;
    keysof(commands, ncommands, "", &rows, mode);
    if (mode)
        keysof(mode->commands, mode->ncommands, "", &rows);
    return rows;
}

std::string keylines(void)
{
    std::string s;
    for (auto &[keys, what] : keytable())
        s += keys + ": " + what + "\n";
    return s;
}

const Command *command(ULONG id)
{
    if (const Command *own = moderow(id))
        return own;
    for (const Command &c : commands)
        if (id >= c.id && id < c.id + c.n)
            return &c;
    return nullptr;
}

/* The id that key does in row c, or 0. */
static ULONG keyid(const Command &c, USHORT fs, USHORT ch, USHORT vk)
{
    bool ctrl = (fs & KC_CTRL) != 0;
    if (fs & KC_VIRTUALKEY) {
        for (USHORT v : c.vks)
            if (v && v == vk)
                return c.id;
    } else if ((fs & KC_CHAR) && ch && ctrl == c.ctrl) {
        int lower = ch < 128 ? ch | (ch >= 'A' && ch <= 'Z' ? 0x20 : 0) : ch;
        if (const char *at = lower < 128 ? strchr(c.keys, lower) : nullptr)
            return c.id + (ULONG)(at - c.keys) * (c.n > 1);
    }
    return 0;
}

/* A key that does a command posts what its button would (or the window
   manager, for closing), so that it goes the same way.  True if the key
   was one of them. */
bool keypress(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT fs = (USHORT)SHORT1FROMMP(mp1);
    USHORT ch = (USHORT)SHORT1FROMMP(mp2), vk = (USHORT)SHORT2FROMMP(mp2);

    if (fs & KC_KEYUP)
        return false;
    ULONG id = 0;
    for (int i = 0; !id && i < ncommands; i++)   /* the window's keys, then a mode's */
        id = keyid(commands[i], fs, ch, vk);
    for (int i = 0; !id && mode && i < mode->ncommands; i++)
        id = keyid(mode->commands[i], fs, ch, vk);
    if (!id)
        return false;
    WinPostMsg(hwnd, WM_COMMAND, (MPARAM)(USHORT)id, 0);   /* as its button would */
    return true;
}
