// Approximate comparisons of the kit's vectors, reporting which component is off.
#pragma once

#include <gtest/gtest.h>

#include "kit/phys_kit.h"

// GoogleTest's format macros pass the source text of all three arguments first, then their values.
// Just the first text is used, to name the vector in the message.
inline ::testing::AssertionResult VecNear(const char* actualExpr, const char*, const char*,
                                          const PhysVec& actual, const PhysVec& expected,
                                          float tolerance) {
    // The fourth component is left out, so a difference there goes unreported.
    const float d[3] = {actual.x - expected.x, actual.y - expected.y, actual.z - expected.z};
    // Written as a negated "within" test so that a NaN difference fails. Tolerance 0 demands equal
    // components.
    for (float c : d)
        if (!(c <= tolerance && -c <= tolerance))
            return ::testing::AssertionFailure()
                   << actualExpr << " is (" << actual.x << ", " << actual.y << ", " << actual.z
                   << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                   << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

inline PhysVec V(float x, float y, float z) { return PhysVec{x, y, z, 0.0f}; }

#define EXPECT_VEC_NEAR(actual, expected, tolerance) \
    EXPECT_PRED_FORMAT3(VecNear, actual, expected, tolerance)
#define ASSERT_VEC_NEAR(actual, expected, tolerance) \
    ASSERT_PRED_FORMAT3(VecNear, actual, expected, tolerance)
