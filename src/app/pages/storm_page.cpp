// Page three, the classic storm page: initiation, storm type and the hail,
// tornado and downburst potential.
#include "app/pages/storm_page.h"

#include <string>

#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/hail/hail_size.h"
#include "app/pages/classic.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Prints the storm page as three framed boxes at fixed heights in the column right of the skew-T,
// whose common left text edge is computed here. Each group of rows that needs the parcel lifts it
// again from the shared lplvals, so no group depends on another having run. The helpers hand a
// missing input on as RMISSD, and the values reach the screen through qc2 or level_text. The third
// box is framed first and then filled by the hail, tornado and downburst sections.
int left_x() { return skv.right + 25; }

// Leaves the fixed bold font and white selected, which the rows drawn after it rely on.
void frame(const char* title, int title_y, int top, int bottom) {
  classic_title(title, title_y);
  classic_box(skv.right + 22, top, xwdth - 7, bottom);
  set_font(font::kFixedBold);
  setcolor(colour::kWhite);
}

// Goes back to white after the heading so that the rows below it are not drawn in the heading's
// colour.
void section(const char* title, int y) {
  classic_section(title, y);
  setcolor(colour::kWhite);
}

// lplvals must already hold the wanted parcel, since nothing here selects one.
ParcelResult lift_current() {
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return pcl;
}

// Only the shear that bulk_rich writes to its first argument is wanted; its return value is
// dropped.
float brn_shear(const ParcelResult& pcl) {
  float shear = RMISSD;
  bulk_rich(shear, pcl);
  return shear;
}

// Mean storm-relative speed between two pressures; missing when a bound is.
float sr_speed(float bottom, float top) {
  float u, v, dir, spd = RMISSD;
  // The speed starts as missing and is overwritten only when both bounds are known. The components
  // and the direction are scratch.
  if (qc(bottom) && qc(top)) sr_wind(u, v, dir, spd, bottom, top, st_dir, st_spd);
  return spd;
}

// The pressure dz metres above (below, for a negative dz) a pressure.
float pres_offset(float p, float dz) {
  // Goes from pressure to height, adds the metres and converts back. An LFC at 1500 m with dz =
  // 4000 gives the pressure at 5500 m.
  const float z = qc(p) ? i_hght(p, 0) : RMISSD;
  return qc(z) ? i_pres(z + dz) : RMISSD;
}

float quotient(float a, float b) { return qc(a) && qc(b) && b != 0.0f ? a / b : RMISSD; }

}  // namespace

Chi hail_chi(float cape, float brn_shear, float wbz_agl, float mean_wetbulb) {
  // The product of the two terms may exceed what passes as valid.
  const bool known = qc(cape) && qc(brn_shear) && qc(wbz_agl) && wbz_agl != 0.0f;
  // Only the terms are tested, not the product. CAPE 2000, shear 50 and a height of 2500 m give
  // 2000 * 50 / 2500 = 40.
  const float chi1 = known ? cape * brn_shear / wbz_agl : RMISSD;
  // With that 40 and a mean wet-bulb temperature of 16 the second ratio is 2.5; a missing first
  // ratio makes this one missing too.
  return {chi1, quotient(chi1, mean_wetbulb)};
}

void show_stormpage3() {
  clear_paramarea();
  show_initiation();
  show_stormtype();
  show_severe();
}

void show_initiation() {
  frame("CONVECTIVE  INITIATION", 105, 125, 215);
  const int x1 = left_x(), x2 = x1 + 210;
  const ParcelResult pcl = lift_current();
  draw_text("CINH =", x1, 135);
  draw_right(qc2(" J/Kg", 0, pcl.cin), x1 + 160, 135);
  draw_text("Cap =", x2, 135);
  // Two right-aligned pieces, ending 40 pixels apart, read as one entry: the cap strength and then
  // its pressure.
  draw_right(qc2("C/ ", 0, pcl.cap), x2 + 120, 135);
  draw_right(qc2("mb", 0, pcl.cap_pres), x2 + 160, 135);
  float k = RMISSD, rh = RMISSD, moist = RMISSD;
  draw_text("K-Index =", x1, 153);
  draw_right(qc2("", 0, k_index(k)), x1 + 160, 153);
  draw_text("Mean RH =", x2, 153);
  draw_right(qc2(" %", 0, mean_relhum(rh, -1.0f, -1.0f)), x2 + 160, 153);
  draw_text("Top of Moist Lyr = ", x1, 178);
  draw_text(level_text(top_moistlyr(moist)), x1 + 210, 178);
  draw_text("LFC Height =", x1, 196);
  draw_text(level_text(pcl.lfc_pres), x1 + 210, 196);
}

