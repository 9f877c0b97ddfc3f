/* Clear, Save and Start: recognition, the two logs and the tones. */
#include <cmath>
#include <cstring>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tolvar.h"
#include "window.h"

// Drives the window's commands through injected events and compares what they leave behind: result
// and oldresult, the label, the painted pixels, the tones, and the two logs byte for byte.
// Recognition is made predictable by rewriting the network's weights: outputsoff() first flattens
// both layers, then giveoutput() raises chosen outputs, and Start is run on that. The expected log
// text is built by sampleline() and inputline(), so the fixed record sizes, 142 bytes for a sample
// and 907 for a result, serve as checks too. Later fixtures put the logs on a full device or a
// tiny disk. Those tests shut the window down to collect its last messages and must start it again
// before TearDown.
typedef std::vector<std::pair<unsigned, unsigned>> Tones;
static const Tones both = {{500, 100}, {1000, 100}}, low = {{500, 100}};

/* Output weights that give output n the value v once outputsoff() has
   made every hidden output 0.5: weight 0 alone sets the net input. */
static void giveoutput(int n, double v)
{
    // Every weight has to be cleared, or the old ones would add to the net input that weight 0 is
    // meant to set alone.
    for (int j = 0; j < NSIZE; j++)
        layer2[n].weight[j] = 0;
    // This is the inverse of the sigmoid, doubled because the hidden output it multiplies is 0.5.
    // For v = 0.9 the weight is 2 * ln 9 = 4.394, the net input 2.197 and the output 0.9 again. v
    // must lie strictly between 0 and 1.
    layer2[n].weight[0] = (float)(2 * std::log(v / (1 - v)));
}

// Call this before giveoutput(), never after: it resets all the output weights and would wipe out
// the chosen values.
static void outputsoff(void)
{
    // With zero weights each hidden unit has net input 0, so its output is 0.5 whatever is drawn;
    // the drawing then has no influence on the result.
    for (int n = 0; n < NSIZE; n++) {
        for (int j = 0; j < NSIZE; j++)
            layer1[n].weight[j] = 0;
        // 1e-9 is far below the 0.4 needed for recognition and prints as 0.000000.
        giveoutput(n, 1e-9);
    }
}

// With 64 values of two characters this makes 128 + 8 + 1 + 3 + 2 = 142 bytes. The label is added
// as a string of length one, so that a zero byte is kept and not taken for the end of the text.
static std::string sampleline(const std::string &values, char c)
{
    return values + "/* Char " + std::string(1, c) + " */\r\n";
}

/* The input line of a result record for the cells set in `set'. */
static std::string inputline(const std::vector<int> &set, char c)
{
    std::string s;
    for (int k = 0; k < NSIZE; k++)
        s += std::find(set.begin(), set.end(), k) != set.end() ? "1, " : "0, ";
    // The length is 64 * 3 for the cells, 3 for the first dash, 1 for the label and 7 for the
    // rest, 203 bytes in all.
    return s + " - " + std::string(1, c) + " - \r\n\r\n";
}

static std::string zeros(int n)
{
    std::string s;
    while (n-- > 0)
        s += "0,";
    return s;
}

/* Draws pattern p of the training set cell for cell. */
static void drawpattern(int p)
{
    for (int k = 0; k < NSIZE; k++)
        if (input[p][k] == 1.0f) {
            // The pointer goes to the middle of the cell, with y counted upwards: cell 0 is at (5,
            // 75), cell 63 at (75, 5). The times put presses 1000 apart within a pattern and start
            // each pattern at its own 100000, so no two of them pass for a double click.
            pminject(EV_PRESS, 10 * (k % 8) + 5, 75 - 10 * (k / 8), 100000u * (unsigned)(p + 1) + 1000u * k);
            pminject(EV_RELEASE, 10 * (k % 8) + 5, 75 - 10 * (k / 8), 100000u * (unsigned)(p + 1) + 1000u * k + 10);
        }
    pmsettle();
}

