#include "app/render/barb.h"

#include <gtest/gtest.h>

#include <vector>

namespace broma {
namespace {

// The strokes of a barb in the order drawn; a pennant as its three points.
std::vector<BarbPoint> strokes(float dir, float spd, int size, const BarbForm& form) {
  std::vector<BarbPoint> out;
  BarbPen pen;
  pen.line = [&](BarbPoint a, BarbPoint b) { out.insert(out.end(), {a, b}); };
  pen.pennant = [&](BarbPoint a, BarbPoint tip, BarbPoint b) { out.insert(out.end(), {a, tip, b}); };
  wind_barb_strokes(dir, spd, 100, 100, size, form, pen);
  return out;
}

TEST(WindBarb, EachPictureRoundsTheHalfFlagItsWay) {
  // Size 1: the half flag is 3 units long and its midpoint falls between
  // units; the screen truncates it, the page rounds it back to the shaft.
  const struct {
    float dir;
    BarbPoint start, screen_end, print_end;
  } cases[] = {{0.0f, {100, 92}, {101, 91}, {101, 92}}, {165.0f, {100, 105}, {98, 106}, {99, 106}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    const std::vector<BarbPoint> screen = strokes(c.dir, 5.0f, 1, kScreenBarb);
    const std::vector<BarbPoint> print = strokes(c.dir, 5.0f, 1, kPrintBarb);
    ASSERT_EQ(screen.size(), 4u);  // the shaft, the half flag
    ASSERT_EQ(print.size(), 4u);
    for (const auto& [got, want] : {std::pair{screen[2], c.start}, std::pair{screen[3], c.screen_end},
                                    std::pair{print[2], c.start}, std::pair{print[3], c.print_end}}) {
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
    }
  }
}

TEST(WindBarb, AMissingSpeedIsABareShaft) {
  EXPECT_EQ(strokes(90.0f, -9999.0f, 3, kScreenBarb).size(), 2u);
  EXPECT_EQ(strokes(90.0f, -9999.0f, 45, kPrintBarb).size(), 2u);
}

}  // namespace
}  // namespace broma
