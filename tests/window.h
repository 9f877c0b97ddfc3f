/* A recogniser window on the headless back-end, for the tests to drive. */
#ifndef TESTWINDOW_H
#define TESTWINDOW_H

#include <string>

#include <gtest/gtest.h>

#include "pm/pmtest.h"
#include "quenby.h"
#include "teach.h"
#include "util.h"

enum : uint32_t { WHITE = 0xFFFFFF, BLACK = 0x000000, RED = 0xFF0000,
                  BLUE = 0x0000FF, PALEGRAY = 0xCCCCCC, DARKGRAY = 0x808080 };

POINTL middle(int id);   /* of the push button of command id */

class Recogniser : public ::testing::Test {
protected:
    std::string dir;
    uint32_t clock = 10000;   /* input time; steps keep clicks apart */

    void SetUp() override;
    void TearDown() override;
    virtual void prepare() {}   /* in the new current directory, before start-up */

    /* Input in client coordinates; a click is a press and a release. */
    void press(int x, int y, uint32_t after = 1000);
    void release(int x, int y);
    void move(int x, int y);
    void click(int x, int y, uint32_t after = 1000);
    void command(int id);                 /* clicks that push button */
    bool boxis(int k, uint32_t inside, uint32_t edge);  /* cell k's box */
    int count(uint32_t rgb, int x0, int y0, int x1, int y1);  /* such pixels */
};

#endif
