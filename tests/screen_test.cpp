/* The trainer on a real pseudo-terminal, its screen read back by a
   terminal emulator. */
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <vterm.h>

#include "util.h"

struct Screen {
    VTerm *vt;
    VTermScreen *vs;
    int fd;
    pid_t pid;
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
    }
    return true;
}

static void type(Screen &s, const std::string &text)
{
    ASSERT_EQ(write(s.fd, text.data(), text.size()), (ssize_t)text.size());
}

TEST(Screen, PromptsAndPassLineStandOnTheirRows)
{
    Screen s;
    s.vt = vterm_new(24, 80);
    vterm_set_utf8(s.vt, 1);
    s.vs = vterm_obtain_screen(s.vt);
    vterm_screen_reset(s.vs, 1);
    /* what a used terminal shows before the program starts */
    for (int r = 0; r < 24; r++)
        vterm_input_write(s.vt, "old text old text\r\n", 19);

    std::string w = scratch("w.bin");
    winsize ws = {24, 80, 0, 0};
    s.pid = forkpty(&s.fd, nullptr, nullptr, &ws);
    ASSERT_GE(s.pid, 0);
    if (s.pid == 0) {
        setenv("TERM", "xterm", 1);
        execl(TOLVAR, TOLVAR, (char *)nullptr);
        _exit(127);
    }

    ASSERT_TRUE(await(s, 0, "Enter No. of Passes : "));
    EXPECT_EQ(row(s, 1), "");      /* the whole screen was cleared */
    EXPECT_EQ(row(s, 23), "");
    type(s, "2\r");
    ASSERT_TRUE(await(s, 2, "Enter Training Constant : "));
    type(s, "0.5\r");
    ASSERT_TRUE(await(s, 4, "Enter Threshold Value : "));
    type(s, "0\r");
    ASSERT_TRUE(await(s, 7, "Enter Weight filename : "));

    EXPECT_EQ(row(s, 0), "Enter No. of Passes : 2");
    EXPECT_EQ(row(s, 2), "Enter Training Constant : 0.5");
    EXPECT_EQ(row(s, 4), "Enter Threshold Value : 0");
    EXPECT_EQ(row(s, 5), "");
    EXPECT_EQ(row(s, 6), "Pass : 1");
    EXPECT_EQ(row(s, 8), "");
    VTermPos c = cursor(s);
    EXPECT_EQ(c.row, 7);
    EXPECT_EQ(c.col, 24);

    type(s, w + "\r" + w + "\r");
    int st;
    /* drain until the child has gone, so that it never blocks on output */
    for (char buf[4096]; read(s.fd, buf, sizeof buf) > 0;)
        ;
    waitpid(s.pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(slurp(w).size(), 32768u);
    vterm_free(s.vt);
    close(s.fd);
}
