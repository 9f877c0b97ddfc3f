/* The trainer's options: learning from sample logs, moved copies, the
   verdict after the report and the learning curve. */
#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tolvar.h"
#include "util.h"

static const std::string builtinlog = HANDDATA "/builtin.dat";

static std::string reportof(const std::string &out)
{
    size_t at = out.find("\nCorrect");
    return at == std::string::npos ? "" : out.substr(at);
}

/* The targets of each block of a report, one string of 64 digits each. */
static std::vector<std::string> targets(const std::string &report)
{
    std::vector<std::string> v;
    for (size_t at = 0; (at = report.find("Correct  Real\n", at)) != std::string::npos;) {
        at += 14;
        std::string block;
        for (int n = 0; n < NSIZE; n++) {
            block += report[at];
            at = report.find('\n', at) + 1;
        }
        v.push_back(block);
    }
    return v;
}

TEST(Samples, TheBuiltInPatternsAsASampleLogTrainAlike)
{
    /* the built-in bitmaps, written as Save writes them, in order */
    std::string a = scratch("a.bin"), b = scratch("b.bin");
    Outcome plain = run({TOLVAR}, answers("300", "0.5", "0", a, a));
    Outcome logged = run({TOLVAR, "--samples", builtinlog, "--no-builtin"}, answers("300", "0.5", "0", b, b));
    EXPECT_EQ(logged.status, 0) << logged.err;
    EXPECT_EQ(slurp(b), slurp(TESTDATA "/w-300-0.5-0.bin"));
    EXPECT_TRUE(reportof(logged.out) == reportof(plain.out));
    EXPECT_TRUE(reportof(logged.out) == slurp(TESTDATA "/report-w300-t0.txt"));
}

TEST(Samples, MovedCopiesFollowEachPattern)
{
    /* each built-in bitmap, then its copies moved by one cell that stay on
       the grid, rows first, from -1 to 1 */
    std::string a = scratch("a.bin"), b = scratch("b.bin");
    Outcome shifted = run({TOLVAR, "--shifts", "1"}, answers("20", "0.5", "0", a, a));
    Outcome logged = run({TOLVAR, "--no-builtin", "--samples", TESTDATA "/builtin-shifts1.dat"},
                         answers("20", "0.5", "0", b, b));
    EXPECT_EQ(shifted.status, 0) << shifted.err;
    EXPECT_EQ(slurp(a).size(), 32768u);
    EXPECT_TRUE(slurp(a) == slurp(b));
    /* the report covers the patterns as given, not their copies */
    EXPECT_EQ(targets(reportof(shifted.out)).size(), 30u);
    std::string passlines = shifted.out.substr(0, shifted.out.find("Enter Weight"));
    /* into a pipe, one pass line a pass, not one for each of its 87 steps */
    EXPECT_EQ((size_t)std::count(passlines.begin(), passlines.end(), '\n'), 2 + 20u);
}

TEST(Samples, SamplesFollowTheBuiltInOnes)
{
    std::string log = scratch("s.dat");
    std::string k = sample("#", 'K');
    spit(log, sample("########", '7') + k.substr(0, k.size() - 2) + "\n");   /* LF alone too */
    Outcome r = run({TOLVAR, "--samples", log}, answers("0", "0", "0", "", TESTDATA "/w-300-0.5-0.bin"));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string rep = reportof(r.out), known = slurp(TESTDATA "/report-w300-t0.txt");
    EXPECT_TRUE(rep.substr(0, known.size()) == known);
    std::vector<std::string> tg = targets(rep);
    ASSERT_EQ(tg.size(), 32u);
    EXPECT_EQ(tg[30], std::string(7, '0') + "1" + std::string(56, '0'));
    EXPECT_EQ(tg[31], std::string(10, '0') + "1" + std::string(53, '0'));   /* K is output 10 */
}

