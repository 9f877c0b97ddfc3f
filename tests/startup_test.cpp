/* How the recogniser starts, and how it refuses to. */
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pm/pmtest.h"
#include "quenby.h"
#include "teach.h"
#include "util.h"

/* A scratch directory holding a weight file, made the current one. */
static std::string enter(const char *weights)
{
    // The directory change holds for the whole process and is not undone, so relative names in
    // later code resolve here until the next call. The checks are EXPECTs because gtest's ASSERTs
    // cannot be used in a function that returns a value.
    std::string dir = scratch("");
    EXPECT_EQ(chdir(dir.c_str()), 0);
    spit(weights, slurp(TESTDATA "/w-300-0.5-0.bin"));
    return dir;
}

TEST(Startup, LoadsTheWeightsAndEmptiesBothLogs)
{
    enter("a-weight-file-with-a-long-name.bin");
    // Both logs get old text first, so that finding them empty afterwards shows startup cut them.
    spit("inputs.dat", "old samples");
    spit("outputs.dat", "old results");
    pmheadless();
    ASSERT_TRUE(startup("a-weight-file-with-a-long-name.bin"));
    EXPECT_EQ(slurp("inputs.dat"), "");
    EXPECT_EQ(slurp("outputs.dat"), "");
    // The last four bytes of the file, 32764 to 32767, must land in the last weight of the last
    // unit, so a load that stops early or goes out of step shows here. memcpy takes the float out
    // of the string without assuming its alignment.
    EXPECT_EQ(layer2[63].weight[63], [] {
        std::string b = slurp(TESTDATA "/w-300-0.5-0.bin");
        float f;
        memcpy(&f, b.data() + 32764, 4);
        return f;
    }());
    shutdown();
}

TEST(Startup, ALogThatCannotBeOpenedEndsItBeforeTheLoop)
{
    /* the other log keeps what it held, or is not made at all */
    for (const char *bad : {"inputs.dat", "outputs.dat"})
        for (bool other : {true, false}) {
            SCOPED_TRACE(std::string(bad) + (other ? ", the other log present" : ", no other log"));
            const char *good = bad[0] == 'i' ? "outputs.dat" : "inputs.dat";
            enter("w.bin");
            // A directory under the log's name makes opening it for writing fail whatever the
            // user's rights, root's included, which a read-only file would not.
            ASSERT_EQ(mkdir(bad, 0700), 0);
            if (other)
                spit(good, "old records");
            pmheadless();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(startup("w.bin"));
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      std::string(progname) + ": " + bad + ": cannot create: Is a directory\n");
            EXPECT_FALSE(WinShowWindow(hwndFrame, TRUE)) << "the window is gone";
            // Whichever log failed, neither stream may stay set: with outputs.dat bad, inputs.dat
            // must not be left open or emptied either.
            EXPECT_EQ(outfile, nullptr);
            EXPECT_EQ(outfile2, nullptr);
            if (other)
                EXPECT_EQ(slurp(good), "old records");
            else
                EXPECT_NE(access(good, F_OK), 0) << good << " was made";
            shutdown();
        }
}

