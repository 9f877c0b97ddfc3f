/* The window at other scales, and the outputs panel beside it. */
#include <algorithm>
#include <cmath>

#include "pm/internal.h"
#include "window.h"

/* The recogniser drawn at scale GetParam(). */
class Scaled : public Recogniser, public ::testing::WithParamInterface<int> {
protected:
    void prepare() override { pmscale(GetParam()); }
    void TearDown() override
    {
        Recogniser::TearDown();
        pmscale(1);
    }
    /* a click at the middle of the device pixels of pixel x, y */
    void clickat(int x, int y)
    {
        int n = GetParam();
        click(x * n + n / 2, y * n + n / 2);
    }
};

TEST_P(Scaled, EveryPixelIsNByNAndTheProgramSeesItsOwnPixels)
{
    int n = GetParam();
    int w, h;
    pmsize(&w, &h);
    EXPECT_EQ(w, 156);
    EXPECT_EQ(h, 176);
    EXPECT_EQ(pmdevicepixel(156 * n - 1, 176 * n - 1), WHITE);
    EXPECT_EQ(pmdevicepixel(156 * n, 0), 0xFFFFFFFFu) << "no more device pixels than that";

    clickat(5, 75);     /* cell 0 */
    clickat(79, 0);     /* cell 63, at the grid's edge */
    clickat(-1, 40);    /* outside the grid: nothing */
    EXPECT_EQ(cells[0], CELL_SET);
    EXPECT_EQ(cells[63], CELL_SET);
    EXPECT_EQ(cells[32], CELL_CLEAR);
    for (int dy = 0; dy < n; dy++)
        for (int dx = 0; dx < n; dx++) {
            EXPECT_EQ(pmdevicepixel(5 * n + dx, 75 * n + dy), BLACK);
            EXPECT_EQ(pmdevicepixel(0 * n + dx, 75 * n + dy), RED);   /* grid line, n wide */
        }
    clickat(middle(CMD_SAVE).x, middle(CMD_SAVE).y);
    clickat(middle(CMD_START).x, middle(CMD_START).y);
    EXPECT_EQ(slurp("inputs.dat"), std::string("1,") + [] {
                  std::string z;
                  for (int k = 1; k < 63; k++)
                      z += "0,";
                  return z;
              }() + "1,/* Char 0 */\r\n");
    EXPECT_EQ(slurp("outputs.dat").size(), 907u);
    /* the label in blue, its text drawn at the device's resolution: more
       blue device pixels than n * n times those at scale 1 would allow for
       an enlarged bitmap is no test, but some there must be */
    int blue = 0;
    for (int y = 95 * n; y < 120 * n; y++)
        for (int x = 10 * n; x < 95 * n; x++)
            blue += pmdevicepixel(x, y) == BLUE;
    EXPECT_GT(blue, 20 * n);
}

INSTANTIATE_TEST_SUITE_P(, Scaled, ::testing::Values(1, 2, 3));

/* The same clicks at every scale leave the same logs. */
TEST(Scale, LogsAreTheSameAtEveryScale)
{
    std::string logs[3];
    for (int n = 1; n <= 3; n++) {
        std::string dir = scratch("");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        spit("w.bin", slurp(TESTDATA "/w-300-0.5-0.bin"));
        pmheadless();
        pmscale(n);
        ASSERT_TRUE(startup("w.bin"));
        uint32_t ms = 1000;
        for (int k : {3, 4, 10, 11, 12, 19, 20, 27, 28, 35, 36, 43, 44, 49, 50, 51, 52, 53, 54})
            for (int type : {EV_PRESS, EV_RELEASE})
                pminject(type, (10 * (k % 8) + 5) * n, (75 - 10 * (k / 8)) * n, ms += 1000);
        for (int id : {CMD_SAVE, CMD_START, CMD_SAVE, CMD_START})
            for (int type : {EV_PRESS, EV_RELEASE})
                pminject(type, middle(id).x * n, middle(id).y * n, ms += 1000);
        pmsettle();
        shutdown();
        pmscale(1);
        logs[n - 1] = slurp("inputs.dat") + slurp("outputs.dat");
    }
    EXPECT_EQ(logs[0].size(), 2 * 142u + 2 * 907u);
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(logs[2], logs[0]);
}

/* ---- the outputs panel ---- */

