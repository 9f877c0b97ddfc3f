/* Learning people's handwriting: drawings judged and never learned,
   distorted copies, an order of each pass's own, a falling training
   constant, and the network the build ships. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "tolvar.h"
#include "util.h"

static const std::string builtinlog = HANDDATA "/builtin.dat";
static const std::string handtrain = HANDDATA "/hand-train.dat";
static const std::string handtest = HANDDATA "/hand-test.dat";

/* From the summary's first line (or the test set's) on. */
static std::string from(const std::string &out, const std::string &head)
{
    size_t at = out.find(head);
    return at == std::string::npos ? "" : out.substr(at);
}

static int countof(const std::string &out, const std::string &head)
{
    std::string s = from(out, head);
    return s.empty() ? -1 : atoi(s.c_str() + head.size());
}

TEST(Handwriting, TestDrawingsGetAVerdictOfTheirOwn)
{
    /* the built-in drawings judged as a test set, with nothing learned, get
       the verdict they get as the patterns learned */
    std::string w = TESTDATA "/w-300-0.5-0.bin";
    Outcome learned = run({TOLVAR, "--summary"}, answers("0", "0", "0", "", w));
    Outcome tested = run({TOLVAR, "--no-builtin", "--test", builtinlog, "--summary"},
                         answers("0", "0", "0", "", w));
    EXPECT_EQ(tested.status, 0) << tested.err;
    EXPECT_EQ(tested.out.find("Correct"), std::string::npos);   /* no report block */
    std::string a = from(learned.out, "By character:"), b = from(tested.out, "By character:");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(tested.out.find("Test: 30 of 30 recognised (100.0%)\n"), std::string::npos) << tested.out;
    EXPECT_EQ(tested.out.find("Summary"), std::string::npos);

    /* both sets: each its own verdict */
    Outcome both = run({TOLVAR, "--test", handtest, "--summary"}, answers("0", "0", "0", "", w));
    EXPECT_EQ(countof(both.out, "Recognised: "), 30);
    EXPECT_GE(countof(both.out, "Test: "), 0);
    EXPECT_NE(both.out.find(" of 797 recognised ("), std::string::npos);
}

TEST(Handwriting, TestDrawingsAreNeverLearned)
{
    std::string a = scratch("a.bin"), b = scratch("b.bin"), c = scratch("c.csv");
    Outcome plain = run({TOLVAR}, answers("20", "0.5", "0", a, a));
    Outcome tested = run({TOLVAR, "--test", handtest, "--curve", c, "--summary"},
                         answers("20", "0.5", "0", b, b));
    EXPECT_EQ(tested.status, 0) << tested.err;
    EXPECT_TRUE(slurp(a) == slurp(b));

    /* the curve's last test count is that of the weights saved after it */
    std::istringstream csv(slurp(c));
    std::string line, last;
    std::getline(csv, line);
    EXPECT_EQ(line, "pass,mse,recognised,test_mse,test_recognised");
    int rows = 0;
    while (std::getline(csv, line)) {
        last = line;
        rows++;
    }
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), 4);
    int right = atoi(last.substr(last.rfind(',') + 1).c_str());
    EXPECT_EQ(right, countof(tested.out, "Test: "));
}

