// Page one: the parcel and index table from page one's values with its
// colour thresholds, the hail run for a hail slot, the dispatch of the two
// slots, and the side graphs.
#include "app/pages/page1.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/core/composites.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/page_values.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/hail/hail_driver.h"
#include "app/pages/analogs.h"
#include "app/pages/fire.h"
#include "app/pages/hail_panel.h"
#include "app/pages/kinematic.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/pages/ship_stats.h"
#include "app/pages/stp_stats.h"
#include "app/pages/watch_type.h"
#include "app/pages/winter.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/side_graphs.h"
#include "app/render/slinky.h"
#include "app/state/display_state.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

namespace {

using T = Threshold::Test;

float surface_pressure() { return sndg_value(sfc(), getParmIndex("PRES")); }
// A difference of two values, missing when either is.
float diff(float a, float b) { return qc(a) && qc(b) ? a - b : RMISSD; }
// Lifts the parcel currently in lplvals, so a caller wanting another one must call define_parcel
// first. The details arrive in pcl.
float lift(ParcelResult& pcl) { return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }


// The colours are the starting values handed to the threshold functions, used when no threshold
// passes. They matter just for the highlighted row, as plain rows are drawn in one colour.
struct ParcelRow {
  const char* label;
  short cape_colour;
  short cin_colour;
  short lcl_colour;  // -1: the LCL goes through qc2 in colour 31
};

// In the order of the record's rows.
const ParcelRow kRows[kPageParcelRows] = {
    {"SB PARCEL", 8, 21, 21}, {"ML PARCEL", 1, 22, 22}, {"FCST SFC", 8, 21, 21},
    {"MU PARCEL", 8, 21, -1}, {"EFF PARCEL", 8, 21, -1}, {"USER DEF", 8, 21, -1},
};

// Level marks of the highlighted parcel on the skew-T.
void parcel_marks(const ParcelResult& pcl, int x0) {
  // The marks start 38 percent of xwdth to the right of x0.
  const int xm = static_cast<int>(0.38 * xwdth + x0);
  set_font(font::kSmall);
  setlinestyle(1, 2);
  // The LCL is marked whatever the CAPE, with its label below the line. LFC and EL follow for
  // positive CAPE and have their labels above the line.
  if (qc(pcl.lcl_pres)) {
    const int ym = pres_to_pix(pcl.lcl_pres);
    setcolor(colour::kBackground);
    fill_box(xm, ym, xm + 24, ym + 12);
    setcolor(colour::kGreen3);
    draw_line(xm, ym, xm + 20, ym);
    draw_text("LCL", xm, ym + 1);
  }
  // Written as a negation so that a NaN CAPE also ends here.
  if (!(pcl.cape > 0.0f)) return;
  auto mark = [&](float p, short colour, const char* label) {
    if (!qc(p)) return;
    const int y = pres_to_pix(p);
    // The patch behind the label is cleared first, so the text stays readable over the diagram's
    // lines.
    setcolor(colour::kBackground);
    fill_box(xm, y - 13, xm + 24, y - 1);
    setcolor(colour);
    draw_line(xm, y, xm + 20, y);
    draw_text(label, xm, y - 12);
  };
  mark(pcl.lfc_pres, 20, "LFC");
  mark(pcl.el_pres, 7, "EL");
}

// The forecast-surface parcel's temperature and dew point in F on the skew-T.
void forecast_surface_labels(const LplValues& lpl) {
  // Set before the labels are built, because getgtextextent measures in the current font and the
  // cleared box depends on that width.
  set_font(font::kTiny);
  const float p = lpl.pres;
  if (!qc(p)) return;
  // The offsets put the temperature to the right of its point and the dew point to the left. For a
  // text 10 pixels wide the temperature box runs from x + 1 to x + 12, the dew point box from x -
  // 13 to x - 2.
  auto label = [&](float v, int dx_box, int dx_text, int right_pad) {
    if (!qc(v)) return;
    const std::string s = strformat("%.0f", ctof(v));
    const int x = temp_to_pix(v, p), y = pres_to_pix(p);
    setcolor(colour::kBackground);
    fill_box(x + dx_box, y + 3, x + right_pad + getgtextextent(s), y + 13);
    setcolor(colour::kWhite);
    draw_text(s, x + dx_text, y + 2);
  };
  label(lpl.temp, 1, 2, 2);
  label(lpl.dwpt, -13, -12, -12);
}

// CAPE, CINH and LI are formatted directly, so a missing one shows as its number, while LFC and EL
// go through qc2 and show M.
void plain_row(const ParcelRow& r, const ParcelResult& pcl, int x, int y) {
  setcolor(colour::kForeground);
  set_font(font::kSmall);
  draw_text(r.label, x, y);
  draw_right(strformat("%5.0f", pcl.cape), x + 130, y);
  draw_right(strformat("%5.0f", pcl.cin), x + 168, y);
  draw_right(strformat("%5.0fm", hght_agl(pcl.lcl_pres)), x + 215, y);
  draw_right(strformat("%5.0f", pcl.li_500), x + 250, y);
  draw_right(qc2("m", 0, hght_agl(pcl.lfc_pres)), x + 295, y);
  draw_right(qc2("'", 0, mtof(hght_agl(pcl.el_pres))), x + 340, y);
}

// Besides the table row this draws on the skew-T: the parcel trace, the DCAPE trace and the level
// marks. The trace uses the start values stored in the row, not lplvals, so it matches the numbers
// printed beside it.
void highlighted_row(const ParcelRow& r, const PageParcel& row, int x0, int x, int y) {
  const ParcelResult& pcl = row.lift;
  setcolor(colour::kWhite);
  setlinestyle(4, 1);
  trace_parcel(row.lpl.pres, row.lpl.temp, row.lpl.dwpt);
  if (row.type == 2) forecast_surface_labels(row.lpl);
  trace_dcape();
  parcel_marks(pcl, x0);
  // parcel_marks may have left a wider line behind; the outline round the row needs the thin one.
  setlinestyle(1, 1);
  set_font(font::kFixedBold);
  setcolor(colour::kCyan2);
  draw_text(r.label, x, y);
  setcolor(colour::kOrange3);
  rectangle(0, static_cast<short>(x - 1), static_cast<short>(y - 1), static_cast<short>(x + 341),
            static_cast<short>(y + 11));
  setcolor(cape_colour(pcl.cape, r.cape_colour));
  draw_right(strformat("%5.0f", pcl.cape), x + 130, y);
  // The CAPE goes in as well because it decides the starting colour, and the surface-based row
  // (type 1) has its own set of bounds.
  setcolor(cin_colour(pcl.cin, pcl.cape, r.cin_colour, row.type == 1));
  draw_right(strformat("%5.0f", pcl.cin), x + 168, y);
  const float lcl = hght_agl(pcl.lcl_pres);
  // A negative colour means the row has no LCL thresholds: the height is drawn in white and the
  // small font, with M when missing.
  if (r.lcl_colour >= 0) {
    setcolor(lcl_colour(lcl, r.lcl_colour));
    draw_right(strformat("%5.0fm", lcl), x + 215, y);
  } else {
    setcolor(colour::kWhite);
    set_font(font::kSmall);
    draw_right(qc2("m", 0, lcl), x + 215, y);
  }
  setcolor(colour::kWhite);
  // The LCL branch above may have switched to the small font, so the bold one is set again for the
  // LI.
  set_font(font::kFixedBold);
  draw_right(strformat("%5.0f", pcl.li_500), x + 250, y);
  set_font(font::kSmall);
  draw_right(qc2("m", 0, hght_agl(pcl.lfc_pres)), x + 295, y);
  draw_right(qc2("'", 0, mtof(hght_agl(pcl.el_pres))), x + 340, y);
}

// Rows are 14 pixels apart: the first lies at y0 + 44 and the sixth at y0 + 114, above the rule at
// y0 + 132. kRows and v.parcels are read with the same index, so their order must agree.
void parcel_rows(const PageOneValues& v, short noted, int x0, int x, int y0) {
  for (std::size_t k = 0; k < kPageParcelRows; ++k) {
    const PageParcel& row = v.parcels[k];
    const int y = y0 + 44 + 14 * static_cast<int>(k);
    // The comparison is by parcel type, not by position. If no row has the noted type, no row is
    // highlighted and the skew-T gets no parcel trace from here.
    if (row.type == noted)
      highlighted_row(kRows[k], row, x0, x, y);
    else
      plain_row(kRows[k], row.lift, x, y);
  }
}

// The cells form four columns and four rows 13 pixels apart. The last row is at y0 + 176, so
// another one would run into the rule at y0 + 191.
void index_list(const PageOneValues& v, int x, int y0) {
  setcolor(colour::kForeground);
  set_font(font::kSmall);
  const struct {
    const char* format;
    float value;
    const char* suffix;
    int decimals;
    int dx, dy;
  } cells[] = {
      {"PW = %s", v.pw, " .in", 2, 0, 137},          {"WNDG = %s", v.wndg, "", 1, 275, 137},
      {"WBZ = %s", v.wbz_ft, "'", 0, 195, 137},       {"3CAPE = %s", v.cape3, " J/kg", 0, 85, 137},
      {"K = %s", v.k, "", 0, 0, 150},                 {"DCAPE = %s", v.dcape, " J/kg", 0, 85, 150},
      {"FZL = %s", v.fzl_ft, "'", 0, 195, 150},       {"ESP = %s", v.esp, "", 1, 275, 150},
      {"MidRH = %s", v.rh_mid, "%", 0, 0, 163},       {"DownT = %s", v.down_t_f, " F", 0, 85, 163},
      {"ConvT = %s", v.conv_t_f, "F", 0, 195, 163},   {"MMP = %s", v.mmp, "", 2, 275, 163},
      {"LowRH = %s", v.rh_low, "%", 0, 0, 176},       {"MeanW = %s", v.mean_w, " g/kg", 1, 85, 176},
      {"MaxT = %s", v.max_t_f, "F", 0, 195, 176},     {"NCAPE = %s", v.ncape, "", 2, 275, 176},
  };
  for (const auto& c : cells)
    draw_text(strformat(c.format, qc2(c.suffix, c.decimals, c.value)), x + c.dx, y0 + c.dy);
}

void lapse_rates(const PageOneValues& v, int x, int y0) {
  setcolor(colour::kForeground);
  set_font(font::kSmall);
  const struct {
    int dy;
    const char* label;
    // A reference into v, which outlives this local table.
    const LapseRow& row;
  } layers[] = {
      {203, "Sfc-3km Agl Lapse Rate =", v.sfc_3km},
      {218, "3-6km Agl Lapse Rate =", v.km3_6km},
      {233, "850-500mb Lapse Rate =", v.mb850_500},
      {248, "700-500mb Lapse Rate =", v.mb700_500},
  };
  for (const auto& l : layers) {
    const std::string dt = qc2(" C", 0, l.row.dt);
    draw_text(l.label, x, y0 + l.dy);
    draw_text(dt + " / " + qc2(" C/km", 1, l.row.rate), x + 125, y0 + l.dy);
  }
}

// Writes to the trace and draws nothing, but it replaces the current parcel. It therefore has to
// run before show_parcel_new restores the parcel.
void trace_indices() {
  trace_printf("******** page one: indices ********");
  const float t850 = i_temp(850.0f, 0), td850 = i_dwpt(850.0f, 0), t500 = i_temp(500.0f, 0);
  // The Showalter index lifts the 850 mb air to 500 mb and subtracts its temperature from the one
  // observed there. With -15 C observed and -12 C lifted it is -3, negative for unstable air.
  const float lifted500 = (qc(t850) && qc(td850)) ? lifted(850.0f, t850, td850, 500.0f) : RMISSD;
  trace_printf("\n showalter index = %0.1f", diff(t500, lifted500));
  float v = RMISSD;
  sweat_index(v);
  trace_printf("\n sweat index = %0.1f", v);
  // From here on lplvals holds a type 3 parcel searched with 400, and the lift below uses it.
  define_parcel(3, 400.0f);
  ParcelResult pcl;
  lift(pcl);
  float shear = RMISSD;
  trace_printf("\n BRN = %0.1f", bulk_rich(shear, pcl));
  trace_printf("\n max parcel level (ft AGL) = %0.1f", mtof(hght_agl(pcl.mpl_pres)));
  // The parcel-theory limit, the square root of twice the CAPE: 2000 J/kg gives 63.2 m/s.
  trace_printf("\n max updraft (m/s) = %0.1f\n", std::sqrt(2.0f * pcl.cape));
  trace_printf("***********************************\n");
}

void composites(const PageOneValues& v, int x0, int y0) {
  set_font(font::kBold);
  // Ten pixels to the right of the vertical rule that separates these values from the lapse rates.
  const int x = x0 + 230;
  setcolor(scp_colour(v.scp));
  draw_text(strformat("Supercell = %s", qc2("", 1, v.scp)), x, y0 + 201);
  setcolor(stpc_colour(v.stpc));
  draw_text(strformat("STP (CIN) = %s", qc2("", 1, v.stpc)), x, y0 + 217);
  setcolor(stpf_colour(v.stpf));
  draw_text(strformat("STP (fixed) = %s", qc2("", 1, v.stpf)), x, y0 + 233);
  trace_indices();
  setcolor(ship_colour(v.ship));
  // Font and colour are set again after trace_indices, so the last line does not depend on what
  // its calls leave set.
  set_font(font::kBold);
  draw_text(strformat("SHIP = %s", qc2("", 1, v.ship)), x, y0 + 249);
}

// The hail run for a slot that shows the hail panel.
void hail_run() {
  ParcelResult pcl;
  lift(pcl);
  const float el = hght_agl(pcl.el_pres);
  // The storm top is the equilibrium level when the CAPE is at least 100 and the level is known;
  // otherwise a fixed 12000 m above ground stands in.
  const float top = pcl.cape >= 100.0f && qc(el) ? el : 12000.0f;
  // Without an effective layer the storm is based at the ground.
  const bool layer = p_bot >= 1.0f && qc(hght_agl(p_bot));
  // Height and pressure of the base are chosen by the same test, so they describe the same level.
  const float base = layer ? hght_agl(p_bot) : 0.0f;
  const float pbase = layer ? p_bot : surface_pressure();
  // Halfway between base and top: from the ground to 12000 m this is 6000 m.
  const float middle = base + 0.5f * (top - base);
  float u, v, d, shear = RMISSD;
  if (middle > 0.0f) wind_shear(u, v, d, shear, pbase, pres_agl(middle));
  const float mps = kt_to_mps(shear);
  // Shear in m/s per metre of height. A shear of 50 kt is about 25.7 m/s, and over 6000 m that
  // gives about 0.0043 per second. A middle at or below the ground, or a missing shear, gives 0.
  float ebs = middle > 0.0f && qc(mps) ? mps / middle : 0.0f;
  // A NaN or infinite quotient becomes 0, so the hail run gets a finite number.
  if (!std::isfinite(ebs)) ebs = 0.0f;
  trace_printf("Shear = %.1f kt    %.1f mps\nEBS = %.6f\nDepth = %.1f m\n", shear, mps, ebs, middle);
  // Bound by reference: the run stays with its owner, so nothing here should change it.
  const HailModelRun& run = kept_hail_run(ebs);
  for (std::size_t i = 0; i < run.hvars.size(); ++i)
    trace_printf("HVARS[%zu] = %f\n", i, static_cast<double>(run.hvars[i]));
  // The panel may write into its block: it gets a copy.
  std::array<float, kHailBlockSize> block = run.block;
  show_hail_new(block);
}

// The code picks the panel and not the side; the left or right place is not passed on. A code
// without a case draws nothing. A hail slot lifts the current parcel, so the page must have
// restored it by then.
void slot(short code) {
  switch (code) {
    case kPanelWinter: show_winter_new(); break;
    case kPanelAnalogs: show_sars(); break;
    case kPanelHail:
      hail_run();
      break;
    case kPanelShipStats: show_ship_stats(); break;
    case kPanelStpStats: show_stp_stats(); break;
    case kPanelEbsStats: show_ebs_stats(); break;
    case kPanelFire: show_fire(); break;
    default: break;
  }
}

}  // namespace

