/*
 * Checks which page show_page draws for a number, where the panels of page 1 land, how the
 * parameter area clips, and whether a parcel definition survives a panel's own use of it. The
 * drawing tests show something on a recording canvas, then look up titles by text and position or
 * turn the record into a raster and read its pixels. The parcel tests work on globals such as
 * lplvals and user_level, so they put these in a known state first.
 */
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class ParamArea : public test::RenderTest {};

TEST_F(ParamArea, UnknownPagesPrintAndDrawNothing) {
  for (short n : {0, 7, -1}) {
    SCOPED_TRACE(n);
    rec->calls.clear();
    const std::string err = test::capture_stderr([&] { show_page(n); });
    EXPECT_EQ(err, "Unknown page view request: (page=" + std::to_string(n) + ")\n");
    EXPECT_TRUE(rec->calls.empty());
  }
}

TEST_F(ParamArea, PagesTwoToSixGoToTheirPages) {
  const std::pair<short, const char*> pages[] = {{2, "STORM  RELATIVE"},    {3, "CONVECTIVE  INITIATION"},
                                                 {4, "PRECIPITATION TYPE"}, {5, "Growth Zones"},
                                                 {6, "KINEMATIC OVERVIEW"}};
  current(test::veering_profile());
  for (const auto& [n, title] : pages) {
    SCOPED_TRACE(n);
    rec->calls.clear();
    // A structured binding cannot be captured by its bare name before C++20, hence n = n.
    test::capture_stdout([n = n] { show_page(n); });
    EXPECT_NE(rec->find_text(title), nullptr);
  }
}

TEST_F(ParamArea, OneCodeInBothSlotsIsDrawnAtTheLeft) {
  current(test::veering_profile());
  // The panels' titles start at X + 40 (STP) and X + 35 (effective shear).
  auto title_xs = [&](const char* title) {
    std::vector<int> xs;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && c.text == title) xs.push_back(c.x1);
    return xs;
  };
  const char* stp = "Significant Tornado Parameter (with CIN)";
  const char* ebs = "Effective Bulk Wind Difference (kt, y axis)";
  display_mode_left = display_mode_right = kPanelStpStats;
  test::capture_stdout([] { show_page(1); });
  // With equal codes both draws land in the left slot at 712, so the same x comes twice and
  // nothing starts from the right slot at 1066.
  EXPECT_EQ(title_xs(stp), (std::vector<int>{skv.left + 712 + 40, skv.left + 712 + 40}));
  rec->calls.clear();
  display_mode_right = kPanelEbsStats;
  test::capture_stdout([] { show_page(1); });
  EXPECT_EQ(title_xs(stp), (std::vector<int>{skv.left + 712 + 40}));
  EXPECT_EQ(title_xs(ebs), (std::vector<int>{skv.left + 1066 + 35}));
}

TEST_F(ParamArea, ClassicParcelBoxClipsAwayEverythingAbove) {
  current(test::veering_profile());
  show_parcel();
  setcolor(9);
  // The fill covers the whole canvas, so the colour 9 pixels that remain show the clip show_parcel
  // left behind: its first open row is skv.bottom + 4.
  rectangle(1, 0, 0, 1230, 1018);
  RasterCanvas& r = recorded_raster(*rec);
  EXPECT_EQ(r.count(9, 0, 0, 1229, skv.bottom + 3), 0);
  EXPECT_GT(r.count(9, skv.left, skv.bottom + 4, skv.left + 10, skv.bottom + 4), 0);
}

TEST_F(ParamArea, ClearLeavesTheClipWhole) {
  // A small clip is set first, so the pixel checked below, far outside it, is painted only if the
  // clear lifts the clip before it fills.
  setcliprgn(10, 10, 20, 20);
  clear_paramarea();
  EXPECT_EQ(gc_state().clip, (ClipRect{0, 0, 1234, 1022}));
  RasterCanvas& r = recorded_raster(*rec);
  EXPECT_EQ(r.at(skv.left + 50, skv.bottom + 50), 24);
}

TEST(ParcelRestore, LayerValuesOfBothForms) {
  reset_core_state();
  mu_layer = 300.0f;
  mml_layer = 50.0f;
  user_level = 700.0f;
  const float table[] = {0, 0, 300, 50, 700, 300};
  const float second[] = {50, 50, 300, 50, 700, 50};
  // Types 3, 4 and 5 give mu_layer, mml_layer and user_level in both forms. The forms differ for
  // types 1 and 2 (0 against 50) and for type 6 (300 against 50).
  for (short t = 1; t <= 6; ++t) {
    EXPECT_EQ(restore_layer_value(t, RestoreForm::kTable), table[t - 1]) << t;
    EXPECT_EQ(restore_layer_value(t, RestoreForm::kSecond), second[t - 1]) << t;
  }
  reset_core_state();
}

TEST_F(ParamArea, WithoutAParcelTheDefinitionIsLeftAsItWas) {
  current(test::veering_profile());
  reset_parcel_state();
  lplvals.desc = "kept";
  {
    // The guard restores at the end of its scope, so the checks must stand after the closing
    // brace.
    PanelParcel keep;
    define_parcel(3, 400.0f);
  }
  EXPECT_EQ(lplvals.type, -9999);
  EXPECT_EQ(lplvals.desc.str(), "kept");
  user_level = 800.0f;
  define_parcel(5, 800.0f);
  {
    PanelParcel keep;
    define_parcel(1, 0.0f);
  }
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_FLOAT_EQ(lplvals.pres, 800.0f);
}

}  // namespace
}  // namespace broma