TEST(Handwriting, NewWaysOfLearningAreTheSameOnEveryPath)
{
    /* distorted copies, a shuffled order and a falling constant: the same
       weight file from every path this processor has, run after run */
    std::vector<std::string> opts = {TOLVAR, "--cross-entropy", "--samples", handtrain, "--distort", "2",
                                     "--shuffle", "--decay", "--shifts", "1", "--characters", "30"};
    std::string first;
    for (int p = 0; p < nnetpaths; p++) {
        if (!netpaths[p].have())
            continue;
        std::string w = scratch(std::string(netpaths[p].name) + ".bin");
        std::vector<std::string> argv = {"/usr/bin/env", std::string("DIGITNET_PATH=") + netpaths[p].name};
        argv.insert(argv.end(), opts.begin(), opts.end());
        Outcome r = run(argv, answers("2", "0.1", "0", w, w));
        EXPECT_EQ(r.status, 0) << r.err;
        std::string bytes = slurp(w);
        EXPECT_EQ(bytes.size(), 32768u);
        if (first.empty())
            first = bytes;
        EXPECT_TRUE(bytes == first) << netpaths[p].name;
    }
    /* each of them changes what is learned (a --cross-entropy that no
       sample log follows is refused: Samples.ARepeatOrARuleWithNoLogAfterIt) */
    const struct { std::vector<std::string> args; bool changes; } table[] = {
        {{"--samples", handtrain, "--distort", "1"}, true},
        {{"--samples", handtrain, "--shuffle"}, true},
        {{"--samples", handtrain, "--decay"}, true},
        {{"--samples", handtrain, "--characters", "1"}, true},
        {{"--cross-entropy", "--samples", handtrain}, true},
    };
    std::string plain = scratch("plain.bin");
    run({TOLVAR, "--samples", handtrain}, answers("2", "0.1", "0", plain, plain));
    for (auto &c : table) {
        std::vector<std::string> argv = {TOLVAR};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string w = scratch("one.bin");
        run(argv, answers("2", "0.1", "0", w, w));
        EXPECT_EQ(slurp(w) != slurp(plain), c.changes) << c.args[0] << " " << c.args.back();
    }
}

TEST(Handwriting, ACopyIsADrawingOfTheSameCharacter)
{
    pats.clear();
    addbuiltin();
    Pattern blank = pats[0], copy;
    std::fill(std::begin(blank.in), std::end(blank.in), 0.0f);
    long changed = 0, cells = 0;
    for (int i = 0; i < 300; i++) {
        const Pattern &p = pats[i % NPAT];
        distorted(p, &copy);
        EXPECT_EQ(copy.c, p.c);
        EXPECT_EQ(memcmp(copy.out, p.out, sizeof copy.out), 0);
        int set = 0, own = 0;
        for (int k = 0; k < NSIZE; k++) {
            EXPECT_TRUE(copy.in[k] == 0.0f || copy.in[k] == 1.0f);
            set += copy.in[k] == 1.0f;
            own += p.in[k] == 1.0f;
            changed += copy.in[k] != p.in[k];
        }
        cells += own;
        EXPECT_GE(set, own / 3) << i;   /* still a drawing, not a smudge */
        EXPECT_LT(set, own * 2) << i;
        distorted(blank, &copy);
        EXPECT_EQ(std::count(std::begin(copy.in), std::end(copy.in), 1.0f), 0);
    }
    /* they differ from the drawing, by a few cells in each */
    EXPECT_GT(changed, cells / 10);
    EXPECT_LT(changed, cells);
}

/* Drawings that are no digit made as the handwriting digits were brought
   to the grid: cropped and fitted, so the longer side fills the grid and
   the shorter is centred, as in the handwriting sets; never within 6 cells
   of a digit learned or one of its moved copies. */
