/* Strokes made into cells as the handwriting was: cropped to their
   points, fitted into the box keeping their shape, inked, cut into blocks. */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ink.h"

/* The cells of in as 8 rows of '#' and '.', row 0 on top. */
static std::string picture(const float *in)
{
    std::string s;
    for (int k = 0; k < NSIZE; k++)
        s += std::string(in[k] != 0 ? "#" : ".") + (k % 8 == 7 ? "\n" : "");
    return s;
}

/* Strokes given as lists of points; each list a stroke of its own. */
static std::string cellsof(const std::vector<std::vector<Penpoint>> &strokes, double r = PENR)
{
    std::vector<Penpoint> pts;
    std::vector<char> down;
    for (auto &s : strokes)
        for (size_t i = 0; i < s.size(); i++) {
            pts.push_back(s[i]);
            down.push_back(i > 0);
        }
    float in[NSIZE];
    strokebits(pts.data(), (const bool *)down.data(), (int)pts.size(), r, in);
    return picture(in);
}

TEST(Strokes, AreFittedKeepingTheirShape)
{
    const std::string blank = std::string(8, '.') + "\n", upright =
        "........\n...##...\n...##...\n...##...\n...##...\n...##...\n...##...\n........\n";
    const struct { const char *what; std::vector<std::vector<Penpoint>> strokes; std::string cells; } table[] = {
        /* a pen of 2.4 pixels inks 4 of each of four blocks' 16: no cell */
        {"a dot", {{{50, 50}}}, [&] { std::string s; for (int i = 0; i < 8; i++) s += blank; return s; }()},
        /* two columns of the box wide, its ends half a block short */
        {"a vertical line", {{{10, 0}, {10, 100}}}, upright},
        {"the same line small in a corner", {{{300, 290}, {300, 310}}}, upright},
        {"a horizontal line", {{{0, 7}, {60, 7}}},
         blank + blank + blank + ".######.\n.######.\n" + blank + blank + blank},
        /* down the left, along the bottom: row 0 is on top */
        {"an L", {{{0, 0}, {0, 10}, {10, 10}}},
         "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n########\n"},
        {"an L in two strokes", {{{0, 0}, {0, 10}}, {{0, 10}, {10, 10}}},
         "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n########\n"},
    };
    for (auto &c : table)
        EXPECT_EQ(cellsof(c.strokes), c.cells) << c.what;
}

/* The share of each cell inked is k/16, and a cell is set where it is a
   half or more: the on/off cells are the shares cut at 8 of 16. */
TEST(Strokes, TheShareInkedIsWhatTheCellsAreCutFrom)
{
    std::vector<Penpoint> pts = {{0, 0}, {40, 10}, {20, 50}, {60, 90}, {5, 80}, {30, 30}};
    std::vector<char> down = {0, 1, 1, 1, 0, 1};
    float cells[NSIZE], shares[NSIZE];
    strokebits(pts.data(), (const bool *)down.data(), (int)pts.size(), PENR, cells);
    strokecells(pts.data(), (const bool *)down.data(), (int)pts.size(), PENR, shares);
    int grey = 0;
    for (int k = 0; k < NSIZE; k++) {
        EXPECT_EQ(shares[k] * 16, std::floor(shares[k] * 16)) << k;
        EXPECT_EQ(cells[k], shares[k] >= 0.5f ? 1.0f : 0.0f) << k;
        grey += shares[k] > 0 && shares[k] < 1;
    }
    EXPECT_GT(grey, 4) << "a pen's line covers some cells only in part";
}

/* A slanted stroke stays a slanted band: it leans the way it was drawn
   and turns into itself about the middle; none is stretched to a block. */
TEST(Strokes, ASlantedStrokeStaysSlanted)
{
    std::string s = cellsof({{{40, 0}, {10, 100}}});
    EXPECT_EQ(s, std::string(s.rbegin() + 1, s.rend()) + "\n") << s;   /* point-symmetric */
    size_t top = s.find('#'), bottom = s.rfind('#');
    EXPECT_GT(top % 9, bottom % 9) << "leans right at the top\n" << s;
    for (int row = 0; row < 8; row++)
        EXPECT_LE(std::count(s.begin() + row * 9, s.begin() + row * 9 + 8, '#'), 3) << s;
}

/* A number's strokes grouped into its digits as people write them: each
   case's strokes (y down), and the digits they make, left to right, each
   its strokes by the order they were written in. */
