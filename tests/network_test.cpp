/* The arithmetic of the network core, to the bit. */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "network.h"

static float x[NSIZE];
static float target[NSIZE];
static const float *getx(void) { return x; }
static Rule rule;
static Target gettarget(void) { return {target, rule}; }

static uint32_t bits(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

class Core : public ::testing::Test {
protected:
    void SetUp() override
    {
        netinput = getx;
        nettarget = gettarget;
        passdone = nullptr;
        t = 0;
        d = 0;
        for (int n = 0; n < NSIZE; n++) {
            x[n] = target[n] = 0;
            for (int j = 0; j < NSIZE; j++) {
                layer1[n].weight[j] = 0.001f * (float)((n * 7 + j * 3) % 17);
                layer2[n].weight[j] = 0.002f * (float)((n * 5 + j * 11) % 13) - 0.01f;
            }
        }
    }
};

TEST(Init, WeightsComeFromTheFixedGenerator)
{
    weightinit();
    EXPECT_EQ(bits(layer1[0].weight[0]), bits(0.000001f));
    EXPECT_EQ(layer1[0].weight[0], 9.99999997e-7f);
    for (int n = 0; n < NSIZE; n++)
        for (int j = 0; j < NSIZE; j++)
            for (float w : {layer1[n].weight[j], layer2[n].weight[j]}) {
                ASSERT_GT(w, 0.0f) << n << "," << j;
                ASSERT_LE(w, (float)(32767 * 0.000001));
            }
    /* the two layers draw alternately: the second draw is not the first */
    EXPECT_NE(layer1[0].weight[0], layer2[0].weight[0]);
}

TEST_F(Core, ZeroInputsGiveTheThresholdAlone)
{
    calcoutput();
    for (int n = 0; n < NSIZE; n++) {
        EXPECT_EQ(bits(layer1[n].net), bits(0.0f));
        EXPECT_EQ(layer1[n].output, 0.5f);
    }
    t = 0.01f;
    calcoutput();
    for (int n = 0; n < NSIZE; n++) {
        EXPECT_EQ(layer1[n].net, -0.63999969f) << "the sum is held in float term by term";
        EXPECT_EQ(layer1[n].output, 0.34524661f);
    }
}

TEST_F(Core, VeryNegativeNetGivesExactZero)
{
    for (float th : {2.0f, 20.0f, 1e30f}) {  /* below -103.97, and past exp's overflow */
        t = th;
        calcoutput();
        EXPECT_EQ(bits(layer1[5].output), bits(0.0f)) << th;
        EXPECT_EQ(bits(layer2[5].output), bits(0.0f)) << th;
    }
}

TEST_F(Core, PassDoneRunsOnceAfterAllOutputsAreStored)
{
    static int calls;
    static float seen;
    calls = 0;
    passdone = [] { calls++; seen = layer2[63].output; };
    layer2[63].output = -1;
    x[3] = 1;
    calcoutput();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, layer2[63].output);
    EXPECT_NE(seen, -1.0f);
}

TEST_F(Core, ZeroTrainingConstantChangesNoWeight)
{
    x[0] = x[9] = 1;
    target[2] = 1;
    calcoutput();
    Neuron before1[NSIZE], before2[NSIZE];
    memcpy(before1, layer1, sizeof layer1);
    memcpy(before2, layer2, sizeof layer2);
    adjustweights();
    EXPECT_EQ(memcmp(before1, layer1, sizeof layer1), 0);
    EXPECT_EQ(memcmp(before2, layer2, sizeof layer2), 0);
    EXPECT_NE(L2delta[2], 0.0f);
    EXPECT_NE(L1delta[0], 0.0f);
}

TEST_F(Core, OutputOnTargetKeepsItsWeights)
{
    for (int j = 0; j < NSIZE; j++)
        layer2[4].weight[j] = 1000;  /* drives output 4 to exactly 1.0 */
    target[4] = 1;
    x[10] = 1;
    d = 0.5f;
    calcoutput();
    ASSERT_EQ(layer2[4].output, 1.0f);
    Neuron before = layer2[4], other = layer2[5];
    adjustweights();
    EXPECT_EQ(L2delta[4], 0.0f);
    EXPECT_EQ(memcmp(&before, &layer2[4], sizeof before), 0);
    EXPECT_NE(memcmp(&other, &layer2[5], sizeof other), 0);
}

