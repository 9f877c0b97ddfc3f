/* The trainer as a user runs it, with its answers piped in. */
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tolvar.h"
#include "util.h"

/* Reports worked out independently of this code base, for the weight
   files beside them under a threshold. */
static const std::string reportw2 = slurp(TESTDATA "/report-w2-t0.01.txt");
static const std::string reportw300 = slurp(TESTDATA "/report-w300-t0.txt");
static const std::string reportw300t05 = slurp(TESTDATA "/report-w300-t0.5.txt");

// Every pattern of a pass prints the same line, so pass p appears NPAT times in a row, counted
// from 0; no passes give an empty string.
static std::string passlines(int passes)
{
    std::string s;
    for (int p = 0; p < passes; p++)
        for (int k = 0; k < NPAT; k++)
            s += "Pass : " + std::to_string(p) + "\n";
    return s;
}

// Typed answers are not echoed when they come from a file, so the prompts stand joined together,
// and the third, having no newline, runs straight into what is printed next.
static const std::string prompts =
    "Enter No. of Passes : \nEnter Training Constant : \nEnter Threshold Value : ";
static const std::string fileprompt = "Enter Weight filename : ";

TEST(Tolvar, PipedDialogueTrainsSavesLoadsAndReports)
{
    std::string w = scratch("w.bin");
    Outcome r = run({TOLVAR}, answers("2", "0.5", "0.01", w, w));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    /* weights worked out independently of this code base */
    EXPECT_EQ(slurp(w), slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    EXPECT_EQ(r.out, prompts + passlines(2) + fileprompt + fileprompt + reportw2);
}

TEST(Tolvar, DefaultTrainingGivesTheKnownWeights)
{
    std::string w = scratch("w.bin");
    Outcome r = run({TOLVAR}, answers("300", "0.5", "0", w, w));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(slurp(w), slurp(TESTDATA "/w-300-0.5-0.bin"));
}

TEST(Tolvar, PassCountReadingRules)
{
    // The count is read with C's base prefixes: 010 is octal 8 and 0x3 is 3. A negative count, or
    // 32768, one more than a signed 16-bit number holds, trains nothing. The training rows come
    // first, so w already exists when the rows without a save load it.
    const struct { const char *typed; int passes; } table[] = {
        {"1", 1}, {"010", 8}, {"0x3", 3}, {"0", 0}, {"-4", 0}, {"32768", 0},
    };
    std::string w = scratch("w.bin");
    for (auto &c : table) {
        // With no passes the program does not ask for a save name; sending one would make it the
        // load name.
        Outcome r = run({TOLVAR}, answers(c.typed, "0.5", "0", c.passes ? w : "", w));
        std::string saving = c.passes ? fileprompt : "";
        EXPECT_EQ(r.out.substr(0, r.out.find("\nCorrect")),
                  prompts + passlines(c.passes) + saving + fileprompt) << c.typed;
    }
}

TEST(Tolvar, LeftoverDigitsFeedTheNextEntry)
{
    /* "09" is octal 0 and leaves 9 for the training constant; the report
       then shows the network under threshold 0.5 */
    std::string w = scratch("w.bin");
    spit(w, slurp(TESTDATA "/w-300-0.5-0.bin"));
    // Two lines supply three numbers: passes 0, training constant 9, threshold 0.5. Since nothing
    // is trained, the one file name goes to the load prompt.
    Outcome r = run({TOLVAR}, "09\n0.5\n" + w + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, prompts + fileprompt + reportw300t05);
}

TEST(Tolvar, AnswersOnOneLineGiveTheSameRun)
{
    std::string w = scratch("w.bin");
    Outcome split = run({TOLVAR}, answers("1", "0.5", "0.1", w, w));
    Outcome joined = run({TOLVAR}, "1 0.5 0.1 " + w + " " + w);
    EXPECT_EQ(joined.status, 0);
    EXPECT_EQ(joined.out, split.out);
}

TEST(Tolvar, FailedSaveIsReportedAndTheRunGoesOn)
{
    std::string w = scratch("w.bin");
    // w holds the 300-pass weights beforehand, so the report can match only if the load after the
    // failed save took place, not if the one-pass network is shown.
    spit(w, slurp(TESTDATA "/w-300-0.5-0.bin"));
    // /dev/full opens normally and refuses the data, which tests the write failure; the missing
    // directory further down fails at creation instead.
    Outcome r = run({TOLVAR}, answers("1", "0.5", "0", "/dev/full", w));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: /dev/full: cannot write: No space left on device\n");
    EXPECT_EQ(r.out, prompts + passlines(1) + fileprompt + fileprompt + reportw300);

    r = run({TOLVAR}, answers("1", "0.5", "0", "/nonexistent/dir/w", w));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: /nonexistent/dir/w: cannot create: No such file or directory\n");
}

TEST(Tolvar, AFailedSaveLeavesTheEarlierFileAsItWas)
{
    /* a disk with room for the old file and a few pages more */
    std::string dir = scratch("disk"), w = dir + "/w.bin";
    mkdir(dir.c_str(), 0700);
    // Mounting needs privileges, so without them the test is skipped. The 40 KB hold the old 32768
    // bytes and leave 8 KB, too little for a second full copy beside it.
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=40k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << strerror(errno);
    std::string old = slurp(TESTDATA "/w-300-0.5-0.bin");
    spit(w, old);
    Outcome r = run({TOLVAR}, answers("1", "0.5", "0", w, w));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: " + w + ": cannot write: No space left on device\n");
    EXPECT_TRUE(slurp(w) == old);
    EXPECT_EQ(names(dir), "w.bin ") << "no temporary file is left behind";
    /* the report is of the earlier network, loaded back */
    EXPECT_TRUE(r.out == prompts + passlines(1) + fileprompt + fileprompt + reportw300);
    // The checks after the mount are EXPECTs, which do not leave the test, so this line is reached
    // even when one fails.
    umount(dir.c_str());
}

TEST(Tolvar, ASaveReplacesTheFileAndKeepsItsKind)
{
    std::string w = scratch("w.bin"), dir = w.substr(0, w.rfind('/'));
    std::string trained = slurp(TESTDATA "/w-2-0.5-0.01.bin");

    spit(w, "old");
    ASSERT_EQ(chmod(w.c_str(), 0640), 0);
    ASSERT_EQ(symlink("w.bin", (dir + "/link").c_str()), 0);
    Outcome r = run({TOLVAR}, answers("2", "0.5", "0.01", "link", "w.bin"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(w), trained);
    struct stat st;
    // lstat does not follow links, so it would show either name having become another kind of
    // file.
    ASSERT_EQ(lstat(w.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(lstat((dir + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link still points at the file";
    EXPECT_EQ(names(dir), "link w.bin ");

    /* a new file gets the usual permissions */
    r = run({TOLVAR}, answers("2", "0.5", "0.01", "new.bin", "w.bin"), dir);
    ASSERT_EQ(lstat((dir + "/new.bin").c_str(), &st), 0);
    // The mask can be read only by setting one, so it is put back at once. The child inherits it:
    // a mask of 022 gives 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(slurp(dir + "/new.bin"), trained);

    /* what is no regular file is written as it stands */
    r = run({TOLVAR}, answers("2", "0.5", "0.01", "/dev/null", "w.bin"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Tolvar, FailedLoadKeepsTheWeightsItHad)
{
    /* the initial weights, as the first run of the generator gives them */
    std::string init = scratch("init.bin");
    weightinit();
    ASSERT_EQ(writeweights(fopen(init.c_str(), "wb"), init.c_str()), 0);

    std::string missing = scratch("missing.bin");
    // No passes means no training and no save prompt, so the network reported is the one the
    // program began with, provided the failed load changed nothing.
    Outcome r = run({TOLVAR}, answers("0", "0", "0.01", "", missing));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: " + missing + ": cannot open: No such file or directory\n");
    /* the report of the initial weights, loaded from a file */
    Outcome loaded = run({TOLVAR}, answers("0", "0", "0.01", "", init));
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(r.out, loaded.out);
}

TEST(Tolvar, EndOfInputAtThePrompts)
{
    // Entries taken as 0 give no passes, hence a single file prompt, and the run still goes as far
    // as trying to load.
    Outcome r = run({TOLVAR}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tolvar: No. of Passes: no entry before the end of input, taken as 0\n"
              "tolvar: Training Constant: no entry before the end of input, taken as 0\n"
              "tolvar: Threshold Value: no entry before the end of input, taken as 0\n"
              "tolvar: \"\": cannot open: No such file or directory\n");
    EXPECT_EQ(r.out.substr(0, r.out.find("\nCorrect")), prompts + fileprompt);
}

TEST(Tolvar, ShortWeightFileIsSaidAndUsed)
{
    std::string w = scratch("w.bin");
    // 1000 bytes are 250 weights: the 512 bytes of both layers' first neuron, 256 for layer1[1]
    // and 58 weights of layer2[1].
    spit(w, slurp(TESTDATA "/w-300-0.5-0.bin").substr(0, 1000));
    Outcome r = run({TOLVAR}, answers("0", "0", "0", "", w));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: " + w + ": holds 1000 bytes, not 32768: only those were read\n");
}
