/* What a hostile or unlucky user can hand the trainer: sample logs that
   cannot be read whole, nothing to learn, bytes meant for the terminal,
   one file under two names, links, and saves killed half-way. */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "util.h"

static const std::string builtinlog = HANDDATA "/builtin.dat";

static std::string dirof(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

TEST(Hardening, ASampleLogThatCannotBeReadWholeStopsIt)
{
    std::string dir = dirof(scratch("x")), good = slurp(builtinlog).substr(0, 142);
    spit(dir + "/long.dat", good + std::string(70000, '0') + "\n");
    spit(dir + "/nul.dat", good + std::string(142, '\0'));
    mkdir((dir + "/sub").c_str(), 0700);
    const struct { std::string file, said; } table[] = {
        {"/dev/zero", "/dev/zero: cannot open: not a plain file"},
        {dir + "/long.dat", dir + "/long.dat:2: longer than 65536 bytes: not a sample log's line"},
        {dir + "/nul.dat", dir + "/nul.dat:2: value 1 has no comma after it"},
        {dir + "/sub", dir + "/sub: cannot open: Is a directory"},
    };
    for (auto &c : table) {
        Outcome r = run({TOLVAR, "--samples", c.file, "--summary"}, "0 0 0 w.bin", dir);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.err, "tolvar: " + c.said + "\n");
        EXPECT_EQ(r.out, "") << "nothing asked, nothing judged";
    }
}

