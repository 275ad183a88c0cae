// Page six, the classic overview: its thermodynamic and kinematic boxes.
#include "app/pages/main_page.h"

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
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Leaves the fixed font and white colour set, so the lines a box prints after this need no setup
// of their own. Callers that switch to green for a heading must set white again.
void frame(const char* title, int title_y, int top, int bottom) {
  classic_title(title, title_y);
  classic_box(skv.right + 25, top, xwdth - 10, bottom);
  set_font(font::kFixed);
  setcolor(colour::kWhite);
}

void line(const std::string& s, int y) { draw_text(s, skv.right + 30, y); }

// Lifts whatever parcel lplvals holds at the moment of the call, so the result depends on the last
// define_parcel or restore.
ParcelResult lift_current() {
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return pcl;
}

struct ParcelRow {
  const char* label;  // ten characters wide
  short type;
  // A function rather than a value, so mu_layer and mml_layer are read when the row is drawn, not
  // when the table is built.
  float (*layer)();
  int y;
};

// define_parcel overwrites lplvals, and both lifts then start from it, so this must run while a
// PanelParcel holds the caller's parcel. CAPE, LI and the first CINH come from parcel; the CINH in
// parentheses is the one parcelx finds for the same start values.
void parcel_row(const ParcelRow& r) {
  define_parcel(r.type, r.layer());
  const ParcelResult pcl = lift_current();
  ParcelResult second;
  parcelx(second, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  line(strformat("%s%5.0f        %5.0f        %5.0f (%.0f)", r.label, pcl.cape, pcl.li_500, pcl.cin, second.cin), r.y);
}

// T at the bottom minus T at the top, and the lapse rate between them.
void lapse_line(const char* format, float bottom, float top, int y) {
  // Both numbers stay missing unless both pressures are known. With 10 C at the bottom and -15 C
  // at the top the difference prints as 25, positive when it is colder aloft.
  float rate = RMISSD;
  if (qc(bottom) && qc(top)) lapse_rate(rate, bottom, top);
  const float dt = qc(bottom) && qc(top) ? difference(i_temp(bottom, 0), i_temp(top, 0)) : RMISSD;
  line(strformat(format, dt, rate), y);
}

// The positive and negative parts are dropped and the returned total is used. The result is
// relative to the storm motion in st_dir and st_spd, the same one the box prints in its first
// line.
float helicity_total(float bottom, float top) {
  float pos, neg;
  return helicity(pos, neg, bottom, top, st_dir, st_spd);
}

}  // namespace

// The area is cleared first because that fills it. The winds come after the thermodynamic box has
// put the parcel back, since the BRN line lifts the current parcel.
void show_mainpage() {
  clear_paramarea();
  main_thermo();
  main_winds();
}

void main_thermo() {
  frame("THERMODYNAMIC OVERVIEW", 125, 145, 380);
  setcolor(colour::kGreen);
  line("PARCEL    CAPE (j/kg)    LI (C)     CINH (j/kg)", 160);
  line(std::string(47, '-'), 175);
  setcolor(colour::kWhite);
  {
    // The inner block limits how long the table's own parcels stay in lplvals; what follows it
    // works with the parcel found on entry.
    PanelParcel keep(RestoreForm::kSecond);
    const ParcelRow rows[] = {{"SBCAPE    ", 1, [] { return 0.0f; }, 191},
                              {"MUCAPE    ", 3, [] { return mu_layer; }, 207},
                              {"MLCAPE    ", 4, [] { return mml_layer; }, 223},
                              {"Fcst Sfc  ", 2, [] { return 0.0f; }, 239}};
    for (const ParcelRow& r : rows) parcel_row(r);
  }
  const float psfc = surface_pressure();
  float pw = RMISSD, rh = RMISSD, low_rh = RMISSD;
  precip_water(pw, -1.0f, -1.0f);
  mean_relhum(rh, -1.0f, -1.0f);
  // The layer reaches 150 mb up from the surface: from 1000 mb its top is 850 mb. Without the test
  // a missing surface pressure would yield a meaningless top.
  if (qc(psfc)) mean_relhum(low_rh, -1.0f, psfc - 150.0f);
  line(strformat("PW = %4.2f       Mean RH = %3.0f       Low RH = %3.0f", pw, rh, low_rh), 269);
  lapse_line("850-500mb Lapse Rate =    %3.0f C / %3.1f C/km", 850.0f, 500.0f, 299);
  lapse_line("700-500mb Lapse Rate =    %3.0f C / %3.1f C/km", 700.0f, 500.0f, 315);
  lapse_line("Sfc-3km   Lapse Rate =    %3.0f C / %3.1f C/km", psfc, pres_agl(3000.0f), 331);
  float wbz = RMISSD, fzl = RMISSD;
  wb_lvl(wbz, 0.0f);
  temp_lvl(fzl, 0.0f);
  // Both levels are found as pressures, then turned into heights above ground and into feet.
  line(strformat("WBZ = %5.0f ft            FZL = %5.0f ft", mtof(hght_agl(wbz)), mtof(hght_agl(fzl))), 361);
}

void main_winds() {
  frame("KINEMATIC OVERVIEW", 410, 430, 665);
  setcolor(colour::kGreen);
  line(strformat("Storm Motion  %3.0f%c / %.0f kt", st_dir, 176, st_spd), 440);
  setcolor(colour::kWhite);
  line(strformat("Sfc-1km Helicity:  %4.0f m%c/s%c", helicity_total(0.0f, 1000.0f), kSquared, kSquared), 456);
  line(strformat("Sfc-3km Helicity:  %4.0f m%c/s%c", helicity_total(0.0f, 3000.0f), kSquared, kSquared), 472);
  line(strformat("Effective Helicity:%4.0f m%c/s%c", helicity_total(-1.0f, -1.0f), kSquared, kSquared), 488);
  const float s6 = shear_kt(surface_pressure(), pres_agl(6000.0f));
  line(strformat("Sfc-6km Shear: %4.0f kt (%.0f m/s)", s6, kt_to_mps(s6)), 518);
  const float low6 = shear_kt(-1.0f, pres_agl(6000.0f));
  line(strformat("Low-6km Shear: %4.0f kt (%.0f m/s)", low6, kt_to_mps(low6)), 534);
  float brn = RMISSD;
  // bulk_rich returns the Richardson number and writes the shear term through its first argument.
  // The printed line wants the shear, so the return value is dropped.
  bulk_rich(brn, lift_current());
  line(strformat("BRN Shear: %4.0f m%c/s%c", brn, kSquared, kSquared), 550);
}

}  // namespace broma
