/*
 * Checks the storm slinky, the drift path of a lifted parcel between its LFC and EL, and the time
 * boundary lift needs to reach the LFC. Tests install a sounding, set the storm motion and define
 * a parcel, whose values stay in the global lplvals for the calls that follow. The path is then
 * taken two ways: visual1 and plot_vis draw it into recorded calls, while molk_visual1 writes it
 * to a flat float array. Comparing the two ties the picture to the numbers, and one test repeats
 * the array call through the built shared library.
 */
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/input/host.h"
#include "app/render/slinky.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

// A deep tropical column every dz metres up to 16 km: moist below, a
// tropopause at 15 km, veering and strengthening winds. The surface parcel
// has its LFC near 1 km and its EL near 14 km.
test::Rows tall_profile(float dz, float wind_dir = -1.0f) {
  // A negative wind_dir selects the veering wind, 180 to 270 degrees and speed 10 to 58 over the
  // column. Any other value gives that direction with speed 20 at every level.
  test::Rows rows;
  float p = 1000.0f;
  const int n = static_cast<int>(16000.0f / dz);
  for (int k = 0; k <= n; ++k) {
    const float z = dz * static_cast<float>(k);
    const float t = z < 15000.0f ? 30.0f - 6.5f * z / 1000.0f : -67.5f;
    const float td = t - (4.0f + 1.5f * z / 1000.0f);
    const float dir = wind_dir >= 0.0f ? wind_dir : 180.0f + 90.0f * z / 16000.0f;
    const float spd = wind_dir >= 0.0f ? 20.0f : 10.0f + 3.0f * z / 1000.0f;
    rows.push_back({p, 100.0f + z, t, td, dir, spd});
    // Pressure falls hydrostatically using the temperature half a layer up. For dz 500 the first
    // layer is 303.15 - 1.625 = 301.525 K, so 1000 becomes about 945.
    const double tk = t + 273.15 - 6.5 * dz / 2000.0;
    p = static_cast<float>(p * std::exp(-9.81 * dz / (287.0 * tk)));
  }
  return rows;
}

// Pressures, not heights; tests convert them with i_hght and agl.
struct Lift {
  float lfc, el;
};
// Leaves the surface parcel in lplvals as a side effect. Callers rely on this when they pass
// lplvals.pres, temp and dwpt afterwards, so it has to run before those are read.
Lift surface_lift() {
  define_parcel(1, 0.0f);
  ParcelResult pcl;
  parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return {pcl.lfc_pres, pcl.el_pres};
}

// Some slots of the float array hold the bits of an int. They must be copied bytewise, since a
// numeric conversion of the float would give another number.
int slot_int(const std::vector<float>& out, int slot) {
  int v;
  std::memcpy(&v, &out[static_cast<std::size_t>(slot)], sizeof v);
  return v;
}

// Fill value for output arrays: a slot that still holds it was not written.
constexpr float kUntouched = 12345.0f;

class Slinky : public test::RenderTest {
 protected:
  // The path as molk_visual1 gives it for the current parcel between its
  // LFC and EL.
  std::vector<float> host_path() {
    // Must come first, because it sets the lplvals passed below. The ten slots beyond kSlinkySlots
    // are a guard that shows writes past the end.
    const Lift l = surface_lift();
    std::vector<float> out(kSlinkySlots + 10, kUntouched);
    molk_visual1(out.data(), l.lfc, l.el, lplvals.pres, lplvals.temp, lplvals.dwpt);
    return out;
  }
  std::vector<DrawCall> circles() const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kEllipse) out.push_back(c);
    return out;
  }
};

TEST_F(Slinky, CircleSitsOnePixelPerHundredMetresOfDrift) {
  // 3000 m east, 2000 m north: the accumulators are X -3000, Y 2000.
  vis_xy(27, 100, 200, 120, 3000.0f, -2000.0f);
  ASSERT_EQ(rec->calls.size(), 1u);
  const DrawCall& c = rec->calls[0];
  EXPECT_EQ(c.kind, DrawCall::Kind::kEllipse);
  EXPECT_EQ(c.gc.foreground, 27u);
  // The 120 px inset at (100, 200) has its centre at (160, 260). At 0.01 px per metre, 3000 moves
  // the circle 30 px right and -2000 moves it 20 px up. x1 and y1 are the corner of a 10 px box,
  // hence the 5.
  EXPECT_EQ(c.x1 + 5, 160 + 30);
  EXPECT_EQ(c.y1 + 5, 260 - 20);
  EXPECT_EQ(c.x2, 10);
  EXPECT_EQ(c.y2, 10);
}

