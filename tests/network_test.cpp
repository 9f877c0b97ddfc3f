/* The arithmetic of the network core, to the bit. */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "network.h"

static float x[NSIZE];
static float target[NSIZE];
static const float *getx(void) { return x; }
static const float *gettarget(void) { return target; }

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
