/*
 * cli.h - what both programs share: their name, the one way they tell the
 * user something, their option tables, a guarded run, opening only plain
 * files, the trainer's progress line and what the recogniser makes of its
 * messages, and --version.
 */
#ifndef CLI_H
#define CLI_H

#include <cstdio>

/* ---- the program ---- */
extern const char *progname;  /* prefix of every message */
extern const char *version;   /* of the whole package */
extern int failed;            /* set by complain(): the exit status becomes 1 */

/* ---- messages: one line on stderr, "prog: name: reason" ("prog: reason"
   if name is null); bytes outside printable ASCII shown as \ and octal ---- */
void complain(const char *name, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));  /* something went wrong */
void note(const char *name, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));  /* worth knowing; status unchanged */
const char *lastsaid(void);   /* the latest such line, without its newline; "" */

/* ---- the command line: each program's options are one table ---- */
enum {
    OPT_PATH = 1,   /* its argument names a file: one an argument file gives is beside it */
    OPT_LINE = 2    /* stands on the command line itself, never in an argument file */
};
struct Opt {
    const char *name;    /* the long form, without its -- */
    int key;             /* short form, or 0 */
    const char *arg;     /* its argument's name, or null for none */
    const char *help;    /* lines after the first indented as they stand */
    void (*take)(const char *arg);
    int how = 0;         /* OPT_ flags */
};
/* Reads the options of argv by the table, calling each row's take() with
   its argument in turn; a mistake is said, and ends the run by usage().
   Returns the index of the first argument that is no option. */
int readoptions(int argc, char **argv, const Opt *table, int n);
/* From a take(): the n words of an argument file, read next, as if they
   stood where the option that named the file does; each program reads
   and checks its own kind of file.  A mistake among them is said of the
   file ("FILE: holds no such option '--x'") and ends the run, status 2. */
void insertargs(const char *file, int n, const char *const *words);
void showoptions(const Opt *table, int n);   /* as --help lists them */
[[noreturn]] void usage(void);   /* "Try 'prog --help'." on stderr, status 2 */
struct option;
/* What getopt_long, with opterr 0 and ':' leading its short options,
   found wrong as it returned got ('?' or ':'), said as glibc says it. */
void badoption(char **argv, int got, const option *longopts);

/* ---- the run ---- */
/* run(argc, argv), with nothing ending it unexplained: an exception that
   gets out is said ("out of memory", or its text) and the status is 1. */
int guarded(int (*run)(int, char **), int argc, char **argv);

/* ---- the trainer's progress line, which the recogniser's Learn reads
   off the trainer's terminal: "pass P of N  S steps/s  M:SS left  error E" ---- */
int progressline(char *buf, unsigned long size, int pass, int passes, double stepspersec,
                 double secsleft, double mse);   /* as snprintf */
bool readprogress(const char *line, int *pass, int *passes, int *secsleft);  /* false: none */
/* What the trainer says of a sample log's line that names no character:
   a note, never a reason the run failed. */
extern const char SKIPNOTE[];
/* What one line the trainer said is, to the recogniser: its progress
   line (read as readprogress() does), nothing (blank), a note, or a
   complaint, whose reason, without the trainer's name, goes to *why. */
enum { HEARD_NOTHING, HEARD_PROGRESS, HEARD_NOTE, HEARD_COMPLAINT };
int hear(const char *line, int *pass, int *passes, int *secsleft, const char **why);

/* ---- files a user names: only plain ones are read, at once ---- */
/* Opens name with flags (O_RDONLY, O_RDWR, O_CREAT...), never waiting on
   a FIFO or a device: anything but a plain file is refused.  The
   descriptor, or -1 with errno set (EINVAL: not a plain file). */
int openplain(const char *name, int flags);
const char *fileerror(int err);   /* strerror, "not a plain file" for EINVAL */
/* The same for reading, as a stream; null with errno set. */
FILE *fopenplain(const char *name);
/* Opens name for writing with flags (O_WRONLY, O_CREAT, O_TRUNC...),
   never waiting: a plain file, or a device or FIFO that takes bytes at
   once (/dev/null, a pipe somebody reads).  A FIFO nobody reads is
   refused as no plain file.  -1 with errno set, as openplain(). */
int openwrite(const char *name, int flags, unsigned mode);

/* ---- --version ---- */
void showversion(void);   /* "prog (digitnet) 1.0" on stdout */

#endif
