/*
 * Checks the two climatology panels, significant hail in the left slot and effective shear in the
 * right one, and the scale functions that place their marks. The fixture assigns the slots and
 * keeps their origins; the tests draw a panel or a single curve and then tell the lines apart by
 * colour and width. Width 2 in the hail panel and width 3 in the shear panel mark the current
 * sounding. The panels work out parcels of their own, so some tests also check that the user's
 * parcel is current again afterwards.
 */
#include "app/pages/ship_stats.h"

#include "app/core/composites.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/panel_test.h"

namespace broma {
namespace {

class ClimoPanel : public test::PanelTest {
 protected:
  void SetUp() override {
    test::PanelTest::SetUp();
    display_mode_left = kPanelShipStats;
    display_mode_right = kPanelEbsStats;
    // These origins must match the slots chosen above: the left panel starts at skv.left + 712,
    // the right one at skv.left + 1066.
    Xs = skv.left + 712;
    Xe = skv.left + 1066;
    Y = skv.bottom + 20;
  }
  std::vector<DrawCall> lines(unsigned colour, int width) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kLine && c.gc.foreground == colour && c.gc.line_width == width) out.push_back(c);
    return out;
  }
  int Xs = 0, Xe = 0, Y = 0;
};

// A high plain: the ground at 850 mb and 1500 m, freezing 1500 m above it
// at 700 mb, steep lapse rates and plenty of CAPE.
test::Rows high_plains() {
  // Each row is pressure, height, temperature, dewpoint, wind direction and wind speed.
  return {{850, 1500, 14, 11, 160, 15},  {800, 2000, 9.5f, 8, 180, 20},   {750, 2500, 5, 1, 200, 25},
          {700, 3000, 0, -6, 220, 30},   {600, 4250, -9, -17, 240, 40},   {500, 5650, -20, -30, 250, 50},
          {400, 7300, -32, -42, 255, 60}, {300, 9300, -45, -55, 260, 70}, {200, 11900, -55, -65, 265, 80},
          {100, 16300, -65, -80, 270, 40}};
}

TEST(ShipScale, ColoursAndPositions) {
  const struct {
    float ship;
    short colour;
  } cases[] = {{0.49f, 8}, {0.5f, 31}, {1.0f, 19}, {2.0f, 2}, {5.0f, 7}};
  for (const auto& c : cases) EXPECT_EQ(ship_line_colour(c.ship), c.colour) << c.ship;
  // The scale runs upwards at 30 pixels a unit from 240: 240 - 30 * 1.6 = 192 and 240 - 30 * 3.2 =
  // 144.
  EXPECT_EQ(ship_offset(1.6f), 192);
  EXPECT_EQ(ship_offset(3.2f), 144);
  EXPECT_EQ(ebs_offset(70.0f), 30);
  for (int j = 10; j <= 100; j += 10) EXPECT_EQ(ebs_fraction_centre(j), 33 * j / 10) << j;
}

TEST_F(ClimoPanel, ShipLineHeldAtSeven) {
  ship_line(Xs, Y, 9.3f);
  ASSERT_EQ(rec->calls.size(), 1u);
  // 9.3 is held at 7, so the line is drawn at 240 - 30 * 7 = 30 and not above the frame.
  EXPECT_EQ(rec->calls[0].y1, Y + 30);
  EXPECT_EQ(rec->calls[0].gc.foreground, 7u);
  rec->calls.clear();
  ship_line(Xs, Y, -9999.0f);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(ClimoPanel, FreezingLevelGoesInMetres) {
  current(high_plains());
  float fzl = -9999.0f;
  temp_lvl(fzl, 0.0f);
  // The test rests on this: 0 C is met at 3000 m, which is 1500 m above the ground at 1500 m.
  ASSERT_FLOAT_EQ(agl(i_hght(fzl, 0)), 1500.0f);
  test::capture_stdout([] { show_ship_stats(); });
  // SHIP 0: the line at the scale's foot, in colour 8.
  const auto current = lines(8, 2);
  // From here on the name current means these lines and hides the function that installs a
  // profile.
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].y1, Y + 240);
  // The same ingredients with the height in feet would have passed.
  define_parcel(4, 100.0f);
  ParcelResult ml, mu;
  const float mlcape = parcel(ml, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // The type 3 parcel has to be defined last, because the mixing ratio given to sig_hail is read
  // from lplvals.
  define_parcel(3, 400.0f);
  const float mucape = parcel(mu, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  float lr = 0, u, v, d, shear;
  lapse_rate(lr, 700, 500);
  wind_shear(u, v, d, shear, 850, i_pres(msl(6000)));
  EXPECT_GT(sig_hail(mucape, mixratio(lplvals.pres, lplvals.dwpt), lr, i_temp(500, 0), kt_to_mps(shear),
                     mtof(1500.0f), mu.cin, 0, 0, 25, mlcape),
            0.0f);
}

TEST_F(ClimoPanel, ShipPanelFrameAndMarks) {
  convective();
  // A user-chosen level is the parcel to give back; the checks at the end want both its type and
  // its pressure.
  define_parcel(5, 700.0f);
  user_level = 700.0f;
  test::capture_stdout([] { show_ship_stats(); });
  const DrawCall* title = text("Significant Hail Parameter (SHIP)");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x1, Xs + 60);
  // Grid values 0 to 7, 30 pixels apart, centred on X + 7.
  const DrawCall* seven = text("7");
  ASSERT_NE(seven, nullptr);
  // The label of 7 starts five pixels above its grid line, which is at 240 - 30 * 7 = 30.
  EXPECT_EQ(top(*seven), Y + 30 - 5);
  EXPECT_EQ(seven->x1, Xs + 7 - canvas_backend()->text_width(4, "7") / 2);
  EXPECT_EQ(texts_with("FZL = ").size(), 1u);
  EXPECT_EQ(lines(23, 3).size(), 4u);  // two classes, two whiskers each
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_EQ(lplvals.pres, 700.0f);
}