TEST(Handwriting, ACharacterIsFittedLikeTheDigitsAndNearNone)
{
    pats.clear();
    addbuiltin();
    ASSERT_TRUE(addsamples(handtrain.c_str(), pats, 1, SQUARED));
    opt.shifts = 2;
    std::vector<uint64_t> near;   /* the digits and their moved copies, as bits */
    auto bits = [](const float *in) {
        uint64_t b = 0;
        for (int k = 0; k < NSIZE; k++)
            b |= (uint64_t)(in[k] >= 0.5f) << k;   /* the cells as the grid has them */
        return b;
    };
    for (const Pattern &p : pats)
        for (int dr = -2; dr <= 2; dr++)
            for (int dc = -2; dc <= 2; dc++) {
                Pattern m;
                if (moved(p, dr, dc, &m))
                    near.push_back(bits(m.in));
            }
    std::vector<uint64_t> made;
    int full = 0;
    const int n = 2000;
    for (int i = 0; i < n; i++) {
        Pattern c;
        character(&c);
        EXPECT_EQ(c.c, NODIGIT);
        EXPECT_EQ(std::count(std::begin(c.out), std::end(c.out), 0.0f), NSIZE) << "no output to round to 1";
        int top = 8, bottom = -1, left = 8, right = -1;
        for (int k = 0; k < NSIZE; k++) {
            ASSERT_TRUE(c.in[k] >= 0 && c.in[k] <= 1 && c.in[k] * 16 == std::floor(c.in[k] * 16)) << "sixteenths";
            if (c.in[k] != 0) {
                top = std::min(top, k / 8), bottom = std::max(bottom, k / 8);
                left = std::min(left, k % 8), right = std::max(right, k % 8);
            }
        }
        int h = bottom - top + 1, w = right - left + 1;
        ASSERT_GE(std::max(h, w), 6) << i;
        full += std::max(h, w) == 8;
        /* centred across */
        int off = h > w ? left - (7 - right) : w > h ? top - (7 - bottom) : 0;
        EXPECT_LE(std::abs(off), 2) << i;
        uint64_t b = bits(c.in);
        for (uint64_t g : near)
            ASSERT_GT(__builtin_popcountll(b ^ g), 6) << i << ": too near a digit";
        made.push_back(b);
    }
    EXPECT_GT(full, n * 95 / 100) << "the longer side fills the grid";
    std::sort(made.begin(), made.end());
    EXPECT_GT(std::unique(made.begin(), made.end()) - made.begin(), n * 95 / 100) << "each a drawing of its own";
    opt.shifts = 0;
    pats.clear();
}

/* A real hand's strokes, varied afresh each time: still its digit, still
   a drawing of about its own size, and each time another. */
TEST(Handwriting, AHandsStrokesAreVariedAsPeopleVary)
{
    hands.clear();
    ASSERT_TRUE(addstrokes(HANDDATA "/mnist-train.pen"));
    ASSERT_EQ(hands.size(), 5000u) << "500 of each digit";
    std::vector<uint64_t> made;
    long changed = 0, cells = 0;
    for (size_t i = 0; i < hands.size(); i += 151) {
        Penline &h = hands[i];
        float plain[NSIZE];
        strokecells(h.pts.data(), (const bool *)h.down.data(), (int)h.pts.size(), PENR, plain);
        for (int k = 0; k < 8; k++) {
            Pattern p;
            handwritten(i, &p);
            ASSERT_EQ(p.c, h.label[0]);
            EXPECT_EQ(p.out[h.label[0] - '0'], 1.0f);
            EXPECT_EQ(std::count(std::begin(p.out), std::end(p.out), 0.0f), NSIZE - 1);
            uint64_t b = 0;
            for (int n = 0; n < NSIZE; n++) {
                ASSERT_TRUE(p.in[n] >= 0 && p.in[n] <= 1 && p.in[n] * 16 == std::floor(p.in[n] * 16)) << "sixteenths";
                b |= (uint64_t)(p.in[n] >= 0.5f) << n;
                changed += (p.in[n] >= 0.5f) != (plain[n] >= 0.5f), cells += plain[n] >= 0.5f;
            }
            EXPECT_GT(__builtin_popcountll(b), 4) << i;
            made.push_back(b);
        }
    }
    EXPECT_GT(changed, cells / 10) << "varied";
    EXPECT_LT(changed, cells) << "and still the drawing";
    std::sort(made.begin(), made.end());
    EXPECT_GT(std::unique(made.begin(), made.end()) - made.begin(), (long)made.size() * 8 / 10);
    hands.clear();
}

/* --strokes learns a pen file's digits, the same bytes run after run and
   on every path; a file that is no pen file is refused before anything
   is asked, naming its line. */