TEST_F(Recogniser, FirstStartWithNothingRecognised)
{
    outputsoff();
    command(CMD_START);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(oldresult, 0);
    // No output passes, so the result is 0, which equals the 0 that result held before the first
    // Start. That counts as a repeated result, hence both tones.
    EXPECT_EQ(pmtones(), both);
    // Eight bytes are compared, not a C string, so the zero bytes behind the label's character are
    // checked as well.
    EXPECT_EQ(std::string(resultLabel, 8), std::string("Char 0\0", 8));
    EXPECT_GT(count(BLUE, 10, 95, 95, 120), 20);
    EXPECT_EQ(count(PALEGRAY, 10, 95, 95, 120), 0) << "the blanks blot out the old label";

    std::string log = slurp("outputs.dat");
    // 64 output lines of 11 bytes make 704, and the input line adds 203.
    ASSERT_EQ(log.size(), 907u);
    std::string lines;
    for (int n = 0; n < NSIZE; n++)
        lines += "0.000000 \r\n";
    EXPECT_EQ(log, lines + inputline({}, '0'));
    EXPECT_EQ(slurp("inputs.dat"), "");
}

TEST_F(Recogniser, TrainedDigitsAreRecognised)
{
    // The expected digit is the pattern number modulo 10, here 3, 7 and 8. A pattern of 0 would
    // not do: Clear leaves the result at 0, so a recognised 0 would sound both tones at the first
    // Start.
    for (int p : {3, 17, 28}) {
        command(CMD_CLEAR);
        drawpattern(p);
        int before[NSIZE];
        memcpy(before, cells, sizeof cells);
        // The tones pile up from command to command, so the list is emptied before each Start
        // whose tones are checked.
        pmtones().clear();
        command(CMD_START);
        EXPECT_EQ(result, p % 10) << p;
        EXPECT_EQ(pmtones(), low) << "a new result sounds only the low tone";
        pmtones().clear();
        command(CMD_START);
        EXPECT_EQ(result, p % 10);
        EXPECT_EQ(pmtones(), both) << "the same result again sounds both";
        EXPECT_EQ(memcmp(before, cells, sizeof cells), 0) << "Start leaves the drawing";
        for (int k = 0; k < NSIZE; k++)
            ASSERT_TRUE(boxis(k, cells[k] == CELL_SET ? BLACK : WHITE, BLACK)) << p << " " << k;
    }
}

TEST_F(Recogniser, LowestRecognisedIndexWins)
{
    outputsoff();
    // Output 30 is the strongest and 2 the lowest index raised, yet 5 must win: it is the first
    // one above 0.4, and strength does not matter after that.
    giveoutput(30, 0.9);
    giveoutput(9, 0.45);
    giveoutput(5, 0.41);
    giveoutput(2, 0.399);   /* not above 0.4 */
    command(CMD_START);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(pmtones(), low);
}

TEST_F(Recogniser, ResultsPastTheTableCarryTheZeroByte)
{
    outputsoff();
    giveoutput(30, 0.9);
    command(CMD_START);
    EXPECT_EQ(result, 30);
    // The label's character for 30 is a zero byte, so the text ends after "Char " and the eight
    // bytes are compared whole.
    EXPECT_EQ(std::string(resultLabel, 8), std::string("Char \0\0\0", 8));
    std::string log = slurp("outputs.dat");
    // The input line starts after the 64 output lines of 11 bytes, at 704, and carries the zero
    // byte between its dashes.
    EXPECT_EQ(log.substr(64 * 11), inputline({}, '\0'));
    EXPECT_EQ(pmtones(), low);
    pmtones().clear();
    command(CMD_START);
    EXPECT_EQ(pmtones(), both);
    EXPECT_EQ(slurp("outputs.dat").size(), 2 * 907u);
}

