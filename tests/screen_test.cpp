/* The trainer on a real pseudo-terminal, its screen read back by a
   terminal emulator. */
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <vterm.h>

#include "util.h"
#include "cli.h"

struct Screen {
    VTerm *vt;
    VTermScreen *vs;
    int fd;
    pid_t pid;
    std::string raw;   /* every byte the program wrote, when collected */
};

static std::string row(Screen &s, int r)
{
    char buf[256];
    VTermRect rect = {r, r + 1, 0, 80};
    size_t n = vterm_screen_get_text(s.vs, buf, sizeof buf, rect);
    std::string line(buf, n);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

static VTermPos cursor(Screen &s)
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    return pos;
}

/* Feeds the emulator until row r starts with text, or the child is done.
   Rows are read without their trailing blanks, so text is taken so too. */
static bool await(Screen &s, int r, std::string text)
{
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (row(s, r).compare(0, text.size(), text) != 0) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        pollfd p = {s.fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(s.fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        vterm_input_write(s.vt, buf, (size_t)n);
        s.raw.append(buf, (size_t)n);
    }
    return true;
}

static void type(Screen &s, const std::string &text)
{
    ASSERT_EQ(write(s.fd, text.data(), text.size()), (ssize_t)text.size());
}

/* Write calls the process has made so far. */
static long writecalls(pid_t pid)
{
    std::string io = slurp("/proc/" + std::to_string(pid) + "/io");
    size_t at = io.find("syscw: ");
    return at == std::string::npos ? -1 : atol(io.c_str() + at + 7);
}

/* tolvar on a 24 x 80 pseudo-terminal of the given TERM, whose screen
   showed old text; every byte it writes is kept in raw as well. */
static void launch(Screen &s, const char *term)
{
    s.vt = vterm_new(24, 80);
    vterm_set_utf8(s.vt, 1);
    s.vs = vterm_obtain_screen(s.vt);
    vterm_screen_reset(s.vs, 1);
    for (int r = 0; r < 24; r++)
        vterm_input_write(s.vt, "old text old text\r\n", 19);
    s.raw.clear();
    winsize ws = {24, 80, 0, 0};
    s.pid = forkpty(&s.fd, nullptr, nullptr, &ws);
    ASSERT_GE(s.pid, 0);
    if (s.pid == 0) {
        if (term)
            setenv("TERM", term, 1);
        else
            unsetenv("TERM");
        execl(TOLVAR, TOLVAR, (char *)nullptr);
        _exit(127);
    }
}

/* Types the file names, reads the rest and returns the exit status. */
static int finish(Screen &s, const std::string &names)
{
    type(s, names);
    int st;
    /* drain until the child has gone, so that it never blocks on output */
    for (char buf[4096]; ssize_t n = read(s.fd, buf, sizeof buf);) {
        if (n < 0)
            break;
        s.raw.append(buf, (size_t)n);
    }
    waitpid(s.pid, &st, 0);
    vterm_free(s.vt);
    close(s.fd);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(Screen, PromptsAndPassLineStandOnTheirRows)
{
    /* vt100's description asks for delays, which must not become NULs */
    for (const char *term : {"xterm", "vt100"}) {
        SCOPED_TRACE(term);
        Screen s;
        launch(s, term);
        std::string w = scratch("w.bin");

        ASSERT_TRUE(await(s, 0, "Enter No. of Passes : "));
        EXPECT_EQ(row(s, 1), "");      /* the whole screen was cleared */
        EXPECT_EQ(row(s, 23), "");
        type(s, "100\r");
        ASSERT_TRUE(await(s, 2, "Enter Training Constant : "));
        type(s, "0.5\r");
        ASSERT_TRUE(await(s, 4, "Enter Threshold Value : "));
        long before = writecalls(s.pid);
        type(s, "0\r");
        ASSERT_TRUE(await(s, 7, "Enter Weight filename : "));
        /* 3000 learning steps: each pass line and its cursor move in one write */
        long steps = writecalls(s.pid) - before;
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, 3000 + 10);

        EXPECT_EQ(row(s, 0), "Enter No. of Passes : 100");
        EXPECT_EQ(row(s, 2), "Enter Training Constant : 0.5");
        EXPECT_EQ(row(s, 4), "Enter Threshold Value : 0");
        EXPECT_EQ(row(s, 5), "");
        EXPECT_EQ(row(s, 6), "Pass : 99");
        EXPECT_EQ(row(s, 8), "");
        VTermPos c = cursor(s);
        EXPECT_EQ(c.row, 7);
        EXPECT_EQ(c.col, 24);

        EXPECT_EQ(finish(s, w + "\r" + w + "\r"), 0);
        EXPECT_EQ(slurp(w).size(), 32768u);
        EXPECT_EQ(s.raw.find('\0'), std::string::npos) << "a padding NUL reached the terminal";
    }
}

/* A terminal that cannot address its cursor gets the text alone. */
TEST(Screen, TerminalsWithoutCursorAddressingGetPlainText)
{
    for (const char *term : {"dumb", "no-such-terminal", (const char *)nullptr}) {
        SCOPED_TRACE(term ? term : "TERM unset");
        Screen s;
        launch(s, term);
        std::string w = scratch("w.bin");
        EXPECT_EQ(finish(s, "1\r0.5\r0\r" + w + "\r" + w + "\r"), 0);
        EXPECT_EQ(s.raw.find('\033'), std::string::npos);
        EXPECT_NE(s.raw.find("Enter No. of Passes : "), std::string::npos);
        EXPECT_NE(s.raw.find("Pass : 0\r\nPass : 0\r\n"), std::string::npos);
        EXPECT_EQ(slurp(w).size(), 32768u);
    }
}

/* tolvar (with option opt, if any) reading from a pipe whose writing end
   is *in, writing to the file out, its stderr on errfd or left as it is. */
static pid_t spawn(const char *opt, int *in, const std::string &out, int errfd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[0], 0);
        close(fds[1]);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        if (errfd >= 0)
            dup2(errfd, 2);
        execl(TOLVAR, TOLVAR, opt, (char *)nullptr);
        _exit(127);
    }
    close(fds[0]);
    *in = fds[1];
    return pid;
}