TEST(Startup, AWeightFileThatCannotBeReadLeavesTheLogsAlone)
{
    // Linux lets a directory be opened for reading and fails the read instead, yet the second row
    // expects it to be reported as an opening error.
    const struct { const char *file, *said; } table[] = {
        {"missing.bin", "missing.bin: cannot open: No such file or directory"},
        {"weights", "weights: cannot open: Is a directory"},
    };
    for (auto &c : table) {
        enter("w.bin");
        ASSERT_EQ(mkdir("weights", 0700), 0);
        spit("inputs.dat", "old samples");
        spit("outputs.dat", "old results");
        pmheadless();
        // The flag is a global that an earlier startup may have set, so it is cleared to make the
        // 1 below come from this call.
        failed = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(startup(c.file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(progname) + ": " + c.said + "\n");
        EXPECT_EQ(slurp("inputs.dat"), "old samples");
        EXPECT_EQ(slurp("outputs.dat"), "old results");
        EXPECT_EQ(failed, 1);
        shutdown();
    }
}

TEST(Startup, TheProgramSaysWhyItCannotRun)
{
    std::string dir = enter("w.bin");
    Outcome r;

    const struct { const char *display; const char *said; } table[] = {
        {nullptr, "no display (DISPLAY is not set)"},
        {"DISPLAY=", "no display (DISPLAY is not set)"},
        {"DISPLAY=:987", "cannot connect to display :987"},   /* nothing answers there */
    };
    // env first drops the variables that could lead to another display or video driver, then takes
    // an optional NAME=VALUE, then the command. The null row thus leaves DISPLAY unset and the
    // second sets it empty, and both must give the same message.
    for (auto &c : table) {
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                         "-u", "SDL_VIDEODRIVER"};
        if (c.display)
            argv.push_back(c.display);
        argv.insert(argv.end(), {QUENBY, "w.bin"});
        r = run(argv, "", dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("quenby: window: cannot be opened: ") + c.said + "\n");
        // enter made no logs, so a log found here would mean the program created it before it had
        // a window.
        EXPECT_NE(access((dir + "/inputs.dat").c_str(), F_OK), 0);
    }
}

/* --read reads a pen file's numbers with no window and no display, as the
   window reads the canvas: a line of digits a drawing, each digit of a
   number read as it is alone, a slanted number as it is upright; a bad
   line is refused naming it. */