TEST(Handwriting, StrokesAreLearnedAndABadPenFileIsRefused)
{
    std::string pen = scratch("few.pen");
    spit(pen, "# two hands\n1 10,0 12,40\n7 0,0 30,0 12,40;5,20 25,20\r\n0 20,0 0,20 20,40 40,20 20,0");
    std::string plain = scratch("plain.bin"), a = scratch("a.bin"), b = scratch("b.bin");
    run({TOLVAR, "--samples", handtrain}, answers("2", "0.1", "0", plain, plain));
    for (const std::string &w : {a, b}) {
        Outcome r = run({TOLVAR, "--samples", handtrain, "--strokes", pen}, answers("2", "0.1", "0", w, w));
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(slurp(a).size(), 32768u);
    EXPECT_TRUE(slurp(a) == slurp(b));
    EXPECT_FALSE(slurp(a) == slurp(plain));
    const struct { std::string text, said; } bad[] = {
        {"1 10,0 12,40\n7 0,0 30\n", ":2: holds a point that is not x,y"},
        {"1 10,0 12,40\nx 0,0 30,0\n", ":2: starts with a word that is neither digits nor a point"},
        {"10,0 12,40\n", ":1: has no digit for its label"},
        {"12 10,0 12,40\n", ":1: has no digit for its label"},
        {"3\n", ":1: holds no strokes"},
    };
    for (auto &c : bad) {
        spit(pen, c.text);
        Outcome r = run({TOLVAR, "--strokes", pen}, answers("2", "0.1", "0", a, a));
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_EQ(r.out, "") << "nothing asked";
        EXPECT_NE(r.err.find(pen + c.said), std::string::npos) << r.err;
    }
    Outcome none = run({TOLVAR, "--strokes", scratch("none.pen")}, answers("2", "0.1", "0", a, a));
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("none.pen: cannot open: No such file or directory"), std::string::npos) << none.err;
}

/* A sample line that keeps the strokes it was drawn with is learned as
   its cells, and its distorted copies are the strokes varied as real
   hands are: grey, each its own, still the drawing.  The same bytes run
   after run; a line without strokes has its cells distorted as before. */
TEST(Handwriting, ASamplesKeptStrokesAreVariedForItsCopies)
{
    std::vector<Penpoint> pts = {{10, 0}, {30, 0}, {12, 40}, {5, 20}, {25, 20}};   /* a 7 with a bar */
    std::vector<char> down = {0, 1, 1, 0, 1};
    float in[NSIZE];
    strokecells(pts.data(), (const bool *)down.data(), (int)pts.size(), PENR, in);
    std::string log = scratch("kept.dat"), bare = scratch("bare.dat");
    spit(log, samplestring(in, '7', "10,0 30,0 12,40;5,20 25,20"));
    spit(bare, samplestring(in, '7'));
    pats.clear();
    keptpens.clear();
    ASSERT_TRUE(addsamples(log.c_str(), pats, 2, SQUARED));
    ASSERT_EQ(pats.size(), 2u);
    ASSERT_EQ(keptpens.size(), 1u) << "kept once, for both";
    EXPECT_EQ(pats[0].pen, 0);
    EXPECT_EQ(memcmp(pats[0].in, in, sizeof in), 0) << "learned as its cells";
    std::vector<std::vector<float>> copies;
    long changed = 0;
    for (int k = 0; k < 20; k++) {
        Pattern p;
        restroked(pats[0], &p);
        EXPECT_EQ(p.c, '7');
        EXPECT_EQ(p.out[7], 1.0f);
        for (int n = 0; n < NSIZE; n++) {
            ASSERT_TRUE(p.in[n] * 16 == std::floor(p.in[n] * 16)) << "sixteenths";
            changed += (p.in[n] >= 0.5f) != (in[n] >= 0.5f);
        }
        copies.emplace_back(p.in, p.in + NSIZE);
    }
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(std::unique(copies.begin(), copies.end()), copies.end()) << "each its own";
    EXPECT_GT(changed, 20) << "varied";
    EXPECT_LT(changed, 20 * 12) << "and still the drawing";
    pats.clear();
    keptpens.clear();
    std::string a = scratch("a.bin"), b = scratch("b.bin"), c = scratch("c.bin");
    for (const std::string &w : {a, b})
        EXPECT_EQ(run({TOLVAR, "--samples", log, "--distort", "3"}, answers("3", "0.1", "0", w, w)).status, 0);
    EXPECT_EQ(run({TOLVAR, "--samples", bare, "--distort", "3"}, answers("3", "0.1", "0", c, c)).status, 0);
    EXPECT_EQ(slurp(a).size(), 32768u);
    EXPECT_TRUE(slurp(a) == slurp(b));
    EXPECT_FALSE(slurp(a) == slurp(c)) << "the copies came from the strokes";
}

