/*
 * Drives a recogniser window with injected input and reads back its pixels. Each input step
 * advances one shared clock, injects its event and settles the back-end before returning, so a
 * test can look at the outcome straight away.
 */
#include <unistd.h>

#include "window.h"

void Recogniser::SetUp()
{
    dir = scratch("");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    spit("w.bin", slurp(TESTDATA "/w-300-0.5-0.bin"));
    // Runs once w.bin is written but before startup is given it, so an override can still replace
    // the weights.
    prepare();
    // These outlive a single test, so they are put back by hand.
    result = oldresult = 0;
    haveout = false;
    snprintf(resultLabel, sizeof resultLabel, "Char ?");
    penDown = 0;
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));
    pmsettle();
    pmtones().clear();
}

void Recogniser::TearDown()
{
    shutdown();
}

void Recogniser::press(int x, int y, uint32_t after)
{
    clock += after;
    pminject(EV_PRESS, x, y, clock);
    pmsettle();
}

void Recogniser::release(int x, int y)
{
    clock += 10;
    pminject(EV_RELEASE, x, y, clock);
    pmsettle();
}

void Recogniser::move(int x, int y)
{
    clock += 10;
    pminject(EV_MOVE, x, y, clock);
    pmsettle();
}

void Recogniser::click(int x, int y, uint32_t after)
{
    press(x, y, after);
    release(x, y);
}

POINTL middle(int id)
{
    const Place &p = command((ULONG)id)->place;
    return {p.x + p.w / 2, p.y + p.h / 2};
}

void Recogniser::command(int id)
{
    POINTL p = middle(id);
    click(p.x, p.y);
}

bool Recogniser::boxis(int k, uint32_t inside, uint32_t edge)
{
    // Cells count from the top left while y grows upwards, so the row is flipped: k = 10 gives c =
    // 2, b = 6, a box of x 21 to 29 and y 61 to 69.
    int c = k % 8, b = 7 - k / 8;
    for (int x = 10 * c + 1; x <= 10 * c + 9; x++)
        for (int y = 10 * b + 1; y <= 10 * b + 9; y++) {
            bool onedge = x == 10 * c + 1 || x == 10 * c + 9 || y == 10 * b + 1 || y == 10 * b + 9;
            if (pmpixel(x, y) != (onedge ? edge : inside))
                return false;
        }
    return true;
}

int Recogniser::count(uint32_t rgb, int x0, int y0, int x1, int y1)
{
    // Both corners are included; if x1 < x0 or y1 < y0 the count is 0.
    int n = 0;
    for (int x = x0; x <= x1; x++)
        for (int y = y0; y <= y1; y++)
            n += pmpixel(x, y) == rgb;
    return n;
}
