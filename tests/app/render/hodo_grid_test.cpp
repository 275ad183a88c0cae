#include "app/render/hodo_grid.h"

#include <vector>

#include "support/render_world.h"

namespace broma {
namespace {

class HodoGrid : public test::RenderTest {};

// The trace's levels: winds only, ending above the top when one is given
// (a level without a height does not end it).
TEST_F(HodoGrid, TraceLevels) {
  current({{1000, 100, 20, 10, 180, 20},
           {900, 1000, 15, 5, RMISSD, 25},
           {850, RMISSD, 12, 2, 200, 30},
           {700, 3000, 5, -5, 220, 35},
           {500, 5500, -10, -20, 240, 40}});
  const struct {
    std::optional<float> top;
    std::vector<float> dirs;
  } cases[] = {
      {std::nullopt, {180, 200, 220, 240}},
      {3000.0f, {180, 200, 220}},
      {2999.0f, {180, 200}},
  };
  for (const auto& c : cases) {
    std::vector<float> got;
    hodo_trace_levels(c.top, [&](float, float d, float) { got.push_back(d); });
    EXPECT_EQ(got, c.dirs) << c.top.value_or(-1.0f);
  }
}

}  // namespace
}  // namespace broma