// Thresholds rise, and the last one passed wins: a CAPE of 2600 passes the first four and ends
// with colour 2. Below 100, or missing, the row's default stays.
short cape_colour(float cape, short colour) {
  return threshold_colour(cape, colour,
                          {{T::kAtLeast, 100, 18}, {T::kAtLeast, 500, 10}, {T::kAtLeast, 1000, 19},
                           {T::kAtLeast, 2500, 2}, {T::kAtLeast, 4000, 7}});
}

// Bounds grow more negative, so the strongest inhibition wins. A CINH of -30 gives 22 in the
// surface row but 23 in the others, which have an extra step at -25. The tests also override the
// start colour chosen for a CAPE below 1, so that one shows for a CINH of -10 or weaker.
short cin_colour(float cin, float cape, short colour, bool surface_row) {
  const short start = cape < 1.0f ? 8 : colour;
  if (surface_row)
    return threshold_colour(cin, start, {{T::kBelow, -10, 22}, {T::kBelow, -50, 18}, {T::kBelow, -100, 8}});
  return threshold_colour(cin, start,
                          {{T::kBelow, -10, 22}, {T::kBelow, -25, 23}, {T::kBelow, -50, 18}, {T::kBelow, -100, 8}});
}

// The tests are strict: an LCL of exactly 1000 m has passed 500 alone and is coloured 22.
short lcl_colour(float lcl, short colour) {
  return threshold_colour(lcl, colour,
                          {{T::kAbove, 500, 22}, {T::kAbove, 1000, 23}, {T::kAbove, 1500, 18}, {T::kAbove, 2000, 8}});
}

