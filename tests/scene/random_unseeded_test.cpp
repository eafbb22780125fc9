// Its own program, so that nothing has drawn or seeded before: the state starts at 1.
#include <gtest/gtest.h>

#include "scene/random.h"

namespace {

TEST(RandomGeneratorUnseeded, StartsFromStateOne) {
    // state 1: 1 * 214013 + 2531011 = 2745024, >> 16 = 41, and so on
    EXPECT_EQ(DrawRandom(), 41);
    EXPECT_EQ(DrawRandom(), 18467);
    EXPECT_EQ(DrawRandom(), 6334);
    EXPECT_EQ(DrawRandom(), 26500);
    EXPECT_EQ(DrawRandom(), 19169);
}

}  // namespace
