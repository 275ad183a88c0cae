/*
 * Checks the thermodynamic block by drawing it and reading the texts back by position. Without a
 * sounding every value must show as missing; with one, the paired values must start at their
 * column and the others must end at theirs.
 */
#include "app/pages/thermoparms.h"

#include "classic_pages.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class ThermoParms : public test::RenderTest {
 protected:
  int x() const { return skv.right + 25; }
  std::string draw() { return test::capture_stdout([] { show_thermoparms(); }); }
  const DrawCall* at(int top, int left) const {
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && test::placed(c).top == top && c.x1 == left) return &c;
    return nullptr;
  }
};

TEST_F(ThermoParms, WithoutASoundingEveryValueIsMissing) {
  test::ScopedTrace tracing;  // the test reads trace lines
  EXPECT_EQ(draw(), "-------------------------------------> Calling sigtorn\n");
  std::vector<std::string> want = {"M", "M", "M", "M", "M / M", "M / M", "M / M"};
  // The order is the drawing order: four single values, three pairs, then eight more single
  // values.
  want.insert(want.end(), 8, "M");
  EXPECT_EQ(test::missing_values(*rec), want);
}

TEST_F(ThermoParms, LevelAndLapseValuesStartAtTheirColumn) {
  current(test::veering_profile());
  st_dir = 240.0f;
  st_spd = 35.0f;
  draw();
  for (int top : {425, 480, 496}) {
    SCOPED_TRACE(top);
    const DrawCall* c = at(top, x() + 220);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->text.find(" / "), std::string::npos);
  }
  EXPECT_EQ(at(480, x() + 220)->text.substr(0, 6), "19 C /");
  // The others end at their column.
  int ends = 0;
  for (const DrawCall& c : rec->calls) {
    // Values are drawn in colour 31, so a label that happens to end at the same column is not
    // counted.
    if (c.kind != DrawCall::Kind::kText || c.gc.foreground != 31) continue;
    const int right = test::placed(c).right;
    if (right == x() + 165 || right == x() + 375) ++ends;
  }
  // The four and eight single values of the list above; the three pairs are left out, as they are
  // aligned by their left edge.
  EXPECT_EQ(ends, 4 + 8);
  EXPECT_TRUE(test::missing_values(*rec).size() <= 1u);  // only the moist-layer top may be unknown
  const DrawCall* title = rec->find_text("THERMODYNAMIC DATA");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x1, test::centred_left(*title));
  EXPECT_EQ(test::placed(*title).top, 350);
}

}  // namespace
}  // namespace broma
