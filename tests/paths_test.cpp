/* Every path gives the reference path's bits, step after step. */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "network.h"

namespace {

float pat[8][NSIZE];    /* inputs: mostly 0/1 drawings, one of odd values */
float goal[8][NSIZE];
int cur;
const float *curinput(void) { return pat[cur]; }
Rule rule;
Target curtarget(void) { return {goal[cur], rule}; }

struct State {
    Neuron l1[NSIZE], l2[NSIZE];
    float d1[NSIZE], d2[NSIZE];
};

void save(State *s)
{
    netsync();
    memcpy(s->l1, layer1, sizeof layer1);
    memcpy(s->l2, layer2, sizeof layer2);
    memcpy(s->d1, L1delta, sizeof L1delta);
    memcpy(s->d2, L2delta, sizeof L2delta);
}

void restore(const State *s)
{
    netsync();
    memcpy(layer1, s->l1, sizeof layer1);
    memcpy(layer2, s->l2, sizeof layer2);
    memcpy(L1delta, s->d1, sizeof L1delta);
    memcpy(L2delta, s->d2, sizeof L2delta);
}

void setup(uint32_t seed, float spread)
{
    netsync();
    for (int n = 0; n < NSIZE; n++)
        for (int j = 0; j < NSIZE; j++) {
            seed = seed * 1664525u + 1013904223u;
            layer1[n].weight[j] = spread * ((float)(seed >> 8) / 16777216.0f - 0.5f);
            seed = seed * 1664525u + 1013904223u;
            layer2[n].weight[j] = spread * ((float)(seed >> 8) / 16777216.0f - 0.5f);
        }
    for (int p = 0; p < 8; p++)
        for (int k = 0; k < NSIZE; k++) {
            seed = seed * 1664525u + 1013904223u;
            pat[p][k] = (seed >> 29) < 2 ? 1.0f : 0.0f;
            goal[p][k] = k == p ? 1.0f : 0.0f;
        }
    const float odd[] = {0.37f, -2.5f, -0.0f, 1e-40f, 3.0f, -1.0f, 1e20f, 0.5f};
    for (int k = 0; k < NSIZE; k++)
        pat[7][k] = odd[k % 8];
    netinput = curinput;
    nettarget = curtarget;
    passdone = nullptr;
}

/* The same bits, or both a NaN: which NaN an operation on two NaNs gives
   depends on the order of its operands, and the compiler picks that order
   for the reference code as it likes. */
bool same(const float *a, const float *b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (memcmp(&a[i], &b[i], 4) != 0 && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

bool same(const State &a, const State &b)
{
    static_assert(sizeof(State) % sizeof(float) == 0, "State holds floats only");
    return same((const float *)&a, (const float *)&b, sizeof a / sizeof(float));
}

/* Runs steps on the reference path and on `path' from the same state and
   says at which step they first differ, or -1. */
int firstdifference(int path, int steps)
{
    State ref, fast;
    for (int step = 0; step < steps; step++) {
        cur = step % 8;
        save(&ref);
        netpath = 0;
        calcoutput();
        adjustweights();
        State want;
        save(&want);
        restore(&ref);
        netpath = path;
        calcoutput();
        adjustweights();
        save(&fast);
        if (!same(want, fast))
            return step;
    }
    return -1;
}

/* Runs steps on the reference path, then from the same start on `path',
   which keeps its own weights from step to step; the outputs and error
   terms are compared after every step, the weights every 50 steps. */
int firstdifferencerun(int path, int steps)
{
    State start;
    save(&start);
    std::vector<State> want(steps);
    netpath = 0;
    for (int step = 0; step < steps; step++) {
        cur = step % 8;
        calcoutput();
        adjustweights();
        save(&want[step]);
    }
    restore(&start);
    netpath = path;
    for (int step = 0; step < steps; step++) {
        cur = step % 8;
        calcoutput();
        adjustweights();
        State got = want[step];
        for (int n = 0; n < NSIZE; n++) {
            got.l1[n].output = layer1[n].output;
            got.l1[n].net = layer1[n].net;
            got.l2[n].output = layer2[n].output;
            got.l2[n].net = layer2[n].net;
        }
        memcpy(got.d1, L1delta, sizeof L1delta);
        memcpy(got.d2, L2delta, sizeof L2delta);
        if (step % 50 == 49 || step == steps - 1)
            save(&got);
        if (!same(want[step], got))
            return step;
    }
    return -1;
}

}  // namespace

class Paths : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!netpaths[GetParam()].have())
            GTEST_SKIP() << "this processor lacks " << netpaths[GetParam()].name;
    }
    void TearDown() override { netpath = 0; rule = SQUARED; }
};

