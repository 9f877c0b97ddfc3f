/* How the recogniser starts, and how it refuses to. */
#include <cstring>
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
    std::string dir = scratch("");
    // The tests name their files without a directory, so the process has to stand in the scratch
    // directory before anything is written or started. It stays there until the next call moves
    // it.
    EXPECT_EQ(chdir(dir.c_str()), 0);
    spit(weights, slurp(TESTDATA "/w-300-0.5-0.bin"));
    return dir;
}

TEST(Startup, LoadsTheWeightsAndEmptiesBothLogs)
{
    enter("a-weight-file-with-a-long-name.bin");
    // Both logs start with text in them; otherwise the empty reads below would also pass if
    // startup had never touched them.
    spit("inputs.dat", "old samples");
    spit("outputs.dat", "old results");
    pmheadless();
    ASSERT_TRUE(startup("a-weight-file-with-a-long-name.bin"));
    EXPECT_EQ(slurp("inputs.dat"), "");
    EXPECT_EQ(slurp("outputs.dat"), "");
    EXPECT_EQ(layer2[63].weight[63], [] {
        std::string b = slurp(TESTDATA "/w-300-0.5-0.bin");
        float f;
        // The last float of the file: two layers of 64 neurons with 64 weights of 4 bytes make
        // 32768 bytes, and 32768 - 4 = 32764. A load that stopped short or shifted the weights
        // would not match here.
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
            // The first letter tells the two names apart: when inputs.dat is the bad one,
            // outputs.dat is the good one, and the other way round.
            const char *good = bad[0] == 'i' ? "outputs.dat" : "inputs.dat";
            enter("w.bin");
            // A directory in the log's place makes creating it fail for root too, which taking
            // away permissions would not.
            ASSERT_EQ(mkdir(bad, 0700), 0);
            if (other)
                spit(good, "old records");
            pmheadless();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(startup("w.bin"));
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      std::string(progname) + ": " + bad + ": cannot create: Is a directory\n");
            EXPECT_FALSE(WinShowWindow(hwndFrame, TRUE)) << "the window is gone";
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
    const struct { const char *file, *said; } table[] = {
        {"missing.bin", "missing.bin: cannot open: No such file or directory"},
        {"weights", "weights: cannot open: Is a directory"},
    };
    for (auto &c : table) {
        enter("w.bin");
        // Made in both rounds, though only the second row names it; missing.bin is never made.
        ASSERT_EQ(mkdir("weights", 0700), 0);
        spit("inputs.dat", "old samples");
        spit("outputs.dat", "old results");
        pmheadless();
        // Cleared each round, so that the 1 expected below comes from this startup and not from
        // the row before.
        failed = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(startup(c.file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(progname) + ": " + c.said + "\n");
        // Old contents still there show that the weights are refused before either log is emptied.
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
    for (auto &c : table) {
        // The variables are removed so that the display of whoever runs the tests cannot let the
        // program start.
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                         "-u", "SDL_VIDEODRIVER"};
        // env sets this after its removals, so the second row gives an empty DISPLAY where the
        // first gives none.
        if (c.display)
            argv.push_back(c.display);
        argv.insert(argv.end(), {QUENBY, "w.bin"});
        r = run(argv, "", dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("quenby: window: cannot be opened: ") + c.said + "\n");
        // The three rows share one directory that began without logs, so a log made in any round
        // would show here.
        EXPECT_NE(access((dir + "/inputs.dat").c_str(), F_OK), 0);
    }
}