TEST(Samples, MalformedLinesStopItBeforeTheFirstPrompt)
{
    std::string z64, z63;
    for (int k = 0; k < 64; k++)
        z64 += "0,";
    z63 = z64.substr(2);
    const struct { std::string line; const char *why; } table[] = {
        {z63 + "/* Char 1 */\r\n", "63 values, not 64"},
        {z64 + "0,/* Char 1 */\r\n", "65 values, not 64"},
        {"0,0,0,0,2," + z64.substr(10) + "/* Char 1 */\r\n", "value 5 is \"2\", not a number from 0 to 1"},
        {"0,0, 1," + z64.substr(6) + "/* Char 1 */\r\n", "value 3 is \" 1\", not a number from 0 to 1"},
        {"0,1.5," + z64.substr(4) + "/* Char 1 */\r\n", "value 2 is \"1.5\", not a number from 0 to 1"},
        {"-0," + z64.substr(2) + "/* Char 1 */\r\n", "value 1 is \"-0\", not a number from 0 to 1"},
        {"0.5.5," + z64.substr(2) + "/* Char 1 */\r\n", "value 1 is \"0.5.5\", not a number from 0 to 1"},
        {"1e0," + z64.substr(2) + "/* Char 1 */\r\n", "value 1 is \"1e0\", not a number from 0 to 1"},
        {z64.substr(0, 127) + "/* Char 1 */\r\n", "value 64 has no comma after it"},
        {z64 + "\r\n", "no \"/* Char c */\" after the values"},
        {z64 + "/* Char 1*/\r\n", "no \"/* Char c */\" after the values"},
        {z64 + "/* Char 1 */ x\r\n", "no \"/* pen ... */\" after the character, or more"},
        {z64 + "/* Char 1 */ /* pen 1,2 3,4\r\n", "no \"/* pen ... */\" after the character, or more"},
        {z64 + "/* Char 1 */ /* pen 1,2 x,4 */\r\n", "its strokes hold more than points"},
        {z64 + "/* Char 1 */ /* pen 1,2 3 */\r\n", "its strokes cannot be read: it holds a point that is not x,y"},
        {z64 + "/* Char 1 */ /* pen  */\r\n", "its strokes hold no points"},
        {z64 + "/* Char a */\r\n", "character 'a' is none of 0-9, K-Z and ?"},
        {z64 + "/* Char J */\r\n", "character 'J' is none of 0-9, K-Z and ?"},
        {z64 + "/* Char \x01 */\r\n", "character 0x01 is none of 0-9, K-Z and ?"},
        {"\r\n", "0 values, not 64"},
    };
    for (auto &c : table) {
        std::string log = scratch("bad.dat");
        spit(log, sample("#", '0') + c.line + sample("#", '1'));
        Outcome r = run({TOLVAR, "--samples", log}, answers("1", "0.5", "0", "w.bin", "w.bin"));
        EXPECT_EQ(r.status, 2) << c.why;
        EXPECT_EQ(r.err, "tolvar: " + log + ":2: " + c.why + "\n");
        EXPECT_EQ(r.out, "") << "nothing is asked, nothing trained";
    }
    Outcome r = run({TOLVAR, "--samples", "/nonexistent.dat"}, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tolvar: /nonexistent.dat: cannot open: No such file or directory\n");
}

/* A value may say how much of its cell is inked, a decimal from 0 to 1:
   read as that number, and 0 and 1 written any such way are 0 and 1. */
TEST(Samples, AValueMayBeADecimalFromZeroToOne)
{
    std::string line;
    for (int k = 0; k < NSIZE; k++)
        line += std::string(k == 0 ? "0.0625" : k == 1 ? ".5" : k == 2 ? "1.0" : k == 3 ? "0.000" : "0") + ",";
    line += "/* Char 3 */\r\n";
    float in[NSIZE];
    char c;
    ASSERT_EQ(parsesample(line.data(), line.size(), in, &c), nullptr);
    EXPECT_EQ(in[0], 0.0625f);
    EXPECT_EQ(in[1], 0.5f);
    EXPECT_EQ(in[2], 1.0f);
    EXPECT_EQ(in[3], 0.0f);
    EXPECT_EQ(c, '3');
    /* written as the shortest decimal that reads back as it, no exponent;
       an on/off line as the grid writes it */
    float grey[NSIZE] = {0.0625f, 0.5f, 1, 0, 0.1875f, 1e-7f, 0.3f};
    std::string written = samplestring(grey, '4');
    EXPECT_EQ(written.substr(0, 36), "0.0625,0.5,1,0,0.1875,0.0000001,0.3,");
    float back[NSIZE];
    ASSERT_EQ(parsesample(written.data(), written.size(), back, &c), nullptr) << written;
    EXPECT_EQ(memcmp(back, grey, sizeof grey), 0);
    float grid[NSIZE] = {1, 0, 1};
    char gridline[SAMPLELEN];
    sampleline(gridline, grid, '7');
    EXPECT_EQ(samplestring(grid, '7'), std::string(gridline, sizeof gridline));

    /* the trainer learns them as they are: the same cells written as
       decimals train the same bits, a half-inked cell does not */
    std::string onoff = scratch("a.dat"), same = scratch("b.dat"), half = scratch("c.dat");
    std::string a = sample("#.#.##", '5'), b = a, h = a;
    b.replace(0, 4, "1.0,0.0,");
    h.replace(0, 2, "0.5,");
    spit(onoff, a), spit(same, b), spit(half, h);
    std::string w[3];
    int i = 0;
    for (const std::string &log : {onoff, same, half}) {
        std::string out = scratch("w" + std::to_string(i) + ".bin");
        Outcome r = run({TOLVAR, "--samples", log}, answers("3", "0.5", "0", out, out));
        EXPECT_EQ(r.status, 0) << r.err;
        w[i++] = slurp(out);
    }
    EXPECT_TRUE(w[0] == w[1]) << "1.0 and 0.0 are 1 and 0";
    EXPECT_FALSE(w[0] == w[2]) << "0.5 is learned as 0.5";
}

TEST(Samples, ASampleWithoutACharacterIsSkippedAndCounted)
{
    std::string log = scratch("s.dat"), w = scratch("w.bin");
    spit(log, sample("#", '0') + sample("##", '\0') + sample("###", '9'));
    Outcome r = run({TOLVAR, "--no-builtin", "--samples", log, "--summary"},
                    answers("1", "0.5", "0", w, w));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tolvar: " + log + ":2: a sample without a character (the 27th Save or later), skipped\n");
    EXPECT_NE(r.out.find(" of 2 patterns"), std::string::npos);
    EXPECT_NE(r.out.find("\nSkipped: 1 sample without a character\n"), std::string::npos);
}

TEST(Samples, CommandLineMistakesStopItBeforeTheFirstPrompt)
{
    const struct { std::vector<std::string> args; const char *said; } table[] = {
        {{"--x"}, "tolvar: unrecognized option '--x'\n"},
        {{"-q"}, "tolvar: invalid option -- 'q'\n"},
        {{"--samples"}, "tolvar: option '--samples' requires an argument\n"},
        {{"--shifts", "8"}, "tolvar: --shifts: \"8\" is not a number from 0 to 7\n"},
        {{"--shifts", "-1"}, "tolvar: --shifts: \"-1\" is not a number from 0 to 7\n"},
        {{"--shifts", "2x"}, "tolvar: --shifts: \"2x\" is not a number from 0 to 7\n"},
        {{"--pendigits", " 5"}, "tolvar: --pendigits: \" 5\" is not a number from 0 to 100000\n"},
        {{"--pendigits", "5 "}, "tolvar: --pendigits: \"5 \" is not a number from 0 to 100000\n"},
        {{"--no-builtin"}, "tolvar: --no-builtin needs --samples FILE to learn from\n"},
        {{"--curve", "c.txt"}, "tolvar: --curve: \"c.txt\" ends in none of .csv, .png and .svg\n"},
        {{"weights.bin"}, "tolvar: unexpected argument 'weights.bin'\n"},
    };
    for (auto &c : table) {
        std::vector<std::string> argv = {TOLVAR};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Outcome r = run(argv, "1 0.5 0 w.bin w.bin");
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_EQ(r.err, std::string(c.said) + "Try 'tolvar --help'.\n");
        EXPECT_EQ(r.out, "");
    }
    for (const char *o : {"-h", "--help", "-V", "--version"}) {
        Outcome r = run({TOLVAR, o}, "");
        EXPECT_EQ(r.status, 0) << o;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(0, 6), o[1] == 'h' || o[2] == 'h' ? "Usage:" : "tolvar");
    }
    /* every option's text stands apart from its name, however long the name */
    const std::regex option("^(  -., |      )--[a-z-]+( [A-Z]+)?(  +[^ ].*)?$");
    for (const char *prog : {TOLVAR, QUENBY}) {
        std::istringstream help(run({prog, "--help"}, "").out);
        int options = 0;
        for (std::string line; std::getline(help, line);)
            if (line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0) {
                options++;
                EXPECT_TRUE(std::regex_match(line, option)) << prog << ": " << line;
            }
        EXPECT_GT(options, 3) << prog;
    }
}