class Panel : public Recogniser {
protected:
    void prepare() override { panelshown = true; }
    void TearDown() override
    {
        Recogniser::TearDown();
        panelshown = false;
        haveout = false;
    }
};

/* Output weights that give output n the value v with every hidden output
   0.5 (hidden weights 0): weight 0 alone sets its net input. */
static void outputs(const double *v)
{
    for (int n = 0; n < NSIZE; n++) {
        for (int j = 0; j < NSIZE; j++) {
            layer1[n].weight[j] = 0;
            layer2[n].weight[j] = 0;
        }
        double o = n < 26 ? v[n] : 1e-9;
        layer2[n].weight[0] = (float)(2 * std::log(o / (1 - o)));
    }
}

/* Pixels of a colour in row `row' of the panel's column `col'. */
static int inrow(uint32_t rgb, int col, int row)
{
    int n = 0, x0 = 160 + 75 * col, y0 = 148 - 14 * row;
    for (int x = x0 + 12; x < x0 + 12 + 30; x++)
        for (int y = y0 + 1; y <= y0 + 8; y++)
            n += pmpixel(x, y) == rgb;
    return n;
}

TEST_F(Panel, BarsForTheOutputsAndTheRecognisedOneInBlue)
{
    int w, h;
    pmsize(&w, &h);
    EXPECT_EQ(w, 156 + PANELW);
    /* before the first Start: the rows, without bars */
    EXPECT_GT(count(BLACK, 160, 20, 170, 160), 50) << "the characters 0-9";
    EXPECT_EQ(count(0x808080, 160, 0, w - 1, 175) + count(BLUE, 160, 0, w - 1, 175), 0);
    EXPECT_STREQ(panelline, "");

    double v[26] = {};
    for (double &o : v)
        o = 1e-9;
    v[4] = 0.9;
    v[7] = 0.25;
    outputs(v);
    click(45, 45);
    command(CMD_START);
    EXPECT_EQ(inrow(BLUE, 0, 4), 27 * 8) << "0.9 of 30 pixels, in blue";
    EXPECT_EQ(inrow(0x808080, 0, 7), 8 * 8) << "0.25 of 30 pixels, in gray";
    EXPECT_EQ(inrow(0x808080, 0, 0) + inrow(BLUE, 0, 0), 0);
    EXPECT_EQ(count(0x800000, 160, 0, w - 1, 20), 0) << "nothing to add";
    EXPECT_EQ(count(BLACK, 160 + 75, 20, w - 1, 95), 0) << "no K-Z while they are all below 0.1";

    /* what the bars alone would hide, on a line of its own below row 9 */
    v[7] = 1e-9;
    const struct { double four, six, m; const char *line; } table[] = {
        {0.3, 1e-9, 0.2, "not sure"},                 /* nothing rounds to 1; M shows */
        {0.65, 0.9, 1e-9, "not sure: 4 or 6"},        /* the first above 0.4 is not the largest */
        {0.8, 0.45, 1e-9, "not sure: 4 or 6"},        /* the largest, but not by 0.4 */
        {0.45, 1e-9, 1e-9, "not sure: 4"},            /* the only one, but below 0.5 */
    };
    for (auto &c : table) {
        v[4] = c.four, v[6] = c.six, v[12] = c.m;
        outputs(v);
        command(CMD_START);
        EXPECT_STREQ(panelline, c.line);
        EXPECT_GT(count(0x800000, 160, 0, w - 1, 16), 10) << c.line;
        EXPECT_EQ(count(0x800000, 160, 17, w - 1, 175), 0) << "clear of the rows: " << c.line;
        /* letters below the hidden neurons' square, which takes 5 rows */
        EXPECT_EQ(inrow(0x808080, 1, 5), c.m > 0.1 ? 6 * 8 : 0) << "M, the only letter above 0.1";
        if (c.m > 0.1) {   /* the panel is as wide as its second column's values, no wider */
            EXPECT_GT(count(BLACK, 235 + 45, 70, w - 1, 90), 20) << "M's value, whole";
            EXPECT_EQ(count(WHITE, w - 6, 0, w - 1, 175), 6 * 176) << "a margin, no more";
        }
    }
    EXPECT_EQ(inrow(0x808080, 1, 5), 0) << "M gone again once below 0.1";
    EXPECT_EQ(inrow(BLUE, 0, 4) + inrow(BLUE, 0, 6), 0) << "no answer while 6 is higher than 4";

    command(CMD_CLEAR);
    EXPECT_EQ(count(0x808080, 160, 0, w - 1, 175) + count(BLUE, 160, 0, w - 1, 175), 0)
        << "Clear takes the bars away";
    /* an empty grid's outputs are no result */
    command(CMD_START);
    EXPECT_STREQ(panelline, "draw a digit");
    EXPECT_EQ(count(BLUE, 160, 0, w - 1, 175), 0);
}

