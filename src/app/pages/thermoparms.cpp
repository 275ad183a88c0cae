// The classic "THERMODYNAMIC DATA" box: moisture, instability and a few
// composites.
#include "app/pages/thermoparms.h"

#include <cstdio>
#include <string>

#include "app/core/composites.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/pages/classic.h"
#include "app/pages/panel_draw.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/missing.h"
#include "common/trace.h"

namespace broma {

namespace {

// Prints the thermodynamic data as labelled rows in one framed box right of the skew-T, with this
// left edge shared by all groups. The title and frame are drawn first, then the moisture and
// instability groups, and last the miscellaneous rows, which the main function writes itself. Rows
// with two entries put the second 210 pixels to the right of the first.
int left_x() { return skv.right + 25; }

void section(const char* title, int y) {
  classic_section(title, y);
  setcolor(colour::kWhite);
}

// "<temperature difference> C / <lapse rate> C/km" from its left end.
void lapse_pair(float dt, float rate, int x, int y) {
  std::string s = qc2(" C", 0, dt);
  s += " / ";
  s += qc2(" C/km", 1, rate);
  draw_text(s, x, y);
}

}  // namespace

void show_thermoparms() {
  classic_title("THERMODYNAMIC DATA", 350);
  classic_box(skv.right + 22, 370, xwdth - 7, 605);
  show_moisture();
  show_instability();

  section("------ MISC PARAMETERS ------", 518);
  const int x = left_x();
  // A scratch output for several calls in turn. The rows print what those calls return, so its
  // content is not kept from one row to the next.
  float v = RMISSD;
  draw_text("CB SigTor =", x, 536);
  draw_right(qc2("", 2, CB_sigtor()), x + 165, 536);
  draw_text("K-Index =", x + 210, 536);
  draw_right(qc2("", 0, k_index(v)), x + 375, 536);
  trace_write("-------------------------------------> Calling sigtorn\n");
  draw_text("SigTorn =", x, 554);
  draw_right(qc2("", 1, sigtorn(st_dir, st_spd)), x + 165, 554);
  draw_text("Max Temp =", x + 210, 554);
  // The temperature is converted from Celsius to match the F label, as is the convective
  // temperature below.
  draw_right(qc2("F", 0, ctof(max_temp(v, -1.0f))), x + 375, 554);
  draw_text("Supercell =", x, 572);
  draw_right(qc2("", 1, scp(st_dir, st_spd)), x + 165, 572);
  draw_text("Conv Temp =", x + 210, 572);
  draw_right(qc2("F", 0, ctof(cnvtv_temp(v, -1.0f))), x + 375, 572);
  float wbz = RMISSD, fzl = RMISSD;
  // Both levels are found as pressures, then shown as feet above ground.
  wb_lvl(wbz, 0.0f);
  temp_lvl(fzl, 0.0f);
  draw_text("WBZ level =", x, 590);
  draw_right(qc2("ft", 0, mtof(hght_agl(wbz))), x + 165, 590);
  draw_text("FGZ level =", x + 210, 590);
  draw_right(qc2("ft", 0, mtof(hght_agl(fzl))), x + 375, 590);
}

void show_moisture() {
  section("------ AVAILABLE MOISTURE ------", 375);
  const int x = left_x();
  float v = RMISSD;
  draw_text("P. Water =", x, 393);
  draw_right(qc2(" in", 2, precip_water(v, -1.0f, -1.0f)), x + 165, 393);
  draw_text("Mean RH =", x + 210, 393);
  draw_right(qc2(" %", 0, mean_relhum(v, -1.0f, -1.0f)), x + 375, 393);
  draw_text("Mean W =", x, 409);
  draw_right(qc2(" g/Kg", 1, mean_mixratio(v, -1.0f, -1.0f)), x + 165, 409);
  const float psfc = surface_pressure();
  float low = RMISSD;
  // Covers the lowest 150 mb: a surface pressure of 1000 mb gives a top of 850 mb. Without a
  // surface pressure the call is skipped and the row shows a missing value.
  if (qc(psfc)) mean_relhum(low, -1.0f, psfc - 150.0f);
  draw_text("Mean LRH =", x + 210, 409);
  draw_right(qc2(" %", 0, low), x + 375, 409);
  float top = RMISSD;
  draw_text("Top of Moist Lyr =", x, 425);
  draw_text(level_text(top_moistlyr(top)), x + 220, 425);
}

void show_instability() {
  section("------ CONDITIONAL INSTABILITY ------", 460);
  const int x = left_x();
  float v = RMISSD, rate = RMISSD;
  draw_text("700-500mb Lapse Rate =", x, 480);
  // The temperature difference is read back from v, so this call must precede the row; vert_tot
  // below then overwrites v for the 850-500 mb row.
  delta_t(v);
  lapse_pair(v, lapse_rate(rate, 700.0f, 500.0f), x + 220, 480);
  draw_text("850-500mb Lapse Rate =", x, 496);
  vert_tot(v);
  lapse_pair(v, lapse_rate(rate, 850.0f, 500.0f), x + 220, 496);
}

}  // namespace broma