TEST_F(Recogniser, OutputsAreLoggedUnroundedAndInOrder)
{
    outputsoff();
    giveoutput(0, 0.95);
    // These two lie on either side of half the last printed decimal: 0.0000006 prints as 0.000001,
    // 0.0000004 as 0.000000.
    giveoutput(1, 0.0000006);
    giveoutput(2, 0.0000004);
    giveoutput(3, 0.99999994);
    // One NaN weight is enough to make the whole net input of output 4 NaN, whatever the hidden
    // outputs are.
    layer2[4].weight[7] = NAN;
    click(5, 75);    /* top-left cell */
    click(75, 5);    /* bottom-right cell */
    command(CMD_START);
    EXPECT_EQ(result, 0);
    std::string log = slurp("outputs.dat");
    // Four lines of 11 bytes and the 7 bytes of the NaN line make 51. The 0.950000 shows that the
    // log is written from the values before rounding, since output 0 is 1 afterwards.
    EXPECT_EQ(log.substr(0, 51), "0.950000 \r\n0.000001 \r\n0.000000 \r\n1.000000 \r\n#NAN \r\n");
    EXPECT_EQ(log.substr(log.size() - 203), inputline({0, 63}, '0'));
    EXPECT_EQ(log.size(), 907u - 4);   /* "#NAN" is four characters short of a value */
    EXPECT_TRUE(std::isnan(layer2[4].output)) << "roundup leaves a NaN alone";
    EXPECT_EQ(layer2[0].output, 1.0f) << "the outputs keep their rounded values";
    EXPECT_EQ(layer2[1].output, 0.0f);
}

TEST_F(Recogniser, SavesFollowTheSampleSequence)
{
    click(5, 75);
    const std::string expect = "0123456789KLMNOPQRSTUVWXYZ";
    std::string log;
    // 70 saves run well past the 26 labels of the sequence; from the 27th on, the label is a zero
    // byte.
    for (int i = 0; i < 70; i++) {
        if (i == 5)
            command(CMD_CLEAR);   /* does not restart the sequence */
        command(CMD_SAVE);
        char c = i < 26 ? expect[i] : '\0';
        // The clicked cell is in the first five samples only, as Clear wipes it before the sixth.
        log += sampleline(i < 5 ? "1," + zeros(63) : zeros(64), c);
    }
    EXPECT_EQ(slurp("inputs.dat"), log);
    EXPECT_EQ(log.size(), 70 * 142u);
    EXPECT_EQ(sampleCount, 70);
    EXPECT_EQ(pmtones(), Tones{}) << "Save is silent";
    EXPECT_EQ(slurp("outputs.dat"), "");
}

TEST_F(Recogniser, SaveLogsTheCornersAndKeepsTheDrawing)
{
    click(5, 75);
    command(CMD_SAVE);
    command(CMD_CLEAR);
    click(75, 5);
    command(CMD_SAVE);
    // The first value of a line is the top-left cell and the last the bottom-right one. The labels
    // 0 and 1 show that the Clear in between did not restart the sequence.
    EXPECT_EQ(slurp("inputs.dat"),
              sampleline("1," + zeros(63), '0') + sampleline(zeros(63) + "1,", '1'));
    EXPECT_EQ(cells[63], CELL_SET);
    EXPECT_TRUE(boxis(63, BLACK, BLACK));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(resultLabel), "Char ?");
}

