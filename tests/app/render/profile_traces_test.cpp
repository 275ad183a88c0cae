#include "app/render/profile_traces.h"

#include <utility>
#include <vector>

#include "app/core/thermo.h"
#include "support/render_world.h"

namespace broma {
namespace {

class ProfileTraces : public test::RenderTest {};

// Levels each picture keeps: the page also drops a level it cannot place
// (pressure missing or not positive); the screen bridges only levels
// without the trace's own value.
TEST_F(ProfileTraces, EachPictureKeepsItsLevels) {
  current({{1000, 100, 20, 10, 180, 20},
           {RMISSD, 500, 15, 5, 190, 20},
           {850, 1500, RMISSD, 2, 200, 25},
           {700, 3000, 5, RMISSD, 210, 30},
           {0, 9000, -30, -40, 220, 35}});
  using T = ProfileTrace;
  using L = LevelCheck;
  const struct {
    T kind;
    L check;
    std::vector<float> pressures;
  } cases[] = {
      {T::kTemp, L::kScreen, {1000, RMISSD, 700, 0}},  {T::kTemp, L::kPage, {1000, 700}},
      {T::kDwpt, L::kScreen, {1000, RMISSD, 850, 0}},  {T::kDwpt, L::kPage, {1000, 850}},
      {T::kVtmp, L::kScreen, {1000, RMISSD, 0}},       {T::kVtmp, L::kPage, {1000}},
      {T::kWetbulb, L::kPage, {1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << (c.check == L::kPage ? " page" : " screen"));
    std::vector<float> got;
    profile_trace_points(c.kind, c.check, [&](float, float p) { got.push_back(p); });
    EXPECT_EQ(got, c.pressures);
  }
}

// The values shown are the trace's own at each level.
TEST_F(ProfileTraces, ShownValues) {
  current({{1000, 100, 20, 10, 180, 20}});
  const struct {
    ProfileTrace kind;
    float expect;
  } cases[] = {
      {ProfileTrace::kTemp, 20.0f},
      {ProfileTrace::kDwpt, 10.0f},
      {ProfileTrace::kVtmp, virtemp(1000.0f, 20.0f, 10.0f)},
      {ProfileTrace::kWetbulb, wetbulb(1000.0f, 20.0f, 10.0f)},
  };
  for (const auto& c : cases) {
    std::vector<float> got;
    profile_trace_points(c.kind, LevelCheck::kPage, [&](float t, float) { got.push_back(t); });
    EXPECT_EQ(got, std::vector<float>{c.expect}) << static_cast<int>(c.kind);
  }
}

// Barb columns: 400 m spacing, levels without a direction passed over; the
// screen's column ends at a level it cannot place, the page's goes on past
// it.
TEST_F(ProfileTraces, BarbColumnLevels) {
  current({{1000, 100, 20, 10, 180, 20},
           {980, 300, 19, 9, 185, 21},    // 200 m up: too close
           {950, 600, 18, 8, RMISSD, 22},  // no direction
           {940, 700, 17, 7, 190, 23},
           {RMISSD, 1500, 15, 5, 200, 25},
           {800, 2000, 10, 0, 210, 30},
           {90, 17000, -60, -70, 220, 40}});
  using S = BarbSpacing;
  using L = LevelCheck;
  const struct {
    BarbColumnRule rule;
    std::vector<float> pressures;
  } cases[] = {
      {{S::kFromPressure, L::kScreen}, {1000, 940}},
      {{S::kFromPressure, L::kPage}, {1000, 940, 800}},
  };
  for (const auto& c : cases) {
    std::vector<float> got;
    barb_column_levels(c.rule, [&](float p, float, float) { got.push_back(p); });
    EXPECT_EQ(got, c.pressures) << static_cast<int>(c.rule.spacing) << static_cast<int>(c.rule.check);
  }
}

}  // namespace
}  // namespace broma