TEST(Hardening, NothingToLearnOrJudgeIsSaidBeforeAnyPrompt)
{
    std::string dir = dirof(scratch("x"));
    spit(dir + "/empty.dat", "");
    std::string none;   /* only the 27th Save and later: no character */
    for (int k = 0; k < 64; k++)
        none += "0,";
    spit(dir + "/none.dat", none + "/* Char " + std::string(1, '\0') + " */\r\n");
    const struct { std::vector<std::string> args; std::string said; } table[] = {
        {{"--samples", "empty.dat"}, "tolvar: empty.dat: no samples\n"},
        {{"--samples", "empty.dat", "--test", "empty.dat"}, "tolvar: empty.dat, empty.dat: no samples\n"},
        {{"--samples", "none.dat"},
         "tolvar: none.dat:1: a sample without a character (the 27th Save or later), skipped\n"
         "tolvar: none.dat: no samples\n"},
    };
    for (auto &c : table) {
        std::vector<std::string> argv = {TOLVAR, "--no-builtin", "--curve", "c.csv"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Outcome r = run(argv, answers("50", "0.5", "0", "w.bin", "w.bin"), dir);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(names(dir), "empty.dat none.dat ") << "no weight file, no curve";
    }
}

TEST(Hardening, BytesFromOutsideReachTheTerminalEscaped)
{
    std::string log = scratch("x.dat");
    spit(log, "\033]0;PWNED\007\033[2J,0,\r\n");
    const struct { std::vector<std::string> argv; std::string said; } table[] = {
        {{TOLVAR, "--samples", log},
         "tolvar: " + log + ":1: value 1 is \"\\033]0;PWNED\\007\\033[2J\", not a number from 0 to 1\n"},
        {{TOLVAR, "--\033[2J"}, "tolvar: unrecognized option '--\\033[2J'\nTry 'tolvar --help'.\n"},
        {{TOLVAR, "--shifts", "\0331"},
         "tolvar: --shifts: \"\\0331\" is not a number from 0 to 7\nTry 'tolvar --help'.\n"},
        {{QUENBY, "--scale", "\t\xff"},
         "quenby: --scale: \"\\011\\377\" is neither a number from 1 to 8 nor auto\n"
         "Try 'quenby --help'.\n"},
        {{QUENBY, "--x\033"}, "quenby: unrecognized option '--x\\033'\nTry 'quenby --help'.\n"},
    };
    for (auto &c : table) {
        Outcome r = run(c.argv, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.said);
    }
    /* a name the user typed is shown the same way, whatever the reason */
    Outcome r = run({TOLVAR}, answers("0", "0", "0", "", "\033[2J"));
    EXPECT_EQ(r.err, "tolvar: \\033[2J: cannot open: No such file or directory\n");
}

TEST(Hardening, OneFileIsNeverBothReadAndWrittenOver)
{
    std::string dir = dirof(scratch("x")), log = slurp(builtinlog);
    spit(dir + "/s.csv", log);
    ASSERT_EQ(symlink("s.csv", (dir + "/link.csv").c_str()), 0);
    /* a curve over a sample log: refused before anything is asked */
    for (auto &args : std::vector<std::vector<std::string>>{
             {"--samples", "s.csv", "--curve", "s.csv"},
             {"--test", "s.csv", "--curve", "link.csv"}}) {
        std::vector<std::string> argv = {TOLVAR};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome r = run(argv, answers("2", "0.5", "0", "w.bin", "w.bin"), dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tolvar: " + args[3] + ": is also the " + args[0] +
                             " file: the curve would be written over it\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(slurp(dir + "/s.csv") == log);
    }
    /* a save name that is the curve or a sample log: refused at its prompt,
       the training kept for the load prompt */
    std::string w = dir + "/w.bin";
    const struct { std::vector<std::string> args; std::string save, said; } table[] = {
        {{"--curve", "c.csv"}, "c.csv", "tolvar: c.csv: is also the --curve file: not written over\n"},
        {{"--samples", "s.csv"}, "link.csv", "tolvar: link.csv: is also the --samples file: not written over\n"},
    };
    for (auto &c : table) {
        std::vector<std::string> argv = {TOLVAR};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Outcome r = run(argv, answers("2", "0.5", "0", c.save, "nonexistent.bin"), dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, c.said.size()), c.said);
        EXPECT_TRUE(slurp(dir + "/s.csv") == log);
        EXPECT_NE(r.out.find("Correct  Real"), std::string::npos) << "the report of the trained network";
    }
    EXPECT_EQ(slurp(dir + "/c.csv").substr(0, 16), "pass,mse,recogni");
}

TEST(Hardening, ALinkIsFollowedEvenToAFileNotYetThere)
{
    std::string dir = dirof(scratch("x"));
    mkdir((dir + "/real").c_str(), 0700);
    ASSERT_EQ(symlink("real/c.csv", (dir + "/c.csv").c_str()), 0);
    ASSERT_EQ(symlink("real/w.bin", (dir + "/w.bin").c_str()), 0);
    Outcome r = run({TOLVAR, "--curve", "c.csv"}, answers("2", "0.5", "0", "w.bin", "w.bin"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    for (const char *link : {"/c.csv", "/w.bin"}) {
        ASSERT_EQ(lstat((dir + link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " stays a link";
    }
    EXPECT_EQ(slurp(dir + "/real/w.bin").size(), 32768u);
    EXPECT_EQ(slurp(dir + "/real/c.csv").substr(0, 8), "pass,mse");
    EXPECT_EQ(names(dir + "/real"), "c.csv w.bin ");
}

TEST(Hardening, ASaveKilledHalfWayLeavesNothingBehind)
{
    if (access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "needs strace to kill the save at each of its writes";
    std::string dir = dirof(scratch("x")), earlier = slurp(TESTDATA "/w-300-0.5-0.bin");
    spit(dir + "/w.bin", earlier);
    /* killed at each write of the run in turn: the screen's, the weight
       file's, the report's */
    int killed = 0;
    for (int k = 1; k <= 40; k++) {
        Outcome r = run({"/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "trace=write", "-e",
                         "inject=write:signal=SIGKILL:when=" + std::to_string(k), TOLVAR},
                        answers("1", "0.5", "0", "w.bin", "w.bin"), dir);
        killed += r.status == 128 + 9;
        EXPECT_EQ(names(dir), "w.bin ") << "killed at write " << k;
        std::string now = slurp(dir + "/w.bin");
        EXPECT_EQ(now.size(), 32768u) << "the earlier file or the new one, whole";
    }
    EXPECT_GT(killed, 10);
    /* a signal that may be caught comes after the rename, not between */
    Outcome r = run({"/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "trace=rename", "-e",
                     "inject=rename:signal=SIGTERM", TOLVAR},
                    answers("1", "0.5", "0", "w.bin", "w.bin"), dir);
    EXPECT_EQ(r.status, 128 + 15);
    EXPECT_EQ(names(dir), "w.bin ");
    EXPECT_TRUE(slurp(dir + "/w.bin") != earlier) << "the new weights are in place";
}

/* Moved copies are made as they are trained, never all at once: the most
   sample lines there may be, each moved up to 7 cells, load in a fraction
   of the memory the copies would take (4 GB). */
static void lessmemory(void)
{
    rlimit r = {600u << 20, 600u << 20};
    setrlimit(RLIMIT_AS, &r);
}

TEST(Hardening, MemoryStaysBoundedWithManyMovedCopies)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#endif
    std::string log = scratch("blank.dat"), one, all;
    for (int k = 0; k < 64; k++)
        one += "0,";
    one += "/* Char 0 */\r\n";
    for (int n = 0; n < 32737; n++)
        all += one;
    spit(log, all);
    Outcome r = run({TOLVAR, "--no-builtin", "--samples", log, "--shifts", "7", "--summary"},
                    "0 0 0 " + dirof(log) + "/none.bin", "", lessmemory);
    EXPECT_EQ(r.status, 1) << r.err;   /* the weight file to load is not there, as meant */
    EXPECT_NE(r.out.find("of 32737 patterns"), std::string::npos);
    EXPECT_EQ(r.err.find("memory"), std::string::npos) << r.err;
}

/* A FIFO in any file's place is refused at once, whichever way the file
   goes: nobody at its other end would hold the trainer for ever. */
TEST(Hardening, AFifoInAnyFilesPlaceIsRefusedNotWaitedOn)
{
    std::string dir = dirof(scratch("x"));
    spit(dir + "/w.bin", slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    const struct { std::string fifo; std::vector<std::string> args; std::string in, said; } table[] = {
        {"f.bin", {}, "0 0 0 f.bin", "tolvar: f.bin: cannot open: not a plain file\n"},
        {"f.bin", {}, "1 0.5 0 f.bin w.bin", "tolvar: f.bin: cannot create: not a plain file\n"},
        {"f.csv", {"--curve", "f.csv"}, "1 0.5 0 n.bin w.bin", "tolvar: f.csv: cannot create: not a plain file\n"},
        {"f.png", {"--picture", "f.png"}, "0 0 0 w.bin", "tolvar: f.png: cannot create: not a plain file\n"},
        {"f.svg", {"--test", builtinlog, "--confusion", "f.svg"}, "0 0 0 w.bin",
         "tolvar: f.svg: cannot create: not a plain file\n"},
    };
    for (auto &c : table) {
        unlink((dir + "/" + c.fifo).c_str());
        ASSERT_EQ(mkfifo((dir + "/" + c.fifo).c_str(), 0600), 0);
        std::vector<std::string> argv = {"/usr/bin/timeout", "20", TOLVAR};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Outcome r = run(argv, c.in, dir);
        EXPECT_EQ(r.status, 1) << c.fifo << " " << c.in << (r.status == 124 ? ": it waited" : "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        unlink((dir + "/" + c.fifo).c_str());
    }
    /* a pipe somebody reads is written as it stands: the shell holds its
       reading end open before the trainer starts, and takes the bytes
       (less than a pipe holds) once it is done */
    unlink((dir + "/p.bin").c_str());
    Outcome r = run({"/bin/sh", "-c", std::string("mkfifo p.bin && exec 3<>p.bin && ") + TOLVAR +
                                      " >/dev/null && head -c 32768 <&3 >got"},
                    "1 0.5 0 p.bin w.bin", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir + "/got").size(), 32768u);
}

/* A picture is of the network a run ends with, and only of one that
   ended well: on failure the old picture stays as it was. */
TEST(Hardening, APictureIsDrawnOnlyWhenTheRunSucceeds)
{
    std::string dir = dirof(scratch("x"));
    spit(dir + "/keep.png", "old picture");
    spit(dir + "/conf.png", "old confusions");
    Outcome r = run({TOLVAR, "--picture", "keep.png", "--test", builtinlog, "--confusion", "conf.png"},
                    "0 0 0 missing.bin", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.bin: cannot open: No such file or directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("keep.png: not drawn: the run did not end well"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(dir + "/keep.png"), "old picture");
    EXPECT_EQ(slurp(dir + "/conf.png"), "old confusions");
}

/* A rule for the sample logs named after it, with none after it, would
   change nothing: it is refused, not followed in silence. */
TEST(Hardening, ARepeatOrARuleWithNoLogAfterItIsRefused)
{
    std::string dir = dirof(scratch("x"));
    const struct { std::vector<std::string> args; std::string said; } table[] = {
        {{"--samples", builtinlog, "--repeat", "3"}, "tolvar: --repeat: no --samples FILE follows it: it would change nothing\n"},
        {{"--samples", builtinlog, "--cross-entropy"},
         "tolvar: --cross-entropy: no --samples FILE follows it: it would change nothing\n"},
        {{"--cross-entropy"}, "tolvar: --cross-entropy: no --samples FILE follows it: it would change nothing\n"},
    };
    for (auto &c : table) {
        std::vector<std::string> argv = {TOLVAR};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Outcome r = run(argv, "1 0.5 0 n.bin n.bin", dir);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.err.substr(0, c.said.size()), c.said);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(access((dir + "/n.bin").c_str(), F_OK), 0);
}
