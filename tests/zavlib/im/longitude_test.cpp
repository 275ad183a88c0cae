/*
 * Checks that prnlon and prnlnr fold longitudes in place into plus or minus 180 degrees and plus
 * or minus pi, keep both limits and the missing value, and touch no more elements than the count
 * and the span allow.
 */
#include "zavlib/im/longitude.h"

#include <gtest/gtest.h>

#include <vector>

namespace broma {
namespace {

TEST(Longitude, DegreesIntoPlusMinus180) {
  // 725.5 is two turns too many and ends at 5.5. -9999.05 stays as it is, so values close to -9999
  // count as missing too.
  std::vector<float> v{540.0f, -540.0f, 190.0f, 360.0f, 180.0f, -180.0f, -190.0f, 725.5f, -9999.0f, -9999.05f};
  const std::vector<float> want{180.0f, -180.0f, -170.0f, 0.0f, 180.0f, -180.0f, 170.0f, 5.5f, -9999.0f, -9999.05f};
  int ir = 99;
  prnlon(static_cast<int>(v.size()), v, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(v, want);
}

TEST(Longitude, RadiansIntoPlusMinusPi) {
  std::vector<float> v{7.0f, -7.0f, 3.1415927f, -9999.0f};
  int ir = 99;
  prnlnr(4, v, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(v[0], 7.0f - 6.2831855f);
  EXPECT_EQ(v[1], -7.0f + 6.2831855f);
  EXPECT_EQ(v[2], 3.1415927f);
  EXPECT_EQ(v[3], -9999.0f);
}

TEST(Longitude, CountsBoundTheWork) {
  std::vector<float> v{190.0f, 190.0f};
  int ir = 99;
  prnlon(0, v, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(v, (std::vector<float>{190.0f, 190.0f}));
  // A negative count changes nothing; the next call then folds only the first of the two values.
  prnlon(-1, v, ir);
  prnlon(1, v, ir);
  EXPECT_EQ(v, (std::vector<float>{-170.0f, 190.0f}));
  prnlon(5, std::span<float>(v).first(1), ir);  // never beyond the span
  EXPECT_EQ(v[1], 190.0f);
}

}  // namespace
}  // namespace broma