TEST_P(Paths, SameBitsAsTheReference)
{
    const struct { float d, t, spread; bool xent; } table[] = {
        {0.5f, 0.0f, 0.06f, false},     /* the usual training */
        {0.5f, 0.01f, 0.06f, false},
        {0.3f, 0.0f, 0.06f, false},     /* d * L1delta rarely a float */
        {0.5f, -0.0f, 0.06f, false},    /* -0 is not +0 */
        {0.1f, -0.3f, 2.0f, false},
        {-3.0f, 0.2f, 1.0f, false},     /* unlearning */
        {100.0f, 0.0f, 8.0f, false},    /* outputs driven to exactly 0 and 1 */
        {1e30f, 5.0f, 1.0f, false},     /* weights overflow to infinities and NaNs */
        {1e30f, 0.0f, 1.0f, false},
        {0.0f, 0.0f, 1.0f, false},
        {0.5f, 0.0f, 0.06f, true},   /* output error terms by cross-entropy */
        {100.0f, 0.0f, 8.0f, true},
        {0.3f, 0.01f, 2.0f, true},
    };
    for (auto &c : table) {
        setup(12345, c.spread);
        d = c.d;
        t = c.t;
        rule = c.xent ? CROSSENT : SQUARED;
        EXPECT_EQ(firstdifference(GetParam(), 120), -1) << "d " << c.d << " t " << c.t << " xent " << c.xent;
        setup(12345, c.spread);
        EXPECT_EQ(firstdifferencerun(GetParam(), 300), -1)
            << "kept weights, d " << c.d << " t " << c.t << " xent " << c.xent;
    }
}

TEST_P(Paths, SameBitsFromNaNAndInfiniteWeights)   /* NaNs as NaNs */
{
    for (bool run : {false, true}) {
        setup(777, 0.5f);
        layer1[3].weight[5] = NAN;
        layer1[9].weight[0] = INFINITY;
        layer2[0].weight[63] = -INFINITY;
        layer2[40].weight[7] = -0.0f;
        layer1[20].weight[20] = -0.0f;
        d = 0.5f;
        t = 0.0f;
        EXPECT_EQ(run ? firstdifferencerun(GetParam(), 40) : firstdifference(GetParam(), 40), -1);
    }
    setup(778, 0.5f);   /* a -0 alone among finite weights */
    layer1[20].weight[20] = -0.0f;
    EXPECT_EQ(firstdifferencerun(GetParam(), 60), -1);
}

INSTANTIATE_TEST_SUITE_P(, Paths, ::testing::Range(1, nnetpaths),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return std::string(netpaths[i.param].name);
                         });

/* A look at another drawing between a step's forward pass and its
   learning step, on any path, changes nothing the step sees, and gives the
   bits the forward pass gives. */
TEST(Quiet, APassIntoTheCallersBuffersLeavesTheLayersAndTheStepsAlone)
{
    static int calls;
    for (int path = 0; path < nnetpaths; path++) {
        if (!netpaths[path].have())
            continue;
        State plain, looked;
        for (bool look : {false, true}) {
            setup(4242, 0.5f);
            d = 0.5f;
            t = 0;
            netpath = path;
            calls = 0;
            passdone = [] { calls++; };
            for (int step = 0; step < 40; step++) {
                cur = step % 8;
                calcoutput();
                if (look) {
                    Neuron l1[NSIZE], l2[NSIZE];
                    memcpy(l1, layer1, sizeof l1);
                    memcpy(l2, layer2, sizeof l2);
                    Pass q;
                    forward(pat[(step + 3) % 8], &q);
                    ASSERT_EQ(memcmp(l1, layer1, sizeof l1), 0) << netpaths[path].name << " step " << step;
                    ASSERT_EQ(memcmp(l2, layer2, sizeof l2), 0) << netpaths[path].name << " step " << step;
                }
                adjustweights();
            }
            EXPECT_EQ(calls, 40) << netpaths[path].name;
            save(look ? &looked : &plain);
        }
        EXPECT_TRUE(same(plain, looked)) << netpaths[path].name;

        for (int k = 0; k < 8; k++) {
            Pass q;
            forward(pat[k], &q);
            cur = k;
            calcoutput();
            float l1net[NSIZE], l1out[NSIZE], l2net[NSIZE], l2out[NSIZE];
            for (int n = 0; n < NSIZE; n++) {
                l1net[n] = layer1[n].net;
                l1out[n] = layer1[n].output;
                l2net[n] = layer2[n].net;
                l2out[n] = layer2[n].output;
            }
            EXPECT_TRUE(same(q.net1, l1net, NSIZE) && same(q.hidden, l1out, NSIZE) &&
                        same(q.net2, l2net, NSIZE) && same(q.out, l2out, NSIZE))
                << netpaths[path].name << " pattern " << k;
        }
    }
    netpath = 0;
    passdone = nullptr;
}
