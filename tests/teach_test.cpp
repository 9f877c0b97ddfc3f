/* Teach mode: labelled saves to the user's collection, taking one back,
   Learn in a trainer process of its own, Forget, and the outputs that
   follow the drawing. */
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "labels.h"
#include "window.h"

/* A quick recipe: what Learn runs is the trainer, whatever it is told. */
static const char quick[] = "# a few passes\n2 0.5 0\n--samples builtin.dat --shuffle\n";

/* An installed tree of our own: bin/tolvar, share/digitnet with its
   network, recipe and sample log, and the user's data directory. */
class Teach : public Recogniser {
protected:
    std::string root, share, data;
    std::string recipe = quick;

    void prepare() override
    {
        root = dir + "/tree";
        share = root + "/share/digitnet";
        data = root + "/data";
        for (const std::string &sub : {root, root + "/bin", root + "/share", share, data})
            mkdir(sub.c_str(), 0755);
        ASSERT_EQ(symlink(TOLVAR, (root + "/bin/tolvar").c_str()), 0);
        spit(share + "/weights.bin", slurp(TESTDATA "/w-300-0.5-0.bin"));
        spit(share + "/builtin.dat", slurp(TESTDATA "/builtin.dat"));
        spit(share + "/recipe", recipe);
        teaching = panelshown = true;
        teachplaces(data.c_str(), (share + "/weights.bin").c_str());
    }
    void TearDown() override
    {
        Recogniser::TearDown();
        teaching = panelshown = haveout = false;
    }

    void key(int code, bool ctrl = false)
    {
        pminject(EV_KEY, code, ctrl);
        pmsettle();
    }
    /* Sets the cells drawn as '#' and no others. */
    void draw(const std::string &set)
    {
        command(CMD_CLEAR);
        for (int k = 0; k < NSIZE; k++)
            if (k < (int)set.size() && set[k] == '#')
                click(10 * (k % 8) + 5, 75 - 10 * (k / 8));
    }
    /* Lets a Learn run to its end, as the window's timer would. */
    void finish()
    {
        for (int i = 0; i < 1200 && learning(); i++) {
            usleep(50000);
            pmsettle();
        }
        ASSERT_FALSE(learning()) << "Learn did not end within a minute";
    }
    std::string samples() { return slurp(data + "/samples.dat"); }
};

static const std::string one = "...#......##.......#.......#.......#.......#......###";
static const std::string seven = "#######......#.....#.....#.....#.....#";

TEST_F(Teach, ADigitKeySavesTheDrawingAsThatDigitForGood)
{
    draw(one);
    key('1');
    EXPECT_EQ(samples(), sample(one, '1'));
    EXPECT_STREQ(status, "Saved as 1 \xB7 1 of yours (1: 1)");
    for (int k = 0; k < NSIZE; k++)
        ASSERT_EQ(cells[k], CELL_CLEAR) << "the grid is cleared for the next one";
    draw(seven);
    key('7');
    draw(one);
    key('1');
    EXPECT_EQ(samples(), sample(one, '1') + sample(seven, '7') + sample(one, '1'));
    EXPECT_STREQ(status, "Saved as 1 \xB7 3 of yours (1: 2)");

    /* an empty grid is not saved, and the window says so */
    key('5');
    EXPECT_EQ(samples().size(), 3 * 142u);
    EXPECT_STREQ(status, "Nothing drawn: draw a 5 first, then press 5");

    /* the collection is kept: a new window counts it and adds to it */
    shutdown();
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));
    EXPECT_STREQ(status, "3 of yours. Draw a digit, press its key to save it");
    draw(seven);
    key('7');
    EXPECT_STREQ(status, "Saved as 7 \xB7 4 of yours (7: 2)");
    EXPECT_EQ(samples().size(), 4 * 142u);
    EXPECT_EQ(slurp("inputs.dat"), "") << "the Save log is not where they go";
}

TEST_F(Teach, CtrlZTakesBackThisWindowsSavesOnly)
{
    spit(data + "/samples.dat", sample(seven, '7'));   /* from an earlier window */
    shutdown();
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));
    draw(one);
    key('1');
    draw(seven);
    key('9');   /* a slip */
    key('z', true);
    EXPECT_EQ(samples(), sample(seven, '7') + sample(one, '1'));
    EXPECT_STREQ(status, "Took back the 9 \xB7 2 of yours (9: 0)");
    key('z', true);
    key('z', true);
    EXPECT_EQ(samples(), sample(seven, '7')) << "the earlier window's save stays";
    EXPECT_STREQ(status, "Nothing saved in this window to take back");
    key('z');   /* z alone is no key of ours */

    /* a file changed behind our back is not cut */
    draw(one);
    key('1');
    std::string other = samples() + sample(seven, '3');
    spit(data + "/samples.dat", other);
    key('z', true);
    EXPECT_EQ(samples(), other);
    EXPECT_STREQ(status, "samples.dat has changed since: nothing taken back");
}

