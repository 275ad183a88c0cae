/*
 * Checks what the winter inset and the whole winter page draw, by looking up recorded calls by
 * their text, position, colour and font. A test installs a sounding with convective(), current()
 * or real(), draws, and compares positions with the inset's corner L, T or with the page's centre.
 * The corner is computed from skv after the base fixture's SetUp has run. The show functions also
 * print to stdout, which the tests capture; some compare it with what was drawn.
 */
#include "app/pages/winter.h"

#include "app/pages/page1.h"
#include "app/pages/panel_test.h"
#include "common/workdir.h"

namespace broma {
namespace {

constexpr std::string_view kThermo = "PRES;HGHT;TEMP;DWPT";

class WinterPanel : public test::PanelTest {
 protected:
  void SetUp() override {
    test::PanelTest::SetUp();
    display_mode_left = kPanelWinter;
    L = skv.left + 712;
    T = skv.bottom + 20;
  }
  std::string draw() {
    // Two drawings in one test must not mix: without this, a text left by the first sounding would
    // satisfy a lookup meant for the second.
    rec->calls.clear();
    return test::capture_stdout([] { show_winter_new(); });
  }
  int L = 0, T = 0;
};

// Dry but for the two highest levels, whose heights are squeezed under
// 5000 m so that precipitation can start between them: at top + 25 mb.
test::Rows moist_aloft(float top) {
  const float p[] = {1000, 900, 800, 700, 600, 500, 400, 300, 200, top + 50, top};
  const float t[] = {5, 0, -5, -10, -15, -20, -30, -40, -50, -55, -60};
  test::Rows rows;
  // Row 10 lies at 100 + 480 * 10 = 4900 m. Rows 9 and 10 have dewpoints 0.5 degrees below the
  // temperature, the lower ones 15 degrees.
  for (int i = 0; i < 11; ++i) rows.push_back({p[i], 100.0f + 480.0f * i, t[i], t[i] - (i >= 9 ? 0.5f : 15.0f)});
  return rows;
}

// The float -0.1f is about -0.1000000015, a little below the double -0.1. A comparison made in
// double would therefore put it on the side of colour 13.
TEST(WinterColours, OprhInSinglePrecision) {
  EXPECT_EQ(oprh_colour(-0.1f), 31);
  EXPECT_EQ(oprh_colour(-0.1001f), 13);
  EXPECT_EQ(oprh_colour(0.5f), 31);
}

TEST_F(WinterPanel, BothSlotsWinterDrawOnceAtTheLeftWithANotice) {
  convective();
  display_mode_right = kPanelWinter;
  test::TempDir work;
  set_work_dir(work.path());
  test::capture_stdout([] { show_skewtpage1(); });
  // The directory is reset before the first ASSERT, which leaves the test when it fails and would
  // skip a later reset.
  set_work_dir("");
  const auto titles = texts_with(" * * * DENDRITIC GROWTH ZONE");
  ASSERT_FALSE(titles.empty());
  for (const DrawCall* c : titles) EXPECT_LT(c->x1, L + 350);
  const auto notice = texts_with("Please choose another inset");
  ASSERT_FALSE(notice.empty());
  EXPECT_EQ(notice[0]->x1, L + 394);
  EXPECT_EQ(top(*notice[0]), T + 115);
  EXPECT_EQ(notice[0]->gc.foreground, 5u);
  EXPECT_EQ(notice[0]->gc.font, 6);
}

TEST_F(WinterPanel, PrecipitationMustStartBelowOneHundredMillibars) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // A top of 75 puts the start of precipitation at 75 + 25 = 100 mb, which does not count. The top
  // of 75.5 further down gives 100.5 mb, and snow is found.
  current(moist_aloft(75.0f), kThermo);
  draw();
  EXPECT_NE(text("Initial Phase:  No Precipitation layers found."), nullptr);
  EXPECT_EQ(top(*text("Initial Phase:  No Precipitation layers found.")), T + 96);
  // The recording is not emptied here, so these calls follow those of the inset.
  show_initialphase();
  EXPECT_NE(text("No Precipitation layers found."), nullptr);