/* Redirected, the pass lines are left to the stream's buffering. */
TEST(Screen, RedirectedOutputIsNotFlushedLineByLine)
{
    std::string out = scratch("out"), w = scratch("w.bin");
    int in;
    pid_t pid = spawn(nullptr, &in, out, -1);
    ASSERT_GT(pid, 0);
    std::string answers = "100 0.5 0\n";
    ASSERT_EQ(write(in, answers.data(), answers.size()), (ssize_t)answers.size());
    /* every read flushes first, so the save prompt shows when it waits */
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slurp(out).find("Enter Weight filename : ") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        usleep(10000);
    long writes = writecalls(pid);
    std::string names = w + " " + w + "\n";
    ASSERT_EQ(write(in, names.data(), names.size()), (ssize_t)names.size());
    close(in);
    int st;
    waitpid(pid, &st, 0);
    EXPECT_EQ(WEXITSTATUS(st), 0);
    /* 3000 pass lines, 36,890 bytes: a few buffers' worth, not 3000 writes */
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, 20);
    EXPECT_EQ(slurp(w).size(), 32768u);
}

/* With the report going to a file and stderr on a terminal, --progress
   keeps a line on stderr and erases it when training ends. */
TEST(Screen, AProgressLineWhileTheReportGoesToAFile)
{
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::string out = scratch("out"), w = scratch("w.bin");
    int in;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawn("--progress", &in, out, slave);
    ASSERT_GT(pid, 0);
    close(slave);
    std::string answers = "2000 0.5 0 " + w + " " + w + "\n";
    ASSERT_EQ(write(in, answers.data(), answers.size()), (ssize_t)answers.size());
    close(in);
    std::string err;
    for (char buf[4096];;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        err.append(buf, (size_t)n);
    }
    int st;
    waitpid(pid, &st, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(master);
    EXPECT_EQ(WEXITSTATUS(st), 0);
    std::string plain = scratch("plain.bin");
    run({TOLVAR}, "2000 0.5 0 " + plain + " " + plain);
    EXPECT_TRUE(slurp(w) == slurp(plain)) << "watching changes nothing";

    /* the last pass is always shown, then blanked out */
    size_t last = err.rfind("\rpass 2000 of 2000  ");
    ASSERT_NE(last, std::string::npos) << err;
    EXPECT_NE(err.find(" steps/s  0:00 left  error ", last), std::string::npos) << err;
    size_t len = err.find('\r', last + 1) - last - 1;
    EXPECT_EQ(err.substr(last + 1 + len), "\r" + std::string(len, ' ') + "\r");
    /* and the recogniser's Learn reads it as it is */
    int pass = 0, passes = 0, left = -1;
    EXPECT_TRUE(readprogress(err.substr(last + 1, len).c_str(), &pass, &passes, &left));
    EXPECT_EQ(pass, 2000);
    EXPECT_EQ(passes, 2000);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(readprogress("pass 3 of 7", &pass, &passes, &left)) << "no time left in it";
    const char *why = nullptr;
    EXPECT_EQ(hear(err.substr(last + 1, len).c_str(), &pass, &passes, &left, &why), HEARD_PROGRESS);
    /* at most ten times a second, and the last */
    size_t shown = 0;
    for (size_t at = 0; (at = err.find("\rpass ", at)) != std::string::npos; at++)
        shown++;
    EXPECT_LE(shown, (size_t)(seconds * 10) + 2);
    EXPECT_EQ(slurp(out).find("pass "), std::string::npos);

    /* without a terminal for stderr, or with one for stdout, nothing */
    Outcome r = run({TOLVAR, "--progress"}, "2 0.5 0 " + w + " " + w);
    EXPECT_EQ(r.err, "");
}

/* What the trainer says, the recogniser's Learn hears as it was meant:
   a note of a sample passed over is no reason it failed; a complaint is,
   without the trainer's name. */
TEST(Screen, LearnHearsTheTrainersMessagesAsMeant)
{
    std::string log = scratch("s.dat"), bad = scratch("bad.dat");
    std::string line = slurp(HANDDATA "/builtin.dat").substr(0, 142);
    spit(log, line.substr(0, 136) + std::string(1, '\0') + line.substr(137));
    spit(bad, "1,0\n");
    int pass = 0, passes = 0, left = -1;
    const char *why = nullptr;
    Outcome r = run({TOLVAR, "--samples", log}, "0 0 0 x.bin");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(hear(r.err.substr(0, r.err.find('\n')).c_str(), &pass, &passes, &left, &why), HEARD_NOTE)
        << r.err;
    r = run({TOLVAR, "--samples", bad}, "0 0 0 x.bin");
    std::string said = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(hear(said.c_str(), &pass, &passes, &left, &why), HEARD_COMPLAINT);
    EXPECT_EQ(std::string(why), said.substr(strlen("tolvar: "))) << said;
    EXPECT_EQ(hear("   ", &pass, &passes, &left, &why), HEARD_NOTHING);
}
