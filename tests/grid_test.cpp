/* The recogniser's window and drawing grid, driven through the window
   system on its headless back-end. */
#include "window.h"

// Plays mouse, expose and close events into the recogniser's window and checks the cells, penDown,
// the painted pixels and the logs. Cells are 10 pixels wide and numbered by rows from the top
// left, while y counts upwards from the bottom, so a point belongs to cell 8 * (7 - y / 10) + x /
// 10. Each test compares the state of the cells with what is painted, because the two are kept
// separately.
static int setcells(void)
{
    int n = 0;
    for (int k = 0; k < NSIZE; k++)
        n += cells[k] == CELL_SET;
    return n;
}

TEST_F(Recogniser, StartsWithRedGridBlackOutlinesAndGrayLabel)
{
    // The grid lines lie on the multiples of 10 from 0 to 80, nine each way. The checks stop at
    // the first wrong pixel instead of reporting hundreds.
    for (int v = 0; v <= 80; v += 10)
        for (int i = 0; i <= 80; i++) {
            ASSERT_EQ(pmpixel(v, i), RED) << v << "," << i;
            ASSERT_EQ(pmpixel(i, v), RED) << i << "," << v;
        }
    for (int k = 0; k < NSIZE; k++)
        ASSERT_TRUE(boxis(k, WHITE, BLACK)) << k;
    EXPECT_EQ(setcells(), 0);
    EXPECT_GT(count(PALEGRAY, 10, 95, 95, 120), 20);   /* "Char ?" */
    EXPECT_EQ(count(BLUE, 0, 0, 99, 150), 0);
}

TEST_F(Recogniser, PressSetsACellAndDrawsItsBox)
{
    press(5, 75);
    EXPECT_EQ(cells[0], CELL_SET);
    EXPECT_EQ(penDown, 1);
    EXPECT_TRUE(boxis(0, BLACK, BLACK));
    // The inside of cell 0 runs from 1 to 9 across and from 71 to 79 up; these are two of its
    // opposite corners.
    EXPECT_EQ(pmpixel(1, 79), BLACK);
    EXPECT_EQ(pmpixel(9, 71), BLACK);
    EXPECT_EQ(pmpixel(0, 75), RED);     /* lines untouched */
    EXPECT_EQ(pmpixel(10, 75), RED);
    EXPECT_EQ(pmpixel(5, 80), RED);
    EXPECT_EQ(pmpixel(5, 70), RED);
    release(5, 75);
    EXPECT_EQ(penDown, 0);
    EXPECT_EQ(setcells(), 1);
}

TEST_F(Recogniser, PointerToCell)
{
    // A point on a grid line belongs to the cell right of it or above it: (10, 70) is column 1 of
    // the top row, cell 1. At 80 the grid has ended, although the last line is still painted
    // there.
    const struct { int x, y, k; } table[] = {
        {0, 0, 56}, {79, 79, 7}, {79, 0, 63}, {10, 70, 1}, {80, 5, -1}, {5, 80, -1},
        {45, 35, 36},
    };
    for (auto &c : table) {
        // Each row starts from an empty grid, otherwise the cell that the move set in the round
        // before would be counted too.
        for (int k = 0; k < NSIZE; k++)
            cells[k] = CELL_CLEAR;
        press(c.x, c.y);
        EXPECT_EQ(setcells(), c.k < 0 ? 0 : 1) << c.x << "," << c.y;
        if (c.k >= 0) {
            EXPECT_EQ(cells[c.k], CELL_SET) << c.x << "," << c.y;
        }
        EXPECT_EQ(penDown, c.k < 0 ? 0 : 1);
        /* no capture after a press off the grid: a move there draws nothing */
        move(45, 45);
        EXPECT_EQ(cells[28] == CELL_SET, c.k >= 0) << c.x << "," << c.y;
        release(c.x, c.y);
    }
}

TEST_F(Recogniser, CapturedDragSetsCellsFromOutsideTheWindow)
{
    press(5, 75);
    move(15, 65);
    // Division that cuts towards zero makes -5 / 10 column 0, so up to 9 pixels outside still
    // reach the edge cell, here cell 8. At -10 the column is -1 and nothing is set.
    move(-5, 65);     /* left of the grid, captured: column 0 */
    move(45, -3);     /* below it: the bottom row */
    move(-10, 65);    /* 10 pixels out: no cell */
    move(-15, 5);
    move(300, 400);
    release(-40, -40);
    EXPECT_EQ(penDown, 0);
    std::vector<int> set;
    for (int k = 0; k < NSIZE; k++)
        if (cells[k] == CELL_SET)
            set.push_back(k);
    // In the order drawn these are 0 for the press, then 9, 8 and 60; the last three moves add
    // nothing.
    EXPECT_EQ(set, (std::vector<int>{0, 8, 9, 60}));
    EXPECT_TRUE(boxis(8, BLACK, BLACK));
    move(75, 5);      /* released: moves draw nothing */
    EXPECT_EQ(cells[63], CELL_CLEAR);
}

