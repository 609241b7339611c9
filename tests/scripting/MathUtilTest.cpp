// Rectangle normalising and the strict intersection test, and the shuffle.
#include "scripting/MathUtil.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <ostream>

namespace {

using engine::Rect;
using shell::MathUtil;

// Checks MathUtil's rectangle and shuffle helpers against fixed inputs. Each intersection case is
// a row of two rectangles written as x, y, width, height, and one parameterised body runs every
// row in both argument orders. The other two tests call FlipNegative and RandomSort directly. The
// tests share no state, so they can run in any order.
struct IntersectCase {
    const char* name;
    Rect a, b;
    bool intersects;
    friend void PrintTo(const IntersectCase& c, std::ostream* os) { *os << c.name; }
};

class MathUtilIntersect : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(MathUtilIntersect, IsSymmetricAndStrict) {
    const IntersectCase& c = GetParam();
    EXPECT_EQ(MathUtil::Intersect(c.a, c.b), c.intersects);
    EXPECT_EQ(MathUtil::Intersect(c.b, c.a), c.intersects);
}

// Rows with a negative size start at the far edge. In NegativeHeight the first rectangle covers y
// 0..10 and the second -5..0.5, so they share only the strip 0..0.5, which still counts because it
// has area.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathUtilIntersect,
    ::testing::Values(IntersectCase{"Overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, true},
                      IntersectCase{"SharedVerticalEdge", {0, 0, 10, 10}, {10, 0, 10, 10}, false},
                      IntersectCase{"SharedHorizontalEdge", {0, 0, 10, 10}, {0, 10, 10, 10}, false},
                      IntersectCase{"SharedCorner", {0, 0, 10, 10}, {10, 10, 5, 5}, false},
                      IntersectCase{"Contained", {0, 0, 10, 10}, {2, 2, 1, 1}, true},
                      IntersectCase{"Apart", {0, 0, 1, 1}, {3, 3, 1, 1}, false},
                      // {10, 0, -10, 10} covers 0..10: the same as {0, 0, 10, 10}.
                      IntersectCase{"NegativeWidthOverlapping", {10, 0, -10, 10}, {9, 5, 5, 5}, true},
                      IntersectCase{"NegativeWidthSharedEdge", {10, 0, -10, 10}, {10, 0, 5, 5}, false},
                      IntersectCase{"NegativeHeight", {0, 10, 10, -10}, {0, -5, 10, 5.5f}, true}),
    [](const ::testing::TestParamInfo<IntersectCase>& info) { return std::string(info.param.name); });

TEST(MathUtil, FlipNegativeMovesTheOriginByTheNegativeSize) {
    Rect r(10, 20, -4, -6);
    MathUtil::FlipNegative(r);
    // The origin moves to the low corner: x is 10 - 4 = 6 and y is 20 - 6 = 14, while both sizes
    // turn positive.
    EXPECT_EQ(r, Rect(6, 14, 4, 6));
    Rect positive(1, 2, 3, 4);
    MathUtil::FlipNegative(positive);
    EXPECT_EQ(positive, Rect(1, 2, 3, 4));
}

TEST(MathUtil, RandomSortIsAPermutation) {
    std::vector<int> values(50);
    std::iota(values.begin(), values.end(), 0);
    std::vector<int> sorted = MathUtil::RandomSort(values);
    // Has to stop the test on a mismatch: the three-iterator is_permutation below takes the second
    // range to be as long as the first.
    ASSERT_EQ(sorted.size(), values.size());
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), values.begin()));
    EXPECT_TRUE(MathUtil::RandomSort(std::vector<int>{}).empty());
}

} // namespace
