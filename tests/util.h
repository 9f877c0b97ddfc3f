/* Helpers shared by the tests: scratch files and running a built program. */
#ifndef TESTUTIL_H
#define TESTUTIL_H

#include <string>
#include <vector>

std::string scratch(const std::string &name);   /* a fresh path in a temp dir */
std::string slurp(const std::string &path);     /* whole file, "" if missing */
void spit(const std::string &path, const std::string &bytes);
std::string names(const std::string &dir);   /* its entries, sorted, each and a space */
/* The sample line of the cells drawn as '#' (row by row from the top
   left) and character c, as the shared writer makes it. */
std::string sample(const std::string &cells, char c);

struct Outcome {
    int status;       /* exit status, or 128 + signal */
    std::string out;  /* standard output */
    std::string err;  /* standard error */
};
/* Runs argv with `in' on standard input, in directory dir if given;
   before() runs in the child just before the program is started. */
Outcome run(const std::vector<std::string> &argv, const std::string &in,
        const std::string &dir = "", void (*before)(void) = nullptr);

/* The dialogue that trains, saves to `save' and loads from `load'. */
std::string answers(const std::string &passes, const std::string &rate,
                    const std::string &threshold, const std::string &save,
                    const std::string &load);

/* Every weight in file order, as raw bits. */
std::vector<uint32_t> weightbits(void);

#endif
