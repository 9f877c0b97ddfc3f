/*
 * tolvar.h - the console trainer: training set, dialogue and weight prompts.
 */
#ifndef TOLVAR_H
#define TOLVAR_H

#include <cstdint>
#include <cstdio>

#include "network.h"

/* ---- training set (trainset.cpp) ---- */
enum { NPAT = 30 };                            /* patterns, 3 of each digit */
extern const float (&input)[NPAT][NSIZE];      /* 1.0 set cell, 0.0 clear */
extern const float (&correctout)[NPAT][NSIZE]; /* one-hot at output p % 10 */

/* ---- weight file prompts and the report (tolvar.cpp) ---- */
extern FILE *fptr;        /* the weight file while a prompt's operation runs */
void saveweights(void);   /* prompt, create, write, close */
void loadweights(void);   /* prompt, open, read, close */
void testnet(void);       /* target beside output for every pattern */

/* ---- console conventions (dialog.cpp) ---- */
void endline(void);                        /* newline, then flush */
void putint(int v);                        /* decimal */
void putreal(float v);                     /* general style, 6 digits */
int fmtreal(char *buf, size_t size, float v); /* what putreal writes */
int16_t readint(const char *what);         /* 0x.. hex, 0.. octal, else decimal */
float readreal(const char *what);          /* nearest double, then float */
char *readword(void);                      /* up to white space; kept until the next word */

/* ---- screen ---- */
void clrscr(void);  /* blank screen, cursor at row 0, column 0 */

#endif
