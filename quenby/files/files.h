/*
 * files.h - what teach mode keeps in the user's data directory, below the
 * window: where things are and the names of its files, the user's
 * networks and the one way the network in use changes, and the
 * collection of drawings.  Nothing here paints or speaks: each says what
 * happened, and the window's commands say it to the user.
 */
#ifndef FILES_H
#define FILES_H

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "labels.h"
#include "network.h"

/* ---- strokes, as the pen draws them and a saved drawing keeps them ---- */
struct Inkpt {
    int32_t x, y;               /* in FINE-ths of a pixel from the canvas's lower left */
    bool down;                  /* a line leads here from the point before */
};
struct Strokes {
    std::vector<Inkpt> ink;     /* the strokes, clipped to the canvas */
    std::vector<size_t> starts; /* where each press's strokes start in ink */
};

/* ---- where things are (places.cpp) ---- */
/* The directory the program itself is in, "." if there is no knowing. */
void selfdir(char *dir, size_t size);
/* The user's data directory, absolute, made if need be (unless !make,
   for what only reads there); false: said why. */
bool datahome(char *dir, size_t size, bool make = true);
/* The network installed with the program, share/digitnet/weights.bin
   beside the directory the program is in. */
void installed(char *file, size_t size);
extern char datadir[4096];      /* the user's: samples.dat, weights.bin; absolute */
extern char shipped[4096];      /* the network installed with the program */
/* Where the user's drawings and network live, and the network installed
   with the program; before startup(). */
void teachplaces(const char *datadir, const char *shipped);
std::string teachrecipe(void);  /* Learn's recipe, beside the shipped network */
/* The files of the data directory, by what they are. */
#define YOURNET "weights.bin"         /* the user's network, in use without a weight file */
#define OLDNET "weights.bin.old"      /* the one before it */
#define COLLECTION "samples.dat"      /* the user's drawings */
#define NETPICTURE "network.png"      /* P's picture of the network in use */
#define PENMODE "drawing"             /* "pen" or "cells": how teach mode draws */
std::string indata(const std::string &name);   /* name in the data directory (teach mode's) */
std::string userpath(const std::string &name);  /* the same as the user writes it, ~ for home */
std::string tilde(const std::string &path);     /* any path so, from the user's home */
std::string sharedir(void);     /* the shipped network's directory: its recipes beside it */
/* The trainer: beside us when installed; else found from sharedir() in an
   installed tree (bin/) or the build tree (tolvar/); "" if it is nowhere. */
std::string trainer(void);
/* The network to start with when none is named: weights.bin in dir, the
   user's, or own, the shipped one, where there is none or it is broken;
   then netfault says why in the window's words (else ""). */
std::string startingnet(const char *dir, const char *own);
extern char netfault[1024];     /* why the user's weights.bin is not in use, or "" */

/* ---- the user's networks, weights.bin and weights.bin.old (networks.cpp) ---- */
enum { NET_SHIPPED = -3, NET_NAMED = -2, NET_YOURS = -1 };
extern int inuse;               /* the network in use: NET_SHIPPED, one named on the
                                   command line, the user's (NET_YOURS), or the
                                   user's learned from that many drawings */
/* The one way the network in use changes: check must be a whole network
   (weightfault()); then, under the data directory's lock, change() moves
   the files (0 or errno), load is read into the layers and inuse says
   which it is.  Null when done; else why not, BUSY while another window
   holds the lock, and the network in use is as it was. */
const char *usenet(const char *check, const std::function<int(void)> &change, const char *load);
extern const char BUSY[];
/* Takes the data directory's lock, which every change below holds; false
   if another window has it.  unlockdir() gives it back. */
bool lockdir(void);
void unlockdir(void);
void ownnames(void);                   /* this window's names: before any is used */
void dropnames(void);                  /* gives them up, as the window ends */
std::string freshnet(void);            /* this window's name for a Learn's new network */
std::string newcollection(void);       /* and for the collection written anew */
std::string picturedweights(void);          /* and for the network in use, to be drawn */
std::string newmodefile(void);         /* and for the pen's mode, on its way to its file */
std::string newpicture(void);          /* and for its picture, until it is network.png */
void leftovers(void);                  /* removes what the Learns of ended windows left */
int learnedfrom(const char *which);    /* drawings weights.bin[.old] learned; -1: unknown */
/* Each under the lock, returning 0 or errno: */
int putnew(const char *fresh, int count);  /* fresh becomes weights.bin, learned from count */
int putaside(void);                    /* weights.bin, if any, becomes weights.bin.old */
int bringback(void);                   /* weights.bin.old and weights.bin change places */