TEST_F(Teach, LearnWritesWhatTheCommandLineWrites)
{
    draw(one);
    key('1');
    draw(seven);
    key('7');
    key('l');
    EXPECT_TRUE(learning());
    finish();
    std::string mine = slurp(data + "/weights.bin");
    ASSERT_EQ(mine.size(), 32768u) << status;
    EXPECT_EQ(std::string(status).substr(0, 17), "Learned: it knows");
    EXPECT_NE(access((data + "/weights.bin.old").c_str(), F_OK), 0) << "nothing earlier to keep";

    /* the same recipe and drawings on the command line */
    std::string cli = dir + "/cli.bin";
    Outcome r = run({TOLVAR, "--samples", "builtin.dat", "--shuffle", "--samples", data + "/samples.dat"},
                    answers("2", "0.5", "0", cli, cli), share);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(slurp(cli) == mine);
    /* and it is the network in use */
    FILE *f = fopen(cli.c_str(), "rb");
    std::vector<uint32_t> now = weightbits();
    readweights(f, "cli.bin");   /* closes it */
    EXPECT_TRUE(now == weightbits());

    /* learning again keeps the previous one */
    draw(one);
    key('1');
    key('l');
    finish();
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == mine);
    EXPECT_FALSE(slurp(data + "/weights.bin") == mine);
}

TEST_F(Teach, ALearnThatFailsOrIsAbandonedWritesNothing)
{
    spit(data + "/weights.bin", "earlier");
    /* nothing to learn from yet */
    key('l');
    EXPECT_FALSE(learning());
    EXPECT_STREQ(status, "Nothing to learn yet: draw, then save with a digit key");

    /* a new file that cannot be written */
    draw(one);
    key('1');
    mkdir((data + "/weights.bin.new").c_str(), 0755);
    key('l');
    finish();
    EXPECT_EQ(slurp(data + "/weights.bin"), "earlier");
    EXPECT_EQ(std::string(status).substr(0, 15), "Learning failed");
    rmdir((data + "/weights.bin.new").c_str());

    /* closing the window abandons it */
    spit(share + "/recipe", "5000 0.5 0\n--samples builtin.dat\n");
    key('l');
    ASSERT_TRUE(learning());
    usleep(300000);
    pmsettle();
    shutdown();
    EXPECT_FALSE(learning());
    usleep(200000);
    EXPECT_EQ(slurp(data + "/weights.bin"), "earlier");
    EXPECT_NE(access((data + "/weights.bin.new").c_str(), F_OK), 0);
    EXPECT_NE(access((data + "/weights.bin.old").c_str(), F_OK), 0);
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));   /* for TearDown */
}

TEST_F(Teach, ForgetGoesBackToTheShippedNetwork)
{
    std::vector<uint32_t> shipped = weightbits();   /* w.bin is those weights too */
    spit(data + "/weights.bin", slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    FILE *f = fopen((data + "/weights.bin").c_str(), "rb");
    readweights(f, "mine");
    key('f');
    EXPECT_TRUE(weightbits() == shipped);
    EXPECT_NE(access((data + "/weights.bin").c_str(), F_OK), 0);
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    EXPECT_STREQ(status, "The shipped network again; yours is kept as weights.bin.old");
}

TEST_F(Teach, TheOutputsFollowTheDrawingQuietly)
{
    EXPECT_FALSE(haveout);
    click(45, 45);
    EXPECT_TRUE(haveout);
    std::vector<float> first(lastout, lastout + NSIZE);
    click(45, 35);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), lastout)) << "a new pass for a new cell";
    EXPECT_TRUE(pmtones().empty()) << "no tone";
    EXPECT_EQ(slurp("outputs.dat"), "") << "no record";
    command(CMD_START);   /* Start keeps its tones and its record */
    EXPECT_FALSE(pmtones().empty());
    EXPECT_EQ(slurp("outputs.dat").size(), 907u);
}

/* Without --teach none of its keys does anything. */
TEST_F(Recogniser, TeachKeysAreNoKeysWithoutTeach)
{
    click(45, 45);
    for (int k : {(int)'4', (int)'l', (int)'f'}) {
        pminject(EV_KEY, k, 0);
        pmsettle();
    }
    pminject(EV_KEY, 'z', 1);
    pmsettle();
    EXPECT_EQ(cells[28], CELL_SET);
    EXPECT_FALSE(learning());
    EXPECT_EQ(WinSendMsg(hwndClient, WM_COMMAND, MPFROM2SHORT(CMD_LEARN, 0), 0), 0u);
    EXPECT_TRUE(pmtones().empty());
}