void show_stormtype() {
  frame("STORM TYPE", 220, 240, 300);
  const int x1 = left_x(), x2 = x1 + 200;
  const ParcelResult pcl = lift_current();
  float pos, neg;
  // The same helicity feeds both the SREH row and the EHI; its positive and negative parts are not
  // used.
  const float srh = helicity(pos, neg, -1.0f, -1.0f, st_dir, st_spd);
  draw_text("CAPE =", x1, 250);
  draw_right(qc2(" J/Kg", 0, pcl.cape), x1 + 165, 250);
  draw_text("Eff. SREH=", x2, 250);
  draw_right(qc2(m2s2(), 0, srh), x2 + 175, 250);
  draw_text("EHI =", x1, 268);
  draw_right(qc2("", 1, ehi(pcl.cape, srh)), x1 + 165, 268);
  draw_text("3km Shear =", x2, 268);
  // shear_kt works in knots, so the value is converted to match the m/s label.
  draw_right(qc2(" m/s", 1, kt_to_mps(shear_kt(-1.0f, -1.0f))), x2 + 175, 268);
  draw_text("BRN =", x1, 286);
  draw_right(qc2("", 0, pcl.brn), x1 + 165, 286);
  draw_text("BRN Shear =", x2, 286);
  draw_right(qc2(m2s2(), 0, brn_shear(pcl)), x2 + 175, 286);
}

void show_severe() {
  frame("SEVERE POTENTIAL", 305, 325, 605);
  show_hailpot();
  show_torpot();
  show_windpot();
}

void show_hailpot() {
  section("----- HAIL POTENTIAL -----", 330);
  const int x1 = left_x(), x2 = x1 + 190;
  const ParcelResult pcl = lift_current();
  float wbz = RMISSD, fzl = RMISSD, rh = RMISSD, wbt = RMISSD;
  // wb_lvl and temp_lvl give pressures. The rows turn them into heights above ground and then into
  // feet.
  wb_lvl(wbz, 0.0f);
  temp_lvl(fzl, 0.0f);
  Mean_WBtemp(wbt, -1.0f, -1.0f);
  draw_text("CAPE =", x1, 350);
  draw_right(qc2(" J/Kg", 0, pcl.cape), x1 + 165, 350);
  draw_text("WBZ level =", x2, 350);
  draw_right(qc2(" ft", 0, mtof(hght_agl(wbz))), x2 + 185, 350);
  draw_text("Mid Lvl RH =", x1, 368);
  draw_right(qc2(" %", 0, mean_relhum(rh, 700.0f, 500.0f)), x1 + 165, 368);
  draw_text("FZG level =", x2, 368);
  draw_right(qc2(" ft", 0, mtof(hght_agl(fzl))), x2 + 185, 368);
  const float el = pcl.el_pres;
  draw_text("EL Storm Relative Wind Speed =", x1, 386);
  // The layer is 50 mb deep around the EL: 200 mb gives 225 to 175 mb. The EL is tested before the
  // arithmetic, because a missing value shifted by 25 would no longer equal RMISSD.
  draw_right(qc2(" kt", 0, qc(el) ? sr_speed(el + 25.0f, el - 25.0f) : RMISSD), x1 + 360, 386);
  // The wet-bulb-zero height goes in here in metres, unlike the row above, which shows feet.
  const Chi chi = hail_chi(pcl.cape, brn_shear(pcl), hght_agl(wbz), wbt);
  draw_text("CHI1 =", x1, 404);
  draw_right(qc2("", 1, chi.chi1), x1 + 165, 404);
  draw_text("CHI2 =", x2, 404);
  draw_right(qc2("", 1, chi.chi2), x2 + 185, 404);
  draw_text("Avg BL Wetbulb Temp =", x1, 422);
  draw_right(qc2(" C", 1, wbt), x1 + 260, 422);
  pinomoore();
}

void show_torpot() {
  section("----- TORNADO POTENTIAL -----", 450);
  const int x1 = left_x();
  const ParcelResult pcl = lift_current();
  const float lfc = pcl.lfc_pres, el = pcl.el_pres;
  struct Row {
    const char* label;
    float bottom, top;
  };
  // A missing LFC blanks the first two rows and a missing EL the third, because sr_speed needs
  // both bounds.
  const Row rows[] = {{"Low SRW (Sfc - LFC)  =", pres_agl(0.0f), lfc},
                      {"Mid SRW (LFC - LFC+4km)  =", lfc, pres_offset(lfc, 4000.0f)},
                      {"Low SRW (EL-4km - EL)  =", pres_offset(el, -4000.0f), el}};
  int y = 468;
  for (const Row& r : rows) {
    draw_text(r.label, x1, y);
    draw_right(qc2(" kt", 0, sr_speed(r.bottom, r.top)), x1 + 300, y);
    // The three rows stand at 468, 486 and 504, so the helicity row at 522 continues the same
    // spacing. Another row here would land on it.
    y += 18;
  }
  float pos, neg;
  draw_text("Sfc - 1 km Helicity:", x1, 522);
  draw_right(qc2(m2s2(), 0, helicity(pos, neg, 0.0f, 1000.0f, st_dir, st_spd)), x1 + 300, 522);
}

void show_windpot() {
  section("----- DOWNBURST POTENTIAL -----", 540);
  const int x1 = left_x();
  draw_text("DCAPE =", x1, 560);
  float dc = RMISSD, from = RMISSD, down_t = RMISSD;
  dcape(dc, down_t, from);
  // Without a DCAPE the section ends with its label alone, and the temperature line is left out as
  // well.
  if (!qc(dc)) return;
  std::string line = qc2(" J/kg", 0, dc);
  line = strformat("%s descending from %s.", line.c_str(), qc2("mb", 0, from));
  draw_right(line, x1 + 350, 560);
  draw_text(strformat("Downdraft temperature at surface:  %s.\n", qc2(" F", 0, ctof(down_t))), x1, 580);
}

}  // namespace broma