TEST_F(Recogniser, ClearWipesDrawingAndResultButNotTheLogs)
{
    outputsoff();
    giveoutput(7, 0.9);
    // The point (45, 45) is column 4 of row 3, cell 28.
    click(45, 45);
    command(CMD_START);
    ASSERT_EQ(result, 7);
    std::string outputs = slurp("outputs.dat");
    command(CMD_CLEAR);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(oldresult, 0);
    EXPECT_EQ(std::string(resultLabel), "Char ?");
    EXPECT_EQ(cells[28], CELL_CLEAR);
    EXPECT_TRUE(boxis(28, WHITE, BLACK));
    EXPECT_EQ(count(BLUE, 10, 95, 95, 120), 0);
    EXPECT_GT(count(PALEGRAY, 10, 95, 95, 120), 20);
    EXPECT_EQ(slurp("outputs.dat"), outputs);
    /* after Clear, a result of 7 again counts as new */
    pmtones().clear();
    // Clear set the remembered result to 0, so 7 differs from it and only the low tone sounds.
    command(CMD_START);
    EXPECT_EQ(pmtones(), low);
}

// Opening /dev/full works but every write to it fails with "No space left on device", so the
// failure comes at the records and not at startup. The capture of stderr begun in prepare() is
// ended by the test itself.
class FullDisk : public Recogniser {
protected:
    void prepare() override
    {
        /* the logs go to a device that is always full */
        ASSERT_EQ(symlink("/dev/full", "inputs.dat"), 0);
        ASSERT_EQ(symlink("/dev/full", "outputs.dat"), 0);
        // Cleared first, so that the 1 found at the end can only come from the failed writes.
        failed = 0;
        testing::internal::CaptureStderr();
    }
};

TEST_F(FullDisk, AFailedWriteIsSaidOnceAndTheWindowGoesOn)
{
    command(CMD_SAVE);
    command(CMD_SAVE);
    command(CMD_START);
    command(CMD_START);
    click(5, 75);
    // The totals of lost records are written at shutdown, so the captured text may be fetched only
    // after it.
    shutdown();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(progname) + ": inputs.dat: cannot write: No space left on device\n" +
                   progname + ": outputs.dat: cannot write: No space left on device\n" +
                   progname + ": inputs.dat: 2 records could not be written\n" +
                   progname + ": outputs.dat: 2 records could not be written\n");
    EXPECT_EQ(cells[0], CELL_SET);
    // Both saves count although neither record could be written.
    EXPECT_EQ(sampleCount, 2);
    EXPECT_EQ(failed, 1);
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));   /* for TearDown */
}

/* Another window starting in the same directory empties the logs; from
   then on both windows' records land whole, one after another, never at
   an offset either window remembers. */
TEST_F(Recogniser, TwoWindowsInOneDirectoryLogWholeRecords)
{
    outputsoff();
    giveoutput(2, 0.9);
    click(5, 75);
    command(CMD_SAVE);
    command(CMD_SAVE);
    command(CMD_START);
    command(CMD_START);
    // The two pipes fix the order: B reports on `started' once it has emptied the logs, and waits
    // on `go' until A has written its records.
    int go[2], started[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(started), 0);
    pid_t other = fork();
    if (other == 0) {   /* window B: starts, waits for A's record, saves */
        char c;
        bool ok = openlogs();
        (void)!write(started[1], "s", 1);
        (void)!read(go[0], &c, 1);
        // The fork gave B a copy of A's grid, in which cell 0 is set already; with this one B's
        // sample has both corners.
        gridInput[63] = 1.0f;
        samplerecord('b');
        layer2[0].output = 0.5f;
        inputline('b');
        // _exit leaves without running the test framework's end or flushing stdio buffers copied
        // from the parent.
        _exit(ok ? 0 : 1);
    }
    char c;
    ASSERT_EQ(read(started[0], &c, 1), 1);
    EXPECT_EQ(slurp("inputs.dat"), "") << "B's start empties the logs";
    // A has already written two samples, 284 bytes. Writing on from that offset in the emptied
    // file would leave a gap that reads as zero bytes, which the last check looks for.
    command(CMD_SAVE);
    command(CMD_START);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int st;
    ASSERT_EQ(waitpid(other, &st, 0), other);
    EXPECT_EQ(st, 0);
    for (int fd : {go[0], go[1], started[0], started[1]})
        close(fd);
    // This is A's third save, so its label is 2.
    std::string mine = sampleline("1," + zeros(63), '2'), record;
    for (int n = 0; n < NSIZE; n++)
        record += n == 2 ? "0.900000 \r\n" : "0.000000 \r\n";
    EXPECT_EQ(slurp("inputs.dat"), mine + sampleline("1," + zeros(62) + "1,", 'b'));
    std::string outputs = slurp("outputs.dat");
    EXPECT_EQ(outputs.substr(0, 907), record + inputline({0}, '2'));
    EXPECT_EQ(outputs.size(), 907u + 203u) << "A's record, then B's input line alone";
    EXPECT_EQ(outputs.find('\0'), std::string::npos) << "no hole";
}