TEST_F(Recogniser, DragFromOffTheGridDrawsNothing)
{
    // The press falls in column 9, off the grid, so the pen is not put down and the moves across
    // cells have no effect.
    press(90, 50);
    move(45, 45);
    move(5, 5);
    release(5, 5);
    EXPECT_EQ(setcells(), 0);
}

TEST_F(Recogniser, DoubleClickLeavesACellClear)
{
    click(25, 45);
    ASSERT_EQ(cells[26], CELL_SET);
    // One pixel away and soon after the click, this still counts as a double click: it clears the
    // cell that the first click set.
    press(26, 44, 200);   /* the second press of a double click */
    release(26, 44);
    EXPECT_EQ(cells[26], CELL_CLEAR);
    EXPECT_TRUE(boxis(26, WHITE, BLACK));

    /* quick clicks on neighbouring cells are single clicks */
    click(35, 45, 2000);
    // Just as quick as a double click but 10 pixels on, so each of these sets its own cell.
    click(45, 45, 150);
    click(55, 45, 150);
    EXPECT_EQ(cells[27], CELL_SET);
    EXPECT_EQ(cells[28], CELL_SET);
    EXPECT_EQ(cells[29], CELL_SET);

    /* a double click off the grid changes nothing */
    click(85, 45, 2000);
    click(85, 45, 100);
    // Cells 27, 28 and 29; cell 26 was cleared by the double click.
    EXPECT_EQ(setcells(), 3);
}

TEST_F(Recogniser, RepaintShowsTheCellsAsTheyAre)
{
    click(5, 75);
    click(75, 5);
    // The whole picture is overwritten with a green that the window itself does not paint, so any
    // pixel the repaint leaves out shows up in the count below.
    pmdamage(0x00FF00);
    pminject(EV_EXPOSE, 0, 0);
    pmsettle();
    EXPECT_TRUE(boxis(0, BLACK, BLACK));
    EXPECT_TRUE(boxis(63, BLACK, BLACK));
    EXPECT_TRUE(boxis(1, WHITE, BLACK));
    EXPECT_EQ(pmpixel(40, 0), RED);
    EXPECT_GT(count(PALEGRAY, 10, 95, 95, 120), 20);
    int w, h;
    pmsize(&w, &h);
    EXPECT_EQ(count(0x00FF00, 0, 0, w - 1, h - 1), 0) << "buttons repainted too";
}

TEST_F(Recogniser, ButtonsClickOnlyWhenReleasedOverThem)
{
    /* a button is drawn with its face, border and text */
    EXPECT_GT(count(PALEGRAY, 101, 81, 148, 103), 600);
    EXPECT_GT(count(BLACK, 101, 81, 148, 103), 20);

    click(5, 75);
    POINTL clear = middle(CMD_CLEAR);
    press(clear.x, clear.y);        /* Clear, but dragged off before release */
    // From the middle of the button, its height plus 3 is well past the edge, so the release comes
    // outside and Clear must not run.
    move(clear.x, clear.y + BUTTONH + 3);
    release(clear.x, clear.y + BUTTONH + 3);
    EXPECT_EQ(cells[0], CELL_SET);
    command(CMD_CLEAR);
    EXPECT_EQ(cells[0], CELL_CLEAR);
    EXPECT_TRUE(boxis(0, WHITE, BLACK));
}

TEST_F(Recogniser, UnknownCommandChangesNothing)
{
    click(5, 75);
    // Sent and not posted, so the handler has finished before the checks and its return value can
    // be tested.
    EXPECT_EQ(WinSendMsg(hwndClient, WM_COMMAND, MPFROM2SHORT(7, 0), 0), 0u);
    EXPECT_EQ(cells[0], CELL_SET);
    EXPECT_EQ(pmtones().size(), 0u);
}

TEST_F(Recogniser, ClosingEndsTheLoopWithEmptyLogs)
{
    QMSG q;
    click(5, 75);
    pminject(EV_CLOSE, 0, 0);
    int n = 0;
    // The loop ends on the message for which WinGetMsg returns false, and q still holds it.
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &q), n++;
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
    EXPECT_EQ(slurp(dir + "/inputs.dat"), "");
    EXPECT_EQ(slurp(dir + "/outputs.dat"), "");
    // The files must exist, not merely read as empty.
    EXPECT_EQ(access((dir + "/inputs.dat").c_str(), F_OK), 0);
}
