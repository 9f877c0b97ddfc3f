/* How the trainer reads its entries and writes its numbers. */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "tolvar.h"
#include "util.h"

// Checks the trainer's number and word readers on stdin and its formatting of reals. Each reading
// test puts its text in a scratch file and reopens stdin on it, then calls the readers in the
// order the entries stand. Where a number ends is checked by reading the next word, which must be
// exactly the characters the number left over.
static void typed(const std::string &text)
{
    std::string path = scratch("stdin");
    spit(path, text);
    ASSERT_NE(freopen(path.c_str(), "r", stdin), nullptr);
}

// Returns a std::string so that the tables compare text, not buffer addresses.
static std::string fmt(float v)
{
    char buf[32];
    fmtreal(buf, sizeof buf, v);
    return buf;
}

TEST(Dialog, RealsInTheGeneralStyle)
{
    // Six significant digits with trailing zeros dropped; the exponent form takes over below 1e-4
    // and from 1e6 on. So 0.99999994 rounds up to "1", while 1234567 becomes "1.23457e+06". 1e-40
    // is a denormal float with few bits left, hence 9.99995e-41.
    const struct { float v; const char *text; } table[] = {
        {1.0f, "1"}, {0.0f, "0"}, {0.5f, "0.5"}, {0.123456789f, "0.123457"},
        {0.000123456789f, "0.000123457"}, {0.00001f, "1e-05"}, {0.000035f, "3.5e-05"},
        {0.99999994f, "1"}, {1234567.0f, "1.23457e+06"}, {0.0123456f, "0.0123456"},
        {0.999999821f, "1"}, {-2.5f, "-2.5"}, {-0.0f, "-0"}, {1e-40f, "9.99995e-41"},
        {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
        {std::nanf(""), "NaN"}, {-std::nanf(""), "-NaN"},
    };
    for (auto &c : table)
        EXPECT_EQ(fmt(c.v), c.text);
}

TEST(Dialog, IntegersTakeTheirBaseAndKeepTheLow16Bits)
{
    // A leading 0 means octal and 0x hexadecimal, so "09" stops at the 9, and "0x" without a hex
    // digit is 0 with the x left over. Larger values wrap: 70000 - 65536 = 4464, and 32768 turns
    // into -32768.
    const struct { const char *in; int16_t v; const char *rest; } table[] = {
        {"12", 12, ""}, {"010", 8, ""}, {"0x10", 16, ""}, {"0X1f", 31, ""},
        {"09", 0, "9"}, {"0x", 0, "x"}, {"0xg", 0, "xg"}, {"-5", -5, ""}, {"+7", 7, ""},
        {"70000", 4464, ""}, {"32768", -32768, ""}, {"65535", -1, ""},
        {"99999999999999999999", -1, ""},   /* that is 65535 modulo 2^16 */
        {"  \t\n 42abc", 42, "abc"}, {"3.7", 3, ".7"},
    };
    for (auto &c : table) {
        typed(c.in);
        EXPECT_EQ(readint("n"), c.v) << c.in;
        EXPECT_STREQ(readword(), c.rest) << c.in;
    }
}

TEST(Dialog, RealsAreRoundedToDoubleThenFloat)
{
    // An exponent counts only if digits follow it. In "1e+-5" the number is 1 and "e+-5" must
    // still be there for the next reader, so more than one character has to be given back.
    const struct { const char *in; float v; const char *rest; } table[] = {
        {"0.5", 0.5f, ""}, {"1e5", 100000.0f, ""}, {"0.1", 0.100000001f, ""},
        {"-.25", -0.25f, ""}, {"7.", 7.0f, ""}, {"2E-3x", 0.002f, "x"},
        {"1e", 1.0f, "e"}, {"1e+", 1.0f, "e+"}, {"1e++", 1.0f, "e++"}, {"1e--", 1.0f, "e--"},
        {"1e+-5", 1.0f, "e+-5"}, {"1e-+", 1.0f, "e-+"}, {"1.2.3", 1.2f, ".3"},
        {"1e999", INFINITY, ""}, {"9", 9.0f, ""},
        /* the nearest double is the tie 1 + 2^-24, which goes to even; read
           straight to float it would have been 1.00000012 */
        {"1.00000005960464477550", 1.0f, ""},
    };
    for (auto &c : table) {
        typed(c.in);
        float v = readreal("r");
        // The bytes are compared, so a float that is off by its last bit fails, as does a zero of
        // the wrong sign.
        EXPECT_EQ(memcmp(&v, &c.v, 4), 0) << c.in << " read as " << v;
        EXPECT_STREQ(readword(), c.rest) << c.in;
    }
}

TEST(Dialog, AnswersOnOneLineAndWordsOfAnyLength)
{
    std::string longname(5000, 'w');
    // The number readers must not drop the rest of a line, since all three answers stand on one.
    // The word of 5000 characters shows that words are not cut at a fixed length.
    typed("5 0.5 0.1\n" + longname + " second\tthird");
    EXPECT_EQ(readint("a"), 5);
    EXPECT_EQ(readreal("b"), 0.5f);
    EXPECT_EQ(readreal("c"), 0.1f);
    EXPECT_EQ(readword(), longname);
    EXPECT_STREQ(readword(), "second");
    EXPECT_STREQ(readword(), "third");
    // At the end of input readword gives an empty string, not a null pointer.
    EXPECT_STREQ(readword(), "");
}

TEST(Dialog, AnEntryWithoutDigitsIsZeroAndIsConsumed)
{
    // A word that is no number is consumed whole: if "abc" stayed in the input, the next entry
    // would read it again and never get to the 3.
    typed("abc 3 - x\n");
    failed = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(readint("No. of Passes"), 0);
    EXPECT_EQ(readint("next"), 3);
    EXPECT_EQ(readreal("Threshold Value"), 0.0f);
    EXPECT_EQ(readreal("Training Constant"), 0.0f);
    // Nothing is left to quote here, so this entry gets a message of its own, but it is taken as 0
    // as well.
    EXPECT_EQ(readint("at the end"), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              std::string(progname) + ": No. of Passes: \"abc\" is not a number, taken as 0\n" +
              progname + ": Threshold Value: \"-\" is not a number, taken as 0\n" +
              progname + ": Training Constant: \"x\" is not a number, taken as 0\n" +
              progname + ": at the end: no entry before the end of input, taken as 0\n");
    EXPECT_EQ(failed, 1);
}
