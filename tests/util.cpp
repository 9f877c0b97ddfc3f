/*
 * Gives the tests private files and runs programs for them. Paths lie in numbered directories
 * under one temporary directory per test process, so they do not clash. A program's input is first
 * written to such a place, its output goes to files beside it, and these are read back once the
 * child has ended.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "labels.h"
#include "network.h"
#include "util.h"

std::string scratch(const std::string &name)
{
    static std::string dir;
    static int serial;

    if (dir.empty()) {
        // mkdtemp writes the chosen name over the X's, so this must be an array and not a string
        // literal.
        char tmpl[] = "/tmp/digitnet-test-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    std::string sub = dir + "/" + std::to_string(++serial);
    mkdir(sub.c_str(), 0700);
    return sub + "/" + name;
}

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    // A missing or empty file inserts nothing and yields an empty string; callers cannot tell the
    // two apart.
    s << f.rdbuf();
    return s.str();
}

void spit(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

std::string names(const std::string &dir)
{
    std::set<std::string> all;
    if (DIR *dp = opendir(dir.c_str())) {
        while (dirent *e = readdir(dp))
            if (e->d_name[0] != '.')
                all.insert(e->d_name);
        closedir(dp);
    }
    std::string s;
    for (auto &n : all)
        s += n + " ";
    return s;
}

std::string sample(const std::string &cells, char c)
{
    float in[NSIZE];
    for (int k = 0; k < NSIZE; k++)
        in[k] = k < (int)cells.size() && cells[k] == '#';
    char line[SAMPLELEN];
    sampleline(line, in, c);
    return std::string(line, sizeof line);
}

Outcome run(const std::vector<std::string> &argv, const std::string &in,
        const std::string &dir, void (*before)(void))
{
    std::string base = scratch("run");
    // Unlike with pipes, the child cannot block on a full buffer, so the parent can wait first and
    // read afterwards.
    std::string inpath = base + ".in", outpath = base + ".out", errpath = base + ".err";
    spit(inpath, in);

    pid_t pid = fork();
    if (pid == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(126);
        int i = open(inpath.c_str(), O_RDONLY);
        int o = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (before)
            before();
        std::vector<char *> args;
        for (auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit leaves alone the stdio buffers copied from the
        // parent, which exit would write out a second time.
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    Outcome r;
    // A child killed by signal 11 gives 139.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = slurp(outpath);
    r.err = slurp(errpath);
    return r;
}

std::string answers(const std::string &passes, const std::string &rate,
                    const std::string &threshold, const std::string &save,
                    const std::string &load)
{
    std::string s = passes + "\n" + rate + "\n" + threshold + "\n";
    if (!save.empty())
        s += save + "\n";
    return s + load + "\n";
}

std::vector<uint32_t> weightbits(void)
{
    std::vector<uint32_t> v;
    // Neuron by neuron, layer1 before layer2, as in the file. Raw bits let identical NaNs compare
    // equal and keep -0 apart from 0.
    for (int n = 0; n < NSIZE; n++)
        for (Neuron *layer : {layer1, layer2})
            for (int j = 0; j < NSIZE; j++) {
                uint32_t u;
                memcpy(&u, &layer[n].weight[j], 4);
                v.push_back(u);
            }
    return v;
}
