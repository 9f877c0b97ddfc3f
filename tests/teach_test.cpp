/* Teach mode: labelled saves to the user's collection, taking one back,
   Learn in a trainer process of its own, Forget, and the outputs that
   follow the drawing. */
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <array>
#include <fstream>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <set>

#include "labels.h"
#include "pm/internal.h"
#include "tolvar.h"
#include "window.h"

/* A quick recipe: what Learn runs is the trainer, whatever it is told;
   it goes on from the shipped network, the user's drawings counting twice. */
/* A result log's records, each its 64 outputs' lines, the inputs' line,
   and the blank line after it; the character of a record. */
static std::vector<std::string> records(const std::string &log)
{
    std::vector<std::string> r;
    for (size_t at = 0, end; (end = log.find("\r\n\r\n", at)) != std::string::npos; at = end + 4)
        r.push_back(log.substr(at, end + 4 - at));
    return r;
}
static char recordchar(const std::string &rec)
{
    return rec[rec.size() - 8];
}
/* The inputs a record logged, as they are written: "1, 0.25, ...". */
static std::string recordinputs(const std::string &rec)
{
    size_t from = rec.rfind("\r\n", rec.size() - 5) + 2;   /* past the last output's line */
    return rec.substr(from, rec.find(" - ", from) - from);
}
static std::string cellstext(const float *in)   /* as a record writes them */
{
    std::string s;
    for (int k = 0; k < NSIZE; k++)
        s += (in[k] == (int)in[k] ? std::to_string((int)in[k]) : celltext(in[k])) + ", ";
    return s;
}
static size_t linecount(const std::string &s)
{
    return (size_t)std::count(s.begin(), s.end(), '\n');
}

static const char quick[] =
    "# a few passes\n2 0.5 0\n--from weights.bin --samples builtin.dat --shuffle --repeat 2\n";

/* An installed tree of our own: bin/tolvar, share/digitnet with its
   network, recipe and sample log, and the user's data directory; every
   name holds a space, and a file stands where a name cut at it would go. */
class Teach : public Recogniser {
protected:
    std::string root, share, data;
    std::string recipe = quick;

    void prepare() override
    {
        root = dir + "/tree with space";
        share = root + "/share/digitnet";
        data = root + "/my data";
        spit(dir + "/tree", "unrelated");
        for (const std::string &sub : {root, root + "/bin", root + "/share", share, data})
            mkdir(sub.c_str(), 0755);
        ASSERT_EQ(symlink(TOLVAR, (root + "/bin/tolvar").c_str()), 0);
        spit(share + "/weights.bin", slurp(TESTDATA "/w-300-0.5-0.bin"));
        spit(share + "/builtin.dat", slurp(HANDDATA "/builtin.dat"));
        spit(share + "/teach-recipe", recipe);
        spit(data + "/drawing", "cells\n");   /* the pen's own tests say otherwise */
        teachmode();
        teachplaces(data.c_str(), (share + "/weights.bin").c_str());
    }
    void TearDown() override
    {
        Recogniser::TearDown();
        teaching = panelshown = haveout = false;
        mode = nullptr;
    }

    void key(int code, bool ctrl = false)
    {
        pminject(EV_KEY, code, ctrl);
        pmsettle();
    }
    /* The middle of cell k, row 0 on top, in teach mode's grid. */
    static int cellx(int k) { return lay->gridx + lay->cellw * (k % 8) + lay->cellw / 2; }
    static int celly(int k) { return lay->gridy + lay->cellw * (7 - k / 8) + lay->cellw / 2; }
    /* Sets the cells drawn as '#' and no others. */
    void draw(const std::string &set)
    {
        command(CMD_CLEAR);
        for (int k = 0; k < NSIZE; k++)
            if (k < (int)set.size() && set[k] == '#')
                click(cellx(k), celly(k));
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
    /* Lets the page's reading of the collection end, as its timer would:
       on a busy machine a key's settling may leave it under way. */
    void judged()
    {
        for (int i = 0; i < 1200 && judging(); i++) {
            usleep(50000);
            pmsettle();
        }
        ASSERT_FALSE(judging()) << "the collection was not read within a minute";
    }
    /* A new window on the same directories, as at a new start. */
    void restart()
    {
        shutdown();
        pmheadless();
        ASSERT_TRUE(startup("w.bin"));
        pmsettle();
    }
    /* The window restarted on a network of nothing but the weights set()
       sets. */
    void craft(void (*set)(void))
    {
        netsync();
        memset(layer1, 0, sizeof layer1);
        memset(layer2, 0, sizeof layer2);
        set();
        FILE *f = fopen((dir + "/w.bin").c_str(), "wb");
        ASSERT_EQ(writeweights(f, "w.bin"), 0);   /* which closes it */
        restart();
    }
    /* The network the command line trains from the quick recipe and the
       collection as it is now. */
    std::string cli()
    {
        std::string out = dir + "/cli.bin";
        Outcome r = run({TOLVAR, "--from", share + "/weights.bin", "--samples", share + "/builtin.dat",
                         "--shuffle", "--repeat", "2", "--samples", "samples.dat"},
                        answers("2", "0.5", "0", "cli.bin", "cli.bin"), data);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string w = slurp(data + "/cli.bin");
        unlink((data + "/cli.bin").c_str());
        return w;
    }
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
    restart();
    EXPECT_STREQ(status, "3 of yours. Draw a digit, press its key to save it");
    draw(seven);
    key('7');
    EXPECT_STREQ(status, "Saved as 7 \xB7 4 of yours (7: 2)");
    EXPECT_EQ(samples().size(), 4 * 142u);
    EXPECT_EQ(slurp("inputs.dat"), "") << "the Save log is not where they go";

    /* another window's saves count too */
    spit(data + "/samples.dat", samples() + sample(one, '1'));
    draw(one);
    key('1');
    EXPECT_STREQ(status, "Saved as 1 \xB7 6 of yours (1: 4)");
}

/* Teach mode counts the collection as the trainer reads it, and a save
   always lands on a line of its own. */
TEST_F(Teach, TheCollectionIsCountedAsTheTrainerCountsIt)
{
    /* the 27th Save on carries a zero byte, which names no drawing; the
       last line here has no line end */
    std::string last = sample(seven, '7');
    last.resize(last.size() - 2);
    spit(data + "/samples.dat", sample(one, '\0') + sample(seven, '7') + sample(one, '1') + last);
    restart();
    EXPECT_STREQ(status, "3 of yours. Draw a digit, press its key to save it");
    draw(one);
    key('1');
    EXPECT_STREQ(status, "Saved as 1 \xB7 4 of yours (1: 2)");
    EXPECT_EQ(samples(), sample(one, '\0') + sample(seven, '7') + sample(one, '1') + last + "\r\n" +
                             sample(one, '1')) << "the old last line ended as every record is";
    Outcome r = run({TOLVAR, "--no-builtin", "--samples", "samples.dat", "--summary"},
                    answers("0", "0.5", "0", "", "/dev/null"), data);
    EXPECT_NE(r.out.find(" of 4 patterns"), std::string::npos) << r.out << r.err;
    key('z', true);   /* the line end it added stays: the file stays whole */
    EXPECT_EQ(samples(), sample(one, '\0') + sample(seven, '7') + sample(one, '1') + last + "\r\n");
}

static std::string builtinsover(int n);

/* The bytes this process has read so far. */
static long bytesread()
{
    std::ifstream io("/proc/self/io");
    for (std::string k; io >> k;) {
        long v;
        io >> v;
        if (k == "rchar:")
            return v;
    }
    return -1;
}

/* A save and a take-back change the counts by what they added or removed,
   without reading a large collection again; a change another window made
   meanwhile (a drawing added, or one relabelled in place) is counted
   all the same. */
TEST_F(Teach, ASaveCountsWhatItAddedAndAnotherWindowsChangesToo)
{
    spit(data + "/samples.dat", builtinsover(30000));   /* 3000 of each digit, 4 MB */
    restart();
    ASSERT_EQ(drawingcount, 30000);
    draw(one);
    long before = bytesread();
    key('1');
    EXPECT_STREQ(status, "Saved as 1 \xB7 30001 of yours (1: 3001)");
    key('z', true);
    EXPECT_STREQ(status, "Took back the 1 \xB7 30000 of yours (1: 3000)");
    EXPECT_LT(bytesread() - before, 1 << 20) << "the collection was read again";

    std::string file = slurp(data + "/samples.dat");
    spit(data + "/samples.dat", file + sample(seven, '7'));   /* another window's save */
    key('c');
    draw(one);
    key('1');
    EXPECT_STREQ(status, "Saved as 1 \xB7 30002 of yours (1: 3001)");
    key('z', true);
    file = slurp(data + "/samples.dat");
    ASSERT_EQ(file.substr(file.size() - SAMPLELEN), sample(seven, '7'));
    file.replace(file.size() - SAMPLELEN, SAMPLELEN, sample(seven, '4'));   /* relabelled, as long */
    std::string fresh = data + "/fresh";
    spit(fresh, file);
    ASSERT_EQ(rename(fresh.c_str(), (data + "/samples.dat").c_str()), 0);   /* as the page writes it */
    key('c');
    draw(one);
    key('1');
    EXPECT_STREQ(status, "Saved as 1 \xB7 30002 of yours (1: 3001)");
    EXPECT_EQ(drawingsof[outputof('4')], 3001) << "the relabelled drawing is a 4";
    EXPECT_EQ(drawingsof[outputof('7')], 3000);
}

/* A collection that is no file of drawings is said so at once, never
   waited on, and never written to. */
TEST_F(Teach, ACollectionThatIsNoPlainFileIsRefused)
{
    struct Case {
        const char *what;
        void (*make)(const std::string &file);
        const char *said;
    } cases[] = {
        {"a link to /dev/zero", [](const std::string &f) { (void)!symlink("/dev/zero", f.c_str()); },
         "samples.dat: not a plain file"},
        {"a FIFO", [](const std::string &f) { mkfifo(f.c_str(), 0644); }, "samples.dat: not a plain file"},
        {"a line with no end", [](const std::string &f) { spit(f, std::string(70000, '1')); },
         "samples.dat line 1: longer than 65536 bytes: not a sample log's line"},
    };
    for (const Case &c : cases) {
        std::string file = data + "/samples.dat";
        unlink(file.c_str());
        c.make(file);
        restart();
        EXPECT_STREQ(status, c.said) << c.what;
        key('l');
        EXPECT_FALSE(learning()) << c.what;
        EXPECT_EQ(std::string(status), std::string("Cannot learn: ") + c.said) << c.what;
        if (std::string(c.said).find("plain") != std::string::npos) {
            draw(one);
            key('1');
            EXPECT_STREQ(status, "Not saved: not a plain file") << c.what;
        }
    }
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
    for (int k = 0; k < NSIZE; k++)   /* on the grid again, to be saved right */
        ASSERT_EQ(cells[k], k < (int)seven.size() && seven[k] == '#' ? CELL_SET : CELL_CLEAR) << k;
    /* its label in the panel's blue, as the outputs beside it are its own */
    EXPECT_GT(count(BLUE, lay->labelx, lay->labely, lay->labelr, lay->labely + 12), 0);
    EXPECT_EQ(count(PALEGRAY, lay->labelx, lay->labely, lay->labelr, lay->labely + 12), 0);
    click(cellx(63), celly(63));   /* changed since: the user's own now */
    key('z', true);
    EXPECT_STREQ(status, "Not taken back: it would replace the drawing on the grid; save it with "
                         "its digit's key, or Clear it, first");
    EXPECT_EQ(cells[0], CELL_SET) << "the seven is still there";
    EXPECT_EQ(samples(), sample(seven, '7') + sample(one, '1'));
    click(cellx(63), celly(63));   /* a double click clears it again */
    click(cellx(63), celly(63));
    draw(seven);
    key('9');
    key('z', true);   /* as the take-back left it: the one before comes in its place */
    key('z', true);
    EXPECT_STREQ(status, "Took back the 1 \xB7 1 of yours (1: 0)");
    key('z', true);
    EXPECT_EQ(samples(), sample(seven, '7')) << "the earlier window's save stays";
    EXPECT_STREQ(status, "Nothing saved in this window to take back");
    key('z');   /* z alone is no key of ours */

    /* a file changed behind our back is not cut: neither one another
       window added to, nor one whose end another window wrote anew */
    draw(one);
    key('1');
    std::string mine = samples();
    for (const std::string &other : {mine + sample(seven, '3'),
                                     mine.substr(0, mine.size() - 142) + sample(seven, '3')}) {
        spit(data + "/samples.dat", other);
        key('z', true);
        EXPECT_EQ(samples(), other);
        EXPECT_STREQ(status, "samples.dat has changed since: nothing taken back");
    }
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
    EXPECT_EQ(count(BLUE, tlay->barx, tlay->bary, tlay->barx + tlay->barw, tlay->bary + 10), 0)
        << "the progress bar is gone";
    EXPECT_NE(access((data + "/weights.bin.old").c_str(), F_OK), 0) << "nothing earlier to keep";

    /* the same recipe and drawings on the command line, run where the
       user's files are */
    EXPECT_TRUE(cli() == mine);
    EXPECT_EQ(slurp(dir + "/tree"), "unrelated") << "a name was cut at its space";
    std::string cli = data + "/cli.bin";
    spit(cli, mine);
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
    std::string fresh = indata(freshnet());
    mkdir(fresh.c_str(), 0755);
    key('l');
    finish();
    EXPECT_EQ(slurp(data + "/weights.bin"), "earlier");
    /* the trainer's own reason, not a pointer to stderr nobody sees */
    EXPECT_EQ(std::string(status).substr(0, 34), "Learning failed, nothing changed: ") << status;
    EXPECT_NE(std::string(status).find("weights.bin.new-"), std::string::npos) << status;
    rmdir(fresh.c_str());

    /* closing the window abandons it */
    spit(share + "/teach-recipe", "5000 0.5 0\n--samples builtin.dat\n");
    key('l');
    ASSERT_TRUE(learning());
    usleep(300000);
    pmsettle();
    shutdown();
    EXPECT_FALSE(learning());
    usleep(200000);
    EXPECT_EQ(slurp(data + "/weights.bin"), "earlier");
    EXPECT_EQ(names(data), "drawing samples.dat weights.bin ") << "nothing else is left";
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));   /* for TearDown */
}

