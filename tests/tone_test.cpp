/* A real tone through SDL's audio, written to a file by its disk driver. */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "cli.h"
#include "pm/backend.h"
#include "util.h"

TEST(Tone, SoundsAtItsFrequencyForItsLength)
{
    std::string raw = scratch("tone.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    sdlbackend.tone(440, 300);
    sdlbackend.close();

    std::string b = slurp(raw);   /* signed 16-bit mono at 44100 Hz */
    std::vector<int16_t> s(b.size() / 2);
    memcpy(s.data(), b.data(), s.size() * 2);
    size_t first = s.size(), last = 0, rises = 0;
    for (size_t i = 0; i < s.size(); i++)
        if (abs(s[i]) > 200) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, last) << "nothing was heard";
    for (size_t i = first + 1; i <= last; i++)
        rises += s[i - 1] < 0 && s[i] >= 0;
    double seconds = (double)(last - first + 1) / 44100;
    EXPECT_NEAR(seconds, 0.300, 0.006);
    EXPECT_NEAR(rises / seconds, 440, 8);
}

/* Two tones of 100 ms, then the back-end closed: the milliseconds taken. */
static long twotones(void)
{
    auto start = std::chrono::steady_clock::now();
    sdlbackend.tone(1000, 100);
    sdlbackend.tone(500, 100);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    sdlbackend.close();
    return (long)ms;
}

TEST(Tone, WithoutADeviceItStillTakesItsTime)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_GE(twotones(), 200);
}

/* A sound system that is there but cannot play is said once; the tones
   are then silent pauses. */
TEST(Tone, ASoundSystemThatFailsIsSaidOnce)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent/dir/tone.raw", 1);
    failed = 0;
    testing::internal::CaptureStderr();
    long ms = twotones();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(std::string(progname) + ": sound: cannot be played: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(failed, 1);
    EXPECT_GE(ms, 200);
}
