// The kinematic table of page one: its layer rows, the two barbs and the
// storm motions, coloured by thresholds.
#include "app/pages/kinematic.h"

#include <string>
#include <vector>

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/skewt.h"
#include "common/strformat.h"

namespace broma {

namespace {

using T = Threshold::Test;

// disp_param takes short coordinates, so the sums made in int by the callers are narrowed here and
// must fit that range.
void right(const std::string& s, int x, int y) { disp_param(s, static_cast<short>(x), static_cast<short>(y)); }

// "%4.0f/%.0f" of a wind, "M" when its direction is below 0.
std::string wind_text(float dir, float spd) {
  return dir < 0.0f ? std::string(qc2("", 0, RMISSD)) : strformat("%4.0f/%.0f", dir, spd);
}

// Each layer is held both in heights, which helicity() takes, and in pressures, which the wind
// functions take. The two pairs must describe the same layer, or the columns of one row would
// disagree.
struct Layer {
  const char* label;
  float bottom_h, top_h;  // m above ground
  float bottom_p, top_p;  // their pressures
  float shear_from;       // the pressure the shear is measured from
  short colour;
  bool outlined;
  bool helicity;
};

void layer_row(const Layer& l, int x, int y) {
  setcolor(l.colour);
  // The outline needs its own colour, so the row's colour is set again afterwards for the text.
  if (l.outlined) {
    setcolor(colour::kOrange3);
    rectangle(0, static_cast<short>(x - 1), static_cast<short>(y - 1), static_cast<short>(x + 312),
              static_cast<short>(y + 11));
    setcolor(l.colour);
  }
  outgtext(l.label, x, y);
  float u, v, d, s;
  // Without the flag the first column stays empty rather than showing "M".
  if (l.helicity) {
    float pos, neg;
    right(qc2("", 0, helicity(pos, neg, l.bottom_h, l.top_h, st_dir, st_spd)), x + 120, y);
  }
  // The three wind calls share u, v, d and s, so each result has to be drawn before the next call
  // overwrites it.
  wind_shear(u, v, d, s, l.shear_from, l.top_p);
  right(qc2("", 0, s), x + 175, y);
  mean_wind(u, v, d, s, l.bottom_p, l.top_p);
  right(wind_text(d, s), x + 240, y);
  sr_wind(u, v, d, s, l.bottom_p, l.top_p, st_dir, st_spd);
  right(wind_text(d, s), x + 295, y);
}

// Builds a layer that starts at the ground: height 0 goes with the surface pressure, and the shear
// is measured from there too.
Layer fixed(const char* label, float top_h, float psfc, bool helicity) {
  return {label, 0.0f, top_h, psfc, pres_agl(top_h), psfc, 1, false, helicity};
}

// Each row has a fixed y, 11 apart within a group, so a row that is left out leaves a gap and the
// others do not move.
void layer_rows(int x, int y0) {
  const float psfc = sndg_value(sfc(), getParmIndex("PRES"));
  layer_row(fixed("SFC - 1 km", 1000.0f, psfc, true), x, y0 + 49);
  layer_row(fixed("SFC - 2 km", 2000.0f, psfc, true), x, y0 + 60);
  layer_row(fixed("SFC - 3 km", 3000.0f, psfc, true), x, y0 + 71);
  // p_bot is above 0 only when there is an effective layer, so its heights are not looked up
  // otherwise.
  if (p_bot > 0.0f)
    layer_row({"Eff Inflow Layer", hght_agl(p_bot), hght_agl(p_top), p_bot, p_top, p_bot, 5, true, true}, x, y0 + 82);
  layer_row(fixed("SFC - 6 km", 6000.0f, psfc, false), x, y0 + 100);
  layer_row(fixed("SFC - 8 km", 8000.0f, psfc, false), x, y0 + 111);
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // Uses the parcel that is current on entry, so this row must come before the define_parcel
  // below. Without CAPE the row is left out.
  if (pcl.cape > 0.0f)
    layer_row({"LCL - EL (Cloud Layer)", hght_agl(pcl.lcl_pres), hght_agl(pcl.el_pres), pcl.lcl_pres, pcl.el_pres,
               pcl.lcl_pres, 1, false, false},
              x, y0 + 122);
  // Without the restore at the end, show_shear_new would lift the parcel defined here for its BRN
  // shear.
  PanelParcel keep;
  define_parcel(3, 400.0f);
  ParcelResult mu;
  parcel(mu, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // The lower half of the storm stands on the effective layer.
  const float base = hght_agl(p_bot), el = hght_agl(mu.el_pres);
  if (lower_half_shown(mu.cape, p_bot) && qc(base) && qc(el)) {
    // Half the depth from the effective base to the equilibrium level: a base at 500 m and a level
    // at 12500 m give 500 + 6000 = 6500 m.
    const float top_h = base + 0.5f * (el - base);
    const float top_p = pres_agl(top_h);
    layer_row({"Lower Half Storm Depth", base, top_h, p_bot, top_p, p_bot, 5, true, false}, x, y0 + 133);
  }
  keep.restore();
}

void barb_at(float h, short colour, int x, int y) {
  const float p = pres_agl(h);
  const float u = i_wndu(p, 0), v = i_wndv(p, 0);
  const float spd = speed(u, v), dir = angle(u, v);
  // Written as a negated test so that a NaN is rejected as well. A calm wind draws nothing, and
  // neither does a direction of exactly 0.
  if (!(spd > 0.0f && dir > 0.0f)) return;
  setcolor(colour);
  wind_barb(dir, spd, static_cast<short>(x), static_cast<short>(y), 7);
}

std::string motion_text(float dir, float spd) { return strformat("%4.0f/%.0f kt", dir, spd); }

void motions(int x, int y0) {
  float fu, fv, fd, fs, bu, bv, bd, bs;
  corfidi_MCS_motion(fu, fv, fd, fs, bu, bv, bd, bs);
  float ru, rv, rd, rs;
  bunkers_storm_motion(ru, rv, rd, rs);
  float lu, lv, ld, ls;
  bunkers_left_motion(lu, lv, ld, ls);
  struct Motion {
    int dy;
    const char* label;
    short colour;
    std::string text;
  };
  // The storm motion test below finds the right mover as rows[2], so the order of these entries
  // matters.
  std::vector<Motion> rows = {{180, "Corfidi Downshear =", 1, motion_text(fd, fs)},
                              {191, "Corfidi Upshear =", 1, motion_text(bd, bs)},
                              {202, "Bunkers Right =", 12, motion_text(rd, rs)},
                              {213, "Bunkers Left =", 26, motion_text(ld, ls)}};
  // The motion the storm-relative values use, where it is not the right mover.
  const bool storm_missing = !qc(st_dir) || !qc(st_spd), right_missing = !qc(rd) || !qc(rs);
  const std::string storm = storm_missing ? wind_text(RMISSD, RMISSD) : motion_text(st_dir, st_spd);
  // Compared as drawn text, so motions that round alike count as the same: 240.2/30.1 and
  // 240.4/29.9 both read 240/30 and add no row. A missing storm motion gets its "M" row only when
  // the right mover is known.
  if (storm_missing ? !right_missing : storm != rows[2].text)
    rows.push_back({224, "Storm Motion =", colour::kWhite, storm});
  for (const Motion& m : rows) {
    setcolor(m.colour);
    set_font(font::kSmall);
    outgtext(m.label, x, y0 + m.dy);
    right(m.text, x + 150, y0 + m.dy);
  }
}

}  // namespace

// The CAPE limit is inclusive, so 100 J/kg is enough; the pressure test requires an effective
// layer.
bool lower_half_shown(float mu_cape, float pbot) { return mu_cape >= 100.0f && pbot > 0.0f; }

void show_shear_new() {
  const int x = skv.left + 363, y0 = skv.bottom;
  clip_whole();
  setlinestyle(1, 1);
  page_box(skv.left + kKinematicBoxOffset, y0 + 20);
  setcolor(colour::kWhite);
  set_font(font::kSmall);
  // The runs of spaces place the heads over the columns that layer_row draws at x + 120, 175, 240
  // and 295, so a change of font or column needs new counts.
  outgtext(std::string(23, ' ') + "SRH(m2/s2)" + std::string(4, ' ') + "Shear(kt)" + std::string(7, ' ') + "MnWind" +
               std::string(9, ' ') + "SRW",
           x, y0 + 31);
  moveto(static_cast<short>(x - 5), static_cast<short>(y0 + 43));
  lineto(static_cast<short>(x + 345), static_cast<short>(y0 + 43));
  layer_rows(x, y0);
  set_font(font::kSmall);
  ParcelResult pcl;
  // Lifted again because bulk_rich needs the full result of the current parcel, which layer_rows
  // has put back by now.
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  float shear = RMISSD;
  bulk_rich(shear, pcl);
  setcolor(colour::kForeground);
  outgtext(strformat("BRN Shear =  %.0f m%c/s%c", shear, 178, 178), x, y0 + 151);
  float u, v, d, s;
  sr_wind(u, v, d, s, pres_agl(4000.0f), pres_agl(6000.0f), st_dir, st_spd);
  outgtext("4-6km SR Wind =", x, y0 + 162);
  right(strformat("%4.0f/%.0f kt", d, s), x + 150, y0 + 162);
  // Both barbs share one origin, so only their colours, 2 for 1 km and 25 for 6 km, tell them
  // apart.
  barb_at(1000.0f, 2, x + 280, y0 + 202);
  barb_at(6000.0f, 25, x + 280, y0 + 202);
  setcolor(colour::kForeground);
  set_font(font::kSmall);
  outgtext("1km & 6km AGL Wind Barbs", x + 200, y0 + 257);
  motions(x, y0);
  const float stpc = sigtorn_test(st_dir, st_spd);
  // The bounds lie 0.05 below 0.5, 2, 4 and 6 to suit the single decimal drawn: 1.97 prints as 2.0
  // and already takes 19.
  setcolor(threshold_colour(stpc, 8,
                            {{T::kBelow, 0.45f, 8}, {T::kAtLeast, 0.45f, 31}, {T::kAtLeast, 1.95f, 19},
                             {T::kAtLeast, 3.95f, 2}, {T::kAtLeast, 5.95f, 7}}));
  outgtext(strformat("STPC (test) = %s", qc2("", 1, stpc)), x, y0 + 257);
}

}  // namespace broma