TEST(Samples, EveryPathThatIsToBeHadGivesTheSameRun)
{
    std::string names;
    for (int p = 0; p < nnetpaths; p++)
        if (netpaths[p].have())
            names += std::string(" ") + netpaths[p].name;
    Outcome r = run({"/usr/bin/env", "DIGITNET_PATH=avx1024", TOLVAR}, "1 0.5 0 w.bin w.bin");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tolvar: DIGITNET_PATH: \"avx1024\" is none of the paths this processor has:" +
                     names + "\n");
    EXPECT_EQ(r.out, "");

    std::string want = slurp(TESTDATA "/w-2-0.5-0.01.bin");
    for (int p = 0; p < nnetpaths; p++) {
        if (!netpaths[p].have())
            continue;
        std::string w = scratch("w.bin");
        r = run({"/usr/bin/env", std::string("DIGITNET_PATH=") + netpaths[p].name, TOLVAR},
                answers("2", "0.5", "0.01", w, w));
        EXPECT_EQ(r.status, 0) << netpaths[p].name;
        EXPECT_TRUE(slurp(w) == want) << netpaths[p].name;
        EXPECT_TRUE(reportof(r.out) == slurp(TESTDATA "/report-w2-t0.01.txt")) << netpaths[p].name;
    }
}

