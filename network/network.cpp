/*
 * The forward pass, the learning step and their helpers.
 *
 * This is the reference arithmetic: each line evaluates its expression in
 * double from 32-bit operands and stores it rounded to float, and every
 * running sum keeps its terms in index order.  The build turns off
 * floating-point contraction so that no multiply-add is fused behind our back.
 *
 * The file deliberately includes nothing that declares the C library's
 * rand(), so the generator can keep its own name.
 */
#include "network.h"

Neuron layer1[NSIZE];
Neuron layer2[NSIZE];
float t;
float d;
float L1delta[NSIZE];
float L2delta[NSIZE];

int16_t tcnt;
int16_t ncnt;
int16_t wcnt;
float temp;

const float *(*netinput)(void);
Target (*nettarget)(void);
void (*passdone)(void);

/* Linear congruential generator, never reseeded: every run starts alike. */
static uint32_t seed = 1;

static unsigned rand(void)
{
    seed = seed * 69069u + 5u;
    return (seed >> 16) & 0x7FFF;
}

void weightinit(void)
{
    netsync();
    for (ncnt = 0; ncnt < NSIZE; ncnt++)
        for (wcnt = 0; wcnt < NSIZE; wcnt++) {
            layer1[ncnt].weight[wcnt] = (float)(rand() * 0.000001);
            layer2[ncnt].weight[wcnt] = (float)(rand() * 0.000001);
        }
}

float logistic(float net)
{
    return (float)(1.0 / (1.0 + __builtin_exp(-(double)net)));
}

/* One layer of the forward pass from the 64 values at x: its net inputs
   and outputs. */
static void feed(const Neuron *layer, const float *x, float *net, float *out)
{
    for (ncnt = 0; ncnt < NSIZE; ncnt++) {
        const Neuron *p = &layer[ncnt];
        temp = 0;
        for (wcnt = 0; wcnt < NSIZE; wcnt++)
            temp = (float)(((double)x[wcnt] * p->weight[wcnt] - t) + temp);
        net[ncnt] = temp;
        out[ncnt] = logistic(net[ncnt]);
    }
}

void passreference(const float *x, Pass *p)
{
    feed(layer1, x, p->net1, p->hidden);
    feed(layer2, p->hidden, p->net2, p->out);
}

void adjustreference(const float *x, Target g)
{

    for (ncnt = 0; ncnt < NSIZE; ncnt++) {
        Neuron *p = &layer2[ncnt];
        double o = p->output;
        L2delta[ncnt] = outdelta(g.rule, o, g.c[ncnt]);
        for (wcnt = 0; wcnt < NSIZE; wcnt++)
            p->weight[wcnt] = (float)(p->weight[wcnt] +
                ((double)d * L2delta[ncnt]) * layer1[wcnt].output);
    }

    /* The hidden error terms go back through the output weights as they
       stand now, already changed above. */
    for (ncnt = 0; ncnt < NSIZE; ncnt++) {
        Neuron *p = &layer1[ncnt];
        double h = p->output;
        float s = 0;
        for (int k = 0; k < NSIZE; k++)
            s = (float)((double)L2delta[k] * layer2[k].weight[ncnt] + s);
        L1delta[ncnt] = (float)(((1.0 - h) * h) * s);
        for (wcnt = 0; wcnt < NSIZE; wcnt++)
            p->weight[wcnt] = (float)(p->weight[wcnt] +
                ((double)d * L1delta[ncnt]) * x[wcnt]);
    }
}

void roundup(float *v)
{
    if (*v < 0.1)
        *v = 0.0f;
    else if (*v > 0.4)
        *v = 1.0f;
}