/* Forget goes back to the shipped network and B brings yours back; the
   strip says which network is in use, and how many drawings it learned. */
TEST_F(Teach, ForgetGoesBackToTheShippedNetworkAndBackUndoesIt)
{
    std::vector<uint32_t> before = weightbits();   /* w.bin is those weights too */
    std::string mine = slurp(TESTDATA "/w-2-0.5-0.01.bin");
    spit(data + "/weights.bin", mine);
    spit(data + "/weights.bin.count", "12\n");
    shutdown();
    pmheadless();
    ASSERT_TRUE(startup((data + "/weights.bin").c_str()));
    EXPECT_EQ(inuse, 12) << "yours, from 12 drawings";
    std::vector<uint32_t> yours = weightbits();
    key('f');
    EXPECT_TRUE(weightbits() == before);
    EXPECT_EQ(inuse, NET_SHIPPED);
    EXPECT_NE(access((data + "/weights.bin").c_str(), F_OK), 0);
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == mine);
    EXPECT_EQ(std::string(status), "The shipped network again; yours is kept as " + data +
                                       "/weights.bin.old (B brings it back)");
    key('b');
    EXPECT_TRUE(weightbits() == yours);
    EXPECT_TRUE(slurp(data + "/weights.bin") == mine);
    EXPECT_EQ(inuse, 12);
    EXPECT_NE(access((data + "/weights.bin.old").c_str(), F_OK), 0);
    EXPECT_STREQ(status, "Your previous network again; B goes back to the shipped one");
    /* the one before yours is the shipped network: B swaps with it too */
    for (int k = 0; k < 2; k++) {
        key('b');
        EXPECT_EQ(inuse, NET_SHIPPED);
        EXPECT_TRUE(weightbits() == before);
        EXPECT_TRUE(slurp(data + "/weights.bin.old") == mine);
        EXPECT_EQ(std::string(status), "The shipped network again, the one before yours; yours is kept as " +
                                           data + "/weights.bin.old (B brings it back)");
        key('b');
        EXPECT_EQ(inuse, 12);
        EXPECT_TRUE(weightbits() == yours);
    }

    /* after a Learn, B swaps the new one with the one before */
    draw(one);
    key('1');
    key('l');
    finish();
    EXPECT_EQ(inuse, 1);
    std::string learned = slurp(data + "/weights.bin");
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == mine);
    key('b');
    EXPECT_TRUE(slurp(data + "/weights.bin") == mine);
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == learned);
    EXPECT_EQ(inuse, 12);
    key('b');
    EXPECT_EQ(inuse, 1);
    EXPECT_TRUE(slurp(data + "/weights.bin") == learned);

    /* F twice: the second says where yours is; then a Learn on the
       shipped network, which B undoes back to the shipped one */
    key('f');
    key('f');
    EXPECT_EQ(std::string(status), "The shipped network is in use already; yours is kept as " + data +
                                       "/weights.bin.old (B brings it back)");
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == learned);
    key('l');
    key('l');
    EXPECT_EQ(std::string(status).find("pass 0 of 0"), std::string::npos) << status;
    finish();
    std::string again = slurp(data + "/weights.bin");
    key('b');
    EXPECT_EQ(inuse, NET_SHIPPED);
    EXPECT_TRUE(weightbits() == before);
    EXPECT_TRUE(slurp(data + "/weights.bin.old") == again) << "the Learn's kept";
    EXPECT_EQ(std::string(status), "The shipped network again, the one before that Learn; the learned one is "
                                   "kept as " + data + "/weights.bin.old (B brings it back)");
    key('b');
    EXPECT_TRUE(slurp(data + "/weights.bin") == again);
}

/* The count the strip gives is the page's: a broken line is said, and the
   drawings after it are counted too. */
TEST_F(Teach, ABrokenLineIsSaidAndTheRestCounted)
{
    std::string lines;
    for (int i = 0; i < 3; i++)
        lines += sample(seven, '7');
    lines += "this is no sample\r\n";
    for (int i = 0; i < 4; i++)
        lines += sample(seven, '7');
    spit(data + "/samples.dat", lines);
    restart();
    draw(seven);
    key('7');
    EXPECT_STREQ(status, "Saved as 7 \xB7 8 of yours (7: 8)");
}

/* In teach mode Save writes nothing to inputs.dat: a drawing is saved with
   its digit's key, and Save says so. */
TEST_F(Teach, SaveAsksForTheDigit)
{
    draw(one);
    command(CMD_SAVE);
    EXPECT_EQ(slurp("inputs.dat"), "");
    EXPECT_EQ(samples(), "");
    EXPECT_STREQ(status, "To save it, press its digit's key, 0-9");
}

TEST_F(Teach, TheOutputsFollowTheDrawingQuietly)
{
    EXPECT_TRUE(blankout);
    click(cellx(27), celly(27));
    EXPECT_FALSE(blankout);
    std::vector<float> first(lastout, lastout + NSIZE);
    click(cellx(35), celly(35));
    EXPECT_FALSE(std::equal(first.begin(), first.end(), lastout)) << "a new pass for a new cell";
    EXPECT_TRUE(pmtones().empty()) << "no tone";
    EXPECT_EQ(slurp("outputs.dat"), "") << "no record";
    command(CMD_START);   /* Start keeps its tones and its record */
    EXPECT_FALSE(pmtones().empty());
    EXPECT_EQ(slurp("outputs.dat").size(), 907u);
}

/* A drawing not yet saved is never lost to Ctrl+Z: the one taken back
   would go where it is. */
TEST_F(Teach, CtrlZNeverDrawsOverAnUnsavedDrawing)
{
    draw(one);
    key('1');
    draw(seven);
    key('z', true);
    EXPECT_EQ(samples(), sample(one, '1')) << "nothing taken back";
    EXPECT_EQ(cells[0], CELL_SET) << "the seven is still on the grid";
    EXPECT_EQ(std::string(status).substr(0, 15), "Not taken back:");
    draw(one);   /* the very drawing saved: nothing of the user's is lost */
    key('z', true);
    EXPECT_EQ(samples(), "");
}

/* An empty grid looks the same however it got empty: at the start, after
   Clear, after a save and after Ctrl+Z's refusal is cleared. */
TEST_F(Teach, AnEmptyGridLooksTheSameHoweverItGotEmpty)
{
    auto empty = [&](const char *how) {
        EXPECT_TRUE(haveout && blankout) << how;
        EXPECT_STREQ(labeltext(), "") << how;
        EXPECT_STREQ(panelline, "draw a digit") << how;
    };
    empty("at the start");
    draw(one);
    key('c');
    empty("after Clear");
    key('c');
    empty("after Clear of an empty grid");
    draw(one);
    key('1');
    empty("after a save");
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

/* Whether process pid has ended (a zombie nobody reaps has too). */
static bool gone(pid_t pid)
{
    std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    size_t at = stat.rfind(')');
    return stat.empty() || (at != std::string::npos && stat.compare(at, 3, ") Z") == 0);
}

/* A child of pid's, or 0. */
static pid_t childof(pid_t pid)
{
    DIR *dp = opendir("/proc");
    pid_t found = 0;
    while (dirent *e = dp ? readdir(dp) : nullptr) {
        std::string stat = slurp(std::string("/proc/") + e->d_name + "/stat");
        size_t at = stat.rfind(')');
        if (at != std::string::npos && atoi(stat.c_str() + at + 4) == pid)
            found = atoi(e->d_name);
    }
    if (dp)
        closedir(dp);
    return found;
}

/* A process standing for another window whose id is who: it holds the
   lock of its live file, as a running window does, until it is killed. */
static pid_t holdlive(const std::string &dir, const std::string &who)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t p = fork();
    if (p == 0) {
        int fd = open((dir + "/quenby.live-" + who).c_str(), O_RDWR | O_CREAT, 0644);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "r", 1);
        for (;;)
            pause();
    }
    char c;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    close(ready[1]);
    return p;
}

/* Killed while it learns, the window takes its trainer with it; what
   they left is cleared at the next start, but not what a window still
   running is using. */
TEST_F(Teach, TheTrainerEndsWithTheWindowAndItsLeftoversWithTheNextStart)
{
    spit(share + "/teach-recipe", "30000 0.5 0\n--samples builtin.dat\n");
    draw(one);
    key('1');
    pid_t window = fork();
    if (window == 0) {
        key('l');
        for (;;)
            pause();
    }
    pid_t trainer = 0;
    for (int i = 0; i < 600 && !(trainer = childof(window)); i++)
        usleep(50000);
    ASSERT_NE(trainer, 0) << "no trainer started";
    kill(window, SIGKILL);
    waitpid(window, nullptr, 0);
    for (int i = 0; i < 600 && !gone(trainer); i++)
        usleep(50000);
    EXPECT_TRUE(gone(trainer)) << "the trainer outlived its window";

    /* a window still running holds its live file's lock; its number may
       be ours (another PID namespace, another machine) */
    std::string other = std::to_string(getpid()) + "-0123456789ab";
    pid_t alive = holdlive(data, other);
    std::string dead = "weights.bin.new-" + std::to_string(window) + "-ba9876543210",
                busy = "weights.bin.new-" + other;
    for (const std::string &n : {dead, busy, std::string("weights.bin.new"),
                                 "weights.bin.new-" + std::to_string(window),   /* an older version's */
                                 "weights.bin.old-" + std::to_string(window) + "-ba9876543210",
                                 "weights.bin.count-" + std::to_string(window) + "-ba9876543210",
                                 "quenby.live-" + std::to_string(window) + "-ba9876543210"})
        spit(data + "/" + n, "left");
    restart();
    std::string mine = "quenby.live-" + freshnet().substr(strlen("weights.bin.new-"));
    std::set<std::string> expect = {mine, "quenby.live-" + other, "samples.dat", busy, "drawing"};
    std::string want;
    for (const std::string &n : expect)
        want += n + " ";
    EXPECT_EQ(names(data), want);
    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
}

/* The network is swapped only once the new one is whole, and never while
   another window changes it: weights.bin and what came before are kept. */
