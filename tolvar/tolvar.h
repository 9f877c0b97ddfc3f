/*
 * tolvar.h - the console trainer: training set, dialogue and weight prompts.
 */
#ifndef TOLVAR_H
#define TOLVAR_H

#include <cstdint>
#include <cstdio>
#include <string>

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

/* ---- files written whole or not at all (whole.cpp) ---- */
/* A stream to write name's new content to, or null (said why, as shown). */
FILE *createwhole(const char *name, const char *shown);
/* After the stream is closed: puts the new content in place if it was all
   written, else leaves the old file as it was.  0, or -1 (said why). */
int finishwhole(bool written, const char *shown);

/* ---- console conventions (dialog.cpp) ---- */
void endline(void);                        /* newline, flushed on a terminal */
void putint(int v);                        /* decimal */
void putreal(float v);                     /* general style, 6 digits */
int fmtreal(char *buf, size_t size, float v); /* what putreal writes */
int16_t readint(const char *what);         /* 0x.. hex, 0.. octal, else decimal */
float readreal(const char *what);          /* nearest double, then float */
char *readword(void);                      /* up to white space; kept until the next word */

/* ---- screen ---- */
void clrscr(void);  /* blank screen, cursor at row 0, column 0 */

#endif
