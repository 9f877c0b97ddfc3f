/*
 * The three buttons.  Clear wipes the drawing and the result, Save logs
 * the drawing as the next sample, Start runs the network on it, logs the
 * outputs and shows the recognised character at once.  Keys do the same
 * through the same commands.
 */
#include "quenby.h"

float gridInput[NSIZE];
int32_t result;
int32_t oldresult;
int16_t sampleCount;
const char (&commentarr)[NSIZE] = labels;

static void readgrid(void)
{
    for (cnt = 0; cnt < NSIZE; cnt++)
        gridInput[cnt] = cells[cnt] == CELL_SET ? 1.0f : 0.0f;
}

void clearcmd(HWND hwnd)
{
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
    POINTL p = {LABELX, LABELY};

    readgrid();
    calcoutput();   /* ends with the low tone */
    for (ncnt = 0; ncnt < NSIZE; ncnt++) {
        outputline(layer2[ncnt].output);   /* logged before it is rounded */
        lastout[ncnt] = layer2[ncnt].output;
        roundup(&layer2[ncnt].output);
    }
    haveout = true;
    oldresult = result;
    for (ncnt = 0; ncnt < NSIZE; ncnt++)
        if (layer2[ncnt].output == 1.0f) {
            result = ncnt;
            break;
        }
    if (result == oldresult)
        DosBeep(1000, 100);
    inputline(commentarr[result]);
    snprintf(resultLabel, sizeof resultLabel, "Char %c", commentarr[result]);

    HPS hps = WinGetPS(hwnd);
    GpiSetColor(hps, CLR_BLUE);
    GpiSetBackMix(hps, BM_OVERPAINT);
    GpiCharStringAt(hps, &p, 8, blanks);
    GpiCharStringAt(hps, &p, 8, resultLabel);
    if (panelshown)
        paintpanel(hps);
    WinReleasePS(hps);
}

/* Enter or Space is Start, S Save, C, Delete or Backspace Clear; Escape
   or Ctrl+Q closes the window.  Each posts what its button or the window
   manager would, so that it goes the same way.  True if the key was one
   of them. */
bool keypress(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT fs = (USHORT)SHORT1FROMMP(mp1);
    USHORT ch = (USHORT)SHORT1FROMMP(mp2), vk = (USHORT)SHORT2FROMMP(mp2);
    ULONG cmd = 0;

    if (fs & KC_KEYUP)
        return false;
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_NEWLINE: case VK_ENTER: case VK_SPACE: cmd = CMD_START; break;
        case VK_DELETE: case VK_BACKSPACE:             cmd = CMD_CLEAR; break;
        case VK_ESC: WinPostMsg(hwnd, WM_CLOSE, 0, 0); return true;
        }
    } else if (fs & KC_CHAR) {
        switch (ch | 0x20) {
        case 's': cmd = fs & KC_CTRL ? 0 : CMD_SAVE; break;
        case 'c': cmd = fs & KC_CTRL ? 0 : CMD_CLEAR; break;
        case 'q':
            if (!(fs & KC_CTRL))
                return false;
            WinPostMsg(hwnd, WM_CLOSE, 0, 0);
            return true;
        }
    }
    if (!cmd)
        return false;
    WinPostMsg(hwnd, WM_COMMAND, (MPARAM)(USHORT)cmd, 0);
    return true;
}
