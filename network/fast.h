/*
 * fast.h - what the trainer's fast paths share: the weights in the layouts
 * the lane code keeps them in between steps, the constants of its
 * exponential, and each instruction set's entry points.
 *
 * The lane code is lanes.h, compiled once for each instruction set
 * (sse2.cpp, avx2.cpp, avx512.cpp) after the primitives it needs; a path
 * runs only where the processor has its instructions (paths.cpp).  Between
 * steps the weights live in the layouts below, so that no step has to turn
 * a layer around; netsync() puts them back into the layers for whoever
 * reads or writes those.
 */
#ifndef FAST_H
#define FAST_H

#include <cstddef>

#include "network.h"

/* ---- the weights as the fast paths keep them (layouts.cpp) ---- */
alignas(64) extern float w1t[NSIZE][NSIZE];  /* w1t[j][n] = layer1[n].weight[j] */
alignas(64) extern float w2[NSIZE][NSIZE];   /* w2[k][j] = layer2[k].weight[j] */
alignas(64) extern float w2t[NSIZE][NSIZE];  /* w2t[j][k] = layer2[k].weight[j] */
extern bool held;        /* they, not the layers, hold the weights */
extern bool w1finite;    /* every hidden weight is finite */
extern bool w1negzero;   /* some hidden weight is -0 (a loaded one: training makes none) */
void take(void);         /* takes the weights over from the layers, unless held */
/* to[j][n] = from[n][j], from rows `stride' floats apart. */
void transpose(const float *from, size_t stride, float (*to)[NSIZE]);

/* ---- the exponential of the lanes' logistic (expconst.cpp) ---- */
/* exp(r) for |r| <= ln 2 / 2 as 1 + r + r^2/2! + ... + r^13/13!, whose
   first term left out is below 2^-60 of the result; and ln 2 in two parts
   for the range reduction, the upper one short enough that k times it is
   exact for every k we meet.  All worked out at start. */
extern double taylor[14];
extern double ln2hi, ln2lo, log2e;
/* The vector logistic is used only for nets of at most this size: beyond,
   outputs go subnormal, and 1 + e^-net loses every trace of the net. */
static const double EXPRANGE = 80;
/* A result this many units in the last place or closer to the midpoint
   between two floats is worked out the slow way: ours and the library's
   exponential can then round to different floats.  Far from it they
   cannot, since the two differ by a few units at most. */
static const int NEARMID = 1 << 12;
static const double ROUNDER = 0x1.8p52;   /* adding it rounds to an integer */

/* ---- each instruction set's path (sse2.cpp, avx2.cpp, avx512.cpp) ---- */
void sse2pass(const float *x, Pass *p);
void sse2adjust(const float *x, Target g);
void sse2logistics(const float *net, float *out);
void avx2pass(const float *x, Pass *p);
void avx2adjust(const float *x, Target g);
void avx2logistics(const float *net, float *out);
void avx512pass(const float *x, Pass *p);
void avx512adjust(const float *x, Target g);
void avx512logistics(const float *net, float *out);

#endif