TEST_F(Slinky, BandsColourThePathUpToTheTop) {
  current(tall_profile(500.0f));
  st_dir = 240.0f;
  st_spd = 25.0f;
  const Lift l = surface_lift();
  // The path has to start low and end high for the whole colour sequence below to occur.
  ASSERT_LT(agl(i_hght(l.lfc, 0)), 3000.0f);
  ASSERT_GT(agl(i_hght(l.el, 0)), 12000.0f);
  const std::vector<float> out = host_path();
  const int n = slot_int(out, 0);
  ASSERT_GT(n, 6);
  // Runs of one colour collapse to a single entry, so 13, 13, 3, 3 becomes 13, 3. A colour that
  // came back later would appear twice, which makes this a check of order too.
  std::vector<int> bands;
  for (int k = 0; k < n; ++k) {
    const int colour = slot_int(out, 403 + k);
    if (bands.empty() || bands.back() != colour) bands.push_back(colour);
  }
  EXPECT_EQ(bands, (std::vector<int>{13, 3, 27, 20, 6, 7}));
  EXPECT_GT(out[1], 0.0f);
  EXPECT_GT(out[2], -180.0f);
  EXPECT_LT(out[2], -90.0f);
  EXPECT_EQ(out[kSlinkySlots], kUntouched);

  // The drawn inset: the same circles at the negated drifts, then time
  // and tilt.
  rec->calls.clear();
  set_font(4);
  EXPECT_EQ(visual1(10, 20, 120, l.lfc, l.el, lplvals.pres, lplvals.temp, lplvals.dwpt), kSlinkyDrawn);
  const auto drawn = circles();
  ASSERT_EQ(drawn.size(), static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(static_cast<int>(drawn[k].gc.foreground), slot_int(out, 403 + k));
    // 70 and 80 are the inset centre, 10 + 60 and 20 + 60. The sum is truncated as a whole: a
    // stored -3000 gives 70 + 30 = 100.
    EXPECT_EQ(drawn[k].x1 + 5, static_cast<int>(70.0f + 0.01f * -out[3 + 2 * k]));
    EXPECT_EQ(drawn[k].y1 + 5, static_cast<int>(80.0f + 0.01f * -out[4 + 2 * k]));
  }
  EXPECT_NE(rec->find_text(" s"), nullptr);
  ASSERT_NE(rec->find_text(" deg"), nullptr);
  // The drawn tilt is compared with the host array's slot 2, so both routes must agree on it.
  EXPECT_EQ(rec->find_text(" deg")->text, std::string(qc2(" deg", 0, out[2])));
}

TEST_F(Slinky, CalmStormRelativeWindRisesStraightUp) {
  current(tall_profile(500.0f, 270.0f));
  st_dir = 270.0f;
  st_spd = 20.0f;
  const std::vector<float> out = host_path();
  const int n = slot_int(out, 0);
  // Without a point the loop would pass without checking anything.
  ASSERT_GT(n, 0);
  for (int k = 0; k < n; ++k) {
    // Wind and storm motion are identical, so the relative wind cancels and no drift builds up. A
    // tilt of -90 then stands for a vertical path.
    EXPECT_EQ(out[3 + 2 * k], 0.0f);
    EXPECT_EQ(out[4 + 2 * k], 0.0f);
  }
  EXPECT_FLOAT_EQ(out[2], -90.0f);
}

TEST_F(Slinky, TimeAndTiltInTheTopCorners) {
  set_font(4);
  write_vis_data(10, 20, 120, 1234.4f, -9999.0f);
  ASSERT_EQ(rec->texts(), (std::vector<std::string>{"1234 s", "M"}));
  const DrawCall& tilt = rec->calls[1];
  // The tilt is right-aligned: its start plus its text width ends 5 px inside the right edge.
  EXPECT_EQ(tilt.x1 + recorded_raster(*rec).text_width(gc_state().font, "M"), 10 + 120 - 5);
  EXPECT_EQ(tilt.gc.foreground, 31u);
  rec->calls.clear();
  write_vis_data(10, 20, 120, -9999.0f, -120.6f);
  EXPECT_EQ(rec->texts(), (std::vector<std::string>{"M", "-121 deg"}));
}