TEST_F(Core, HiddenErrorsUseTheUpdatedOutputWeights)
{
    x[0] = x[20] = x[63] = 1;
    target[1] = 1;
    d = 40;
    calcoutput();
    Neuron old2[NSIZE];
    memcpy(old2, layer2, sizeof layer2);
    adjustweights();

    int differ = 0;
    for (int n = 0; n < NSIZE; n++) {
        float h = layer1[n].output, snew = 0, sold = 0;
        for (int k = 0; k < NSIZE; k++) {
            snew = (float)((double)L2delta[k] * layer2[k].weight[n] + snew);
            sold = (float)((double)L2delta[k] * old2[k].weight[n] + sold);
        }
        float fromnew = (float)((1.0 - h) * h * snew);
        float fromold = (float)((1.0 - h) * h * sold);
        EXPECT_EQ(bits(L1delta[n]), bits(fromnew)) << n;
        differ += fromnew != fromold;
    }
    EXPECT_GT(differ, 0) << "the case does not tell the two orders apart";
    /* outputs, threshold and constant are left alone */
    EXPECT_EQ(d, 40.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(Roundup, SnapsStrictlyAroundTheDoubleConstants)
{
    const struct { float in, out; } table[] = {
        {0.099999994f, 0.0f},
        {0.1f, 0.1f},            /* 0.100000001 is not below 0.1 */
        {0.39999998f, 0.39999998f},
        {0.4f, 1.0f},            /* 0.400000006 is above 0.4 */
        {1.0f, 1.0f},
        {-0.5f, 0.0f},
        {0.25f, 0.25f},
        {INFINITY, 1.0f},
        {-INFINITY, 0.0f},
    };
    for (auto &c : table) {
        float v = c.in;
        roundup(&v);
        EXPECT_EQ(bits(v), bits(c.out)) << c.in;
    }
    float nan = std::nanf("");
    float v = nan;
    roundup(&v);
    EXPECT_EQ(bits(v), bits(nan));
}

/* What each learning rule means, pinned by the mathematics rather than by
   stored bytes: the learning step changes a weight by d times the error's
   slope downhill, where the error is the squared error's half for the
   usual rule and, for --cross-entropy, a quarter of the cross-entropy
   (the logistic's slope at its steepest).  The slope is a central
   difference of the error, worked out here in double on a small network of
   random weights; a changed term in either rule moves the step off it. */
namespace {
double sigma(double v) { return 1 / (1 + std::exp(-v)); }

/* The error of the network as it stands, with weight w of neuron n of
   layer (1 hidden, 2 output) moved by eps. */
double errorwith(int layer, int n, int w, double eps, bool xent)
{
    double h[NSIZE], e = 0;
    for (int k = 0; k < NSIZE; k++) {
        double net = 0;
        for (int i = 0; i < NSIZE; i++)
            net += x[i] * (layer1[k].weight[i] + (layer == 1 && k == n && i == w ? eps : 0));
        h[k] = sigma(net);
    }
    for (int j = 0; j < NSIZE; j++) {
        double net = 0;
        for (int k = 0; k < NSIZE; k++)
            net += h[k] * (layer2[j].weight[k] + (layer == 2 && j == n && k == w ? eps : 0));
        double o = sigma(net), c = target[j];
        e += xent ? -(c * std::log(o) + (1 - c) * std::log(1 - o)) / 4 : (c - o) * (c - o) / 2;
    }
    return e;
}
}  // namespace

TEST_F(Core, EachLearningRuleFollowsItsErrorDownhill)
{
    const struct { bool xent; int layer, n, w; } table[] = {
        {false, 2, 3, 5},  {false, 2, 7, 12}, {false, 2, 40, 0},
        {false, 1, 2, 1},  {false, 1, 10, 9}, {false, 1, 63, 60},
        {true, 2, 3, 5},   {true, 2, 7, 12},  {true, 2, 40, 0},
        {true, 1, 2, 1},   {true, 1, 10, 9},  {true, 1, 63, 60},
    };
    uint32_t s = 12345;
    auto rnd = [&] { s = s * 1103515245u + 12345u; return (double)(s >> 8) / (1u << 24) - 0.5; };
    for (auto &c : table) {
        netsync();
        for (int n = 0; n < NSIZE; n++)
            for (int k = 0; k < NSIZE; k++) {
                layer1[n].weight[k] = (float)rnd();
                layer2[n].weight[k] = (float)rnd();
            }
        for (int k = 0; k < NSIZE; k++) {
            x[k] = k % 7 == 1 || k == 60 || k == 9 ? 1.0f : 0.0f;
            target[k] = k == 3 || k == 40 ? 1.0f : 0.0f;
        }
        t = 0;
        d = 1e-3f;
        rule = c.xent ? CROSSENT : SQUARED;
        const float *weight = c.layer == 1 ? &layer1[c.n].weight[c.w] : &layer2[c.n].weight[c.w];
        double eps = 1e-5, before = *weight;
        double slope = (errorwith(c.layer, c.n, c.w, eps, c.xent) - errorwith(c.layer, c.n, c.w, -eps, c.xent)) / (2 * eps);
        calcoutput();
        adjustweights();
        double step = (*weight - before) / d;
        EXPECT_NEAR(step, -slope, 0.01 * std::fabs(slope) + 1e-6)
            << (c.xent ? "cross-entropy" : "squared error") << ", layer " << c.layer << " neuron " << c.n
            << " weight " << c.w;
    }
    rule = SQUARED;
}