short scp_colour(float v) {
  return threshold_colour(v, 8,
                          {{T::kBelow, -0.45f, 6}, {T::kAtLeast, -0.45f, 8}, {T::kAtLeast, 0.45f, 18},
                           {T::kAtLeast, 1.95f, 19}, {T::kAtLeast, 11.95f, 2}, {T::kAtLeast, 19.95f, 7}});
}

// A value of 4.2 passes 0.45, 1.95 and 3.95 and ends with colour 2.
short stpc_colour(float v) {
  return threshold_colour(v, 8,
                          {{T::kBelow, 0.45f, 8}, {T::kAtLeast, 0.45f, 31}, {T::kAtLeast, 1.95f, 19},
                           {T::kAtLeast, 3.95f, 2}, {T::kAtLeast, 5.95f, 7}});
}

short stpf_colour(float v) {
  return threshold_colour(v, 8,
                          {{T::kAtLeast, 1.95f, 31}, {T::kAtLeast, 3.95f, 19}, {T::kAtLeast, 7.95f, 2},
                           {T::kAtLeast, 11.95f, 7}});
}

// A value of 1.2 passes 0.45 and 0.95 and gets colour 19. Order matters here as in the other
// tables, since each passing test replaces the colour before it.
short ship_colour(float ship) {
  return threshold_colour(ship, 8,
                          {{T::kBelow, 0.45f, 8}, {T::kAtLeast, 0.45f, 31}, {T::kAtLeast, 0.95f, 19},
                           {T::kAtLeast, 1.95f, 2}, {T::kAtLeast, 4.95f, 7}});
}