TEST_F(Slinky, InsetWithoutLfcIsFrameAxesTitleAndStormLine) {
  current(test::stable_profile());
  st_dir = 270.0f;
  st_spd = 20.0f;
  define_parcel(1, 0.0f);
  set_font(4);
  plot_vis();
  const short x0 = hov.left, y0 = hov.bottom;
  EXPECT_TRUE(circles().empty());
  EXPECT_EQ(rec->texts(), std::vector<std::string>{"Storm Slinky"});
  EXPECT_EQ(calls(DrawCall::Kind::kFillRectangle, 0).size(), 1u);
  EXPECT_EQ(calls(DrawCall::Kind::kRectangle, 1).size(), 1u);
  EXPECT_EQ(calls(DrawCall::Kind::kLine, 24).size(), 2u);
  // From the west at 30 px: the line points east.
  const auto storm = calls(DrawCall::Kind::kLine, 31);
  ASSERT_EQ(storm.size(), 1u);
  EXPECT_EQ(storm[0].x1, x0 + 60);
  EXPECT_EQ(storm[0].y1, y0 + 60);
  EXPECT_EQ(storm[0].x2, x0 + 90);
  EXPECT_EQ(storm[0].y2, y0 + 60);
  // The clip is back to the full width afterwards, so later drawing is not confined to the inset.
  EXPECT_EQ(gc_state().clip.w, static_cast<unsigned>(xwdth + 4));

  // With no LFC not even the count in slot 0 is written; a host must not read it as zero points.
  EXPECT_EQ(host_path(), std::vector<float>(kSlinkySlots + 10, kUntouched));
}

TEST_F(Slinky, InsetWithoutStormMotionDrawsNoStormLine) {
  current(test::veering_profile());
  // Storm motion is not set here, so the test depends on the state the fixture leaves.
  define_parcel(1, 0.0f);
  plot_vis();
  EXPECT_TRUE(calls(DrawCall::Kind::kLine, 31).empty());
}