/* The logs on a disk of 64 KiB that fills up and then has room again. */
class SmallDisk : public Recogniser {
protected:
    bool mounted = false;

    void prepare() override
    {
        if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            return;
        mounted = true;
        // The working directory still refers to the directory underneath the mount until it is
        // entered anew.
        ASSERT_EQ(chdir(dir.c_str()), 0);   /* into the new disk */
        // The mount hides what the directory held, so the weights file has to be linked again on
        // the new disk.
        ASSERT_EQ(symlink(TESTDATA "/w-300-0.5-0.bin", "w.bin"), 0);
        failed = 0;
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        // The base class goes first, then the working directory moves away, because a disk that is
        // still in use cannot be unmounted.
        Recogniser::TearDown();
        if (mounted) {
            ASSERT_EQ(chdir("/"), 0);
            umount(dir.c_str());
        }
    }
    /* Takes every byte still free. */
    static void fill(const char *name)
    {
        FILE *f = fopen(name, "wb");
        static const char block[512] = {};
        while (fwrite(block, 1, sizeof block, f) == sizeof block)
            ;
        fclose(f);
    }
};

TEST_F(SmallDisk, ARecordIsWholeOrAbsent)
{
    if (!mounted)
        GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
    click(5, 75);
    command(CMD_START);
    command(CMD_SAVE);
    const std::string record = slurp("outputs.dat"), sample = slurp("inputs.dat");
    ASSERT_EQ(record.size(), 907u);
    ASSERT_EQ(sample.size(), 142u);
    // The drawing and the result stay the same, so each Start writes the same 907 bytes. With 4
    // KiB pages the five records so far take 4535 bytes and leave 3657 in the second page: four
    // more fit, a fifth would be cut off.
    for (int k = 0; k < 4; k++)
        command(CMD_START);
    fill("filler");
    /* the page the log ends in still has room for a few records, then
       one would be torn */
    for (int k = 0; k < 10; k++) {
        command(CMD_START);
        command(CMD_SAVE);
    }
    ASSERT_EQ(unlink("filler"), 0);
    for (int k = 0; k < 5; k++) {
        command(CMD_START);
        command(CMD_SAVE);
    }
    shutdown();
    std::string err = testing::internal::GetCapturedStderr();

    std::string outputs = slurp("outputs.dat"), inputs = slurp("inputs.dat");
    // Start was run 1 + 4 + 10 + 5 = 20 times, so whatever is not in the file must be in the
    // reported loss.
    size_t whole = outputs.size() / 907, lost = 20 - whole;
    EXPECT_EQ(outputs.size() % 907, 0u) << "a torn record is left in outputs.dat";
    EXPECT_TRUE(outputs == [&] { std::string s; for (size_t k = 0; k < whole; k++) s += record; return s; }());
    EXPECT_GT(lost, 0u);
    // With 4 KiB pages at most 9 records fit before the filler goes, so more than 10 means that
    // writing resumed afterwards.
    EXPECT_GT(whole, 10u) << "records written once there was room again";
    EXPECT_EQ(inputs.size() % 142, 0u) << "a torn record is left in inputs.dat";
    size_t samples = inputs.size() / 142;
    // Only the first sample is compared, since the label changes with each save.
    EXPECT_EQ(inputs.substr(0, 142), sample);
    EXPECT_GT(samples, 5u);
    EXPECT_NE(err.find(std::string(progname) + ": outputs.dat: cannot write: No space left on device\n"),
              std::string::npos) << err;
    EXPECT_NE(err.find(std::string(progname) + ": outputs.dat: " + std::to_string(lost) +
                       " records could not be written\n"), std::string::npos) << err;
    EXPECT_EQ(failed, 1);
    pmheadless();
    ASSERT_TRUE(startup("w.bin"));   /* for TearDown */
}

