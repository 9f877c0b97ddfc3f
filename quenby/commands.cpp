/*
 * The three buttons.  Clear wipes the drawing and the result, Save logs
 * the drawing as the next sample, Start runs the network on it, logs the
 * outputs and shows the recognised character at once.
 */
#include "quenby.h"

float gridInput[NSIZE];
int32_t result;
int32_t oldresult;
int16_t sampleCount;
const char commentarr[NSIZE] = "0123456789KLMNOPQRSTUVWXYZ";  /* zero bytes after */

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
    POINTL p = {10, 100};

    readgrid();
    calcoutput();   /* ends with the low tone */
    for (ncnt = 0; ncnt < NSIZE; ncnt++) {
        outputline(layer2[ncnt].output);   /* logged before it is rounded */
        roundup(&layer2[ncnt].output);
    }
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
    WinReleasePS(hps);
}