  current(moist_aloft(75.5f), kThermo);
  const std::string out = draw();
  const auto phase = texts_with("Initial Phase:    Snow from: ");
  ASSERT_EQ(phase.size(), 1u);
  EXPECT_EQ(out.find(phase[0]->text + "\n") != std::string::npos, true);
  show_initialphase();
  EXPECT_NE(text("Snow"), nullptr);
  EXPECT_EQ(texts_with("Precip. from:  ").size(), 1u);
}

TEST_F(WinterPanel, NoWarmLayerKeepsThePositions) {
  convective();
  draw();
  const auto none = texts_with("Warm/Cold layers not found.");
  ASSERT_EQ(none.size(), 2u);
  // The layer rows are 14 units apart, at T + 133, T + 147 and T + 161. Without a warm layer the
  // message takes the middle row and the other two stay empty, so nothing below moves up.
  for (const DrawCall* c : none) EXPECT_EQ(top(*c), T + 147);
  EXPECT_EQ(none[0]->x1, L + 5);
  EXPECT_EQ(none[1]->x1, L + 5 + 165);
  EXPECT_TRUE(texts_at_top(T + 133).empty());
  EXPECT_TRUE(texts_at_top(T + 161).empty());
  EXPECT_EQ(text("WETBULB PROFILE")->x1, L + 170);
  EXPECT_EQ(top(*text("WETBULB PROFILE")), T + 119);
  EXPECT_EQ(top(*text("* * * BEST GUESS PRECIP TYPE * * *")), T + 183);
  // An observed sounding has no vertical motion.
  const DrawCall* oprh = text("OPRH (Omega*PW*RH):  M");
  ASSERT_NE(oprh, nullptr);
  EXPECT_EQ(top(*oprh), T + 26);
}

TEST_F(WinterPanel, OmegaReachesOprh) {
  test::Rows rows = test::veering_profile();
  for (auto& r : rows) r.push_back(-0.05f);  // rising air everywhere, mb/s
  // The appended value needs its column name at the same place, seventh. It is displayed times
  // 1000: -0.05 mb/s becomes -50 ub/s.
  current(rows, "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG");
  draw();
  const auto oprh = texts_with("OPRH (Omega*PW*RH):  -");
  ASSERT_EQ(oprh.size(), 1u);
  EXPECT_EQ(oprh[0]->gc.foreground, 13u);
  EXPECT_NE(text("-50 ub/s"), nullptr);
}

TEST_F(WinterPanel, RealWinterSounding) {
  real("OUN_2013012012");
  draw();
  // The warm nose near 800 mb over colder air below.
  const auto pos = texts_with("Pos= ");
  ASSERT_EQ(pos.size(), 2u);
  EXPECT_EQ(top(*pos[0]), T + 133);
  // One of the two profiles has this melting layer. The freezing layer of the row below starts
  // where it ends, at 841 mb.
  EXPECT_EQ(texts_with("Melt Lyr:  700 - 841mb").size(), 1u);
  EXPECT_EQ(top(*texts_with("Frz Lyr: 841 - ").at(0)), T + 161);
  // No layer comes near saturation, so nothing generates precipitation.
  const DrawCall* guess = text("None.");
  ASSERT_NE(guess, nullptr);
  EXPECT_EQ(guess->gc.font, 6);
  EXPECT_EQ(top(*guess), T + 201);
  EXPECT_NE(text("Based on sfc temperature of 46.0 F."), nullptr);
}

TEST_F(WinterPanel, WinterPageDrawsItsThreeParts) {
  test::ScopedTrace tracing;  // the test reads trace lines
  real("OUN_2013012012");
  const std::string out = test::capture_stdout([] { show_winterpage5(); });
  EXPECT_EQ(out.substr(0, 5), "-7.0\n");  // the 1000-mb height
  // The middle of the area between skv.right + 20 and the right edge xwdth; the titles are centred
  // on it.
  const int xc = (skv.right + 20 + xwdth) / 2;
  const struct {
    const char* title;
    int y;
  } titles[] = {{"Growth Zones", 105},
                {"--- Dendrite Zone (-12 to -17) ---", 130},
                {"Initial Phase", 280},
                {"--- Temperature Profile ---", 385},
                {"--- Wetbulb Profile ---", 385 + 3 * 18 + 25}};
  for (const auto& t : titles) {
    SCOPED_TRACE(t.title);
    const DrawCall* c = text(t.title);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(top(*c), t.y);
    // The width is measured in the font recorded with the call, since the titles need not share
    // one.
    EXPECT_EQ(c->x1, xc - canvas_backend()->text_width(c->gc.font, t.title) / 2);
  }
  const auto melting = texts_with("Melting layer:  ");
  ASSERT_EQ(melting.size(), 2u);
  EXPECT_EQ(melting[0]->x1, skv.right + 25);
  for (const DrawCall& c : rec->calls) EXPECT_EQ(c.text.find('\n'), std::string::npos) << c.text;
  // Over the hodograph area: the boxes reach the pixmap's right edge.
  EXPECT_EQ(calls(DrawCall::Kind::kRectangle, 7).at(0).x1 + calls(DrawCall::Kind::kRectangle, 7).at(0).x2,
            xwdth - 7);
}

TEST_F(WinterPanel, WinterPageWithoutWarmLayer) {
  convective();
  test::capture_stdout([] { show_winterpage5(); });
  const DrawCall* none = texts_with("Warm/Cold layers not found.").at(0);
  EXPECT_EQ(top(*none), 385 + 18);
  // The wetbulb title follows the temperature rows at 18 units a row plus a gap of 25. One message
  // row gives 385 + 18 + 25 = 428, where the three rows of the real sounding give 464.
  EXPECT_EQ(top(*text("--- Wetbulb Profile ---")), 385 + 18 + 25);
}

}  // namespace
}  // namespace broma
