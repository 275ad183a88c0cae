// Page four, the classic precipitation page: precipitation type, heavy
// rainfall and the storm-relative winds of the updraft's layers.
#include "app/pages/precip_page.h"

#include <cstdio>
#include <string>

#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/classic.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

namespace {

int label_x() { return skv.right + 25; }

// The box starts 20 pixels below the title's y. The bold font and white colour stay set for the
// rows the caller prints.
void frame(const char* title, int y0, int bottom) {
  const int x0 = skv.right + 20;
  classic_title(title, y0);
  classic_box(x0 + 2, y0 + 20, xwdth - 7, bottom);
  set_font(font::kFixedBold);
  setcolor(colour::kWhite);
}

// This and pres_at pass a missing value on instead of interpolating with it, so callers can chain
// them and test once at the end.
float height_at(float p) { return qc(p) ? i_hght(p, 0) : RMISSD; }
float pres_at(float z) { return qc(z) ? i_pres(z) : RMISSD; }

// One tenth of the updraft, from bottom to top (m above sea level).
void layer_row(float f, float bottom, float top, int y) {
  // Heights are turned into pressures for the wind and into metres above ground for the text. The
  // percentage is that of the layer's top, so the first row reads 10%.
  const int x = label_x();
  float u, v, dir = RMISSD, spd = RMISSD;
  const float pb = pres_at(bottom), pt = pres_at(top);
  if (qc(pb) && qc(pt)) sr_wind(u, v, dir, spd, pb, pt, st_dir, st_spd);
  // dir starts missing and stays so when either pressure is unknown. One M then replaces the whole
  // row.
  if (!qc(dir)) {
    draw_right("M", x + 100, y);
    return;
  }
  draw_right(strformat("%3.0f%%", 100.0f * f), x + 30, y);
  draw_right(strformat("%5.0f-%5.0fm", agl(bottom), agl(top)), x + 150, y);
  draw_right(strformat("%.0f/%3.0f kt", dir, spd), x + 265, y);
  draw_right(strformat("(%.0f m/s)", kt_to_mps(spd)), x + 360, y);
}

}  // namespace

// The first two boxes are drawn every time; the third appears when the current parcel has enough
// CAPE.
void show_precippage4() {
  clear_paramarea();
  show_preciptype();
  show_heavypcpn();
  show_srlayers();
}

void show_preciptype() {
  frame("PRECIPITATION TYPE", 105, 230);
  const int x = label_x();
  float wbz = RMISSD;
  wb_lvl(wbz, 0.0f);
  draw_text("Wet-Bulb Zero Level =", x, 135);
  // The level is a pressure, shown both as feet above ground and as it is in mb.
  std::string s = qc2("ft /", 0, mtof(hght_agl(wbz)));
  s += qc2(" mb", 0, wbz);
  draw_right(s, x + 360, 135);
  float t = RMISSD;
  // The upper height minus the lower one: 3050 m at 700 mb and 1500 m at 850 mb give 1550 m. If
  // either is missing the text is M.
  const std::string thickness = qc2(" m", 0, difference(height_at(700.0f), height_at(850.0f)));
  draw_text("850-700mb Thickness =", x, 155);
  draw_right(strformat("%s / %s", thickness.c_str(), qc2(" C", 1, mean_temp(t, 850.0f, 700.0f))), x + 360, 155);
}

void show_heavypcpn() {
  frame("HEAVY RAINFALL", 240, 365);
  const int x = label_x();
  float q = RMISSD;
  draw_text("Rogash QPF =", x, 270);
  draw_right(qc2(" in", 2, Rogash_QPF(q)), x + 300, 270);
}

void show_srlayers() {
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // A CAPE of 50 or less, or NaN, ends here before the frame is drawn, so the page shows no empty
  // box.
  if (!(pcl.cape > 50.0f)) {
    trace_write("No CAPE - SR Layers not calculated.\n\n");
    return;
  }
  trace_write("Calculating SR Layers.\n\n");
  // Heights above sea level of the parcel's start and its equilibrium level, which bound the
  // updraft.
  const float h0 = height_at(pcl.lpl_pres), hel = height_at(pcl.el_pres);
  trace_printf("LPL Hgt (AGL):  %6.0f m.\n", agl(h0));
  trace_printf(" EL Hgt (AGL):  %6.0f m.\n", agl(hel));
  frame("STORM RELATIVE LAYERS", 375, 575);
  const float depth = difference(hel, h0);
  int y = 405;
  // Accumulated in single precision: the eleventh step passes 1.1, so
  // exactly ten rows.
  for (float f = 0.1f; f <= 1.1f; f += 0.1f) {
    // If either end is unknown, both heights go in as missing and each row prints M.
    const bool known = qc(h0) && qc(depth);
    // The layer reaches from one tenth below f up to f. With the start at 300 m and a depth of
    // 10000 m, the first row covers 300 to 1300 m and the last 9300 to 10300 m.
    layer_row(f, known ? h0 + (f - 0.1f) * depth : RMISSD, known ? h0 + f * depth : RMISSD, y);
    // Ten rows 16 pixels apart run from y 405 to 549, inside the box that ends at 575.
    y += 16;
  }
}

}  // namespace broma
