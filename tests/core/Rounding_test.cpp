#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ance;

namespace {

struct RoundCase {
    double value;
    int digits;
    double halfEven;
    double halfUp;
    double halfAway;
};

class RoundingTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundingTest, EachRuleAtAndAroundHalves)
{
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.digits), c.halfEven) << c.value;
    EXPECT_DOUBLE_EQ(roundHalfUp(c.value, c.digits), c.halfUp) << c.value;
    EXPECT_DOUBLE_EQ(roundHalfAway(c.value, c.digits), c.halfAway) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundingTest, ::testing::Values(
    RoundCase{0.5, 0, 0, 1, 1},
    RoundCase{1.5, 0, 2, 2, 2},
    RoundCase{2.5, 0, 2, 3, 3},
    RoundCase{3.5, 0, 4, 4, 4},
    RoundCase{-0.5, 0, 0, 0, -1},
    RoundCase{-2.5, 0, -2, -2, -3},
    RoundCase{-3.5, 0, -4, -3, -4},
    RoundCase{2.4999, 0, 2, 2, 2},
    RoundCase{2.5001, 0, 3, 3, 3},
    RoundCase{12345.5, 0, 12346, 12346, 12346},
    RoundCase{12344.5, 0, 12344, 12345, 12345},
    // decimal halves that binary cannot hold exactly still round as halves
    RoundCase{2.675, 2, 2.68, 2.68, 2.68},
    RoundCase{2.665, 2, 2.66, 2.67, 2.67},
    RoundCase{0.125, 2, 0.12, 0.13, 0.13},
    RoundCase{1.05, 1, 1.0, 1.1, 1.1},
    RoundCase{1234.0, 0, 1234, 1234, 1234},
    RoundCase{0.0, 0, 0, 0, 0}));

TEST(RoundingTest, WholeNumberHelperIsHalfEven)
{
    EXPECT_EQ(roundToInt(34.5), 34);
    EXPECT_EQ(roundToInt(35.5), 36);
    EXPECT_EQ(roundToInt(-0.4), 0);
}

TEST(RoundingTest, NoNegativeZero)
{
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.4)));
    EXPECT_FALSE(std::signbit(roundHalfUp(-0.5)));
}

} // namespace

// Large amounts keep the digit they have: only a value next to a half counts as one.
TEST(RoundingTest, LargeAmountsAreNotAllHalves)
{
    EXPECT_DOUBLE_EQ(roundHalfEven(123456789.01, 2), 123456789.01);
    EXPECT_DOUBLE_EQ(roundHalfEven(5000000.01, 2), 5000000.01);
    EXPECT_DOUBLE_EQ(roundHalfEven(1728395.046, 2), 1728395.05);
    EXPECT_DOUBLE_EQ(roundHalfUp(987654321.004, 2), 987654321.0);
    EXPECT_DOUBLE_EQ(roundHalfAway(-987654321.006, 2), -987654321.01);
    // Typed halves of large amounts are still halves.
    EXPECT_DOUBLE_EQ(roundHalfEven(12345678.125, 2), 12345678.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(12345678.135, 2), 12345678.14);
    EXPECT_DOUBLE_EQ(roundHalfUp(12345678.135, 2), 12345678.14);
    EXPECT_DOUBLE_EQ(roundHalfEven(2500000001.5), 2500000002.0);
}