TEST_F(Slinky, NothingToLiftThroughDrawsNothing) {
  test::Rows moist_only_at_ground = tall_profile(500.0f);
  // Only the lowest row keeps its dew point.
  for (std::size_t i = 1; i < moist_only_at_ground.size(); ++i) moist_only_at_ground[i][3] = -9999.0f;
  struct Case {
    const char* name;
    test::Rows rows;
    float pbot, ptop;
  };
  const Case cases[] = {
      {"no dew point at or above the bottom", moist_only_at_ground, -1.0f, -1.0f},
      {"no LFC", tall_profile(500.0f), -9999.0f, 200.0f},
      {"top above the sounding", tall_profile(500.0f), -1.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current(c.rows);
    st_dir = 240.0f;
    st_spd = 25.0f;
    define_parcel(1, 0.0f);
    rec->calls.clear();
    EXPECT_EQ(visual1(0, 0, 120, c.pbot, c.ptop, lplvals.pres, lplvals.temp, lplvals.dwpt), kSlinkyNone);
    EXPECT_TRUE(rec->calls.empty());
    std::vector<float> out(kSlinkySlots, kUntouched);
    molk_visual1(out.data(), c.pbot, c.ptop, lplvals.pres, lplvals.temp, lplvals.dwpt);
    EXPECT_EQ(out, std::vector<float>(kSlinkySlots, kUntouched));
  }
  // A null array must be tolerated; the check is simply that the call returns.
  molk_visual1(nullptr, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
}

TEST_F(Slinky, LevelWithoutHeightIsSkipped) {
  test::Rows rows = tall_profile(500.0f);
  current(rows);
  st_dir = 240.0f;
  st_spd = 25.0f;
  const std::vector<float> full = host_path();
  rows[12][1] = -9999.0f;  // 6 km, between LFC and EL
  current(rows);
  const std::vector<float> gap = host_path();
  // The level drops out of the path, costing one point, while the time stays within 2 percent.
  EXPECT_EQ(slot_int(gap, 0), slot_int(full, 0) - 1);
  EXPECT_NEAR(gap[1], full[1], 0.02f * full[1]);
  // A missing height of -9999 used as a real one could show up here as a huge drift.
  for (int k = 0; k < slot_int(gap, 0); ++k) EXPECT_LT(std::fabs(gap[3 + 2 * k]), 50000.0f);
}

TEST_F(Slinky, HostPathStopsAtTwoHundredPoints) {
  // The host's rows: OMEG PRES HGHT TEMP DWPT DRCT SPED, 50 m apart.
  std::vector<float> rows;
  for (const auto& r : tall_profile(50.0f)) {
    rows.push_back(-9999.0f);
    rows.insert(rows.end(), r.begin(), r.end());
  }
  const int n = static_cast<int>(rows.size() / 7);
  ASSERT_EQ(populateSndgData(rows.data(), n, 1), 1);
  const Lift l = surface_lift();
  // More than 201 steps of 50 m, or 10050 m, between LFC and EL, so the path would exceed 200
  // points if nothing stopped it.
  ASSERT_GT(agl(i_hght(l.el, 0)) - agl(i_hght(l.lfc, 0)), 201 * 50.0f);
  // Copied before reset_host_state, because the library call below needs the same parcel.
  const float pres = lplvals.pres, temp = lplvals.temp, dwpt = lplvals.dwpt;
  std::vector<float> here(kSlinkySlots + 10, kUntouched);
  molk_visual1(here.data(), l.lfc, l.el, pres, temp, dwpt);
  reset_host_state();

  void* lib = dlopen(BROMA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Install = int (*)(const float*, int, int);
  using Visual = void (*)(float*, float, float, float, float, float);
  auto install = reinterpret_cast<Install>(dlsym(lib, "populateSndgData"));
  auto visual = reinterpret_cast<Visual>(dlsym(lib, "molk_visual1"));
  ASSERT_TRUE(install && visual);
  ASSERT_EQ(install(rows.data(), n, 1), 1);
  std::vector<float> out(kSlinkySlots + 10, kUntouched);
  visual(out.data(), l.lfc, l.el, pres, temp, dwpt);
  dlclose(lib);

  // A path cut off at the limit keeps its points but gets no time or tilt.
  EXPECT_EQ(slot_int(out, 0), kSlinkyMaxPoints);
  EXPECT_EQ(out[1], kUntouched);
  EXPECT_EQ(out[2], kUntouched);
  // Coordinates of point 199 end at slot 4 + 2 * 199 = 402, so colours start at 403. The last one
  // is 20, not the 7 of a complete path.
  EXPECT_EQ(slot_int(out, 403 + 199), 20);
  for (std::size_t k = kSlinkySlots; k < out.size(); ++k) EXPECT_EQ(out[k], kUntouched);
  // Compared as bytes because int and float slots are mixed.
  EXPECT_EQ(std::memcmp(out.data(), here.data(), out.size() * sizeof(float)), 0);
}

class BoundaryLift : public test::RenderTest {};

TEST_F(BoundaryLift, MinutesToTheMixedLayerLfc) {
  test::ScopedTrace tracing;  // the test reads trace lines
  current(test::veering_profile());
  define_parcel(4, 100.0f);
  ParcelResult pcl;
  parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  ASSERT_TRUE(qc(pcl.lfc_pres));
  // Whole minutes, rounded down: an LFC at 1000 m with 300 m per minute gives 3.
  const int expect = static_cast<int>(agl(i_hght(pcl.lfc_pres, 0)) / 300.0f);
  user_level = 700.0f;
  define_parcel(5, 700.0f);
  float got = 0.0f;
  const std::string out = test::capture_stdout([&] { got = bndry_ci(300.0f, 10000.0f); });
  EXPECT_EQ(got, static_cast<float>(expect));
  EXPECT_EQ(out, "\nminutes of lift to LFC = " + std::to_string(expect) + "\n");
  // bndry_ci works with the mixed-layer parcel but has to put the user's parcel back.
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_FLOAT_EQ(lplvals.pres, 700.0f);
}

TEST_F(BoundaryLift, NoLfcOrNoLiftGivesMissing) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* name;
    test::Rows rows;
    float rate;
  };
  const Case cases[] = {{"no LFC", test::stable_profile(), 300.0f},
                        {"rate 0", test::veering_profile(), 0.0f},
                        {"negative rate", test::veering_profile(), -300.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current(c.rows);
    float got = 0.0f;
    const std::string out = test::capture_stdout([&] { got = bndry_ci(c.rate, 0.0f); });
    EXPECT_EQ(got, -9999.0f);
    EXPECT_EQ(out, "\nminutes of lift to LFC = -9999\n");
  }
}

TEST_F(BoundaryLift, OtherTypesComeBackWithTheMixedLayerDepth) {
  current(test::veering_profile());
  mml_layer = 50.0f;
  define_parcel(1, 0.0f);
  test::capture_stdout([] { bndry_ci(300.0f, 0.0f); });
  EXPECT_EQ(lplvals.type, 1);
  // The type returns to 1, but value now holds mml_layer, not the 0 passed to define_parcel.
  EXPECT_EQ(lplvals.value, 50.0f);
}

}  // namespace
}  // namespace broma
