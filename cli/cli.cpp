/* What the programs say about themselves, and the one way they tell their
   user something. */
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <getopt.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <list>
#include <string>
#include <vector>

#include "cli.h"

const char *progname = "digitnet";
const char *version = VERSION;
int failed;

/* Whole, however long the names in it: a cut line loses its reason. */
static std::string latest;

/* Names and reasons may hold bytes from a file or a command line; the
   terminal sees none of them raw, so none can move its cursor or set its
   title: each byte outside printable ASCII becomes \ and its octal. */
static std::string printable(const std::string &s)
{
    std::string o;
    for (unsigned char ch : s) {
        if (ch >= ' ' && ch < 127) {
            o += (char)ch;
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\%03o", ch);
            o += esc;
        }
    }
    return o;
}

static void tell(const char *name, const char *fmt, va_list ap)
{
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, fmt, again);
    va_end(again);
    std::string why(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(&why[0], (size_t)n + 1, fmt, ap);
    latest = printable(std::string(progname) + ": " + (name ? std::string(name) + ": " : "") + why);
    fflush(stdout);
    fprintf(stderr, "%s\n", latest.c_str());
}

const char *lastsaid(void)
{
    return latest.c_str();
}

void complain(const char *name, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    tell(name, fmt, ap);
    va_end(ap);
    failed = 1;
}

void note(const char *name, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    tell(name, fmt, ap);
    va_end(ap);
}

void badoption(char **argv, int got, const option *longopts)
{
    const char *arg = argv[optind - 1];
    bool islong = strncmp(arg, "--", 2) == 0 && (optopt == 0 || optopt > 255);
    for (const option *o = longopts; !islong && o->name; o++)   /* --help=x */
        islong = optopt && o->val == optopt && strncmp(arg, "--", 2) == 0 &&
                 strncmp(arg + 2, o->name, strlen(o->name)) == 0;
    int len = (int)strcspn(arg, "=");
    if (islong && got == ':')
        complain(nullptr, "option '%.*s' requires an argument", len, arg);
    else if (islong && optopt)
        complain(nullptr, "option '%.*s' doesn't allow an argument", len, arg);
    else if (islong)
        complain(nullptr, "unrecognized option '%s'", arg);
    else if (got == ':')
        complain(nullptr, "option requires an argument -- '%c'", optopt);
    else
        complain(nullptr, "invalid option -- '%c'", optopt);
}

int guarded(int (*run)(int, char **), int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        complain(nullptr, "out of memory");
    } catch (const std::exception &e) {
        complain(nullptr, "%s", e.what());
    }
    return 1;
}

void showversion(void)
{
    printf("%s (digitnet) %s\n", progname, version);
    fflush(stdout);
}

int progressline(char *buf, unsigned long size, int pass, int passes, double stepspersec,
                 double secsleft, double mse)
{
    return snprintf(buf, size, "pass %d of %d  %.0f steps/s  %d:%02d left  error %.6g", pass,
                    passes, stepspersec, (int)secsleft / 60, (int)secsleft % 60, mse);
}

bool readprogress(const char *line, int *pass, int *passes, int *secsleft)
{
    int p, of, m, s, n = -1;
    if (sscanf(line, "pass %d of %d %*s steps/s %d:%d left%n", &p, &of, &m, &s, &n) != 4 || n < 0)
        return false;
    *pass = p, *passes = of, *secsleft = 60 * m + s;
    return true;
}

const char SKIPNOTE[] = "a sample without a character (the 27th Save or later), skipped";

int hear(const char *line, int *pass, int *passes, int *secsleft, const char **why)
{
    static const char trainer[] = "tolvar: ";
    size_t len = strlen(line), skip = strlen(SKIPNOTE);
    if (readprogress(line, pass, passes, secsleft) || strncmp(line, "pass ", 5) == 0)
        return HEARD_PROGRESS;   /* a line cut short too: it is redrawn */
    if (strspn(line, " ") == len)
        return HEARD_NOTHING;
    if (len >= skip && strcmp(line + len - skip, SKIPNOTE) == 0)
        return HEARD_NOTE;
    *why = strncmp(line, trainer, strlen(trainer)) == 0 ? line + strlen(trainer) : line;
    return HEARD_COMPLAINT;
}

void usage(void)
{
    fprintf(stderr, "Try '%s --help'.\n", progname);
    exit(2);
}

/* The words argument files gave, kept for the run (takes keep pointers
   into them), each with the file it came from. */
struct Inserted {
    std::string word;
    const char *file;
};
static std::list<Inserted> inserted;
static std::vector<std::string> pending;    /* insertargs() words not yet in the list read */
static const char *pendingfile;

void insertargs(const char *file, int n, const char *const *words)
{
    pendingfile = file;
    pending.assign(words, words + n);
}

/* The argument file the argument at p came from, or null for the command
   line; p may point into a word, past an '='. */
static const Inserted *insertedat(const char *p)
{
    for (const Inserted &w : inserted)
        if (p >= w.word.c_str() && p <= w.word.c_str() + w.word.size())
            return &w;
    return nullptr;
}

[[noreturn]] static void badinserted(const Inserted *w, const char *why, const char *word)
{
    complain(w->file, "%s '%s'", why, word);
    exit(2);
}