TEST_F(ClimoPanel, CurveDashedAlongSeventyKnots) {
  const std::array<float, 10> s = {50, 60, 65, 70, 70, 70, 65, 70, 70, 70};
  ebs_curve(Xe, Y, s);
  const auto segs = lines(5, 3);
  ASSERT_EQ(segs.size(), 9u);
  // A segment is dashed only if both its ends are at 70: the third, from 65 to 70, is solid, and
  // the fourth, from 70 to 70, is dashed.
  const bool dashed[] = {false, false, false, true, true, false, false, true, true};
  // The 40 percent point is at 131, one pixel left of the 132 that ebs_fraction_centre gives, so
  // these cannot be replaced by multiples of 33.
  const int xs[] = {33, 66, 99, 131, 165, 198, 231, 264, 297, 330};
  for (std::size_t k = 0; k < segs.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(segs[k].gc.dashed, dashed[k]);
    EXPECT_EQ(segs[k].x1, Xe + xs[k]);
    EXPECT_EQ(segs[k].x2, Xe + xs[k + 1]);
    EXPECT_EQ(segs[k].y2, Y + ebs_offset(s[k + 1]));
  }
}

TEST_F(ClimoPanel, MissingPointLeavesOutItsSegments) {
  ebs_curve(Xe, Y, {10, 20, -9999, 40, 45, 50, 55, 60, 65, 68});
  const auto segs = lines(5, 3);
  // Ten points make nine segments; the missing third point takes away the one before it and the
  // one after it.
  ASSERT_EQ(segs.size(), 7u);
  EXPECT_EQ(segs[1].x1, Xe + 131);  // from the 40 % point on
}

TEST_F(ClimoPanel, EffectiveShearPanel) {
  convective();
  define_parcel(1, 0.0f);
  test::capture_stdout([] { show_ebs_stats(); });
  EXPECT_EQ(text("Effective Bulk Wind Difference (kt, y axis)")->x1, Xe + 35);
  EXPECT_EQ(text("non-supercell")->gc.foreground, 18u);
  EXPECT_EQ(lines(5, 3).size(), 9u);  // the current curve
  // Nine segments make one curve, so this is two curves in colour 23, and the next check is one in
  // colour 8.
  EXPECT_EQ(lines(23, 2).size(), 18u);
  EXPECT_EQ(lines(8, 2).size(), 9u);
  const auto labels = texts_at_top(Y + 240);
  ASSERT_EQ(labels.size(), 10u);
  for (std::size_t k = 0; k < labels.size(); ++k)
    EXPECT_EQ(labels[k]->x1 + canvas_backend()->text_width(4, labels[k]->text) / 2, Xe + 33 * static_cast<int>(k + 1))
        << labels[k]->text;
  EXPECT_EQ(text("No Effective Inflow Layer"), nullptr);
  EXPECT_EQ(lplvals.type, 1);
}

TEST_F(ClimoPanel, NoCurveWithoutLayerOrCape) {
  convective();
  p_bot = p_top = -9999.0f;
  test::capture_stdout([] { show_ebs_stats(); });
  const DrawCall* none = text("No Effective Inflow Layer");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->x1, Xe + 90);
  EXPECT_EQ(top(*none), Y + 215);
  EXPECT_EQ(lines(5, 3).size(), 0u);

  current(test::stable_profile());
  // A layer base is given so that only the lack of CAPE can keep the curve out; the note about the
  // inflow layer must then stay away too.
  p_bot = 1000.0f;
  rec->calls.clear();
  test::capture_stdout([] { show_ebs_stats(); });
  EXPECT_EQ(lines(5, 3).size(), 0u);
  EXPECT_EQ(lines(23, 2).size(), 18u);
  EXPECT_EQ(text("No Effective Inflow Layer"), nullptr);
}

}  // namespace
}  // namespace broma