/* Weights that make hidden outputs 0.5, output 0 exactly 0.5 and every
   other output exactly 0, whatever is drawn. */
static std::string halfandzero(void)
{
    for (int n = 0; n < NSIZE; n++)
        for (int j = 0; j < NSIZE; j++) {
            layer1[n].weight[j] = 0;
            layer2[n].weight[j] = n > 0 && j == 0 ? -2000.0f : 0.0f;
        }
    std::string w = scratch("half.bin");
    writeweights(fopen(w.c_str(), "wb"), w.c_str());
    return w;
}

TEST(Samples, TheSummaryOfACaseWorkedOutByHand)
{
    std::string log = scratch("s.dat");
    spit(log, sample("#", '0') + sample("##", '1') + sample("###", 'K'));
    Outcome r = run({TOLVAR, "--no-builtin", "--samples", log, "--summary"},
                    answers("0", "0", "0", "", halfandzero()));
    EXPECT_EQ(r.status, 0) << r.err;
    /* Output 0 is 0.5, which rounds to 1: every pattern is taken for a 0.
       Squared errors: the 0 misses by 0.5 at output 0 (0.25); the 1 and the
       K by 0.5 at output 0 and 1 at their own (1.25 each).  The mean over
       3 x 64 outputs is 2.75 / 192.  Output 0 is also the highest, so the
       window names each a 0: one right, two wrong. */
    std::string verdict = r.out.substr(r.out.find("\nSummary"));
    EXPECT_EQ(verdict,
              "\nSummary\n"
              "Recognised: 1 of 3 patterns (33.3%)\n"
              "As the window answers: 1 right, 2 wrong, 0 not sure\n"
              "By character:\n"
              "  0  1 of 1\n"
              "  1  0 of 1\n"
              "  K  0 of 1\n"
              "Confusion (rows: drawn, columns: recognised as):\n"
              "        0    1    K none\n"
              "  0     1    0    0    0\n"
              "  1     1    0    0    0\n"
              "  K     1    0    0    0\n"
              "Mean squared error: 0.0143229 over 3 patterns x 64 outputs\n"
              "Worst pattern: 1 (1, recognised as 0), squared error 1.25\n");
}