TEST(Strokes, ANumberIsGroupedIntoItsDigits)
{
    typedef std::vector<std::vector<Penpoint>> Lines;
    const Lines one = {{{5, 0}, {5, 100}}}, loop = {{{25, 0}, {50, 50}, {25, 100}, {0, 50}, {25, 0}}};
    auto at = [](Lines l, double dx) {
        for (auto &s : l)
            for (Penpoint &p : s)
                p.x += dx;
        return l;
    };
    auto cat = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines &l : parts)
            all.insert(all.end(), l.begin(), l.end());
        return all;
    };
    const struct { const char *what; Lines strokes; std::vector<std::vector<int>> digits; } cases[] = {
        {"one digit only", loop, {{0}}},
        {"a 4 in two strokes", {{{0, 0}, {0, 60}, {40, 60}}, {{30, 20}, {30, 100}}}, {{0, 1}}},
        {"a 5's flag", {{{10, 0}, {0, 50}, {40, 60}, {30, 100}, {0, 90}}, {{10, 0}, {45, 0}}}, {{0, 1}}},
        /* as written in numbers: a second stroke over less than half its own width */
        {"a 5's flag half over it", cat({{{{30, 0}, {0, 40}, {40, 45}, {35, 75}, {0, 70}}, {{26, 0}, {55, 0}}},
                                          {{{120, 0}, {120, 75}}}}), {{0, 1}, {2}}},
        {"a 1's foot", cat({{{{47, 0}, {16, 64}}, {{32, 63}, {65, 65}}}, {{{120, 0}, {120, 64}}}}), {{0, 1}, {2}}},
        {"a 9's stem at its loop's edge", cat({{{{31, 0}, {62, 22}, {31, 44}, {0, 22}, {31, 0}}, {{54, 10}, {65, 82}}},
                                                at(one, 120)}), {{0, 1}, {2}}},
        {"a 9's stick touching its loop, leaning away", cat({{{{25, 0}, {50, 25}, {25, 50}, {0, 25}, {25, 0}},
                                                              {{52, 26}, {62, 100}}}, at(loop, 120)}), {{0, 1}, {2}}},
        {"two digits touching, side by side", cat({loop, at(loop, 50)}), {{0}, {1}}},
        {"a 7's bar written last", cat({one, at({{{60, 0}, {100, 0}, {70, 100}}}, 0), at(one, 150),
                                        {{{65, 50}, {95, 50}}}}), {{0}, {1, 3}, {2}}},
        {"a dot beside a digit", cat({one, {{{14, 96}}}, at(one, 80)}), {{0, 1}, {2}}},
        {"a stray dot goes with the nearest digit", cat({one, at(one, 80), {{{150, 10}}}}), {{0}, {1, 2}}},
        {"dots alone are one drawing", {{{0, 0}}, {{50, 0}}, {{100, 0}}}, {{0, 1, 2}}},
        {"digits close together", cat({loop, at(loop, 54), at(one, 110)}), {{0}, {1}, {2}}},
        {"written right to left", cat({at(loop, 120), at(one, 60), loop}), {{2}, {1}, {0}}},
    };
    for (auto &c : cases) {
        std::vector<Penpoint> pts;
        std::vector<int> first;
        for (auto &s : c.strokes) {
            first.push_back((int)pts.size());
            pts.insert(pts.end(), s.begin(), s.end());
        }
        first.push_back((int)pts.size());
        EXPECT_EQ(strokegroups(pts.data(), first.data(), (int)c.strokes.size()), c.digits) << c.what;
    }
}

/* Among many digits each small stroke goes with the nearest across, the
   first of two as near, whichever digit has grown by dots before it. */
TEST(Strokes, DotsAmongManyDigitsGoWithTheNearest)
{
    std::vector<Penpoint> pts;
    std::vector<int> first;
    const int digits = 500;
    for (int i = 0; i < digits; i++) {   /* upright lines 30 apart */
        first.push_back((int)pts.size());
        pts.push_back({30.0 * i, 0}), pts.push_back({30.0 * i, 100});
    }
    std::vector<std::vector<int>> want(digits);
    for (int i = 0; i < digits; i++)
        want[(size_t)i].push_back(i);
    const struct { double dx; int to; } dots[] = {
        {4, 0},     /* 4 right of one, 26 left of the next */
        {26, 1},
        {15, 0},    /* halfway: the first */
        {-9, 0},    /* left of them all */
    };
    int s = digits;
    for (int i = 0; i < digits; i += 7)
        for (auto &dot : dots) {
            first.push_back((int)pts.size());
            pts.push_back({30.0 * i + dot.dx, 50});
            want[(size_t)(i + dot.to)].push_back(s);
            s++;
        }
    first.push_back((int)pts.size());
    for (auto &g : want)
        std::sort(g.begin(), g.end());
    EXPECT_EQ(strokegroups(pts.data(), first.data(), s), want);
}

/* A number's slant is the hand's: upright digits sheared by it give it
   back, wherever each digit stands and however its strokes were split,
   and one digit's own lean counts for less among others. */
TEST(Strokes, ANumbersSlantIsMeasuredOverItsDigits)
{
    const std::vector<std::vector<Penpoint>> upright = {
        {{5, 0}, {5, 100}, {45, 0}, {45, 100}},             /* an 11, off the canvas between */
        {{125, 0}, {150, 50}, {125, 100}, {100, 50}},        /* a 0 in two strokes */
        {{100, 50}, {125, 0}},
        {{230, 0}, {270, 0}, {240, 100}},                   /* a 7 */
    };
    for (double s : {0.0, 0.3, -0.25}) {
        std::vector<Penpoint> pts;
        std::vector<char> down;
        std::vector<int> first;
        for (auto &stroke : upright) {
            first.push_back((int)pts.size());
            for (Penpoint p : stroke) {
                down.push_back(pts.size() > (size_t)first.back() && !(p.x == 45 && p.y == 0));
                pts.push_back({p.x + s * p.y, p.y});
            }
        }
        first.push_back((int)pts.size());
        auto slant = [&](const std::vector<std::vector<int>> &groups) {
            return numberslant(pts.data(), (const bool *)down.data(), first.data(), groups);
        };
        EXPECT_NEAR(slant({{0}}), s, 1e-12) << "two 1s: the pen's way up between them is no line";
        /* its lines longer or shorter as it leans, a 0 weighs its sides
           a little unlike */
        EXPECT_NEAR(slant({{1, 2}}), s, 0.03) << "a 0";
        double seven = slant({{3}}), all = slant({{0}, {1, 2}, {3}});
        EXPECT_GT(s - seven, 0.1) << "a 7 leans forward by its shape";
        EXPECT_LT(std::abs(all - s), (s - seven) / 2) << "less beside other digits";
    }
    EXPECT_EQ(numberslant(nullptr, nullptr, nullptr, {}), 0);
}