/* With the panel, the window's usual part is what it is without it, but for
   the label. */
TEST(PanelBeside, TheUsualPartIsUnchanged)
{
    std::vector<uint32_t> part[2];
    for (int shown = 0; shown < 2; shown++) {
        std::string dir = scratch("");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        spit("w.bin", slurp(TESTDATA "/w-300-0.5-0.bin"));
        panelshown = shown;
        pmheadless();
        ASSERT_TRUE(startup("w.bin"));
        uint32_t ms = 1000;
        POINTL start = middle(CMD_START);
        for (auto [x, y] : {std::pair{35, 75}, {45, 65}, {start.x, start.y}, {55, 15}, {start.x, start.y}})
            for (int type : {EV_PRESS, EV_RELEASE})
                pminject(type, x, y, ms += 1000);
        pmsettle();
        for (int y = 0; y < 176; y++)   /* all but the label, which answers as the panel does */
            for (int x = 0; x < 156; x++)
                if (!(x >= LABELX && x < BUTTONX && y >= LABELY - 5 && y < LABELY + 20))
                    part[shown].push_back(pmpixel(x, y));
        shutdown();
    }
    panelshown = false;
    haveout = false;
    EXPECT_TRUE(part[0] == part[1]);
}

/* ---- the screen's limits ---- */

/* A window too big for the screen takes the largest scale that fits, and
   an explicit scale that had to give way says so once. */
TEST(Scale, AWindowTooBigForTheScreenTakesTheLargestScaleThatFits)
{
    const struct { int want, w, h; bool outputs; int got; bool said; } table[] = {
        {8, 1024, 736, true, 3, true},    /* 316 x 176 a scale */
        {8, 1024, 736, false, 4, true},   /* 156 x 176 */
        {3, 1024, 736, false, 3, false},  /* fits as asked */
        {0, 300, 300, false, 1, false},   /* auto gives way silently */
        {2, 100, 100, false, 1, true},    /* never below 1 */
    };
    for (auto &c : table) {
        std::string dir = scratch("");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        spit("w.bin", slurp(TESTDATA "/w-300-0.5-0.bin"));
        pmheadless();
        pmscale(c.want);
        pmworkarea(c.w, c.h);
        panelshown = c.outputs;
        std::string before = lastsaid();
        ASSERT_TRUE(startup("w.bin"));
        pmsettle();
        EXPECT_EQ(scale, c.got) << c.want << " on " << c.w << " x " << c.h;
        std::string said = lastsaid();
        std::string head = std::string(progname) + ": --scale: " + std::to_string(c.want) + " makes a window of ";
        if (c.said)
            EXPECT_EQ(said.substr(0, head.size()), head);
        else
            EXPECT_EQ(said, before);
        shutdown();
        pmworkarea(0, 0);
        pmscale(1);
        panelshown = false;
    }
}

/* A message box is as wide as its longest line: none is longer than 60
   characters, and nothing of the text is lost. */
TEST(Messages, ABoxIsNoWiderThanAScreen)
{
    pmheadless();
    std::string name = "/home/someone/" + std::string(150, 'x') + "/a rather long folder name/w.bin";
    std::string text = "quenby: " + name + ": cannot open: No such file or directory";
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Digit recogniser", 0, MB_OK);
    std::string shown = pmalerted(), joined;
    size_t lines = 0;
    for (size_t at = 0; at <= shown.size();) {
        size_t nl = std::min(shown.find('\n', at), shown.size());
        EXPECT_LE(nl - at, 60u) << shown.substr(at, nl - at);
        joined += shown.substr(at, nl - at);
        lines++;
        at = nl + 1;
    }
    EXPECT_GT(lines, 3u);
    std::string squeezed = text;
    squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), ' '), squeezed.end());
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, squeezed);
}

/* With the panel, the label says only what the panel agrees with: a
   character only when it is the recogniser's pick and the highest output,
   at least 0.5 and 0.4 above every other, else "Not sure", and nothing for an empty grid; never an answer left
   from the drawing before.  The result log stays as it was. */