TEST_F(Teach, TheNetworkIsSwappedSafely)
{
    spit(data + "/weights.bin", slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    spit(data + "/weights.bin.old", "older");
    draw(one);
    key('1');

    /* a trainer that ends well but leaves no network */
    std::string bin = root + "/bin/tolvar";
    unlink(bin.c_str());
    spit(bin, "#!/bin/sh\ncat >/dev/null\n");
    chmod(bin.c_str(), 0755);
    key('l');
    finish();
    EXPECT_EQ(slurp(data + "/weights.bin"), slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    EXPECT_EQ(slurp(data + "/weights.bin.old"), "older");
    EXPECT_STREQ(status, "Learned, but not used: the new network does not exist");
    unlink(bin.c_str());
    ASSERT_EQ(symlink(TOLVAR, bin.c_str()), 0);

    /* another window's new network, just made, is not ours to remove,
       though its process number is the same as ours */
    std::string twin = std::to_string(getpid()) + "-0123456789ab";
    pid_t other = holdlive(data, twin);
    std::string theirs = data + "/weights.bin.new-" + twin;
    spit(theirs, "theirs");

    /* another window is swapping: ours waits for it */
    int held = open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    key('l');
    for (int i = 0; i < 1200 && std::string(status).find("Learning") == 0; i++) {
        usleep(50000);
        pmsettle();
        if (names(data).find(freshnet() + " ") != std::string::npos)
            break;   /* the trainer has saved */
    }
    for (int i = 0; i < 10; i++) {
        usleep(50000);
        pmsettle();
    }
    EXPECT_TRUE(learning()) << status;
    EXPECT_EQ(slurp(data + "/weights.bin"), slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    close(held);
    finish();
    EXPECT_TRUE(slurp(data + "/weights.bin") == cli());
    EXPECT_EQ(slurp(data + "/weights.bin.old"), slurp(TESTDATA "/w-2-0.5-0.01.bin"));
    EXPECT_EQ(slurp(theirs), "theirs");
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

/* A network that cannot answer is never put in place: not from a trainer
   whose training ran away, nor one that wrote NaNs; the user's network
   and the one before it stay. */
TEST_F(Teach, ABrokenNetworkIsNeverUsed)
{
    std::string mine = slurp(TESTDATA "/w-2-0.5-0.01.bin");
    spit(data + "/weights.bin", mine);
    spit(data + "/weights.bin.old", "older");
    draw(one);
    key('1');
    spit(share + "/teach-recipe", "1 1e38 0\n--from weights.bin --samples builtin.dat --shuffle\n");
    key('l');
    finish();
    EXPECT_EQ(std::string(status).substr(0, 34), "Learning failed, nothing changed: ") << status;
    EXPECT_NE(std::string(status).find("not a finite number"), std::string::npos) << status;

    std::string bin = root + "/bin/tolvar";
    unlink(bin.c_str());
    spit(bin, "#!/bin/sh\nread name; read again\n"
              "{ printf '\\000\\000\\300\\177'; head -c 32764 /dev/zero; } > \"$name\"\n");
    chmod(bin.c_str(), 0755);
    for (int k = 0; k < 2; k++) {
        key('l');
        finish();
        EXPECT_STREQ(status, "Learned, but not used: the new network holds a NaN (hidden neuron 0, weight 0)");
    }
    EXPECT_TRUE(slurp(data + "/weights.bin") == mine);
    EXPECT_EQ(slurp(data + "/weights.bin.old"), "older");
    EXPECT_EQ(names(data).find("weights.bin.new-"), std::string::npos);
}

/* A broken network of the user's is never started with: the window says
   why, in the window, and uses the shipped one; the file stays as it is. */
TEST_F(Teach, ABrokenNetworkOfTheUsersIsToldAndLeftAlone)
{
    std::string good = slurp(TESTDATA "/w-2-0.5-0.01.bin"), mine = data + "/weights.bin";
    const struct { const char *what; std::string bytes; bool fifo; const char *said; } table[] = {
        {"a NaN", std::string("\x00\x00\xc0\x7f", 4) + good.substr(4), false,
         "holds a NaN (hidden neuron 0, weight 0)"},
        {"1000 bytes", good.substr(0, 1000), false, "holds 1000 bytes, not 32768"},
        {"a FIFO", "", true, "is not a plain file"},
        {"whole", good, false, nullptr},
    };
    for (auto &c : table) {
        unlink(mine.c_str());
        if (c.fifo)
            ASSERT_EQ(mkfifo(mine.c_str(), 0600), 0);
        else
            spit(mine, c.bytes);
        testing::internal::CaptureStderr();
        std::string net = startingnet(data.c_str(), (share + "/weights.bin").c_str());
        std::string err = testing::internal::GetCapturedStderr();
        shutdown();
        pmheadless();
        ASSERT_TRUE(startup(net.c_str())) << c.what;
        pmsettle();
        if (!c.said) {
            EXPECT_EQ(net, mine);
            EXPECT_EQ(inuse, NET_YOURS) << c.what;
            EXPECT_STREQ(netfault, "");
            continue;
        }
        EXPECT_EQ(net, share + "/weights.bin") << c.what;
        EXPECT_EQ(inuse, NET_SHIPPED) << c.what;
        EXPECT_EQ(std::string(status), "Your network, weights.bin in " + data + ", " + c.said +
                                           ": the shipped network is in use, yours is left as it is");
        EXPECT_NE(err.find(mine + ": not used: it " + c.said), std::string::npos) << err;
        if (!c.fifo) {
            EXPECT_TRUE(slurp(mine) == c.bytes) << c.what;
        }
    }
}

/* A collection larger than 32767 patterns a pass is learned like any
   other: each drawing here counts ten times. */
TEST_F(Teach, ALargeCollectionIsLearned)
{
    std::string many;
    for (int k = 0; k < 3300; k++)
        many += sample(k % 2 ? one : seven, k % 2 ? '1' : '7');
    spit(data + "/samples.dat", many);
    spit(share + "/teach-recipe", "1 0.5 0\n--from weights.bin --repeat 10\n");
    key('l');
    EXPECT_EQ(std::string(status).substr(0, 24), "Learning from your 3300 ") << status;
    finish();
    EXPECT_STREQ(status, "Learned: it knows 3300 of your 3300 drawings");
    /* another window's save while it learns: the line and the strip count it alike */
    spit(data + "/samples.dat", many + sample(one, '1'));   /* something new to learn */
    key('l');
    spit(data + "/samples.dat", many + sample(one, '1') + sample(seven, '7'));
    finish();
    EXPECT_NE(std::string(status).find(" of your 3302 drawings"), std::string::npos) << status;
    EXPECT_EQ(drawingcount, 3302) << "the strip's count is the judge's";
}

/* The count beside a network is replaced, never written through a link
   standing in its place, and a count out of range is no count. */
TEST_F(Teach, TheCountsAreReplacedAndReadWithCare)
{
    spit(dir + "/precious", "precious");
    ASSERT_EQ(symlink((dir + "/precious").c_str(), (data + "/weights.bin.count").c_str()), 0);
    draw(one);
    key('1');
    key('l');
    finish();
    EXPECT_EQ(std::string(status).substr(0, 8), "Learned:") << status;
    EXPECT_EQ(slurp(dir + "/precious"), "precious");
    struct stat st;
    ASSERT_EQ(lstat((data + "/weights.bin.count").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(slurp(data + "/weights.bin.count"), "1\n");
    EXPECT_EQ(inuse, 1);
    for (const char *bad : {"99999999999\n", "-3\n", "12abc\n", ""}) {
        spit(data + "/weights.bin.count", bad);
        EXPECT_EQ(learnedfrom("weights.bin"), -1) << bad;
    }
    spit(data + "/weights.bin.count", "2147483647\n");
    EXPECT_EQ(learnedfrom("weights.bin"), 2147483647);
}

/* Forget checks the shipped network first, and says what it did. */
TEST_F(Teach, ForgetMovesNothingItCannotReplace)
{
    std::string mine = slurp(TESTDATA "/w-2-0.5-0.01.bin");
    key('f');
    EXPECT_STREQ(status, "The shipped network again (you had none of your own)");
    spit(data + "/weights.bin", mine);
    spit(data + "/weights.bin.old", "older");
    spit(share + "/weights.bin", "short");
    key('f');
    EXPECT_EQ(slurp(data + "/weights.bin"), mine);
    EXPECT_EQ(slurp(data + "/weights.bin.old"), "older");
    EXPECT_STREQ(status, "Not forgotten: the shipped network holds 5 bytes, not 32768");
    /* a network of the right length that cannot answer is no network */
    std::string nan = slurp(TESTDATA "/w-2-0.5-0.01.bin");
    nan.replace(4, 4, std::string("\x00\x00\xc0\x7f", 4));
    spit(share + "/weights.bin", nan);
    key('f');
    EXPECT_EQ(slurp(data + "/weights.bin"), mine);
    EXPECT_STREQ(status, "Not forgotten: the shipped network holds a NaN (hidden neuron 0, weight 1)");
}

/* What went wrong is said in the window, where it can be read whole, and
   a refusal is not hidden at once by the progress line. */
TEST_F(Teach, LearnSaysWhyInTheWindow)
{
    draw(one);
    key('1');
    struct Case {
        const char *recipe, *said;
    } cases[] = {
        {"2 0.5 0 --samples builtin.dat\n", "has its options on the line of its answers"},
        {"2 0.5 0\n", "has no line of options after its answers"},
        {"2 0.5\n--samples builtin.dat\n", "holds fewer than three answers"},
        {"2 0.5 0\n--samples builtin.dat --bogus\n", "teach-recipe: holds no such option '--bogus'"},
        {"2 0.5 0\n--samples missing.dat\n", "missing.dat: cannot open: No such file or directory"},
    };
    for (const Case &c : cases) {
        spit(share + "/teach-recipe", c.recipe);
        key('l');
        finish();
        EXPECT_NE(std::string(status).find(c.said), std::string::npos) << status;
    }

    /* the strip's lines fit the window: a long one is broken into two */
    HPS hps = WinGetPS(hwndClient);
    EXPECT_GT(GpiQueryWidth(hps, (LONG)strlen(status), status), tlay->stripw);
    WinReleasePS(hps);
    EXPECT_GT(count(BLACK, lay->labelx, tlay->statusy - STATUSH - 3, lay->labelx + 40, tlay->statusy - 3), 0)
        << "no second line";

    /* what two lines cannot hold is shown whole in a box as well: a
       recipe whose name is long, a disk that is full */
    pmalerted().clear();
    unlink((share + "/teach-recipe").c_str());
    key('l');
    finish();
    auto bare = [](std::string text) {   /* the box breaks lines where it likes */
        text.erase(std::remove_if(text.begin(), text.end(), isspace), text.end());
        return text;
    };
    EXPECT_EQ(bare(pmalerted()), bare(status));
    EXPECT_NE(std::string(status).find("/teach-recipe: cannot be read: No such file or directory"),
              std::string::npos) << status;
    pmalerted().clear();
    say(hwndClient, "Not saved: %s", strerror(ENOSPC));
    EXPECT_EQ(pmalerted(), "") << "two lines hold it";

    spit(share + "/teach-recipe", "30000 0.5 0\n--samples builtin.dat\n");
    key('l');
    key('l');
    EXPECT_EQ(std::string(status).substr(0, 16), "Already learning");
    for (int i = 0; i < 8; i++) {
        usleep(100000);
        pmsettle();
    }
    EXPECT_EQ(std::string(status).substr(0, 16), "Already learning") << "hidden by the progress";
    learnstop();
}

/* Every key of teach mode's that has no button is named in the window,
   along its free edges, and only while the grid is shown. */
TEST_F(Teach, TheWindowNamesTheKeysThatHaveNoButton)
{
    std::string lines = std::string(" ") + KEYSTOP + KEYSTOPEN + KEYSTOCELLS + " \xB7 " + KEYSNUMBER + KEYSBOTTOM;
    for (int i = 0; i < teachhooks.ncommands; i++) {
        const Command &c = teachhooks.commands[i];
        if (c.button || !*c.keys || c.id == CMD_LABEL || c.id == CMD_HELP || c.id == CMD_COPY)   /* F1 names these */
            continue;
        std::string name = std::string(c.ctrl ? "Ctrl+" : "") + (char)toupper(c.keys[0]) + " ";
        EXPECT_NE(lines.find(" " + name), std::string::npos) << name << "is in no key line";
    }
    EXPECT_NE(lines.find(" F1 help"), std::string::npos) << "the way to the rest";
    const uint32_t grey = 0x808080;
    auto inked = [&] { return count(grey, TPANELX, 0, TCX - 1, KEYSY + 12) > 0 &&
                              count(grey, TPANELX, tlay->nety, TCX - 1, tlay->nety + 12) > 0; };
    EXPECT_TRUE(inked());
    key('v');
    EXPECT_FALSE(inked()) << "the page says its own keys";
    key('v');
    EXPECT_TRUE(inked());
}

/* F1 and ? name every key, those with a button, those named along the
   edges and the rest, and say what each part of the window shows. */
TEST_F(Teach, HelpNamesEveryKeyAndEachPartOfTheWindow)
{
    for (int k : {(int)(VK_F1 | EV_VIRTUAL), (int)'?'}) {
        pmalerted().clear();
        key(k);
        std::string help = pmalerted(), keys = keylines();
        for (char &ch : help)   /* the box breaks lines where blanks were */
            ch = ch == ' ' || ch == '\n' ? '_' : ch;
        /* each command's keys as --help gives them, "C, Delete: Clear" */
        for (size_t at = 0, nl; (nl = keys.find('\n', at)) != std::string::npos; at = nl + 1) {
            std::string name = keys.substr(at, keys.find(": ", at) - at);
            for (char &ch : name) ch = ch == ' ' ? '_' : ch;
            EXPECT_NE(help.find(name), std::string::npos) << name << " is not in\n" << pmalerted();
        }
        for (const char *part : {"Outputs", "Hidden:", "8_x_8", "Network:", "Not_sure"})
            EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(gridblank()) << "nothing else done";
}

/* Enter in teach mode, where the outputs are shown already, says what it
   logged and where, and how much each Start adds. */
TEST_F(Teach, StartSaysWhatItLoggedAndWhere)
{
    draw(one);
    key(VK_NEWLINE | EV_VIRTUAL);
    EXPECT_EQ(slurp("outputs.dat").size(), 907u);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    std::string log = slurp("outputs.dat");
    std::string want = "Start logged " + log.substr(log.size() - 8, 1) + " and the outputs to " + cwd +
                       "/outputs.dat, 907 bytes";
    EXPECT_EQ(status, want);
    EXPECT_EQ(pmalerted(), "") << "it fits the strip";

    /* a disk that is full: the line says so, not what was meant */
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_GE(dup2(full, fileno(outfile2)), 0);
    close(full);
    key(VK_NEWLINE | EV_VIRTUAL);
    EXPECT_EQ(std::string(status), std::string("Start did not log it: ") + cwd +
                                       "/outputs.dat: cannot write: No space left on device");
}

/* Teach mode's pen, in a window whose collection is drawn with it. */
class Pen : public Teach {
protected:
    void prepare() override
    {
        Teach::prepare();
        unlink((data + "/drawing").c_str());   /* a newcomer's: the pen */
    }
    /* A stroke through points of the canvas, in its pixels from its lower
       left: pressed at the first, moved through the rest, let go. */
    void stroke(const std::vector<POINTL> &pts)
    {
        press(lay->gridx + pts[0].x, lay->gridy + pts[0].y, 1000);
        for (size_t i = 1; i < pts.size(); i++)
            move(lay->gridx + pts[i].x, lay->gridy + pts[i].y);
        release(lay->gridx + pts.back().x, lay->gridy + pts.back().y);
    }
    /* A line of a pen file written with the mouse, stroke by stroke, each
       point where place() puts it in the client. */
    void write(const Penline &pen, const std::function<POINTL(const Penpoint &)> &place)
    {
        for (size_t k = 0; k < pen.pts.size(); k++) {
            POINTL p = place(pen.pts[k]);
            if (!pen.down[k] && k > 0)
                release(p.x, p.y);
            if (!pen.down[k])
                press(p.x, p.y);
            else
                move(p.x, p.y);
        }
        POINTL last = place(pen.pts.back());
        release(last.x, last.y);
    }
    /* What the rasteriser makes of strokes of canvas pixels, y up, as
       --characters would: each stroke a list of points. */
    static std::string cellsof(const std::vector<std::vector<POINTL>> &lines)
    {
        std::vector<Penpoint> pts;
        std::vector<char> down;
        for (auto &s : lines)
            for (size_t i = 0; i < s.size(); i++) {
                pts.push_back({(double)s[i].x, -(double)s[i].y});
                down.push_back(i > 0);
            }
        float in[NSIZE];
        strokecells(pts.data(), (const bool *)down.data(), (int)pts.size(), PENR, in);
        return picture(in);
    }
    static std::string picture(const float *in)   /* a cell half inked or more '#' */
    {
        std::string s;
        for (int k = 0; k < NSIZE; k++)
            s += std::string(in[k] >= 0.5f ? "#" : ".") + (k % 8 == 7 ? "\n" : "");
        return s;
    }
    static std::string shown()   /* the cells the network is given now */
    {
        float in[NSIZE];
        drawninput(in);
        return picture(in);
    }
};

/* Strokes drawn on the canvas give the cells the rasteriser gives the same
   strokes (as --characters draws with it): down the left and along the
   bottom is an L, row 0 on top, whatever its size and place. */
TEST_F(Pen, StrokesAreTheCellsTheRasteriserMakes)
{
    ASSERT_TRUE(penmode);
    const std::string ell = "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n########\n";
    stroke({{100, 150}, {100, 120}, {100, 110}, {140, 110}});   /* small, top right */
    EXPECT_EQ(shown(), ell);
    EXPECT_EQ(shown(), cellsof({{{100, 150}, {100, 120}, {100, 110}, {140, 110}}}));
    EXPECT_EQ(pmpixel(lay->gridx + 100, lay->gridy + 130), BLACK) << "ink where it went";
    key('c');
    stroke({{5, 150}, {5, 5}});   /* in two strokes, large */
    stroke({{5, 5}, {150, 5}});
    EXPECT_EQ(shown(), ell);
    /* Enter logs the very cells the network was given, how much of each
       is inked as a decimal, so that the outputs logged can be worked out
       again from the record */
    float given[NSIZE];
    drawninput(given);
    EXPECT_GT(std::count_if(given, given + NSIZE, [](float v) { return v > 0 && v < 1; }), 4)
        << "a pen's line covers some cells only in part";
    key(VK_NEWLINE | EV_VIRTUAL);
    std::string rec = slurp("outputs.dat");
    std::vector<float> outs, ins;
    size_t at = 0;
    for (int n = 0; n < NSIZE; n++, at = rec.find("\r\n", at) + 2)
        outs.push_back(strtof(rec.c_str() + at, nullptr));
    for (int k = 0; k < NSIZE; k++, at = rec.find(", ", at) + 2)
        ins.push_back(strtof(rec.c_str() + at, nullptr));
    ASSERT_EQ(rec.compare(at, 3, " - "), 0) << rec.substr(at);
    for (int k = 0; k < NSIZE; k++)
        EXPECT_EQ(ins[(size_t)k], given[k]) << k;
    Pass p;
    forward(ins.data(), &p);
    for (int n = 0; n < NSIZE; n++) {
        char v[32];
        snprintf(v, sizeof v, "%f", (double)p.out[n]);
        EXPECT_EQ(strtof(v, nullptr), outs[(size_t)n]) << n;
    }
}

/* A press that does not move leaves a dot of ink, a little of a cell;
   Backspace takes back the latest stroke, and Ctrl+Z brings a saved
   drawing back with its strokes. */
TEST_F(Pen, ADotBackspaceAndCtrlZ)
{
    click(lay->gridx + 80, lay->gridy + 80);
    EXPECT_EQ(pmpixel(lay->gridx + 80, lay->gridy + 80), BLACK);
    EXPECT_FALSE(gridblank()) << "a dot inks a little of the cells it is on";
    key('c');
    EXPECT_EQ(pmpixel(lay->gridx + 80, lay->gridy + 80), WHITE);
    stroke({{20, 150}, {20, 10}});
    std::string first = shown();
    stroke({{10, 80}, {150, 80}});
    EXPECT_NE(shown(), first);
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_EQ(shown(), first) << "the latest stroke taken back";
    EXPECT_EQ(pmpixel(lay->gridx + 120, lay->gridy + 80), WHITE);
    key('1');
    EXPECT_TRUE(gridblank());
    EXPECT_TRUE(strokes.ink.empty());
    key('z', true);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(pmpixel(lay->gridx + 20, lay->gridy + 80), BLACK) << "its strokes back on the canvas";
}

/* Past the canvas's edge a stroke is cut off, while the mouse is held:
   what is drawn is what lies on the canvas, and a stroke that comes back
   goes on where it comes back. */
TEST_F(Pen, AStrokeLeavingTheCanvasIsCutAtItsEdge)
{
    stroke({{20, 20}, {20, 400}, {140, 400}, {140, 20}});
    LONG top = 8 * lay->cellw;
    EXPECT_EQ(shown(), cellsof({{{20, 20}, {20, top}}, {{140, top}, {140, 20}}}));
    EXPECT_EQ(pmpixel(lay->gridx + 80, lay->gridy + top + 5), WHITE) << "no ink off the canvas";
    for (const Inkpt &p : strokes.ink)
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= top * FINE && p.y <= top * FINE) << p.x << "," << p.y;
}

/* A stroke of tens of thousands of motions keeps a bounded number of
   points, and still the shape it drew. */
TEST_F(Pen, ALongStrokeTakesBoundedMemory)
{
    std::vector<POINTL> turn;   /* round and round a circle */
    for (int i = 0; i < 20000; i++) {
        double a = i * 0.05;
        POINTL p = {80 + (LONG)std::lround(60 * std::sin(a)), 80 + (LONG)std::lround(60 * std::cos(a))};
        if (i == 0 || p.x != turn.back().x || p.y != turn.back().y)
            if (a < 2 * M_PI + 0.1)
                turn.push_back(p);
        if (i == 0)
            press(lay->gridx + p.x, lay->gridy + p.y);
        else
            pminject(EV_MOVE, lay->gridx + p.x, lay->gridy + p.y, clock += 10);
    }
    pmsettle();
    release(lay->gridx + 80, lay->gridy + 140);
    EXPECT_LE(strokes.ink.size(), (size_t)PENSKIP + 200) << "going round adds no points";
    EXPECT_EQ(shown(), cellsof({turn})) << "the ring it drew once";
}

/* Whatever takes the pointer from the canvas mid-stroke (the page, a
   box, another window taking the focus, a key that clears or replaces
   the canvas) ends the stroke where it was: moving on with no button
   inks nothing, and every button answers a click at once. */
TEST_F(Pen, AStrokeEndsWhereverTheCanvasLosesThePointer)
{
    const struct { const char *what; std::function<void()> come; } cases[] = {
        {"V, the page", [this] { key('v'); }},
        {"V, then back before the release", [this] { key('v'), key('v'); }},
        {"another window takes the focus", [] { pminject(EV_UNFOCUS, 0, 0); pmsettle(); }},
        {"a box of ours", [] { WinMessageBox(HWND_DESKTOP, hwndClient, "a word", "box", 0, MB_OK); }},
        {"a digit key", [this] { key('1'); EXPECT_EQ(linecount(samples()), 1u); }},
        {"C", [this] { key('c'); }},
        {"Delete", [this] { key(VK_DELETE | EV_VIRTUAL); }},
        {"G", [this] { key('g'), key('g'); }},
        {"Ctrl+Z, taking the same drawing back", [this] { key('z', true); EXPECT_EQ(samples(), ""); }},
        {"N, the number canvas and back", [this] { key('n'), key('n'); EXPECT_FALSE(numbercanvas); }},
    };
    for (LONG from : {140L, 8L * lay->cellw + 2})   /* on the canvas, and on its frame */
    for (auto &c : cases) {
        SCOPED_TRACE(c.what + std::string(from > 140 ? ", begun on the frame" : ""));
        key('c');
        if (viewing)
            key('v');
        press(lay->gridx + 20, lay->gridy + from);
        move(lay->gridx + 20, lay->gridy + 100);
        c.come();
        if (viewing)
            key('v');
        size_t inked = strokes.ink.size();
        move(lay->gridx + 60, lay->gridy + 60);   /* with the button still down */
        release(lay->gridx + 60, lay->gridy + 60);
        move(lay->gridx + 100, lay->gridy + 20);   /* and with none */
        EXPECT_EQ(strokes.ink.size(), inked) << "no ink after the stroke ended";
        EXPECT_EQ(pmpixel(lay->gridx + 100, lay->gridy + 20), WHITE);
        stroke({{20, 150}, {20, 10}});
        ASSERT_FALSE(gridblank());
        command(CMD_CLEAR);
        EXPECT_TRUE(gridblank()) << "the Clear button answers";
    }
}

/* Backspace mid-stroke takes back the stroke under way; the rest of it
   is a stroke of its own, and the one before stays. */
TEST_F(Pen, BackspaceMidStrokeTakesBackOnlyThatStroke)
{
    stroke({{20, 150}, {20, 10}});
    std::string first = shown();
    press(lay->gridx + 10, lay->gridy + 80);
    move(lay->gridx + 80, lay->gridy + 80);
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_EQ(shown(), first);
    move(lay->gridx + 150, lay->gridy + 80);
    release(lay->gridx + 150, lay->gridy + 80);
    EXPECT_NE(shown(), first) << "the rest of the stroke is drawn";
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_EQ(shown(), first) << "only the rest goes";
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_TRUE(strokes.ink.empty());
}

/* A number written with the pen is read digit by digit: the label reads
   it, Start logs a record a digit in its order, Ctrl+C copies it, and
   typing its digits saves each to the collection as one save. */
TEST_F(Pen, ANumberIsReadDigitByDigit)
{
    spit(dir + "/w.bin", slurp(SHIPPED));   /* a network that knows pen-drawn digits */
    restart();
    std::vector<std::string> lines;   /* our pen test set's digits: 0, 1, ..., 9, 0, ... */
    std::ifstream in(HANDDATA "/pen-test.dat");
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#')
            lines.push_back(l);
    int at = 0;
    for (size_t i : {2, 0, 7}) {   /* a 2, a 0 and a 7, each in a third of the canvas */
        Penline pen;
        bool blank;
        ASSERT_EQ(parsepen(lines[i].data(), lines[i].size(), &pen, &blank), nullptr);
        write(pen, [&](const Penpoint &p) {   /* a quarter of its size, top left at x, 155 */
            return POINTL{lay->gridx + 52 * at + (LONG)(p.x / 4) - 10, lay->gridy + 155 - (LONG)(p.y / 4)};
        });
        at++;
    }
    ASSERT_EQ(numberread.size(), 3u) << "three digits";
    EXPECT_EQ(numbertext(numberread), "207");
    EXPECT_STREQ(labeltext(), "2 0 7");
    for (int i = 0; i < 3; i++)   /* the small cells of each digit, in order */
        for (int k = 0; k < NSIZE; k++) {
            LONG x, y, c;
            smallplace(i, 3, k, &x, &y, &c);
            ASSERT_GE(c, 2);
            ASSERT_EQ(pmpixel(x, y), inkshade(numberread[(size_t)i].in[k]) & 0xFFFFFF) << i << " " << k;
        }
    key(VK_NEWLINE | EV_VIRTUAL);
    std::vector<std::string> recs = records(slurp("outputs.dat"));
    ASSERT_EQ(recs.size(), 3u) << "a record a digit";
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(recordinputs(recs[(size_t)n]), cellstext(numberread[(size_t)n].in)) << "digit " << n << "'s cells";
        EXPECT_EQ(recordchar(recs[(size_t)n]), "207"[n]) << "in the number's order";
    }
    EXPECT_EQ(std::string(status).substr(0, 20), "Start logged 207, a ") << status;
    key('c', true);
    EXPECT_EQ(pmclipboard(), "207");
    EXPECT_STREQ(status, "Copied 207 to the clipboard");
    /* typing its digits labels them in order; Escape and Backspace give
       it up, and the canvas stays as it is */
    for (int giveup : {VK_ESC, VK_BACKSPACE}) {
        key('4');
        EXPECT_EQ(samples(), "") << "nothing is saved before the last digit";
        EXPECT_STREQ(status, "The number: 4 _ _ \xB7 type its next digit (Escape gives up)");
        key(giveup | EV_VIRTUAL);
        EXPECT_STREQ(status, "Gave up typing the number: nothing saved");
        EXPECT_EQ(numberread.size(), 3u) << giveup;
    }
    key('2');
    key('0');
    EXPECT_STREQ(status, "The number: 2 0 _ \xB7 type its next digit (Escape gives up)");
    std::string want;
    for (int n = 0; n < 3; n++) {   /* each line keeps the strokes its cells were made from */
        std::string kept = pentext(numberread[(size_t)n]);
        want += samplestring(numberread[(size_t)n].in, "207"[n], kept);
        Penline pen;
        bool blank;
        ASSERT_EQ(parsepen(kept.data(), kept.size(), &pen, &blank), nullptr) << kept;
        float again[NSIZE];
        strokecells(pen.pts.data(), (const bool *)pen.down.data(), (int)pen.pts.size(), PENR, again);
        EXPECT_EQ(std::vector<float>(again, again + NSIZE),
                  std::vector<float>(numberread[(size_t)n].in, numberread[(size_t)n].in + NSIZE)) << n;
    }
    key('7');
    EXPECT_EQ(samples(), want) << "a record a digit, each labelled as typed";
    EXPECT_TRUE(strokes.ink.empty() && numberread.empty()) << "the canvas is cleared, as after a save";
    EXPECT_EQ(std::string(status).substr(0, 23), "Saved the number 207, a") << status;
    key('z', true);
    EXPECT_EQ(samples(), "") << "Ctrl+Z takes the whole number back";
    ASSERT_EQ(numberread.size(), 3u) << "and it is on the canvas again, read as before";
    EXPECT_EQ(numbertext(numberread), "207");
    EXPECT_EQ(std::string(status).substr(0, 26), "Took back the number 207 \xB7") << status;
    key('1');
    click(lay->gridx + 150, lay->gridy + 150);   /* a dot, a change to the drawing: typing starts anew */
    key('5');
    EXPECT_EQ(std::string(status).substr(0, 18), "The number: 5 _ _ ") << status;
    key(VK_ESC | EV_VIRTUAL);
    key(VK_BACKSPACE | EV_VIRTUAL);
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_EQ(numberread.size(), 2u) << "the 7 taken back";
    key('c');
    stroke({{20, 150}, {20, 10}});
    EXPECT_TRUE(numberread.empty()) << "one digit is a drawing, as ever";
}

/* N: the number canvas, ten digits wide, for which the window grows at
   the scale it has on a 1280 x 800 screen and on a 1920 x 1200 one; ten
   digits written side by side are read, each digit's cells shown small in
   a row below it, Start logs a record a digit; the one-digit canvas comes
   back only once the number would fit it, and the page and the cell grid
   wait for it. */
TEST_F(Pen, TheNumberCanvasHoldsTenDigits)
{
    spit(dir + "/w.bin", slurp(SHIPPED));   /* a network that knows pen-drawn digits */
    for (auto screen : {std::array<int, 3>{1280, 800, 2}, std::array<int, 3>{1920, 1200, 3}}) {
        pmroom(2, 3);
        pmworkarea(screen[0], screen[1]);
        restart();
        ASSERT_EQ(scale, screen[2]);
        int w, h;
        key('n');
        pmsize(&w, &h);
        EXPECT_TRUE(numbercanvas);
        EXPECT_EQ(scale, screen[2]) << "the number canvas fits at the scale the window had";
        EXPECT_EQ(w, NUMCX);
        EXPECT_LE(w * scale, screen[0]);
        EXPECT_LE(h * scale, screen[1]);
        key('n');
        pmsize(&w, &h);
        EXPECT_EQ(w, TCX) << "and back";
    }
    pmworkarea(1024, 768);   /* a small screen: the scale gives way while it is shown */
    restart();
    ASSERT_EQ(scale, 2);
    key('n');
    EXPECT_EQ(scale, 1);
    key('n');
    EXPECT_EQ(scale, 2);
    pmscale(1);
    pmworkarea(0, 0);
    restart();
    key('n');
    std::map<char, std::string> drawn;   /* a pen-drawn digit of each */
    std::ifstream in(HANDDATA "/pen-test.dat");
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#' && !drawn.count(l[0]))
            drawn[l[0]] = l;
    const std::string digits = "2026198435";
    LONG at = 6;
    for (char ch : digits) {   /* each 70 pixels tall, a gap of 12 after it */
        Penline pen;
        bool blank;
        ASSERT_EQ(parsepen(drawn[ch].data(), drawn[ch].size(), &pen, &blank), nullptr);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const Penpoint &p : pen.pts)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        double k = 70 / (y1 - y0);
        write(pen, [&](const Penpoint &p) {
            return POINTL{lay->gridx + at + (LONG)((p.x - x0) * k), lay->gridy + 120 - (LONG)((p.y - y0) * k)};
        });
        at += (LONG)((x1 - x0) * k) + 12;
    }
    ASSERT_LE(at, NUMW) << "written within the canvas";
    ASSERT_EQ(numberread.size(), 10u) << numbertext(numberread);
    std::string spaced;
    for (const Digitread &dg : numberread)
        spaced += std::string(spaced.empty() ? "" : " ") + dg.c;
    EXPECT_STREQ(labeltext(), spaced.c_str());
    for (int i = 0; i < 10; i++)   /* the small cells of each digit, in order, below the canvas */
        for (int k = 0; k < NSIZE; k++) {
            LONG x, y, c;
            smallplace(i, 10, k, &x, &y, &c);
            ASSERT_LT(y + c, lay->gridy);
            ASSERT_EQ(pmpixel(x, y), inkshade(numberread[(size_t)i].in[k]) & 0xFFFFFF) << i << " " << k;
        }
    key(VK_NEWLINE | EV_VIRTUAL);
    EXPECT_EQ(records(slurp("outputs.dat")).size(), 10u) << "a record a digit";
    key('n');
    EXPECT_TRUE(numbercanvas) << "the number would not fit the one-digit canvas";
    EXPECT_EQ(std::string(status).substr(0, 12), "Not changed:") << status;
    key('v');
    EXPECT_FALSE(viewing);
    key('g');
    EXPECT_TRUE(penmode);
    key('c');
    key('n');
    EXPECT_FALSE(numbercanvas);

    /* a drawing saved on the number canvas comes back to it with Ctrl+Z */
    key('n');
    stroke({{400, 150}, {400, 10}});
    key('1');
    key('n');
    ASSERT_FALSE(numbercanvas);
    key('z', true);
    EXPECT_TRUE(numbercanvas) << "its strokes lie beyond the one-digit canvas";
    EXPECT_EQ(pmpixel(lay->gridx + 400, lay->gridy + 80), BLACK);
}

/* The line says what the latest action did, Backspace too, and gives way
   to what to do next once the drawing changes after it has stood a while. */
TEST_F(Pen, ALineGivesWayOnceTheDrawingChanges)
{
    stroke({{20, 150}, {20, 10}});
    stroke({{10, 80}, {150, 80}});
    key('4');
    key('z', true);
    EXPECT_EQ(std::string(status).substr(0, 15), "Took back the 4") << status;
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_STREQ(status, "Took back the latest stroke");
    key(VK_BACKSPACE | EV_VIRTUAL);
    EXPECT_STREQ(status, "Took back the stroke: the canvas is empty");
    key('s');
    EXPECT_STREQ(status, "To save it, press its digit's key, 0-9");
    for (int i = 0; i < 100 && strcmp(status, HINT) != 0; i++) {
        usleep(100000);
        key('c');
        stroke({{20, 150}, {20, 10}});
    }
    EXPECT_STREQ(status, HINT);
}

/* G changes to the cell grid and back, remembered for the next start; the
   page of drawings is the same either way. */
TEST_F(Pen, GChangesToTheCellGridAndItIsRemembered)
{
    stroke({{20, 150}, {20, 10}});
    key('g');
    EXPECT_FALSE(penmode);
    EXPECT_TRUE(gridblank()) << "the drawing cleared";
    EXPECT_EQ(slurp(data + "/drawing"), "cells\n");
    restart();
    EXPECT_FALSE(penmode);
    key('g');
    EXPECT_TRUE(penmode);
    restart();
    EXPECT_TRUE(penmode);

    /* where it cannot be written, the window says so, and the mode changes all the same */
    unlink((data + "/drawing").c_str());
    ASSERT_EQ(mkdir((data + "/drawing").c_str(), 0755), 0);
    key('g');
    EXPECT_FALSE(penmode);
    EXPECT_NE(std::string(status).find("not remembered for the next start: "), std::string::npos) << status;
    rmdir((data + "/drawing").c_str());
}

/* Drawing goes on while Learn runs, and the network it brings judges the
   drawing as it is when it comes. */
TEST_F(Pen, DrawingGoesOnWhileLearning)
{
    draw(one);   /* nothing on a canvas: one stroke for a save */
    stroke({{80, 150}, {80, 10}});
    key('1');
    key('l');
    ASSERT_TRUE(learning());
    stroke({{80, 150}, {80, 10}});
    std::string drawn = shown();
    finish();
    EXPECT_EQ(shown(), drawn);
    EXPECT_FALSE(strokes.ink.empty());
    EXPECT_EQ(std::string(status).substr(0, 8), "Learned:") << status;
}

/* B with a previous network the same as the one in use (Learn twice on
   the same drawings) swaps nothing and says so. */
TEST_F(Teach, BackToTheSameNetworkSaysNothingChanged)
{
    std::string mine = slurp(TESTDATA "/w-2-0.5-0.01.bin");
    spit(data + "/weights.bin", mine);
    spit(data + "/weights.bin.old", mine);
    spit(data + "/weights.bin.count", "3\n");
    spit(data + "/weights.bin.old.count", "2\n");
    restart();
    key('b');
    EXPECT_STREQ(status, "Your previous network, weights.bin.old, is the same as the one in use: nothing changed");
    EXPECT_EQ(slurp(data + "/weights.bin.count"), "3\n");
    EXPECT_EQ(slurp(data + "/weights.bin.old.count"), "2\n");
}

/* The data directory is absolute, whatever HOME says. */
TEST(Places, TheDataDirectoryIsAbsolute)
{
    ASSERT_EQ(chdir(scratch("").c_str()), 0);
    char cwd[4096];
    std::string here = getcwd(cwd, sizeof cwd);
    char *home = getenv("HOME") ? strdup(getenv("HOME")) : nullptr;
    char *xdg = getenv("XDG_DATA_HOME") ? strdup(getenv("XDG_DATA_HOME")) : nullptr;
    setenv("HOME", "rel", 1);
    setenv("XDG_DATA_HOME", "also/rel", 1);   /* relative: to be ignored */
    char dir[4096];
    EXPECT_TRUE(datahome(dir, sizeof dir));
    EXPECT_EQ(std::string(dir), here + "/rel/.local/share/digitnet");
    home ? setenv("HOME", home, 1) : unsetenv("HOME");
    xdg ? setenv("XDG_DATA_HOME", xdg, 1) : unsetenv("XDG_DATA_HOME");
    free(home);
    free(xdg);
}

/* In teach mode the window takes up to two thirds of the work area, in
   whole scales, and never less than the display asks for; the grid is the
   largest thing in it, with everything else beside it, not over it. */
TEST_F(Teach, TheGridIsBigEnoughToDrawOn)
{
    const struct { int w, h, got, grid; } table[] = {
        {1280, 800, 2, 320},
        {1920, 1200, 3, 480},
        {1024, 768, 2, 320},  /* two thirds would leave 1: what fits the screen */
        {500, 400, 1, 160},   /* never below 1, nor off the screen */
    };
    for (auto &c : table) {
        pmroom(2, 3);
        pmworkarea(c.w, c.h);
        restart();
        EXPECT_EQ(scale, c.got) << c.w << " x " << c.h;
        int w, h, side = 8 * lay->cellw;
        pmsize(&w, &h);
        EXPECT_GE(side * scale, c.grid) << c.w << " x " << c.h;
        EXPECT_LE(w * scale, c.w);
        EXPECT_LE(h * scale, c.h);
        if (c.got > 1 && c.w > 1024) {
            EXPECT_LE(3 * w * scale, 2 * c.w);
            EXPECT_LE(3 * h * scale, 2 * c.h);
        }
        /* the grid's lines where it is, the panel and the buttons right of it */
        EXPECT_EQ(count(RED, lay->gridx, lay->gridy, lay->gridx + side, lay->gridy + side),
                  2 * 9 * (side + 1) - 81);
        EXPECT_GT(lay->panelx, lay->gridx + side);
        eachcommand([](const Command &b) {
            if (b.button) {
                EXPECT_GT(b.place.x, lay->panelx + PANELW - 5) << b.button;
            }
        });
        EXPECT_LE(lay->gridy + side, tlay->stripy) << "the strip is above it";
        EXPECT_LE(lay->labely + 18, lay->gridy) << "the label below it";
    }
    pmscale(1);
    pmworkarea(0, 0);
    restart();
}

/* ---- the page of drawings ---- */

/* The built-in drawings' sample lines, and one of them as another digit. */
static std::vector<std::string> builtins(void)
{
    std::vector<std::string> b;
    std::string all = slurp(HANDDATA "/builtin.dat");
    for (size_t at = 0; at < all.size(); at += SAMPLELEN)
        b.push_back(all.substr(at, SAMPLELEN));
    return b;
}
/* n drawings: the built-ins over and over. */
static std::string builtinsover(int n)
{
    std::vector<std::string> b = builtins();
    std::string all;
    for (int i = 0; i < n; i++)
        all += b[(size_t)i % b.size()];
    return all;
}
static std::string as(const std::string &line, char c)
{
    float in[NSIZE];
    char was;
    EXPECT_EQ(parsesample(line.data(), line.size(), in, &was), nullptr);
    char out[SAMPLELEN];
    sampleline(out, in, c);
    return std::string(out, sizeof out);
}

/* A drawing the pen saved shows on the page as grey as it was inked:
   a cell with more ink darker, a full one black, an empty one white. */
TEST_F(Teach, ThePageShowsHowMuchOfEachCellIsInked)
{
    float in[NSIZE] = {};
    for (int k = 0; k < 17; k++)   /* 0/16 to 16/16 along the top rows */
        in[k] = (float)k / 16;
    spit(data + "/samples.dat", samplestring(in, '3'));
    key('v');
    ASSERT_TRUE(viewing);
    LONG x, y;
    thumbplace(3, 0, &x, &y);
    auto at = [&](int n) { return pmpixel(x + 2 * (n % 8), y + THUMBW - 2 - 2 * (n / 8)) & 0xFF; };
    EXPECT_EQ(at(0), 0xFFu) << "no ink, white";
    EXPECT_EQ(at(16), 0u) << "all ink, black";
    EXPECT_LT(at(1), 0xFFu) << "a sixteenth shows";
    for (int k = 1; k < 16; k++)
        EXPECT_GE(at(k), at(k + 1)) << k;
    EXPECT_GT(at(4), at(12));
}

/* Every drawing in its digit's row, those the network does not name
   right first, each framed by what it says: grey its digit, red another,
   blue not sure; each picture the drawing's cells. */
TEST_F(Teach, ThePageShowsEveryDrawingWithItsMark)
{
    std::vector<std::string> b = builtins();
    std::string dot = sample(std::string(63, '.') + "#", '7');   /* one cell: not sure */
    spit(data + "/samples.dat", b[0] + b[7] + as(b[1], '7') + dot + b[17] + b[20]);
    key('v');
    ASSERT_TRUE(viewing);
    EXPECT_EQ(std::string(status).substr(0, 30), "6 drawings, 2 not known (red: ") << status;
    auto frame = [&](int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        return pmpixel(x - 1, y - 1);
    };
    /* the 0s: both known, in the file's order */
    EXPECT_EQ(frame(0, 0), PALEGRAY);
    EXPECT_EQ(frame(0, 1), PALEGRAY);
    EXPECT_EQ(frame(0, 2), WHITE) << "two 0s only";
    /* the 7s: the 1 saved as 7 and the dot before those it knows */
    EXPECT_EQ(frame(7, 0), RED);
    EXPECT_EQ(frame(7, 1), BLUE);
    EXPECT_EQ(frame(7, 2), PALEGRAY);
    EXPECT_EQ(frame(7, 3), PALEGRAY);
    EXPECT_EQ(frame(1, 0), WHITE) << "no 1 among them";
    LONG x, y;
    thumbplace(7, 0, &x, &y);
    float in[NSIZE];
    char c;
    parsesample(b[1].data(), b[1].size(), in, &c);
    for (int n = 0; n < NSIZE; n++)
        ASSERT_EQ(pmpixel(x + 2 * (n % 8), y + THUMBW - 2 - 2 * (n / 8)), in[n] != 0 ? BLACK : WHITE) << n;
    click(x + 5, y + 5);
    EXPECT_STREQ(status, "This 7: the network takes it for a 1");
    EXPECT_EQ(pmpixel(x, y), 0xFFFF00u) << "chosen";
    /* the grid's keys act on the page: the grid is as it was */
    key('v');
    EXPECT_FALSE(viewing);
    EXPECT_EQ(count(RED, lay->gridx, lay->gridy, lay->gridx + 160, lay->gridy + 160), 2 * 9 * 161 - 81);
}

/* Drawings labelled with a letter have no row: the page neither counts
   them among its drawings nor turns to pages of them, and says so. */
TEST_F(Teach, ThePageSaysWhatItDoesNotShow)
{
    std::vector<std::string> b = builtins();
    std::string letters;
    for (int i = 0; i < 40; i++)
        letters += as(b[(size_t)i % 30], 'K');
    spit(data + "/samples.dat", b[0] + letters + b[1]);
    key('v');
    EXPECT_EQ(std::string(status).substr(0, 15), "2 drawings, 0 n") << status;
    EXPECT_NE(std::string(status).find("40 labelled with a letter are not shown"), std::string::npos) << status;
    key(EV_VIRTUAL | VK_PAGEDOWN);
    EXPECT_STREQ(status, "No more drawings on the next page");
}

/* Relabelling, removing and taking back give exactly the bytes expected,
   keep what another window saved meanwhile, and change nothing once
   another window has changed the drawings the page shows. */
TEST_F(Teach, ThePageRelabelsRemovesAndTakesBack)
{
    std::vector<std::string> b = builtins();
    std::string dot = sample(std::string(63, '.') + "#", '7'), wrong = as(b[1], '7');
    spit(data + "/samples.dat", b[0] + b[7] + wrong + dot + b[17]);
    key('v');
    auto choose = [&](int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        click(x + 5, y + 5);
    };
    /* another window saves while the page is up */
    int fd = open((data + "/samples.dat").c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(write(fd, b[3].data(), b[3].size()), (ssize_t)b[3].size());
    close(fd);
    /* the counts an edit leaves are those the whole file gives */
    auto recounted = [] {
        std::vector<int> was(drawingsof, drawingsof + NLABELS);
        int all = drawingcount;
        tally();
        return was == std::vector<int>(drawingsof, drawingsof + NLABELS) && all == drawingcount;
    };
    choose(7, 0);
    key('1');
    EXPECT_EQ(samples(), b[0] + b[7] + b[1] + dot + b[17] + b[3]);
    EXPECT_STREQ(status, "Now a 1, not a 7 \xB7 Ctrl+Z takes it back");
    EXPECT_TRUE(recounted());
    choose(7, 0);   /* the dot, now the only 7 not known */
    key('c');
    EXPECT_EQ(samples(), b[0] + b[7] + b[1] + b[17] + b[3]);
    EXPECT_STREQ(status, "Removed a 7 \xB7 5 of yours \xB7 Ctrl+Z brings it back");
    EXPECT_TRUE(recounted());
    key('z', true);
    EXPECT_EQ(samples(), b[0] + b[7] + b[1] + dot + b[17] + b[3]);
    EXPECT_STREQ(status, "Brought back the 7 removed \xB7 6 of yours");
    EXPECT_TRUE(recounted());
    key('z', true);
    EXPECT_EQ(samples(), b[0] + b[7] + wrong + dot + b[17] + b[3]);
    EXPECT_STREQ(status, "Taken back: a 7 again \xB7 6 of yours");
    EXPECT_TRUE(recounted());
    key('z', true);
    EXPECT_STREQ(status, "Nothing changed on this page to take back");
    choose(7, 0);
    key('7');
    EXPECT_STREQ(status, "It is a 7 already");

    /* another window relabels a drawing this page shows: nothing written */
    std::string theirs = b[0] + as(b[7], '9') + wrong + dot + b[17] + b[3];
    spit(data + "/samples.dat", theirs);
    choose(7, 0);
    key('2');
    EXPECT_EQ(samples(), theirs);
    EXPECT_EQ(std::string(status).substr(0, 57), "samples.dat was changed by another window or program: not");
    EXPECT_EQ(names(data).find("samples.dat.new-"), std::string::npos);
    /* the page now shows the file as it is: the 9 is there */
    LONG x, y;
    thumbplace(9, 0, &x, &y);
    EXPECT_EQ(pmpixel(x - 1, y - 1), RED);
}

/* A last line without its line end, ended by another window's save since
   the page was made: a relabel, a removal and their take-backs leave every
   line whole, so that the file can still be read. */
TEST_F(Teach, ThePageLeavesEveryLineWholeWhateverTheFileEndedIn)
{
    std::vector<std::string> b = builtins();
    std::string head = b[0] + b[1] + b[2] + b[3], last = b[4].substr(0, SAMPLELEN - 2);
    auto choose = [&](int row, int i) {
        LONG x, y;
        thumbplace(row, i, &x, &y);
        click(x + 5, y + 5);
    };
    auto theysave = [&](const std::string &rec) {   /* as another window's save */
        std::string now = samples();
        int fd = open((data + "/samples.dat").c_str(), O_WRONLY | O_APPEND);
        std::string put = (!now.empty() && now.back() != '\n' ? "\r\n" : "") + rec;
        ASSERT_EQ(write(fd, put.data(), put.size()), (ssize_t)put.size());
        close(fd);
    };
    spit(data + "/samples.dat", head + last);
    key('v');
    theysave(b[5]);
    choose(4, 0);
    key('9');
    EXPECT_EQ(samples(), head + as(b[4], '9') + b[5]);
    EXPECT_EQ(drawingcount, 6);
    key('z', true);
    EXPECT_EQ(samples(), head + last + "\r\n" + b[5]);
    EXPECT_EQ(drawingcount, 6);

    spit(data + "/samples.dat", head + last);
    key('v'), key('v');   /* the page made anew */
    choose(4, 0);
    key('c');
    EXPECT_EQ(samples(), head);
    theysave(b[5]);
    key('z', true);
    EXPECT_EQ(samples(), head + last + "\r\n" + b[5]);
    EXPECT_EQ(drawingcount, 6);
    EXPECT_STREQ(*collectionfault ? collectionfault : "", "");
}

/* The page changes the file samples.dat names, as saves do, and keeps its
   mode: a link stays a link, a private file private. */
TEST_F(Teach, ThePageChangesTheFileALinkNamesAndKeepsItsMode)
{
    std::vector<std::string> b = builtins();
    std::string elsewhere = dir + "/elsewhere.dat";
    for (bool link : {true, false}) {
        std::string file = link ? elsewhere : data + "/samples.dat";
        unlink((data + "/samples.dat").c_str());
        spit(file, b[0] + b[1] + b[2]);
        chmod(file.c_str(), 0600);
        if (link) {
            ASSERT_EQ(symlink(elsewhere.c_str(), (data + "/samples.dat").c_str()), 0);
        }
        key('v');
        judged();
        LONG x, y;
        thumbplace(1, 0, &x, &y);
        click(x + 5, y + 5);
        key('7');
        judged();
        key('v');
        EXPECT_EQ(slurp(file), b[0] + as(b[1], '7') + b[2]) << link;
        struct stat st;
        ASSERT_EQ(lstat((data + "/samples.dat").c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), link);
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << link;
        draw(one);
        key('1');   /* a save after it goes to the same file */
        EXPECT_EQ(slurp(file).size(), 4u * SAMPLELEN) << link;
    }
}

/* A page whose rows hold more than they show names the keys that turn
   it, on its line, with no box. */
TEST_F(Teach, APageWithMoreNamesPageDown)
{
    spit(data + "/samples.dat", builtinsover(300));   /* 30 of each digit */
    pmalerted().clear();
    key('v');
    EXPECT_NE(std::string(status).find("Page Down: more"), std::string::npos) << status;
    EXPECT_EQ(pmalerted(), "") << "it fits the strip";
    key('v');
    spit(data + "/samples.dat", builtinsover(1));
    key('v');
    EXPECT_EQ(std::string(status).find("Page Down"), std::string::npos) << status;
}

/* A large collection is read onto the page a slice at a time: the window
   answers meanwhile, saying how far it is, the page's keys wait for it,
   and what it holds and writes stays right. */
TEST_F(Teach, ALargeCollectionsPageKeepsTheWindowAnswering)
{
    std::string big = builtinsover(30000);
    spit(data + "/samples.dat", big);
    /* the commands themselves, not keys: settling would read it all on a slow machine */
    viewcmd(hwndClient);
    ASSERT_TRUE(judging());
    EXPECT_EQ(std::string(status).substr(0, 21), "Reading your drawings") << status;
    viewlabel(hwndClient, '3');
    EXPECT_STREQ(status, "Still reading your drawings: a moment");
    for (int i = 0; i < 1200 && std::string(status).substr(0, 7) != "30000 d"; i++) {
        usleep(50000);
        pmsettle();
    }
    ASSERT_EQ(std::string(status).substr(0, 16), "30000 drawings, ") << status;
    judged();
    LONG x, y;
    thumbplace(0, 0, &x, &y);
    click(x + 5, y + 5);
    key('9');
    std::string want = big;
    want.replace(0, SAMPLELEN, as(big.substr(0, SAMPLELEN), '9'));
    EXPECT_TRUE(samples() == want) << "the first 0, and nothing else, is a 9 now";
    for (int i = 0; i < 1200 && std::string(status).substr(0, 7) != "Now a 9"; i++) {
        usleep(50000);
        pmsettle();
    }
    EXPECT_STREQ(status, "Now a 9, not a 0 \xB7 Ctrl+Z takes it back");
}

/* After a Learn the collection is judged by the new network for the line
   and the page alike; a large one a slice a tick, the window answering
   meanwhile, and the line waits for it, even when the page that broke in
   on the judging is closed again. */
TEST_F(Teach, TheLineAfterLearnWaitsForALargeCollectionToBeJudged)
{
    std::string big = builtinsover(12000);
    spit(data + "/samples.dat", big);
    spit(share + "/teach-recipe", "1 0.5 0\n--from weights.bin\n");
    key('l');
    /* a message at a time, to stop the moment the new network is in use:
       settling would judge the whole collection on a slow machine */
    for (int idle = 0; idle < 1200 && learning();)
        if (!pmstep())
            usleep(50000), idle++;
    ASSERT_FALSE(learning()) << "Learn did not end within a minute";
    ASSERT_TRUE(judging()) << "12000 drawings take more than one slice";
    EXPECT_EQ(std::string(status).substr(0, 21), "Reading your drawings") << status;
    viewcmd(hwndClient);   /* the page, opened and closed again meanwhile */
    EXPECT_TRUE(viewing && judging());
    viewcmd(hwndClient);
    EXPECT_FALSE(viewing);
    for (int i = 0; i < 1200 && std::string(status).substr(0, 8) != "Learned:"; i++) {
        usleep(50000);
        pmsettle();
    }
    ASSERT_EQ(std::string(status).substr(0, 18), "Learned: it knows ") << status;
    EXPECT_NE(std::string(status).find(" of your 12000 drawings"), std::string::npos) << status;
    EXPECT_FALSE(judging());
    long shown = 0;
    for (int row = 0; row < 10; row++)
        shown += judgedcount[row][0] + judgedcount[row][1];
    EXPECT_EQ(shown, 12000);
}

/* The collection is written anew and renamed into place: a window killed
   at any moment leaves it whole, old or new, and what it left behind goes
   at the next start. */
TEST_F(Teach, AWindowKilledWhileRewritingLeavesTheCollectionWhole)
{
    std::string old = builtinsover(20000);
    std::string changed = old.substr(SAMPLELEN);
    for (int delay : {0, 200, 1000, 3000, 10000, 30000}) {
        spit(data + "/samples.dat", old);
        Snapshot was;
        ASSERT_TRUE(snapshot(&was));
        pid_t pid = fork();
        if (pid == 0) {
            Snapshot now;
            Edit e{0, SAMPLELEN, "", ""};
            _exit(rewritecollection(was, &e, &now));
        }
        usleep((useconds_t)delay);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::string got = samples();
        EXPECT_TRUE(got == old || got == changed) << "after " << delay << " us: " << got.size() << " bytes";
    }
    spit(data + "/samples.dat.new-1-00000000abcd", "half");   /* of a window gone */
    restart();
    EXPECT_EQ(names(data).find("samples.dat.new-"), std::string::npos);
}

/* After Learn the line says which drawings are still not known. */
TEST_F(Teach, LearnSaysWhichAreNotKnownYet)
{
    std::vector<std::string> b = builtins();
    spit(data + "/samples.dat", b[0] + as(b[1], '7') + b[2]);
    std::string bin = root + "/bin/tolvar";
    unlink(bin.c_str());   /* a trainer that learns nothing: the network as it was */
    spit(bin, "#!/bin/sh\nread name; read again\ncp '" + dir + "/w.bin' \"$name\"\n");
    chmod(bin.c_str(), 0755);
    restart();
    key('l');
    finish();
    EXPECT_STREQ(status, "Learned: it knows 2 of your 3 drawings; not yet: 7 (V shows them)");
}

/* Beside the outputs, the hidden neurons' outputs follow the drawing: on
   a network whose first hidden neuron looks at the top left cell alone,
   that neuron's square goes black when the cell is drawn, and the others
   stay the grey of an output of a half. */
TEST_F(Teach, TheHiddenNeuronsFollowTheDrawing)
{
    craft([] { layer1[0].weight[0] = 20; });
    auto grey = [&](int n) {
        LONG x, y;
        hiddencell(n, &x, &y);
        return pmpixel(x + HIDDENCELL / 2, y + HIDDENCELL / 2);
    };
    for (int n : {0, 1, 63})
        EXPECT_EQ(grey(n), 0x7F7F7Fu) << n << ": a half, before anything is drawn";
    click(cellx(0), celly(0));
    EXPECT_EQ(grey(0), 0x000000u) << "the neuron that sees the cell fires";
    EXPECT_EQ(grey(1), 0x7F7F7Fu);
    EXPECT_EQ(grey(63), 0x7F7F7Fu);
    key('c');
    EXPECT_EQ(grey(0), 0x7F7F7Fu) << "and stops once it is gone";
}

/* P: the trainer draws the network in use, and the desktop's viewer is
   asked to show it; the weights it was drawn from are not left behind. */
TEST_F(Teach, PShowsAPictureOfTheNetworkInUse)
{
    craft([] { layer1[5].weight[12] = 4; });
    std::string bin = dir + "/viewer", shown = dir + "/shown.png";
    mkdir(bin.c_str(), 0755);
    spit(bin + "/xdg-open", "#!/bin/sh\ncp \"$1\" '" + shown + ".part' && mv '" + shown + ".part' '" + shown + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    pmalerted().clear();
    std::string path = getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    /* network.png a link to a file of the user's: replaced, never written through */
    spit(dir + "/precious", "precious");
    ASSERT_EQ(symlink((dir + "/precious").c_str(), (data + "/network.png").c_str()), 0);
    key('p');
    EXPECT_STREQ(status, "Drawing the network in use...");
    for (int i = 0; i < 400 && std::string(status).substr(0, 7) == "Drawing"; i++) {
        usleep(50000);
        pmsettle();
    }
    EXPECT_EQ(slurp(dir + "/precious"), "precious");
    struct stat st;
    ASSERT_EQ(lstat((data + "/network.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    /* a FIFO in its place is replaced too, not waited on */
    unlink((data + "/network.png").c_str());
    ASSERT_EQ(mkfifo((data + "/network.png").c_str(), 0600), 0);
    unlink(shown.c_str());
    key('p');
    for (int i = 0; i < 400 && std::string(status).substr(0, 7) == "Drawing"; i++) {
        usleep(50000);
        pmsettle();
    }
    ASSERT_EQ(lstat((data + "/network.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(names(data).find("network.new-"), std::string::npos);
    EXPECT_EQ(std::string(status).substr(0, 20), "The network in use: ") << status;
    EXPECT_EQ(pmalerted(), "") << "the strip holds the line, with no box";
    for (int i = 0; i < 200 && access(shown.c_str(), F_OK) != 0; i++)
        usleep(50000);
    ASSERT_EQ(access(shown.c_str(), F_OK), 0) << "the viewer was not asked to show it";
    int x, y;
    picturecell(1, 5, 12, &x, &y);
    Outcome px = run({"/usr/bin/convert", shown, "-format",
                      "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"}, "");
    EXPECT_EQ(px.out.substr(0, 6), "B2182B") << "the network in use, not another";
    EXPECT_EQ(names(data).find("weights.bin.picture-"), std::string::npos);
    EXPECT_TRUE(slurp(data + "/network.png") == slurp(shown));

    /* a trainer that cannot draw it says why, and nothing is shown */
    std::string tolvar = root + "/bin/tolvar";
    unlink(tolvar.c_str());
    spit(tolvar, "#!/bin/sh\necho 'tolvar: network.png: cannot write: No space left on device' >&2\nexit 1\n");
    chmod(tolvar.c_str(), 0755);
    unlink(shown.c_str());
    key('p');
    for (int i = 0; i < 400 && std::string(status).substr(0, 7) == "Drawing"; i++) {
        usleep(50000);
        pmsettle();
    }
    EXPECT_STREQ(status, "Cannot draw the network: network.png: cannot write: No space left on device");
    EXPECT_NE(access(shown.c_str(), F_OK), 0);
    EXPECT_EQ(names(data).find("weights.bin.picture-"), std::string::npos);
}

/* A row holds 16 drawings and says how many more there are; Page Down
   and Page Up turn every row to the next and back, and what is chosen
   there is what is changed. */
TEST_F(Teach, ThePageTurnsToTheDrawingsARowCannotHold)
{
    std::vector<std::string> b = builtins();
    std::string all;
    for (int k = 0; k < 20; k++)   /* twenty 7s: 18 the network takes for other digits */
        all += as(b[(size_t)k], '7');
    spit(data + "/samples.dat", all);
    key('v');
    auto frame = [&](int i) {
        LONG x, y;
        thumbplace(7, i, &x, &y);
        return pmpixel(x - 1, y - 1);
    };
    EXPECT_EQ(frame(15), RED);
    EXPECT_EQ(frame(16), WHITE) << "room for +4, not a picture";
    LONG x, y;
    thumbplace(7, 16, &x, &y);
    EXPECT_GT(count(BLACK, x, y, x + THUMBW, y + THUMBW), 10) << "+4";
    int down = EV_VIRTUAL | VK_PAGEDOWN, up = EV_VIRTUAL | VK_PAGEUP;
    key(down);
    EXPECT_STREQ(status, "Each digit's drawings 17 to 32 (Page Up, Page Down)");
    EXPECT_EQ(frame(0), RED) << "the 1 and 2 taken for 7s, the last it does not know";
    EXPECT_EQ(frame(1), RED);
    EXPECT_EQ(frame(2), PALEGRAY) << "then the two real 7s";
    EXPECT_EQ(frame(3), PALEGRAY);
    EXPECT_EQ(frame(4), WHITE);
    key(down);
    EXPECT_STREQ(status, "No more drawings on the next page");
    thumbplace(7, 0, &x, &y);
    click(x + 5, y + 5);
    key(EV_VIRTUAL | VK_DELETE);
    std::string less;
    for (int k = 0; k < 20; k++)
        if (k != 18)
            less += as(b[(size_t)k], '7');
    EXPECT_EQ(samples(), less) << "the 19th drawing, the one chosen, and no other";
    key(up);
    EXPECT_EQ(frame(15), RED);
    key(up);
    EXPECT_STREQ(status, "This is the first page");
}

/* Ctrl+Z never draws over a drawing that is not saved, however many
   strokes it has or whichever canvas it is on; the drawing that comes back
   is read afresh, and Ctrl+Z again takes the save before back in its
   place, latest first. */
TEST_F(Pen, CtrlZTakesBackSavesOneAfterAnotherOverNothingUnsaved)
{
    key('n');
    ASSERT_TRUE(numbercanvas);
    stroke({{40, 150}, {40, 10}});
    key('1');
    std::string first = samples();
    ASSERT_EQ(linecount(first), 1u);
    for (int i = 0; i < 12; i++)   /* twelve strokes across the number canvas */
        stroke({{20 + 42 * i, 140}, {20 + 42 * i, 30}});
    ASSERT_GE(numberread.size(), 2u);
    std::string unsaved = numbertext(numberread);
    key('z', true);
    EXPECT_EQ(samples(), first) << "nothing taken back";
    EXPECT_EQ(strokes.starts.size(), 12u) << "the unsaved number stays";
    EXPECT_EQ(numbertext(numberread), unsaved);
    EXPECT_EQ(std::string(status).substr(0, 60),
              "Not taken back: it would replace the drawing on the canvas; ") << status;
    pmsettle();   /* painted as it is */
    key('n');   /* as wide as the number is: the one-digit canvas waits */
    EXPECT_TRUE(numbercanvas);
    key('c');
    key('n');

    /* two strokes far apart on the one-digit canvas, a number not saved */
    stroke({{20, 150}, {20, 10}});
    stroke({{140, 150}, {140, 10}});
    ASSERT_EQ(numberread.size(), 2u);
    key('z', true);
    EXPECT_EQ(samples(), first);
    EXPECT_EQ(numberread.size(), 2u);
    key('c');
    key('z', true);
    EXPECT_EQ(samples(), "") << "on an empty canvas the 1 comes back";
    EXPECT_TRUE(numberread.empty()) << "read afresh: one digit, no number";
    EXPECT_STRNE(labeltext(), "1 1") << "no number of before";
    EXPECT_EQ(std::string(status).substr(0, 15), "Took back the 1") << status;

    /* one save after another, taken back latest first */
    key('c');
    stroke({{80, 150}, {80, 10}});
    key('1');
    stroke({{10, 150}, {150, 150}, {60, 10}});
    std::string drawn = shown();
    key('7');
    key('z', true);
    EXPECT_EQ(shown(), drawn);
    EXPECT_EQ(std::string(status).substr(0, 15), "Took back the 7") << status;
    key('z', true);
    EXPECT_EQ(std::string(status).substr(0, 15), "Took back the 1") << status;
    EXPECT_EQ(samples(), "");
    key('z', true);
    EXPECT_STREQ(status, "Nothing saved in this window to take back");
    EXPECT_FALSE(strokes.ink.empty()) << "the 1 is still there";
}

/* A pen drawing's save comes back to the pen only: on the cell grid,
   Ctrl+Z says so, and the grid's own drawing is what its key saves. */
TEST_F(Pen, OnTheCellGridNoPenNumberIsTakenBackOrSaved)
{
    stroke({{20, 150}, {20, 10}});
    stroke({{140, 150}, {140, 10}});
    ASSERT_EQ(numberread.size(), 2u);
    key('1');
    key('1');
    std::string eleven = samples();
    ASSERT_EQ(linecount(eleven), 2u);
    key('g');
    ASSERT_FALSE(pendrawn());
    key('z', true);
    EXPECT_EQ(samples(), eleven) << "nothing taken back";
    EXPECT_EQ(std::string(status).substr(0, 43), "Not taken back: it was drawn with the pen; ") << status;
    draw(seven);
    key('7');
    char line[SAMPLELEN];
    float in[NSIZE];
    inputsof(cells, in);
    std::string grid = samples();
    ASSERT_EQ(grid.size(), eleven.size() + SAMPLELEN) << "the grid's 7, a drawing alone, on/off";
    draw(seven);
    inputsof(cells, in);
    sampleline(line, in, '7');
    EXPECT_EQ(grid.substr(eleven.size()), std::string(line, sizeof line));
    EXPECT_EQ(std::string(status).substr(0, 10), "Saved as 7") << status;
    key('c');
    key('z', true);
    EXPECT_EQ(samples(), eleven) << "the grid's own save comes back";
    key('g');
    key('z', true);
    EXPECT_EQ(samples(), "") << "and on the pen, the number";
    EXPECT_EQ(numberread.size(), 2u);
}

/* A change of network names a number's digits anew: the label, Ctrl+C and
   Start speak of the network in use. */
/* Whatever is written, the strokes a save keeps read back: a number of
   flat bars, whose slant no line measures, or of strokes slanted every
   way, leaves a collection that reads whole and learns. */
TEST_F(Pen, WhateverIsSavedKeepsACollectionThatReads)
{
    key('n');   /* the number canvas: the widest strokes */
    ASSERT_TRUE(numbercanvas);
    LONG w = tlay->wide;
    const std::vector<std::vector<std::vector<POINTL>>> drawings = {
        {{{10, 80}, {40, 81}}, {{70, 80}, {100, 80}}, {{130, 79}, {150, 80}}},
        {{{10, 140}, {12, 20}}, {{60, 20}, {90, 140}}, {{120, 80}, {150, 81}}},
        {{{3, 2}, {w - 70, 3}}, {{w - 40, 2}, {w - 3, 2}}},   /* long bars a pixel off level */
    };
    for (auto &drawing : drawings) {
        key('c');
        for (auto &st : drawing)
            stroke(st);
        ASSERT_GE(numberread.size(), 2u);
        for (size_t i = 0; i < numberread.size(); i++)
            key('1');
    }
    std::ifstream in(data + "/samples.dat");
    long n = 0;
    for (std::string l; std::getline(in, l); n++) {
        float v[NSIZE];
        char c;
        std::string pen;
        ASSERT_EQ(parsesample(l.data(), l.size(), v, &c, &pen), nullptr) << l;
        Penline p;
        bool blank;
        if (!pen.empty()) {
            EXPECT_EQ(parsepen(pen.data(), pen.size(), &p, &blank), nullptr) << pen;
        }
    }
    EXPECT_GE(n, 7);
    EXPECT_STREQ(collectionfault, "");
    std::string w8 = dir + "/w.bin";   /* and the trainer learns it */
    Outcome r = run({TOLVAR, "--samples", data + "/samples.dat", "--distort", "1"}, answers("1", "0.1", "0", w8, w8));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Pen, ANumberIsReadAgainByEachNewNetwork)
{
    craft([] {   /* names every drawing 3 */
        for (int n = 0; n < NSIZE; n++)
            for (int j = 0; j < NSIZE; j++)
                layer2[n].weight[j] = n == 3 ? 1 : -1;
    });
    stroke({{20, 150}, {20, 10}});
    stroke({{140, 150}, {140, 10}});
    ASSERT_EQ(numbertext(numberread), "33");
    key('f');
    std::string now = numbertext(numberread);
    EXPECT_NE(now, "33");
    key('c');   /* drawn afresh on the shipped network */
    stroke({{20, 150}, {20, 10}});
    stroke({{140, 150}, {140, 10}});
    EXPECT_EQ(numbertext(numberread), now);
    std::string spaced = std::string(1, now[0]) + " " + now[1];
    EXPECT_STREQ(labeltext(), spaced.c_str());
    key(VK_NEWLINE | EV_VIRTUAL);
    std::vector<std::string> recs = records(slurp("outputs.dat"));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recordchar(recs[0]), now[0] == '?' ? '\0' : now[0]);
}

/* A stroke begun on the canvas's frame or just outside it inks from where
   it comes onto the canvas, on either canvas; one begun well away from it
   draws nothing. */
TEST_F(Pen, AStrokeBegunOnTheFrameInksFromWhereItEnters)
{
    for (bool wide : {false, true}) {
        if (wide)
            key('n');
        ASSERT_EQ(numbercanvas, wide);
        LONG top = lay->gridy + 8 * lay->cellw;
        for (int above : {0, 1, 2, 6}) {   /* the frame's two pixels, and a little above them */
            key('c');
            press(lay->gridx + 60, top + above);
            move(lay->gridx + 60, top - 60);
            move(lay->gridx + 60, lay->gridy + 20);
            release(lay->gridx + 60, lay->gridy + 20);
            ASSERT_EQ(strokes.starts.size(), 1u) << above << (wide ? " on the number canvas" : "");
            EXPECT_FALSE(gridblank()) << above;
            EXPECT_EQ(pmpixel(lay->gridx + 60, top - 2), BLACK) << "ink from the edge on, " << above;
        }
        key('c');
        press(lay->gridx + 60, top + 14);   /* well above it: no stroke of the canvas's */
        move(lay->gridx + 60, lay->gridy + 20);
        release(lay->gridx + 60, lay->gridy + 20);
        EXPECT_TRUE(strokes.ink.empty());
        EXPECT_TRUE(gridblank());
    }
}

/* A mark far smaller than anyone writes a digit is too small to tell,
   alone or in a number, and what is on the canvas is what the panel
   speaks of: a dot is a mark, not an empty canvas. */
TEST_F(Pen, AMarkTooSmallToTellIsNotNamed)
{
    spit(dir + "/w.bin", slurp(SHIPPED));
    restart();
    std::vector<POINTL> ring;   /* a circle 12 pixels across */
    for (int a = 0; a <= 360; a += 30)
        ring.push_back({80 + (LONG)std::lround(6 * std::cos(a * M_PI / 180)),
                        80 + (LONG)std::lround(6 * std::sin(a * M_PI / 180))});
    stroke(ring);
    EXPECT_STREQ(panelline, "too small to tell");
    EXPECT_STREQ(labeltext(), "Not sure");
    EXPECT_EQ(count(BLUE, lay->labelx, lay->labely - 4, lay->labelr, lay->labely + 12), 0);
    key('c');
    click(lay->gridx + 80, lay->gridy + 80);
    EXPECT_FALSE(gridblank()) << "a dot inks a little of the cells it is on";
    EXPECT_STREQ(panelline, "too small to tell") << "a dot is drawn";
    key('c');
    EXPECT_STREQ(panelline, "draw a digit");
    stroke({{80, 150}, {80, 10}});   /* a digit as people write it is named */
    EXPECT_STRNE(panelline, "too small to tell");
    /* a flat bar between two 1s is a mark of the number's, not a digit */
    key('c');
    stroke({{10, 150}, {10, 10}});
    stroke({{40, 80}, {105, 80}});
    stroke({{145, 150}, {145, 10}});
    ASSERT_EQ(numberread.size(), 3u);
    EXPECT_EQ(numberread[1].c, '?');
    EXPECT_STREQ(labeltext(), "1 ? 1");
}

/* A drawing it is not sure of is labelled with the two likeliest digits,
   as the panel has them, and not in the answer's blue. */
TEST_F(Teach, AnUnsureLabelLooksUnsure)
{
    craft([] {   /* 5 and 9 as high as each other */
        for (int n = 0; n < NSIZE; n++)
            for (int j = 0; j < NSIZE; j++)
                layer2[n].weight[j] = n == 5 || n == 9 ? 1 : -1;
    });
    draw(one);
    EXPECT_STREQ(panelline, "not sure: 5 or 9");
    EXPECT_STREQ(labeltext(), "5 or 9?");
    EXPECT_EQ(count(BLUE, lay->labelx, lay->labely - 4, lay->labelr, lay->labely + 12), 0);
    EXPECT_GT(count(DARKGRAY, lay->labelx, lay->labely - 4, lay->labelr, lay->labely + 12), 20);
    EXPECT_GT(count(RED, lay->labelx, lay->labely - 4, lay->labelr, lay->labely + 12), 5) << "its ?";
}

/* After Learn the line names the drawings the network before knew that
   the new one does not, and the way back; L again with nothing new says
   so and learns nothing. */
TEST_F(Teach, LearnSaysWhatItNoLongerKnowsAndNothingNew)
{
    craft([] {   /* names every drawing 5 */
        for (int n = 0; n < NSIZE; n++)
            for (int j = 0; j < NSIZE; j++)
                layer2[n].weight[j] = n == 5 ? 1 : -1;
    });
    draw(seven);
    key('5');   /* a seven's shape under 5: known by the network before */
    draw(one);
    key('1');
    key('l');
    finish();
    std::string said = status;
    EXPECT_NE(said.find(" no longer knows 1 it knew (5 now "), std::string::npos) << said;
    EXPECT_NE(said.find("B: the one before"), std::string::npos) << said;
    EXPECT_EQ(pmalerted(), "") << "it fits the strip";
    std::string learned = slurp(data + "/weights.bin");
    key('l');
    EXPECT_FALSE(learning());
    EXPECT_EQ(std::string(status).substr(0, 33), "Nothing new since the last Learn:") << status;
    EXPECT_EQ(slurp(data + "/weights.bin"), learned);
    draw(one);
    key('1');
    key('l');
    EXPECT_TRUE(learning()) << "a new drawing is something new";
    finish();
}

/* A drawing whose values say how much of each cell is inked, and which
   keeps the strokes it was made from, is counted, judged and relabelled
   as any, and its values and strokes stay as they were. */
TEST_F(Teach, ADrawingOfDecimalValuesKeepsThemWhenRelabelled)
{
    std::string grey = sample(seven, '7');
    for (size_t at = 0; (at = grey.find("1,", at)) != std::string::npos; at += 4)
        grey.replace(at, 2, "0.75,");
    grey.insert(grey.size() - 2, " /* pen 10,0 30,0 12,40;5,20 25,20 */");
    spit(data + "/samples.dat", grey);
    restart();
    EXPECT_EQ(drawingcount, 1);
    EXPECT_STREQ(collectionfault, "");
    key('v');
    judged();
    LONG x, y;
    ASSERT_TRUE(thumbplace(7, 0, &x, &y));
    click(x + 5, y + 5);
    key('1');
    std::string want = grey;
    want[want.rfind("Char 7") + 5] = '1';
    EXPECT_EQ(samples(), want) << status;
    EXPECT_EQ(drawingsof[1], 1);
}
