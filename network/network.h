/*
 * network.h - the 64-64-64 back-propagation network shared by both programs.
 *
 * Everything lives in process-wide variables; the network's own
 * operations (the forward pass, the learning step, the initial weights)
 * take no arguments and return nothing, and they share the loop counters,
 * so no operation may start while another is running.  Every stored value is a
 * 32-bit float; every expression is worked out in double from its 32-bit
 * operands and rounded to float once, when it is stored.
 */
#ifndef NETWORK_H
#define NETWORK_H

#include <cstdint>
#include <vector>
#include <cstdio>

#include "cli.h"

/* ---- shape ---- */
enum {
    NSIZE = 64,                      /* inputs, hidden and output neurons */
    WFILESIZE = 2 * NSIZE * NSIZE * 4 /* bytes in a weight file: 32,768 */
};

struct Neuron {
    float output;        /* activation from the last forward pass */
    float weight[NSIZE]; /* incoming weights; weight[j] multiplies input j */
    float net;           /* net input from the last forward pass */
};

/* ---- the network ---- */
extern Neuron layer1[NSIZE];  /* hidden layer, fed by the 64 inputs */
extern Neuron layer2[NSIZE];  /* output layer, fed by layer1's outputs */
extern float t;               /* threshold, taken off once per weighted term */
extern float d;               /* training constant (learning rate) */
extern float L1delta[NSIZE];  /* hidden error terms of the last learning step */
extern float L2delta[NSIZE];  /* output error terms of the last learning step */

/* ---- shared counters and accumulator ---- */
extern int16_t tcnt;  /* the pattern being learned, as given or copied from (trainer) */
extern int16_t ncnt;  /* neuron counter of every core loop */
extern int16_t wcnt;  /* weight counter of every core loop */
extern float temp;    /* net-input accumulator of the forward pass */

/* ---- what a pattern is learned as: its targets and its rule ---- */
enum Rule {
    SQUARED,    /* output error terms by the squared error, as always */
    CROSSENT    /* by cross-entropy (the trainer's --cross-entropy) */
};
struct Target {
    const float *c;  /* the 64 targets */
    Rule rule;       /* how the outputs' error terms are formed from them */
};

/* ---- where the data come from: each program points these at its own ---- */
extern const float *(*netinput)(void);  /* the 64 inputs of the current pattern */
extern Target (*nettarget)(void);       /* what it is learned as (learning step only) */
extern void (*passdone)(void);          /* run after each forward pass, or null */

/* ---- operations ---- */
void weightinit(void);     /* small positive weights from the fixed generator */
void calcoutput(void);     /* forward pass over both layers, on netpath */
void adjustweights(void);  /* one back-propagation step for the current pattern: adjustfor() on
                              netinput() and nettarget(), as the programs' loops are written */
/* One back-propagation step on the inputs x towards g, after the forward
   pass on x: the layers' outputs are those of x. */
void adjustfor(const float *x, Target g);
void roundup(float *v);    /* below 0.1 -> 0, above 0.4 -> 1, else unchanged */
float logistic(float net); /* 1 / (1 + e^-net), rounded once */

/* A forward pass's values, for a caller that keeps its own. */
struct Pass {
    float net1[NSIZE], hidden[NSIZE];  /* the hidden layer's net inputs and outputs */
    float net2[NSIZE], out[NSIZE];     /* the output layer's */
};
/* calcoutput's arithmetic on the inputs x, bit for bit, into *p: the
   layers and their weights' layouts are left as they are and no passdone
   runs, so a look at a drawing disturbs neither the window's last result
   nor a learning step to come.  The counters end as calcoutput leaves them. */
void forward(const float *x, Pass *p);

/* An output's error term: its error times the logistic's slope at the
   output; by cross-entropy times the slope at its steepest (1/4), however
   near 0 or 1 the output is, so that an output sure of the wrong answer
   learns as fast as one in doubt. */
static inline float outdelta(Rule rule, double o, double c)
{
    return (float)((rule == CROSSENT ? 0.25 : (1.0 - o) * o) * (c - o));
}

/* ---- paths: the same bits, computed one neuron or several at a time ---- */
/* One row per way of computing; a new path is one more row.  The fast
   paths keep the weights in layouts of their own between steps: anything
   that reads or writes the layers' weights itself calls netsync() first. */
struct NetPath {
    const char *name;
    bool (*have)(void);                  /* this processor can take it */
    void (*pass)(const float *x, Pass *p);  /* forward */
    void (*adjust)(const float *x, Target g);  /* adjustfor */
    void (*logistics)(const float *net, float *out);  /* 64 at once */
};
extern const NetPath netpaths[];  /* reference first, then ever wider lanes */
extern const int nnetpaths;
extern int netpath;               /* the row calcoutput and adjustweights take */
/* DIGITNET_PATH names one, else the fastest this processor has; -1, said
   why, for a name that is not to be had. */
int choosepath(void);
void netsync(void);               /* the layers hold the weights again */
void passreference(const float *x, Pass *p);  /* the readable definition of the arithmetic */
void adjustreference(const float *x, Target g);

/* ---- the weight file: 64 blocks of layer1[n] then layer2[n], float32 LE ---- */
/* Both close f and tell the user, by name, what went wrong. */
int writeweights(FILE *f, const char *name); /* 0, or -1 when not all written */
int readweights(FILE *f, const char *name);  /* 0; 1 for a file of another
                                                length, whose bytes are still
                                                read; -1 if it cannot be read,
                                                and nothing was */
/* Opens the file name in *stream, the program's weight-file stream, and
   reads it as readweights() does; -1 also if it cannot be opened. */
int loadweightfile(FILE **stream, const char *name);
/* What keeps name from being a network to use: null if it is a plain file
   of WFILESIZE bytes whose every weight is a finite number, else why not,
   said of it ("is not a plain file", "holds 12 bytes, not 32768", ...). */
const char *weightfault(const char *name);
/* The first weight of the layers, in file order, that is a NaN or an
   infinity; -1 if there is none. */
int badweight(void);

#endif