/* ---- the user's collection, samples.dat (collection.cpp) ---- */
extern int drawingsof[NLABELS]; /* the user's drawings, by output */
extern int drawingcount;        /* all of them */
extern char collectionfault[256];   /* what is wrong with the file, "" if nothing */
void collectionready(void);     /* a new window's: no saves of its own, the drawings counted */
void tally(void);               /* counts, total and broken from the file as it is now */
enum : uint64_t { FNVSTART = 0xcbf29ce484222325ull };
uint64_t fnv(uint64_t h, const char *p, size_t n);   /* FNV-1a of n more bytes */
/* The collection read a line at a time, by whatever reads it: a slice at
   a time, as the judge does, or whole. */
struct Lines {
    int fd = -1;                /* open while it is read */
    off_t at = 0;               /* read so far */
    Linesplit lines;            /* made into lines as the trainer makes them */
    uint64_t hash = FNVSTART;   /* fnv() of what was read */
    int err = 0;                /* why it could not be opened, or read on */
    struct stat st = {};        /* the file as it was opened */
};
bool openlines(Lines *r);       /* from its start; false: r->err says why */
void closelines(Lines *r);
/* Hands each next line, up to the size the file had when it was opened,
   to each(line, len, at, lineno), with its line end, as the trainer reads
   lines (feedlines()): a line longer than LINEMAX comes once, cut to
   LINEMAX + 1 bytes, and a last one without its line end comes too.  Stops once most more
   lines (and the rest of the buffer it read them in) are handed on: 0
   while more is left; 1 at the end (or where it could not be read,
   r->err, ESTALE for a file that shrank); -1 where each said false. */
int readlines(Lines *r, long most, const std::function<bool(const char *, size_t, off_t, long)> &each);
/* The counts as a reader of the whole file r, still open, found them:
   drawings of each output in perlabel (a file with no fault), unless the
   file changed while it was read.  The strip's and the judge's count are
   then one. */
void counted(const Lines &r, const long *perlabel);
/* Appends drawn (and its strokes, kept for a take-back) to the collection
   as c, on disk before it returns, the record keeping the points kept
   (pentext(), "" for none); 0 or errno. */
int savedrawing(char c, const float *in, const Strokes &pen, const std::string &kept);
/* The same for a number's digits at once, a record each: the i-th labelled
   c[i], its cells in[i * NSIZE...], keeping kept[i]; one save, taken back
   whole. */
int savedrawings(const std::string &c, const float *in, const Strokes &pen, const std::vector<std::string> &kept);
/* This window's latest save's (last) cells, or null; and its strokes,
   none where it was drawn on the cell grid. */
const float *lastsaved(const Strokes **pen = nullptr);
/* Takes this window's latest save back out of the file, only while it is
   the file's end: its labels (one a digit), its last cells and its
   strokes.  0, ENOENT (none), ESTALE (the file has changed since) or errno. */
int takeback(std::string *c, float *in, Strokes *pen);
/* A change to the collection: len bytes at at become put.  Once made,
   len and put are what was in fact replaced and put (a line end may go
   with them, so that every line ends whole) and gone what was there. */
struct Edit {
    size_t at, len;
    std::string put, gone;
};
/* The collection as it was read, known again without keeping it. */
struct Snapshot {
    off_t size;                 /* its bytes */
    uint64_t hash;              /* fnv() of them */
};
bool snapshot(Snapshot *snap);  /* of the collection as it is now; false: errno */
/* The len bytes at `at' of the collection as it is now; 0 or errno
   (ESTALE: it is shorter). */
int collectionbytes(off_t at, size_t len, std::string *bytes);
/* Makes e in was, the collection as it was read, keeping the saves other
   windows added after it: the file is written anew and renamed into
   place.  0 with the new file's snapshot in *now; ESTALE if it has changed
   otherwise (nothing is written); or errno. */
int rewritecollection(const Snapshot &was, Edit *e, Snapshot *now);

#endif