/* A bundle of short options (-Vh) from an argument file holding one that
   stands on the command line alone is refused; its letters up to one that
   takes an argument are options. */
static void linebundle(const char *w, const Opt *table, int n)
{
    for (const char *k = w[0] == '-' && w[1] != '-' ? w + 1 : ""; *k; k++)
        for (int i = 0; i < n; i++) {
            if (!table[i].key || table[i].key != *k)
                continue;
            if (table[i].how & OPT_LINE)
                badinserted(insertedat(w), "cannot hold the option", w);
            if (table[i].arg)
                return;
        }
}

int readoptions(int argc, char **argv, const Opt *table, int n)
{
    std::vector<char *> args(argv, argv + argc);   /* grows where an argument file's words go */
    std::vector<option> longopts((size_t)n + 1);
    std::string shortopts = ":";
    for (int i = 0; i < n; i++) {
        longopts[(size_t)i] = {table[i].name, table[i].arg ? required_argument : no_argument,
                               nullptr, 256 + i};
        if (table[i].key)
            shortopts += (char)table[i].key;
    }
    longopts[(size_t)n] = {};

    opterr = 0;
    for (int o; (o = getopt_long((int)args.size(), args.data(), shortopts.c_str(), longopts.data(), nullptr)) != -1;) {
        const char *word = args[(size_t)optind - 1];
        if (o == '?' || o == ':') {
            if (const Inserted *w = insertedat(word))
                badinserted(w, o == ':' ? "holds the option without its argument"
                               : optopt >= 256 ? "holds an argument for an option that takes none"
                                               : "holds no such option",
                            word);
            badoption(args.data(), o, longopts.data());
            usage();
        }
        const Opt *row = nullptr;
        for (int i = 0; i < n; i++)
            if (o == 256 + i || (table[i].key && o == table[i].key))
                row = &table[i];
        if (!row)
            usage();
        if (row->arg && optarg == word && optind >= 2)   /* the option stood before its argument */
            word = args[(size_t)optind - 2];
        const Inserted *from = insertedat(word);
        if (from && (row->how & OPT_LINE))
            badinserted(from, "cannot hold the option", word);
        if (from && row->arg && !insertedat(optarg))   /* it took the command line's next word */
            badinserted(from, "holds the option without its argument", word);
        const char *arg = optarg;
        if (from && (row->how & OPT_PATH) && arg[0] != '/') {
            std::string dir = from->file;
            dir.erase(dir.find('/') == std::string::npos ? 0 : dir.rfind('/') + 1);
            inserted.push_back({dir + arg, from->file});
            arg = inserted.back().word.c_str();
        }
        row->take(arg);
        if (!pending.empty()) {
            std::vector<char *> words;
            for (const std::string &p : pending) {
                inserted.push_back({p, pendingfile});
                words.push_back(&inserted.back().word[0]);
            }
            pending.clear();
            /* getopt_long names a bundle of short options (-Vh) by the word
               before it until its last letter: each letter is judged here,
               by the word that holds it */
            for (char *w : words)
                linebundle(w, table, n);
            /* getopt_long goes on from optind, over the list it is handed */
            args.insert(args.begin() + optind, words.begin(), words.end());
        }
    }
    /* an argument file's "--" would end the command line's options too */
    if (optind > 0 && strcmp(args[(size_t)optind - 1], "--") == 0)
        if (const Inserted *w = insertedat(args[(size_t)optind - 1]))
            badinserted(w, "holds no such option", "--");
    for (size_t i = (size_t)optind; i < args.size(); i++)
        if (const Inserted *w = insertedat(args[i]))
            badinserted(w, "holds no such option", args[i]);
    /* what is left is the command line's own, as argv holds it */
    for (size_t i = (size_t)optind, k = 0; i < args.size(); i++, k++)
        argv[(size_t)argc - (args.size() - (size_t)optind) + k] = args[i];
    return argc - (int)(args.size() - (size_t)optind);
}

void showoptions(const Opt *table, int n)
{
    for (int i = 0; i < n; i++) {
        const Opt &o = table[i];
        std::string head = o.key ? std::string("  -") + (char)o.key + ", --" : "      --";
        head += o.name;
        if (o.arg)
            head += std::string(" ") + o.arg;
        /* a long option stands on a line of its own, its text below */
        if (head.size() > 20)
            printf("%s\n%22s", head.c_str(), "");
        else
            printf("%-22s", head.c_str());
        for (const char *h = o.help; *h;) {
            const char *nl = strchr(h, '\n');
            int len = nl ? (int)(nl - h) : (int)strlen(h);
            printf("%s%.*s\n", h == o.help ? "" : "                      ", len, h);
            h += len + (nl ? 1 : 0);
        }
    }
}

int openplain(const char *name, int flags)
{
    int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    struct stat st;
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = err;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int openwrite(const char *name, int flags, unsigned mode)
{
    int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, (mode_t)mode);
    struct stat st;
    if (fd < 0) {
        if (errno == ENXIO)   /* a FIFO with nobody at its other end */
            errno = EINVAL;
        return -1;
    }
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

const char *fileerror(int err)
{
    return err == EINVAL ? "not a plain file" : strerror(err);
}

FILE *fopenplain(const char *name)
{
    int fd = openplain(name, O_RDONLY);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (!f && fd >= 0) {
        int err = errno;
        close(fd);
        errno = err;
    }
    return f;
}
