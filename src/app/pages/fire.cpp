// The fire-weather panel: its values from the current sounding, coloured by
// their thresholds, with the dry-thunderstorm warning.
#include "app/pages/fire.h"

#include <string>

#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/state/display_state.h"
#include "common/strformat.h"

namespace broma {

namespace {

using T = Threshold::Test;

// Lifts whatever parcel lplvals holds at the moment, so define_parcel must have run first. Callers
// get the value parcel() returns, which show_fire uses as the CAPE; the full result is dropped.
float lift_current() {
  ParcelResult pcl;
  return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
}

// "M" when the wind is missing (its test value below 0).
std::string wind_text(const char* format, float dir, float spd, float test) {
  // The caller picks which number decides: mean winds pass their direction, the boundary-layer
  // maximum passes its speed.
  return test < 0.0f ? std::string(qc2("", 0, RMISSD)) : strformat(format, dir, spd);
}

// With either bound missing, mean_wind is not called, dir keeps RMISSD and the text becomes "M".
// Equal bounds are allowed; the surface wind is drawn that way.
std::string mean_wind_text(const char* format, float bottom, float top) {
  float u, v, dir = RMISSD, spd = RMISSD;
  if (qc(bottom) && qc(top)) mean_wind(u, v, dir, spd, bottom, top);
  return wind_text(format, dir, spd, dir);
}

float layer_rh(float bottom, float top) {
  float rh = RMISSD;
  if (qc(bottom) && qc(top)) mean_relhum(rh, bottom, top);
  return rh;
}

// Inside this function T is the panel's top y and hides the file's alias T for the threshold
// tests, so T::kAbove would not compile here. The same holds in show_fire.
void headings(int L, int T) {
  page_box(L, T);
  draw_line(L, T + 250, L + 350, T + 250);
  set_font(font::kBold);
  setcolor(colour::kWhite);
  draw_text("Fire Weather Parameters", L + 85, T + 5);
  setcolor(colour::kGreen3);
  draw_text("Moisture", L + 35, T + 31);
  setcolor(colour::kDodgerBlue1);
  draw_text("Low-Level Wind", L + 200, T + 31);
  setcolor(colour::kWhite);
  draw_line(L, T + 50, L + 350, T + 50);
  setcolor(colour::kDarkOrange1);
  draw_text("Derived Indices", L + 120, T + 170);
  draw_line(L, T + 190, L + 350, T + 190);
}

}  // namespace

// The bounds rise, so several tests can pass at once and the table relies on the last one
// counting: 25 passes at 0, 10, 15 and 20 and takes 31. Rows must stay in rising order.
short fire_rh_colour(float rh, short colour) {
  return threshold_colour(rh, colour,
                          {{T::kAtLeast, 0, 7}, {T::kAbove, 10, 2}, {T::kAbove, 15, 19}, {T::kAbove, 20, 31},
                           {T::kAbove, 30, 18}, {T::kAbove, 35, 8}});
}

// Only the first bound is inclusive: a speed of exactly 10 still has 8, and 10.1 moves on to 18.
short bl_max_colour(float speed, short colour) {
  return threshold_colour(speed, colour,
                          {{T::kAtLeast, 0, 8}, {T::kAbove, 10, 18}, {T::kAbove, 20, 31}, {T::kAbove, 30, 19},
                           {T::kAbove, 40, 2}, {T::kAbove, 50, 7}});
}

// Here the bounds are inclusive, so an index of exactly 30 fails the first test and takes 18.
short fosberg_colour(float index) {
  return threshold_colour(index, 8,
                          {{T::kBelow, 30, 8}, {T::kAtLeast, 30, 18}, {T::kAtLeast, 40, 31}, {T::kAtLeast, 50, 19},
                           {T::kAtLeast, 60, 2}, {T::kAtLeast, 70, 7}});
}

// All three limits are strict: 0.4 in, 200 J/kg and 30 % give the warning, while exactly 0.5 in
// does not.
bool dry_thunderstorm(float pw, float mucape, float sfc_rh) { return pw < 0.5f && mucape > 50.0f && sfc_rh < 35.0f; }

void show_fire() {
  PanelParcel keep;
  clip_whole();
  setlinestyle(1, 1);
  const int L = slot_left(kPanelFire), T = slot_top(), x = L + 35;
  headings(L, T);
  define_parcel(1, 0.0f);
  lift_current();
  const float psfc = surface_pressure();
  const float p1km = pres_agl(1000.0f);
  // Stays missing unless pbl_top sets it; the boundary-layer rows below then show "M" instead of
  // averaging to a bad level.
  float pbl = RMISSD;
  pbl_top(pbl);

  float sfc_rh = RMISSD;
  relh(sfc_rh, -1.0f);
  set_font(font::kBold);
  // A missing humidity passes no test and keeps the heading's colour.
  setcolor(fire_rh_colour(sfc_rh, 17));
  draw_text(strformat("SFC RH  = %s", qc2("%", 0, sfc_rh)), x, T + 60);
  set_font(font::kSmall);
  setcolor(colour::kWhite);
  draw_right(mean_wind_text("SFC = %4.0f/%.0f", psfc, psfc), x + 270, T + 60);

  draw_text(strformat("0-1 km RH  = %s", qc2("%", 0, layer_rh(psfc, p1km))), x, T + 80);
  draw_right(mean_wind_text("0-1 km mean = %4.0f/%.0f", psfc, p1km), x + 270, T + 80);
  draw_text(strformat("BL mean RH  = %s", qc2("%", 0, layer_rh(psfc, pbl))), x, T + 100);
  draw_right(mean_wind_text("BL mean = %4.0f/%.0f", psfc, pbl), x + 270, T + 100);

  float pw = RMISSD;
  precip_water(pw, -1.0f, -1.0f);
  // Replaces the parcel lifted above, and must come before lift_current so that the CAPE belongs
  // to this one. The restore at the end undoes both definitions.
  define_parcel(3, 500.0f);
  const float mucape = lift_current();
  const bool dry = dry_thunderstorm(pw, mucape, sfc_rh);
  short colour = dry ? 2 : 31;
  set_font(dry ? 6 : 4);
  setcolor(colour);
  draw_text(strformat("PW  = %s", qc2("in", 2, pw)), x, T + 120);

  float pmax, dir = RMISSD, spd = RMISSD;
  if (qc(pbl)) max_wind(pmax, dir, spd, -1.0f, pbl);
  set_font(font::kBold);
  // The fallback is the precipitable-water row's colour, 2 or 31, so a wind that passes no test is
  // drawn in that colour.
  colour = bl_max_colour(spd, colour);
  setcolor(colour);
  draw_right(wind_text("BL max = %4.0f/%.0f", dir, spd, spd), x + 270, T + 120);

  float fwi = RMISSD;
  fosberg(fwi);
  if (fwi < 0.0f) {
    draw_right(qc2("", 0, RMISSD), x + 205, T + 205);
  } else {
    setcolor(fosberg_colour(fwi));
    draw_right(strformat("Fosberg FWI = %4.0f", fwi), x + 205, T + 205);
  }
  keep.restore();
}

}  // namespace broma
