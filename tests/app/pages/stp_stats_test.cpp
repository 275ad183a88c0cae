/*
 * Checks the tornado parameter panel: the tables that turn one ingredient into a probability and a
 * colour, the vertical scale, the line of the current value, and the whole plot. The lookups and
 * the scale are plain functions and are tested without a canvas. The fixture puts the panel in the
 * right slot, and the drawing tests find its parts by position and colour relative to that slot's
 * origin. The last two tests cover a sounding without an effective layer and the state the panel
 * leaves behind.
 */
#include "app/pages/stp_stats.h"

#include "app/core/parcel.h"
#include "app/pages/panel_test.h"

namespace broma {
namespace {

class StpPanel : public test::PanelTest {
 protected:
  void SetUp() override {
    test::PanelTest::SetUp();
    display_mode_right = kPanelStpStats;
    X = skv.left + 1066;
    Y = skv.bottom + 20;
  }
  // The probability printed on a row (right end at X + 335).
  const DrawCall* probability_at(int y) const {
    for (const DrawCall* c : texts_at_top(y))
      if (right_end(*c) == X + 335) return c;
    // Null means that nothing on the row ends at that edge, so callers check for it before they
    // read the text.
    return nullptr;
  }
  int X = 0, Y = 0;
};

TEST(StpLookups, BoundsOfEachTable) {
  using P = SigtorProbability;
  struct Case {
    const char* name;
    P (*lookup)(float);
    float value;
    P expect;
  };
  // The values sit on or next to the bounds. A bound can belong to either side: MLCAPE 50 is
  // already in the higher class, while MLLCL 500 is still in the lower one. Probabilities need not
  // rise with the value: ESRH 449 gives 0.42 but 450 gives 0.37.
  const Case cases[] = {
      {"MLCAPE 49", prob_by_mlcape, 49, {0.00f, 8}},
      {"MLCAPE 50", prob_by_mlcape, 50, {0.08f, 18}},
      {"MLCAPE 3000", prob_by_mlcape, 3000, {0.25f, 19}},
      {"MLCAPE 4500", prob_by_mlcape, 4500, {0.31f, 19}},
      {"MLCAPE missing", prob_by_mlcape, -9999, {0.00f, 8}},
      {"MLLCL 500", prob_by_mllcl, 500, {0.20f, 31}},
      {"MLLCL 501", prob_by_mllcl, 501, {0.18f, 31}},
      {"MLLCL 1000", prob_by_mllcl, 1000, {0.23f, 19}},
      {"MLLCL 2000", prob_by_mllcl, 2000, {0.03f, 8}},
      {"MLLCL 2001", prob_by_mllcl, 2001, {0.00f, 8}},
      {"ESRH 450", prob_by_esrh, 450, {0.37f, 2}},
      {"ESRH 449", prob_by_esrh, 449, {0.42f, 2}},
      {"ESRH 0.01", prob_by_esrh, 0.01f, {0.00f, 8}},  // 0.01f lies below the double 0.01
      {"ESRH 0.0101", prob_by_esrh, 0.0101f, {0.01f, 8}},
      {"ESRH 0", prob_by_esrh, 0, {0.00f, 8}},
      {"EBS 70", prob_by_ebs, 70, {0.20f, 19}},
      {"EBS 69", prob_by_ebs, 69.9f, {0.24f, 31}},
      {"EBS 20", prob_by_ebs, 20, {0.06f, 8}},
      {"EBS 0", prob_by_ebs, 0, {0.00f, 8}},
      {"STP 8", prob_by_stp, 8, {0.67f, 7}},
      {"STP 0.5", prob_by_stp, 0.5f, {0.12f, 18}},
      {"STP 0.44", prob_by_stp, 0.44f, {0.04f, 8}},
      {"STPC 6", prob_by_stpc, 6, {0.53f, 7}},
      {"STPC 1.9", prob_by_stpc, 1.9f, {0.17f, 31}},
      {"STPC 0.44", prob_by_stpc, 0.44f, {0.03f, 8}},
      {"STPC 0.01", prob_by_stpc, 0.01f, {0.00f, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const P got = c.lookup(c.value);
    // The comparison is exact, so an expected value has to be the same float as the one in the
    // table.
    EXPECT_EQ(got.probability, c.expect.probability);
    EXPECT_EQ(got.colour, c.expect.colour);
  }
}

TEST(StpLookups, LineColourAndScale) {
  // Double bounds: 0.45f and 5.95f lie below theirs, 1.95f and 3.95f above.
  const struct {
    float v;
    short colour;
  } colours[] = {{0.44f, 8}, {0.45f, 8}, {0.46f, 31}, {1.95f, 19}, {3.95f, 2}, {5.95f, 2}, {5.96f, 7}, {11, 7}};
  for (const auto& c : colours) EXPECT_EQ(stpc_line_colour(c.v), c.colour) << c.v;
  // The scale has 20 pixels a unit and its foot at 240: 240 - 20 * 6.3 = 114, and 240 - 20 * 0.44
  // = 231.2 is cut to 231.
  EXPECT_EQ(stp_offset(6.3f), 114);
  EXPECT_EQ(stp_offset(0.0f), 240);
  EXPECT_EQ(stp_offset(11.0f), 20);
  EXPECT_EQ(stp_offset(0.44f), 231);
}

TEST_F(StpPanel, CurrentValueLine) {
  const struct {
    float stpc;
    int y;
    unsigned colour;
  } cases[] = {{14, 20, 7}, {0.44f, 231, 8}, {2.2f, 196, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stpc);
    rec->calls.clear();
    // 14 is held at the top of the scale, 11, and is drawn at 240 - 20 * 11 = 20; 2.2 gives 240 -
    // 44 = 196.
    stpc_line(X, Y, c.stpc);
    ASSERT_EQ(rec->calls.size(), 1u);
    const DrawCall& l = rec->calls[0];
    EXPECT_EQ(l.gc.foreground, c.colour);
    EXPECT_EQ(l.y1, Y + c.y);
    EXPECT_EQ(l.x1, X);
    EXPECT_EQ(l.x2, X + 350);
    EXPECT_EQ(l.gc.line_width, 2);
  }
  rec->calls.clear();
  stpc_line(X, Y, -9999.0f);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(StpPanel, PlotAndRows) {
  convective();
  show_stp_stats();
  const DrawCall* title = text("Significant Tornado Parameter (with CIN)");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x1, X + 40);
  // The SIGTOR box from 4.5 to 1.1, its upper whisker to 6.3.
  bool box = false, whisker = false;
  for (const DrawCall& c : rec->calls) {
    // For a rectangle x2 and y2 are width and height. The top is 240 - 20 * 4.5 = 150, the foot
    // 240 - 20 * 1.1 = 218, so the height is 68. The whisker stands at the middle of the box, 50 +
    // 50 / 2 = 75.
    box |= c.kind == DrawCall::Kind::kRectangle && c.gc.foreground == 23u && c.x1 == X + 50 && c.y1 == Y + 150 &&
           c.x2 == 50 && c.y2 == 68;
    whisker |= c.kind == DrawCall::Kind::kLine && c.gc.foreground == 23u && c.x1 == X + 75 && c.y2 == Y + 114;
  }
  EXPECT_TRUE(box);
  EXPECT_TRUE(whisker);
  const struct {
    int dy;
    const char* label;
  } rows[] = {{45, "based on CAPE: "}, {55, "based on LCL: "}, {65, "based on ESRH:"},
              {75, "based on EBS: "},  {89, "based on STP: "}, {99, "based on STPC: "}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    const DrawCall* label = text(r.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(top(*label), Y + r.dy);
    EXPECT_EQ(label->x1, X + 208);
    EXPECT_NE(probability_at(Y + r.dy), nullptr);
  }
}

TEST_F(StpPanel, WithoutAnEffectiveLayerNoHelicityNoShear) {
  convective();
  p_bot = p_top = -9999.0f;
  show_stp_stats();
  // These are the ESRH and EBS rows. Without a layer both fall to the lowest class, 0.00 in colour
  // 8, and still print a number instead of a missing mark.
  for (int dy : {65, 75}) {
    SCOPED_TRACE(dy);
    const DrawCall* p = probability_at(Y + dy);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text, "0.00");
    EXPECT_EQ(p->gc.foreground, 8u);
  }
}

TEST_F(StpPanel, UserParcelIsCurrentAgain) {
  convective();
  define_parcel(1, 0.0f);
  // The panel defines parcels of its own, so the user's is copied here and compared after the
  // draw.
  const LplValues before = lplvals;
  show_stp_stats();
  EXPECT_EQ(lplvals.type, 1);
  EXPECT_EQ(lplvals.pres, before.pres);
  EXPECT_TRUE(gc_state().dashed);  // the probability box leaves its dashes
}

}  // namespace
}  // namespace broma