/* A key as the back-end reports it: a letter, or a virtual key. */
static void key(int code, bool ctrl = false)
{
    pminject(EV_KEY, code, ctrl);
    pmsettle();
}

TEST_F(Recogniser, KeysDoWhatTheirButtonsDo)
{
    outputsoff();
    giveoutput(4, 0.9);
    click(5, 75);
    key('s');
    std::string sample = sampleline("1," + zeros(63), '0');
    EXPECT_EQ(slurp("inputs.dat"), sample);
    // 'S' | 0x20 is 's', the very code that saved above; only the Ctrl flag differs.
    key('S' | 0x20, true);   /* Ctrl+S is no key of ours */
    EXPECT_EQ(slurp("inputs.dat"), sample);

    std::string record;
    for (int n = 0; n < NSIZE; n++)
        record += n == 4 ? "0.900000 \r\n" : "0.000000 \r\n";
    record += inputline({0}, '4');
    const int starts[] = {EV_VIRTUAL | VK_NEWLINE, EV_VIRTUAL | VK_ENTER, EV_VIRTUAL | VK_SPACE};
    for (size_t i = 0; i < 3; i++) {
        pmtones().clear();
        key(starts[i]);
        EXPECT_EQ(slurp("outputs.dat").size(), (i + 1) * record.size()) << i;
        EXPECT_EQ(std::string(resultLabel), "Char 4");
        // The first Start finds 4 new and sounds the low tone; the next two repeat it and sound
        // both.
        EXPECT_EQ(pmtones(), i ? both : low) << "the same tones as Start";
    }
    EXPECT_EQ(slurp("outputs.dat"), record + record + record);

    // Each round draws cell 1 again, so every one of the three keys has something to clear.
    for (int clear : {(int)'c', EV_VIRTUAL | VK_DELETE, EV_VIRTUAL | VK_BACKSPACE}) {
        click(15, 75);
        ASSERT_EQ(cells[1], CELL_SET);
        key(clear);
        EXPECT_EQ(cells[1], CELL_CLEAR) << clear;
        EXPECT_EQ(std::string(resultLabel), "Char ?");
        EXPECT_EQ(result, 0);
    }
    key('x');
    key('q');   /* q alone does nothing */
    EXPECT_EQ(slurp("inputs.dat"), sample);
}

/* Escape and Ctrl+Q close the window: a click after them is never seen. */
TEST_F(Recogniser, EscapeAndCtrlQClose)
{
    for (int k = 0; k < 2; k++) {
        if (k)
            pminject(EV_KEY, 'q', true);
        else
            pminject(EV_KEY, EV_VIRTUAL | VK_ESC, false);
        pminject(EV_PRESS, 45, 45, 90000u + 1000u * k);
        pminject(EV_RELEASE, 45, 45, 90010u + 1000u * k);
        QMSG q;
        // WinGetMsg returns false at WM_QUIT, so the loop ends there with the click still in the
        // queue.
        while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &q);
        EXPECT_EQ(cells[28], CELL_CLEAR) << k;
        pmsettle();   /* takes the click left behind out of the way of the next round */
        shutdown();
        pmheadless();
        // The second round needs a new window, and the one started last is left for TearDown.
        ASSERT_TRUE(startup("w.bin"));
    }
}