/* The rows of a CSV curve, without its header. */
static std::vector<std::string> rows(const std::string &csv)
{
    std::vector<std::string> v;
    for (size_t at = csv.find('\n') + 1, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        v.push_back(csv.substr(at, end - at));
    return v;
}

TEST(Curve, OneRowPerPassFromTheTrainingForwardPasses)
{
    /* With a training constant of 0 nothing changes, so every pass sees the
       weights that are saved, loaded and summed up after it. */
    std::string c = scratch("c.csv"), w = scratch("w.bin");
    Outcome r = run({TOLVAR, "--curve", c, "--summary"}, answers("3", "0", "0", w, w));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string csv = slurp(c);
    ASSERT_EQ(csv.substr(0, 20), "pass,mse,recognised\n");
    std::vector<std::string> v = rows(csv);
    ASSERT_EQ(v.size(), 3u);
    double mse;
    int pass, right;
    ASSERT_EQ(sscanf(v[0].c_str(), "%d,%lf,%d", &pass, &mse, &right), 3);
    EXPECT_EQ(pass, 0);
    EXPECT_EQ(v[1], "1" + v[0].substr(1));
    EXPECT_EQ(v[2], "2" + v[0].substr(1));
    double summarymse = atof(r.out.c_str() + r.out.find("Mean squared error: ") + 20);
    EXPECT_NEAR(summarymse, mse, mse * 1e-5);
    EXPECT_NE(r.out.find("Recognised: " + std::to_string(right) + " of 30 "), std::string::npos);

    /* learning: the error falls and every pattern comes to be recognised */
    r = run({TOLVAR, "--curve", c}, answers("300", "0.5", "0", w, w));
    v = rows(slurp(c));
    ASSERT_EQ(v.size(), 300u);
    double first, last;
    sscanf(v[0].c_str(), "%*d,%lf,%*d", &first);
    ASSERT_EQ(sscanf(v[299].c_str(), "299,%lf,%d", &last, &right), 2);
    EXPECT_LT(last, first / 10);
    EXPECT_EQ(right, 30);
    EXPECT_EQ(slurp(w), slurp(TESTDATA "/w-300-0.5-0.bin")) << "watching changes nothing";
}

TEST(Curve, PlotsAndAFileWrittenWholeOrNotAtAll)
{
    std::string dir = scratch("");
    Outcome r = run({TOLVAR, "--curve", "c.png", "--shifts", "1"}, answers("5", "0.5", "0", "w.bin", "w.bin"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir + "/c.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    r = run({TOLVAR, "--curve", "c.svg"}, answers("5", "0.5", "0", "w.bin", "w.bin"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(dir + "/c.svg").find("<svg"), std::string::npos);

    r = run({TOLVAR, "--curve", "none.csv"}, answers("0", "0", "0", "", "w.bin"), dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tolvar: none.csv: not written: nothing was trained\n");
    EXPECT_NE(access((dir + "/none.csv").c_str(), F_OK), 0);

    r = run({TOLVAR, "--curve", "/nonexistent/c.csv"}, answers("2", "0.5", "0", "w.bin", "w.bin"), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: /nonexistent/c.csv: cannot create: No such file or directory\n");
    EXPECT_EQ(slurp(dir + "/w.bin").size(), 32768u) << "the weights are saved all the same";
}

/* --from: training goes on from a weight file's weights, as if it had
   never stopped; a file that is no whole network is refused before
   anything is asked. */
TEST(Samples, TrainingGoesOnFromAWeightFile)
{
    std::string two = scratch("two.bin"), more = scratch("more.bin"), three = scratch("three.bin");
    ASSERT_EQ(run({TOLVAR}, answers("2", "0.5", "0", two, two)).status, 0);
    Outcome r = run({TOLVAR, "--from", two}, answers("1", "0.5", "0", more, more));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({TOLVAR}, answers("3", "0.5", "0", three, three)).status, 0);
    EXPECT_TRUE(slurp(more) == slurp(three)) << "2 passes, then 1 more, are 3 passes";
    EXPECT_FALSE(slurp(two) == slurp(three));

    std::string shortfile = scratch("short.bin"), nan = scratch("nan.bin"), inf = scratch("inf.bin"),
                fifo = scratch("fifo.bin");
    spit(shortfile, slurp(two).substr(0, 100));
    std::string bytes = slurp(two);
    spit(nan, bytes.substr(0, 516) + std::string("\x00\x00\xc0\x7f", 4) + bytes.substr(520));
    spit(inf, bytes.substr(0, 32764) + std::string("\x00\x00\x80\xff", 4));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct { std::string file, said; } bad[] = {
        {shortfile, shortfile + ": cannot start from it: it holds 100 bytes, not 32768"},
        {scratch("missing.bin"), "missing.bin: cannot start from it: it does not exist"},
        {nan, nan + ": cannot start from it: it holds a NaN (hidden neuron 1, weight 1)"},
        {inf, inf + ": cannot start from it: it holds an infinity (output neuron 63, weight 63)"},
        {fifo, fifo + ": cannot start from it: it is not a plain file"},
    };
    for (auto &c : bad) {
        r = run({TOLVAR, "--from", c.file}, answers("1", "0.5", "0", more, more));
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.out, "") << "nothing asked";
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

/* Training that ends in weights that are no numbers saves nothing when
   options are given; the dialogue alone writes what it always wrote. */
TEST(Samples, ABrokenNetworkIsNeverSaved)
{
    std::string w = scratch("w.bin");
    Outcome r = run({TOLVAR, "--shuffle"}, answers("1", "1e38", "0", w, w));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(w + ": not written: training ended with weight "), std::string::npos) << r.err;
    EXPECT_NE(access(w.c_str(), F_OK), 0);
    r = run({TOLVAR}, answers("1", "1e38", "0", w, w));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(w).size(), 32768u);
}

/* A sample log or a test log that is no plain file is refused at once:
   a FIFO nobody writes would hold the trainer for ever. */
TEST(Samples, OnlyPlainFilesAreRead)
{
    std::string fifo = scratch("fifo.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char *o : {"--samples", "--test"}) {
        Outcome r = run({TOLVAR, o, fifo}, answers("1", "0.5", "0", "w.bin", "w.bin"));
        EXPECT_EQ(r.status, 2) << o;
        EXPECT_EQ(r.err, "tolvar: " + fifo + ": cannot open: not a plain file\n");
        EXPECT_EQ(r.out, "");
    }
}

/* --repeat: the drawings of the sample logs after it are learned that
   many times a pass; those before it once. */
TEST(Samples, RepeatCountsTheLogsAfterIt)
{
    std::string log = scratch("s.dat"), w = scratch("w.bin");
    spit(log, slurp(builtinlog).substr(0, 3 * 142));
    Outcome r = run({TOLVAR, "--no-builtin", "--samples", log, "--repeat", "4", "--samples", log,
                     "--summary"}, answers("1", "0.5", "0", w, w));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("of 15 patterns"), std::string::npos) << "3 once and 3 four times";
    for (const char *n : {"0", "101", "x"}) {
        r = run({TOLVAR, "--repeat", n, "--samples", log}, answers("1", "0.5", "0", w, w));
        EXPECT_EQ(r.status, 2) << n;
    }
}

/* --recipe: the answers and options of a file, its names beside it,
   trained exactly as the same command line; a recipe that cannot be
   followed is refused before anything is asked. */
TEST(Samples, ARecipeTrainsAsItsCommandLine)
{
    std::string there = scratch("kit"), w = scratch("w.bin"), r2 = scratch("r.bin");
    mkdir(there.c_str(), 0755);
    spit(there + "/start.bin", slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    spit(there + "/few.dat", slurp(builtinlog).substr(0, 5 * 142));
    /* its options wrapped over lines, as the README shows them: all read */
    spit(there + "/recipe", "# comment\n\n  2 0.5 0.01\n# another\n"
                            "--from start.bin --samples=few.dat\n"
                            "# between\n"
                            "  --shuffle --repeat 3\n");
    /* the command line's --samples comes after the recipe's --repeat */
    Outcome a = run({TOLVAR, "--recipe", there + "/recipe", "--samples", builtinlog}, w + "\n" + w + "\n");
    ASSERT_EQ(a.status, 0) << a.err;
    Outcome b = run({TOLVAR, "--from", there + "/start.bin", "--samples", there + "/few.dat", "--shuffle",
                     "--repeat", "3", "--samples", builtinlog},
                    answers("2", "0.5", "0.01", r2, r2));
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_TRUE(slurp(w) == slurp(r2));
    EXPECT_FALSE(slurp(w) == slurp(there + "/start.bin"));
    EXPECT_TRUE(reportof(a.out) == reportof(b.out));

    std::string fifo = there + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct { std::string text, said; } bad[] = {
        {"", "holds no answers"},
        {"2 0.5\n--shuffle\n", "holds fewer than three answers"},
        {"abc 0.4 0\n--shuffle\n", "has \"abc\" for its passes: not a whole number of them"},
        {"2 fast 0\n--shuffle\n", "has \"fast\" for its training constant: not a number"},
        {"2 0.5 nan\n--shuffle\n", "has \"nan\" for its threshold: not a number"},
        {"2 0.5 0 --shuffle\n", "has its options on the line of its answers, not on one of their own"},
        {"2 0.5 0\n", "has no line of options after its answers"},
        {"2 0.5 0\n--shuffle --bogus\n", "holds no such option '--bogus'"},
        {"2 0.5 0\n--shuffle shuffle\n", "holds no such option 'shuffle'"},
        {"2 0.5 0\n--samples\n", "holds the option without its argument '--samples'"},
        {"2 0.5 0\n--shuffle=1\n", "holds an argument for an option that takes none '--shuffle=1'"},
        {"2 0.5 0\n--recipe recipe\n", "cannot hold the option '--recipe'"},
        {"2 0.5 0\n--shuffle\n--version\n", "cannot hold the option '--version'"},
        {"2 0.5 0\n--shuffle -h\n", "cannot hold the option '-h'"},
        {"2 0.5 0\n--shuffle -Vh\n", "cannot hold the option '-Vh'"},
        {"2 0.5 0\n--samples few.dat -hV\n", "cannot hold the option '-hV'"},
        {"2 0.5 0\n--shuffle --\n", "holds no such option '--'"},
        {"2 0.5 0\n--shuffle\nthis line is read\n", "holds no such option 'this'"},
        {std::string("2 0.5 0\n--shuffle\0 --bogus\n", 24), "holds a NUL byte: not a recipe"},
        {"2 0.5 0\n--samples few.dat --repeat 2\n", "--repeat: no --samples FILE follows it"},
        {"2 0.5 0\n--samples missing.dat\n", there + "/missing.dat: cannot open: No such file or directory"},
    };
    for (auto &c : bad) {
        spit(there + "/bad", c.text);
        Outcome r = run({TOLVAR, "--recipe", there + "/bad"}, answers("1", "0.5", "0", w, w));
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_EQ(r.out, "") << "nothing asked";
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    /* a recipe's option never takes the command line's next word */
    spit(there + "/bad", "2 0.5 0\n--shuffle --samples\n");
    Outcome cut = run({TOLVAR, "--recipe", there + "/bad", "--samples", builtinlog}, answers("1", "0.5", "0", w, w));
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.err.find("holds the option without its argument '--samples'"), std::string::npos) << cut.err;
    /* the answers, as the build and the benches take them */
    Outcome said = run({TOLVAR, "--recipe", there + "/recipe", "--answers"}, "");
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(said.out, "2 0.5 0.01\n");
    for (auto &c : {std::make_pair(there + "/none", "cannot be read: No such file or directory"),
                    std::make_pair(fifo, "cannot be read: not a plain file")}) {
        Outcome r = run({TOLVAR, "--recipe", c.first}, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tolvar: " + c.first + ": " + c.second + "\n");
    }
    /* a recipe is never written by the run it drives */
    for (auto &c : {std::make_pair("self.csv", "--curve"), std::make_pair("self.png", "--picture")}) {
        std::string self = there + "/" + c.first, text = "2 0.5 0\n--shuffle " + std::string(c.second) + " " + c.first + "\n";
        spit(self, text);
        Outcome r = run({TOLVAR, "--recipe", self}, w + "\n" + w + "\n");
        EXPECT_EQ(r.status, 2) << c.second;
        EXPECT_NE(r.err.find(self + ": is also the --recipe file"), std::string::npos) << r.err;
        EXPECT_EQ(slurp(self), text);
    }
    spit(there + "/self", "2 0.5 0\n--shuffle\n");
    Outcome r = run({TOLVAR, "--recipe", there + "/self"}, there + "/self\n" + w + "\n");
    EXPECT_NE(r.err.find("is also the --recipe file: not written over"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(there + "/self"), "2 0.5 0\n--shuffle\n");
    Outcome twice = run({TOLVAR, "--recipe", there + "/recipe", "--recipe", there + "/recipe"}, "");
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("a second recipe"), std::string::npos) << twice.err;
}

/* The colour of a picture's pixel, RRGGBB, as ImageMagick reads it. */
static std::string pixelof(const std::string &png, int x, int y)
{
    Outcome r = run({"/usr/bin/convert", png, "-format", "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
                     "info:"}, "");
    return r.out.substr(0, 6);
}

/* The picture of a network made for it: a hidden neuron with one large
   positive weight shows one dark red cell where that input is on the
   grid, one with a negative weight half as large a paler blue one, an
   output's weight from a hidden neuron sits where that neuron's tile is;
   everything else is white. */
TEST(Pictures, EachWeightIsWhereItsCellIs)
{
    std::string net = scratch("crafted.bin"), png = scratch("net.png");
    netsync();
    memset(layer1, 0, sizeof layer1);
    memset(layer2, 0, sizeof layer2);
    layer1[5].weight[12] = 4;
    layer1[9].weight[0] = -2;
    layer2[3].weight[5] = 1;
    FILE *f = fopen(net.c_str(), "wb");
    ASSERT_EQ(writeweights(f, net.c_str()), 0);   /* which closes it */
    Outcome r = run({TOLVAR, "--picture", png}, answers("0", "0", "0", "", net));
    ASSERT_EQ(r.status, 0) << r.err;
    Outcome size = run({"/usr/bin/identify", "-format", "%w %h", png}, "");
    int w = 0, h = 0;
    sscanf(size.out.c_str(), "%d %d", &w, &h);
    EXPECT_TRUE(w > 0 && w <= 1000 && h > 0 && h <= 720) << size.out << ": no larger than a 1024 x 768 screen";
    const struct { int layer, n, k; const char *rgb; } cells[] = {
        {1, 5, 12, "B2182B"},   /* darkest red: the largest weight */
        {1, 5, 13, "FFFFFF"},
        {1, 5, 4, "FFFFFF"},
        {1, 9, 0, "90B3D6"},    /* half as large, negative */
        {1, 4, 12, "FFFFFF"},
        {1, 13, 12, "FFFFFF"},
        {2, 3, 5, "B2182B"},    /* output 3's weight from hidden neuron 5 */
        {2, 3, 12, "FFFFFF"},
        {2, 2, 5, "FFFFFF"},
    };
    for (auto &c : cells) {
        int x, y;
        picturecell(c.layer, c.n, c.k, &x, &y);
        EXPECT_EQ(pixelof(png, x, y), c.rgb) << "layer " << c.layer << " neuron " << c.n << " weight " << c.k;
    }
}

/* The confusions as a picture: the right answers blue by their share of
   the row, the mistakes red, darkest the row's most common, "not sure"
   a column of its own. */
TEST(Pictures, TheConfusionsStandOutRowByRow)
{
    std::string all = slurp(builtinlog), one = all.substr(SAMPLELEN, SAMPLELEN), log = scratch("t.dat"),
                png = scratch("conf.png");
    float in[NSIZE];
    char c;
    parsesample(one.data(), one.size(), in, &c);
    char as7[SAMPLELEN];
    sampleline(as7, in, '7');
    spit(log, all + std::string(as7, sizeof as7) + sample("#", '7'));   /* a 1 saved as 7, a dot */
    Outcome r = run({TOLVAR, "--no-builtin", "--test", log, "--confusion", png},
                    answers("0", "0", "0", "", TESTDATA "/w-300-0.5-0.bin"));
    ASSERT_EQ(r.status, 0) << r.err;
    auto at = [&](int row, int col) {
        int x, y;
        confusioncell(row, col, &x, &y);
        return pixelof(png, x - 16, y - 16);   /* clear of the count */
    };
    EXPECT_EQ(at(0, 0), "08306B") << "every 0 right";
    EXPECT_EQ(at(0, 1), "FFFFFF");
    EXPECT_EQ(at(7, 7), "6B83A6") << "3 of 5 sevens right";
    EXPECT_EQ(at(7, 1), "EDCFD0") << "a 7 taken for a 1: a fifth of its row, pale";
    EXPECT_EQ(at(7, 10), "EDCFD0") << "not sure of one, as often";
    EXPECT_EQ(at(7, 0), "FFFFFF");

    /* the picture is as large as its rows: every row shows, the "no digit"
       row too, and one row makes a short picture */
    for (int nodigit : {1, 10}) {
        std::string none;
        for (int i = 0; i < nodigit; i++)
            none += sample(std::string(i + 1, '#'), NODIGIT);
        spit(log, (nodigit > 1 ? all : "") + none);
        r = run({TOLVAR, "--no-builtin", "--test", log, "--confusion", png},
                answers("0", "0", "0", "", TESTDATA "/w-300-0.5-0.bin"));
        ASSERT_EQ(r.status, 0) << r.err;
        int rows = nodigit > 1 ? 11 : 1, x, y;
        confusioncell(rows - 1, 0, &x, &y);
        Outcome h = run({"/usr/bin/identify", "-format", "%h", png}, "");
        EXPECT_GE(std::stoi(h.out), y + 22) << rows << " rows";
        EXPECT_LE(std::stoi(h.out), y + 4 * 22) << rows << " rows";
    }

    for (auto &bad : std::vector<std::vector<std::string>>{
             {"--confusion", png}, {"--picture", scratch("p.csv")}, {"--test", log, "--confusion", log}}) {
        std::vector<std::string> argv = {TOLVAR};
        argv.insert(argv.end(), bad.begin(), bad.end());
        Outcome b = run(argv, answers("0", "0", "0", "", TESTDATA "/w-300-0.5-0.bin"));
        EXPECT_EQ(b.status, 2) << bad[0];
        EXPECT_EQ(b.out, "");
    }
}