TEST(Handwriting, NothingToLearnFromIsSaid)
{
    std::string w = scratch("w.bin");
    Outcome r = run({TOLVAR, "--no-builtin", "--test", builtinlog}, answers("5", "0.5", "0", w, w));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 16), "tolvar: --test: ");
    EXPECT_EQ(slurp(w), "");
}

/* The network the programs ship is the one its recipe trains, bit for
   bit, on this machine and arithmetic path as on the one it was made on. */
TEST(Handwriting, TheShippedNetworkIsWhatItsRecipeTrains)
{
    if (!TRAIN_RECIPE)
        GTEST_SKIP() << "the recipe would take an hour under the sanitizers";
    std::string w = scratch("w.bin");
    Outcome r = run({TOLVAR, "--recipe", HANDDATA "/recipe"}, w + "\n" + w + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trained = slurp(w);
    ASSERT_EQ(trained.size(), 32768u);
    EXPECT_TRUE(trained == slurp(HANDDATA "/weights.bin"));
    EXPECT_TRUE(trained == slurp(SHIPPED)) << "the build's copy";
}

TEST(Messages, ALongNameKeepsItsReason)
{
    /* a name of 600 characters and more: the line is whole, reason and all */
    std::string name = "/nonexistent-dir/" + std::string(600, 'x');
    Outcome r = run({TOLVAR}, answers("0", "0", "0", "", name));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvar: " + name + ": cannot open: No such file or directory\n");
}

/* What a person teaches under a digit's key is learned, even letters and
   signs the shipped network has learned to be unsure of: two drawings
   each of ten of the character test set's letters and signs (it holds 16
   of each, in turn), each under a digit's key.  The shipped network is
   sure each is no digit (its outputs are near 0, where the logistic hardly
   moves), so this is what the recipe's cross-entropy is for: every one is
   learned, where the recipe without it learned 14. */
TEST(Handwriting, LearnTeachesLettersUnderADigitsKey)
{
    if (!TRAIN_RECIPE)
        GTEST_SKIP() << "Learn's recipe would take minutes under the sanitizers";
    std::istringstream chars(slurp(HANDDATA "/character-test.dat"));
    std::string line, log;
    for (int n = 0; std::getline(chars, line) && n < 160; n++)
        if (n % 16 < 2) {
            line.replace(line.find("Char ?"), 6, "Char " + std::to_string(n / 16));
            log += line + "\n";
        }
    std::string coll = scratch("samples.dat"), w = scratch("taught.bin");
    spit(coll, log);
    auto named = [&](const std::string &net) {   /* right and wrong, as the window answers */
        Outcome r = run({TOLVAR, "--no-builtin", "--test", coll, "--summary"}, answers("0", "0", "0", "", net));
        std::string s = from(r.out, "As the window answers: ");
        int right = -1, wrong = -1;
        sscanf(s.c_str(), "As the window answers: %d right, %d wrong", &right, &wrong);
        return std::make_pair(right, wrong);
    };
    EXPECT_LE(named(HANDDATA "/weights.bin").first, 2) << "the shipped network names few of them so";
    Outcome r = run({TOLVAR, "--recipe", HANDDATA "/teach-recipe", "--samples", coll}, w + "\n" + w + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto taught = named(w);
    EXPECT_EQ(taught.first, 20) << "of 20";
    EXPECT_EQ(taught.second, 0);
}