void show_parcel_new() {
  bndry_ci(300.0f, 10000.0f);
  // Holds the parcel found at this point, so that the work below may define others.
  PanelParcel keep;
  const int x0 = skv.left, y0 = skv.bottom, x = x0 + 9;
  // The box lies below the skew-T while the highlighted row also draws on the diagram, so the clip
  // has to cover both.
  clip_whole();
  setlinestyle(1, 1);
  page_box(x0 + kParcelBoxOffset, y0 + 20);
  setcolor(colour::kWhite);
  set_font(font::kSmall);
  draw_text(std::string(33, ' ') + "CAPE" + std::string(6, ' ') + "CINH" + std::string(7, ' ') + "LCL" +
           std::string(9, ' ') + "LI" + std::string(8, ' ') + "LFC" + std::string(8, ' ') + "EL",
       x, y0 + 26);
  draw_line(x0 + 4, y0 + 38, x0 + 354, y0 + 38);
  // The table, the index list, the lapse rates and the composites all read this one record, so
  // their numbers belong together.
  const PageOneValues values = page_one_values(PageForm::kScreen);
  // The type comes from the saved parcel rather than lplvals, so the highlight follows the user's
  // parcel whatever has been defined since.
  parcel_rows(values, keep.type(), x0, x, y0);
  setcolor(colour::kWhite);
  setlinestyle(1, 1);
  draw_line(x0 + 5, y0 + 132, x0 + 355, y0 + 132);
  index_list(values, x, y0);
  setcolor(colour::kWhite);
  draw_line(x0 + 5, y0 + 191, x0 + 355, y0 + 191);
  draw_line(x0 + 220, y0 + 191, x0 + 220, y0 + 270);
  lapse_rates(values, x, y0);
  composites(values, x0, y0);
  short category = 0, rule = 0;
  ww_type(&category, &rule);
  // Needed because trace_indices left its own type 3 parcel in lplvals. Whatever the page draws
  // next, such as the hail slot, lifts the restored one.
  keep.restore();
}

// Clearing comes first because it fills the whole area the boxes stand in. The parcel table
// precedes the slots and has restored the current parcel when they start. The copy to the window
// comes last, so that it takes in the finished page.
void show_skewtpage1() {
  clear_paramarea();
  show_parcel_new();
  show_shear_new();
  slot(display_mode_left);
  slot(display_mode_right);
  plot_vis();
  plot_thetae();
  plot_windspeedprofile();
  plot_advectionprofile();
  plot_vertsrw();
  clip_whole();
  copytodisplay();
}

}  // namespace broma
