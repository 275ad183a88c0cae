// The SHIP and effective bulk wind difference panels: each draws the
// climatology, then the current sounding's value against it.
#include "app/pages/ship_stats.h"

#include <cmath>
#include <string>

#include "app/core/composites.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/state/display_state.h"
#include "common/missing.h"

namespace broma {

namespace {

// Draws two panels that set the current sounding against climatology: a hail parameter as a line
// across box plots, and ten bulk wind differences as a curve over three reference curves. Each
// show function keeps the panel's parcel, draws the frame and the climatology, selects other
// parcels with define_parcel for its own values, and restores the parcel last. The lifted parcel
// is read from the shared lplvals, so define_parcel has to come before each lift. Background and
// current value go through the same offset function, which keeps them on one scale.
constexpr std::array<int, 10> kFractionX = {33, 66, 99, 131, 165, 198, 231, 264, 297, 330};
// ebs_curve finds capped points by comparing with == against this constant, so the clamp in
// current_shears must store exactly this value.
constexpr float kShearCap = 70.0f;

// Reads whichever parcel lplvals holds at the moment of the call. The result struct is filled for
// the caller, and the returned number is what the callers use as CAPE.
float lift_current(ParcelResult& pcl) { return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }

void frame(int X, int Y) {
  clip_whole();
  setlinestyle(1, 1);
  page_box(X, Y);
  setcolor(colour::kWhite);
  draw_line(X, Y + 250, X + 350, Y + 250);
}

// The hail classes have no median line.
const Whisker kHailClasses[] = {
    {"< 2 in", 103, 66, 141, 103, 1.6f, 1.0f, RMISSD, 0.4f, 0.3f},
    {">= 2 in", 244, 207, 282, 244, 3.2f, 2.5f, RMISSD, 1.3f, 1.0f},
};

// Leaves the parcel of the second define_parcel call selected, so the caller must hold a
// PanelParcel and restore it afterwards.
float ship_now() {
  // This shear is in knots and is converted to m/s only where it is handed to sig_hail.
  const float shear = shear_kt(surface_pressure(), pres_agl(6000.0f));
  define_parcel(4, 100.0f);
  ParcelResult ml;
  const float mlcape = lift_current(ml);
  define_parcel(3, 400.0f);
  ParcelResult mu;
  const float mucape = lift_current(mu);
  float fzl = RMISSD;
  temp_lvl(fzl, 0.0f);
  // Must stay after define_parcel(3, ...): the mixing ratio is taken from lplvals, which would
  // otherwise still describe the parcel lifted for mlcape.
  const float mumr = qc(lplvals.pres) && qc(lplvals.dwpt) ? mixratio(lplvals.pres, lplvals.dwpt) : RMISSD;
  float lr = RMISSD;
  lapse_rate(lr, 700.0f, 500.0f);
  // The freezing level goes in metres above ground, as sig_hail weighs it.
  return sig_hail(mucape, mumr, lr, i_temp(500.0f, 0), kt_to_mps(shear), hght_agl(fzl), mu.cin, 0.0f, 0.0f, 25.0f,
                  mlcape);
}

// One reference curve: ten shears in knots, each drawn at the kFractionX position of the same
// index.
struct Curve {
  std::array<float, 10> values;
  short colour;
  short style;
};

// The rows are supercell, marginal supercell (dashed, style 2) and non-supercell. The first value,
// 18 kt, lands at offset 240 - 54 = 186.
const Curve kCurves[] = {
    {{18.0f, 27.6f, 34.4f, 40.0f, 44.4f, 48.8f, 54.0f, 59.2f, 62.6f, 62.2f}, 23, 1},
    {{12.4f, 20.4f, 25.6f, 28.6f, 32.2f, 36.0f, 39.8f, 43.6f, 47.6f, 48.4f}, 23, 2},
    {{8.2f, 12.2f, 14.4f, 15.8f, 17.0f, 20.0f, 23.2f, 27.0f, 30.4f, 32.0f}, 8, 1},
};

void climatology(int X, int Y) {
  for (const Curve& c : kCurves) {
    setcolor(c.colour);
    setlinestyle(c.style, 2);
    // The pen is placed on the first point, so the loop starts at index 1 and each lineto
    // continues from the point before.
    moveto(static_cast<short>(X + kFractionX[0]), static_cast<short>(Y + ebs_offset(c.values[0])));
    for (std::size_t k = 1; k < c.values.size(); ++k)
      lineto(static_cast<short>(X + kFractionX[k]), static_cast<short>(Y + ebs_offset(c.values[k])));
  }
}

// Shears at the ten fractions of the depth from the effective layer's base
// to the most-unstable parcel's EL.
std::array<float, 10> current_shears(float hb, float he) {
  std::array<float, 10> s;
  const float d = he - hb;
  for (int k = 1; k <= 10; ++k) {
    // The tops are heights above ground. With a base at 500 m and an EL at 12500 m, k = 5 gives
    // 500 + 12000 * 5 / 10 = 6500 m; the last step takes the full depth without scaling.
    const float top = k < 10 ? static_cast<float>(hb + d * k / 10.0) : hb + d;
    float v = shear_kt(p_bot, pres_agl(top));
    if (qc(v) && v > kShearCap) v = kShearCap;
    s[static_cast<std::size_t>(k - 1)] = v;
  }
  return s;
}

}  // namespace

// Zero lies 240 pixels below the panel's top and each unit is 30 pixels: 2.5 gives 165, and the
// limit of 7 gives 30.
int ship_offset(float v) { return static_cast<int>(240.0f - 30.0f * v); }
// Three pixels per knot: 40 kt gives 120 and the 70 kt cap gives 30, the same height as the top of
// the SHIP scale.
int ebs_offset(float v) { return static_cast<int>(240.0f - 3.0f * v); }
// Label 10 gives 12 + (33 - 12) = 33, which matches the first entry of kFractionX.
int ebs_fraction_centre(int j) { return 12 + static_cast<int>(3.3 * j - 12); }

// The tests rise and the last one that passes wins, so their order matters: 2.3 passes the first
// three and ends with colour 2.
short ship_line_colour(float ship) {
  short colour = 8;
  if (ship >= 0.5f) colour = 31;
  if (ship >= 1.0f) colour = 19;
  if (ship >= 2.0f) colour = 2;
  if (ship >= 5.0f) colour = 7;
  return colour;
}

void ship_line(int X, int Y, float ship) {
  // A missing value has no place on the scale.
  if (!qc(ship)) return;
  // Capping at 7 keeps the line on the top grid line; the colour is unaffected, since its last
  // step is at 5.
  if (ship > 7.0f) ship = 7.0f;
  setcolor(ship_line_colour(ship));
  setlinestyle(1, 2);
  draw_line(X, Y + ship_offset(ship), X + 350, Y + ship_offset(ship));
}

void show_ship_stats() {
  PanelParcel keep;
  const int X = slot_left(kPanelShipStats), Y = slot_top();
  frame(X, Y);
  setcolor(colour::kWhite);
  set_font(font::kBold);
  draw_text("Significant Hail Parameter (SHIP)", X + 60, Y + 1);
  draw_value_grid(X, Y, 0, 7, 1, ship_offset);
  draw_whiskers(X, Y, kHailClasses, 241, ship_offset);
  temperature_level_marks();
  ship_line(X, Y, ship_now());
  keep.restore();
}

void ebs_curve(int X, int Y, const std::array<float, 10>& s) {
  setcolor(colour::kYellow);
  setlinestyle(1, 3);
  for (std::size_t k = 1; k < s.size(); ++k) {
    // The line style carries over from one segment to the next. For 60, 70, 70, 65 the segments
    // are solid, dashed and solid. Both style tests run before the skip below, so a missing point
    // after a capped stretch still switches back to solid.
    if (s[k - 1] == kShearCap && s[k] == kShearCap) setlinestyle(2, 3);
    if (s[k - 1] == kShearCap && s[k] < kShearCap) setlinestyle(1, 3);
    if (!qc(s[k - 1]) || !qc(s[k])) continue;
    draw_line(X + kFractionX[k - 1], Y + ebs_offset(s[k - 1]), X + kFractionX[k], Y + ebs_offset(s[k]));
  }
}

void show_ebs_stats() {
  PanelParcel keep;
  const int X = slot_left(kPanelEbsStats), Y = slot_top();
  frame(X, Y);
  setcolor(colour::kWhite);
  set_font(font::kBold);
  draw_text("Effective Bulk Wind Difference (kt, y axis)", X + 35, Y + 1);
  set_font(font::kSmall);
  setcolor(colour::kGreen4);
  draw_text("supercell", X + 50, Y + 14);
  draw_text("mrgl supercell (dashed)", X + 110, Y + 14);
  setcolor(colour::kOrange3);
  draw_text("non-supercell", X + 235, Y + 14);
  draw_value_grid(X, Y, 0, 70, 10, ebs_offset);
  setcolor(colour::kWhite);
  set_font(font::kSmall);
  for (int j = 10; j <= 100; j += 10) {
    const std::string n = std::to_string(j);
    draw_text(n, X + ebs_fraction_centre(j) - getgtextextent(n) / 2, Y + 240);
  }
  climatology(X, Y);
  const float hb = hght_agl(p_bot);
  // Without a usable base only the climatology and the message are drawn.
  const bool layer = p_bot >= 0.0f && qc(hb);
  if (!layer) {
    setcolor(colour::kYellow);
    set_font(font::kBold);
    draw_text("No Effective Inflow Layer", X + 90, Y + 215);
  }
  define_parcel(3, 400.0f);
  ParcelResult mu;
  const float cape = lift_current(mu);
  const float he = hght_agl(mu.el_pres);
  // The curve needs a base, at least 100 J/kg of CAPE and a known EL height, because the EL sets
  // the depth that is divided into tenths.
  if (layer && cape >= 100.0f && qc(he)) ebs_curve(X, Y, current_shears(hb, he));
  keep.restore();
}

}  // namespace broma
