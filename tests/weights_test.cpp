/* The weight file: layout, bit patterns, short and long files, failures. */
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "network.h"
#include "util.h"

/* Every weight set to a value that says where it belongs. */
static void numberweights(float base)
{
    // j stays below 1000, so no two places share a value: with base 0.5, layer1[9].weight[17] is
    // 9017.5 and its layer2 counterpart -9017.5. All are exact in a float.
    for (int n = 0; n < NSIZE; n++)
        for (int j = 0; j < NSIZE; j++) {
            layer1[n].weight[j] = base + (float)(n * 1000 + j);
            layer2[n].weight[j] = -(base + (float)(n * 1000 + j));
        }
}

static float at(const std::string &bytes, size_t off)
{
    float f;
    memcpy(&f, bytes.data() + off, 4);  /* this machine is little-endian */
    return f;
}

static int save(const std::string &path)
{
    return writeweights(fopen(path.c_str(), "wb"), path.c_str());
}

// Gives 0 for a file of the right length, 1 for a shorter or longer one, whose bytes are still
// used, and -1 when reading fails.
static int load(const std::string &path)
{
    return readweights(fopen(path.c_str(), "rb"), path.c_str());
}

TEST(WeightFile, LayoutInterleavesTheLayersBlockByBlock)
{
    std::string path = scratch("w");
    numberweights(0.5f);
    // The four bytes of this float all differ, so the check of the first bytes below also fixes
    // the byte order in the file.
    layer1[0].weight[0] = 0.000001f;
    ASSERT_EQ(save(path), 0);
    std::string b = slurp(path);
    ASSERT_EQ(b.size(), 32768u);
    EXPECT_EQ(b.substr(0, 4), std::string("\xBD\x37\x86\x35", 4));
    EXPECT_EQ(at(b, 256), layer2[0].weight[0]);
    EXPECT_EQ(at(b, 512), layer1[1].weight[0]);
    // Each neuron takes 512 bytes, 256 for its layer1 weights and 256 for layer2, so this is
    // offset 4676; the last weight starts at 63 * 512 + 256 + 252 = 32764.
    EXPECT_EQ(at(b, 512 * 9 + 4 * 17), layer1[9].weight[17]);
    EXPECT_EQ(at(b, 512 * 9 + 256 + 4 * 17), layer2[9].weight[17]);
    EXPECT_EQ(at(b, 32764), layer2[63].weight[63]);
}

TEST(WeightFile, EveryBitPatternComesBack)
{
    std::string path = scratch("w");
    numberweights(0.25f);
    const uint32_t odd[] = {0x7FC00000, 0xFFC00001, 0x7F800001, 0x7F800000,
                            0xFF800000, 0x80000000, 0x00000001, 0x7F7FFFFF};
    // Copied as bytes, since a float assignment may alter some NaNs. The first four go into
    // layer2[60] and the rest into layer2[61].
    for (int i = 0; i < 8; i++)
        memcpy(&layer2[60 + i / 4].weight[i], &odd[i], 4);
    std::vector<uint32_t> before = weightbits();
    ASSERT_EQ(save(path), 0);
    // Other values go in first, so a load that did nothing would be noticed.
    numberweights(7.0f);
    ASSERT_EQ(load(path), 0);
    EXPECT_EQ(weightbits(), before);
}

TEST(WeightFile, ShortFileReplacesExactlyTheBytesItHolds)
{
    std::string full = scratch("full");
    numberweights(0.75f);
    ASSERT_EQ(save(full), 0);
    std::vector<uint32_t> fromfile = weightbits();
    std::string bytes = slurp(full);

    // 300 ends on a weight boundary; 301 and 302 split weight 75, and 32767 lacks just the last
    // byte.
    for (size_t len : {0, 300, 301, 302, 32767}) {
        std::string path = scratch("short");
        spit(path, bytes.substr(0, len));
        numberweights(5000.0f);
        std::vector<uint32_t> old = weightbits(), expect = old;
        for (size_t k = 0; k < len; k++) {   /* byte k of weight k / 4, little-endian */
            // With 301 bytes, k = 300 gives weight 75 and mask 0xFF: its low byte comes from the
            // file and the other three stay old.
            uint32_t mask = 0xFFu << (8 * (k % 4));
            expect[k / 4] = (expect[k / 4] & ~mask) | (fromfile[k / 4] & mask);
        }
        testing::internal::CaptureStderr();
        failed = 0;
        EXPECT_EQ(load(path), 1) << len;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(weightbits(), expect) << len;
        EXPECT_NE(err.find(path + ": holds " + std::to_string(len) + " bytes, not 32768"),
                  std::string::npos) << err;
        EXPECT_EQ(failed, 1);
    }
    /* 300 bytes: all of layer1[0] and the first 11 weights of layer2[0] */
    spit(full + "300", bytes.substr(0, 300));
    numberweights(5000.0f);
    testing::internal::CaptureStderr();
    load(full + "300");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(layer1[0].weight[63], 0.75f + 63);
    EXPECT_EQ(layer2[0].weight[10], -(0.75f + 10));
    EXPECT_EQ(layer2[0].weight[11], -(5000.0f + 11));
    EXPECT_EQ(layer1[1].weight[0], 5000.0f + 1000);
}

TEST(WeightFile, LongFileIsReadForItsFirstBytes)
{
    std::string path = scratch("long");
    numberweights(0.5f);
    ASSERT_EQ(save(path), 0);
    std::vector<uint32_t> expect = weightbits();
    // The message gives the whole size, 32768 + 100, though only the first 32768 bytes reach the
    // layers.
    spit(path, slurp(path) + std::string(100, '\x7F'));
    numberweights(9.0f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(path), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(weightbits(), expect);
    EXPECT_NE(err.find("holds 32868 bytes, not 32768"), std::string::npos) << err;
}

TEST(WeightFile, FailuresAreNamedAndLeaveTheLayersAlone)
{
    numberweights(3.0f);
    std::vector<uint32_t> before = weightbits();

    testing::internal::CaptureStderr();
    failed = 0;
    EXPECT_EQ(save("/dev/full"), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(progname) + ": /dev/full: cannot write: No space left on device\n");
    EXPECT_EQ(failed, 1);

    // An empty name makes scratch return the new directory itself, with a trailing slash.
    std::string dir = scratch("");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(dir), -1);   /* opens, but reading a directory fails */
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read: Is a directory"), std::string::npos) << err;
    EXPECT_EQ(weightbits(), before);
}