TEST_F(Panel, TheLabelNeverContradictsThePanel)
{
    double v[26] = {};
    for (double &o : v)
        o = 1e-9;
    struct Case {
        double five, nine;
        bool drawn;
        const char *label, *plain;   /* shown; resultLabel, as without the panel */
    } table[] = {
        {0.9, 0.2, true, "Char 5", "Char 5"},      /* sure */
        {0.43, 0.99, true, "Not sure", "Char 5"},  /* 5 rounds to 1 first, 9 is higher */
        {0.8, 0.45, true, "Not sure", "Char 5"},   /* 5 is the highest, but not by 0.4 */
        {0.45, 0.01, true, "Not sure", "Char 5"},  /* 5 rounds to 1, but is below 0.5 */
        {0.2, 0.3, true, "Not sure", "Char 0"},    /* nothing rounds to 1: the kept result is 0 */
        {0.2, 0.95, true, "Char 9", "Char 9"},
        {0.2, 0.95, false, "", "Char 9"},          /* an empty grid: no answer */
    };
    for (auto &c : table) {
        command(CMD_CLEAR);
        if (c.drawn)
            click(45, 45);
        v[5] = c.five, v[9] = c.nine;
        outputs(v);
        command(CMD_START);
        EXPECT_STREQ(labeltext(), c.label) << c.five << " " << c.nine;
        EXPECT_STREQ(resultLabel, c.plain);
        int blue = count(BLUE, LABELX, LABELY - 4, LABELX + 60, LABELY + 12);
        int grey = count(DARKGRAY, LABELX, LABELY - 4, LABELX + 60, LABELY + 12);
        if (c.label[0] == 'C')
            EXPECT_GT(blue, 20) << c.label;
        else if (*c.label)   /* no answer is drawn as one */
            EXPECT_TRUE(blue == 0 && grey > 20) << c.label;
        else
            EXPECT_EQ(blue + grey, 0) << "nothing shown for an empty grid";
    }
    std::string log = slurp("outputs.dat");
    EXPECT_NE(log.find(" - 5 - \r\n"), std::string::npos) << "the log keeps the recogniser's pick";

    /* a shorter label leaves nothing of a longer one before it */
    int blue[2];
    for (int i = 0; i < 2; i++) {
        command(CMD_CLEAR);
        click(45, 45);
        if (i == 0) {
            v[5] = 0.2, v[9] = 0.3;   /* Not sure */
            outputs(v);
            command(CMD_START);
        }
        v[5] = 0.2, v[9] = 0.95;
        outputs(v);
        command(CMD_START);
        blue[i] = count(BLUE, LABELX, LABELY - 5, BUTTONX - 2, LABELY + 18);
    }
    EXPECT_EQ(blue[0], blue[1]);
}

/* What the window says of outputs, the label and the panel from one
   place: an empty drawing, one it names, and the ways it is not sure. */
TEST(Verdict, TheLabelAndThePanelSayTheSame)
{
    auto outs = [](std::initializer_list<std::pair<int, float>> set) {
        std::vector<float> out(NSIZE, 0.0f);
        for (auto [n, v] : set)
            out[(size_t)n] = v;
        return out;
    };
    const struct { std::vector<float> out; bool blank; int named; const char *label, *line; } table[] = {
        {outs({}), true, -1, "", "draw a digit"},
        {outs({{3, 0.97f}}), false, 3, "Char 3", ""},
        {outs({{3, 0.8f}, {5, 0.6f}}), false, -1, "Not sure", "not sure: 3 or 5"},
        {outs({{3, 0.6f}, {5, 0.9f}}), false, -1, "Not sure", "not sure: 3 or 5"},
        {outs({{3, 0.45f}}), false, -1, "Not sure", "not sure: 3"},
        {outs({{12, 0.9f}, {3, 0.95f}}), false, -1, "Not sure", "not sure: 3 or M"},
        {outs({{2, 0.05f}}), false, -1, "Not sure", "not sure"},
        {outs({{3, NAN}}), false, -1, "Not sure", "not sure"},
    };
    for (auto &c : table) {
        Verdict v = verdict(c.out.data(), c.blank);
        EXPECT_EQ(v.named, c.named) << c.line;
        EXPECT_STREQ(v.label, c.label) << c.line;
        EXPECT_STREQ(v.line, c.line);
    }
}