TEST(Startup, ReadPrintsTheDigitsOfEachDrawing)
{
    std::string dir = scratch("");
    std::vector<std::string> lines;   /* our pen test set's digits */
    std::ifstream in(HANDDATA "/pen-test.dat");
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#')
            lines.push_back(l);
    // The digits run in cycles of ten, so lines[i] is a drawing of i % 10. Index 12 is therefore a
    // second, different 2.
    ASSERT_EQ(lines.size(), 400u);   /* 0, 1, ..., 9, 0, 1, ... */
    /* a 2, a 0, a 2 and a 6, each gap pixels right of the one before,
       leaning right at the top by slant per pixel down */
    auto numberof = [&lines](double gap, double slant) {
        std::string written = "2026";
        double right = 0;
        for (size_t i : {2, 0, 12, 6}) {
            std::istringstream drawn(lines[i].substr(lines[i].find(' ') + 1));
            std::vector<std::pair<double, double>> pts;
            std::string seps;   /* what follows each point: ' ', ';' or nothing */
            double x, y, x0 = 1e9, x1 = -1e9;
            // A ';' after a point is consumed and remembered as a stroke break; otherwise a space
            // is noted and the next read skips it. The last point gets a separator too, which is
            // not written out.
            for (char comma; drawn >> x >> comma >> y;) {
                pts.push_back({x, y});
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                seps += drawn.peek() == ';' ? (drawn.get(), ';') : ' ';
            }
            written += right > 0 ? ";" : " ";
            // The shift puts the digit's left edge gap beyond the previous right edge: with right
            // 100, gap 20 and x0 30, dx is 90 and the edge lands at 120. A right of 0 marks the
            // first digit, which stays where it was drawn.
            double dx = right > 0 ? right + gap - x0 : 0;
            // Points on row 320 stay put and higher ones move right: at slant 0.35, y 120 moves by
            // 70. The right edge is kept unslanted, so the gap is measured between upright digits.
            for (size_t k = 0; k < pts.size(); k++)
                written += std::to_string(pts[k].first + dx + slant * (320 - pts[k].second)) + "," +
                           std::to_string(pts[k].second) + (k + 1 < pts.size() ? std::string(1, seps[k]) : "");
            right = x1 + dx;
        }
        return written + "\n";
    };
    std::string alone;
    for (size_t i : {2, 0, 12, 6})
        alone += lines[i] + "\n";
    /* slanted so far that neighbours 20 pixels apart overlap across by 50 */
    spit(dir + "/pens.pen", "# digits alone, then a number, then slanted\n\n" + alone + numberof(100, 0) +
                                numberof(20, 0.35) + lines[5]);
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", QUENBY,
                                     "--read", "pens.pen", SHIPPED};
    Outcome r = run(argv, "", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> said;
    std::istringstream out(r.out);
    for (std::string l; std::getline(out, l);)
        said.push_back(l);
    // Four digits alone, the upright number, the slanted one and the last drawing make seven; the
    // comment and the blank line print nothing.
    ASSERT_EQ(said.size(), 7u) << r.out;
    // Comparing with the digits read alone comes first, so a fault in grouping can be told from a
    // digit misread.
    EXPECT_EQ(said[4], said[0] + said[1] + said[2] + said[3]) << "the number as its digits alone";
    EXPECT_EQ(said[4], "2026");
    EXPECT_EQ(said[5], "2026") << "slanted";
    EXPECT_EQ(said[6].size(), 1u) << "a last line without its line end";

    const struct { std::string text, said; } bad[] = {
        {"1 10,0 12,40\n7 0,0 30\n", "pens.pen:2: holds a point that is not x,y"},
        {"# fine\nx 0,0 30,0\n", "pens.pen:2: starts with a word that is neither digits nor a point"},
        {"3\n", "pens.pen:1: holds no strokes"},
    };
    for (auto &c : bad) {
        spit(dir + "/pens.pen", c.text);
        r = run(argv, "", dir);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    // Element 7 is the pen file's name, after env, its four arguments, the program and --read.
    argv[7] = "none.pen";
    r = run(argv, "", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("none.pen: cannot open: No such file or directory"), std::string::npos) << r.err;
}

/* --read only reads: a network it cannot use whole is an error in what it
   was given, output that cannot be written is said, and a fresh home
   gets no data directory. */
TEST(Startup, ReadRefusesANetworkItCannotUseAndMakesNothing)
{
    std::string dir = scratch("");
    spit(dir + "/one.pen", "1 10,0 12,40\n");
    std::string whole = slurp(SHIPPED), nan = whole;
    // Offset 1536 + 256 + 20 = 1812 is a multiple of 4, so exactly one float is overwritten, and
    // all bits set is a NaN. The size stays right, so the value alone must cause the refusal.
    memset(&nan[512 * 3 + 256 + 4 * 5], 0xFF, 4);
    const struct { std::string bytes, said; } nets[] = {
        {whole.substr(0, 1000), "w.bin: holds 1000 bytes, not 32768"},
        {whole + whole, "w.bin: holds 65536 bytes, not 32768"},
        {nan, "w.bin: not used: it holds a weight that is no number"},
    };
    for (auto &c : nets) {
        spit(dir + "/w.bin", c.bytes);
        Outcome r = run({QUENBY, "--read", "one.pen", "w.bin"}, "", dir);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.said;
    }
    // The shell is there for the redirection. Every write to /dev/full fails with ENOSPC, and the
    // status is 1, not the 2 given for bad input.
    Outcome r = run({"/bin/sh", "-c", std::string(QUENBY) + " --read one.pen " SHIPPED " >/dev/full"}, "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quenby: standard output: cannot write: No space left on device\n");
    ASSERT_EQ(mkdir((dir + "/home").c_str(), 0755), 0);
    // XDG_DATA_HOME would take precedence over HOME, so it is dropped to make any data directory
    // fall under the new home. No weight file is named here, yet a digit and its line end, 2
    // bytes, must come out.
    r = run({"/usr/bin/env", "-u", "XDG_DATA_HOME", "HOME=" + dir + "/home", QUENBY, "--read", "one.pen"}, "", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), 2u) << r.out;
    EXPECT_NE(access((dir + "/home/.local").c_str(), F_OK), 0) << "nothing made in a fresh home";
}
