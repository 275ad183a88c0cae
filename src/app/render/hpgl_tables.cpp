// The printed page's parameter tables: the parcel and thermodynamic tables
// from page one's values, and the kinematic table computed as it is written.
#include "app/render/hpgl_tables.h"

#include <string>
#include <string_view>

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/render/hpgl_detail.h"
#include "app/render/draw.h"
#include "app/render/hpgl_canvas.h"
#include "app/render/hpgl_device.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

using namespace hpgl_detail;

namespace {

// All three tables measure their y origin from this edge, and y grows down the page. Moving the
// diagram's bottom therefore shifts them together and keeps their spacing.
constexpr int kTableTop = hsk.bottom;

void pen(int shading, float width) { select_pen(1, kLineSolid, shading, width); }

void outline(int x1, int y1, int x2, int y2) { page_rectangle(x1, y1, x2, y2); }


// Makes no test for missing numbers itself; whatever qc2 returns for v is what the cell shows.
std::string value(float v, int decimals, std::string_view suffix = "") { return qc2(suffix, decimals, v); }

// A missing operand gives a missing result, so the marker value never enters the subtraction.
float difference(float a, float b) { return qc(a) && qc(b) ? a - b : RMISSD; }

// A wind as "ddd/ss"; "M" when it is missing.
std::string wind_text(float dir, float spd, std::string_view unit = "") {
  // A negative direction counts as missing too, even when it passes qc.
  if (!qc(dir) || !qc(spd) || dir < 0.0f) return "M";
  // Both numbers are rounded to whole units and the direction is padded to four characters, so 240
  // at 35 becomes " 240/35".
  return strformat("%4.0f/%.0f", static_cast<double>(dir), static_cast<double>(spd)) + std::string(unit);
}

// ---- parcel table ------------------------------------------------------------

// Label and row offset of the record's rows the table shows.
constexpr struct {
  // Rows are 150 units apart. Their order must follow v.parcels, because write_parcel pairs label
  // and result by index alone.
  int dy;
  const char* label;
} kParcelRows[] = {
    {420, "SB PARCEL"}, {570, "ML PARCEL"}, {720, "FCST SFC"}, {870, "MU PARCEL"}, {1020, "EFF PARCEL"},
};

// Cells follow the heading's order: CAPE, CINH, LCL, LI, LFC, EL. The three levels arrive as
// pressures and are printed as heights above ground; dx is the right end of each number.
void parcel_cells(const ParcelResult& r, int x0, int y) {
  const struct {
    int dx;
    float v;
  } cells[] = {
      {1300, r.cape}, {1850, r.cin}, {2375, hght_agl(r.lcl_pres)}, {2725, r.li_500}, {3300, hght_agl(r.lfc_pres)},
      {3900, hght_agl(r.el_pres)},
  };
  for (const auto& c : cells) right(value(c.v, 0), x0 + c.dx, y, 9, 0);
}

// ---- thermodynamic table -------------------------------------------------------

struct Cell {
  const char* label;
  float v;
  const char* suffix;
  int decimals;
};

// Label x and value right end of the upper box's four columns.
constexpr int kLabelX[] = {0, 1000, 2200, 3200};
// Together with kLabelX these leave room for the dividers write_thermo draws at 900, 2150 and
// 3150. The first column's values end at 800 and the next label starts at 1000, so the line at 900
// touches neither.
constexpr int kValueX[] = {800, 2100, 3100, 3975};

// Four rows of four, in reading order.
void thermo_upper(const PageOneValues& v, int x0, int y0) {
  const Cell rows[4][4] = {
      {{"PW = ", v.pw, " in", 2},
       {"3CAPE = ", v.cape3, " J/kg", 0},
       {"WBZ = ", v.wbz_ft, " ft", 0},
       {"WNDG = ", v.wndg, "", 1}},
      {{"K Index = ", v.k, "", 0},
       {"DCAPE = ", v.dcape, " J/kg", 0},
       {"FZL = ", v.fzl_ft, " ft", 0},
       {"ESP = ", v.esp, "", 1}},
      {{"mid RH = ", v.rh_mid, "%", 0},
       {"DownT = ", v.down_t_f, " F", 0},
       {"ConvT = ", v.conv_t_f, "F", 0},
       {"MMP = ", v.mmp, "", 2}},
      {{"low RH = ", v.rh_low, "%", 0},
       {"MeanW = ", v.mean_w, " g/kg", 1},
       {"MaxT = ", v.max_t_f, "F", 0},
       {"NCAPE = ", v.ncape, "", 2}},
  };
  for (int r = 0; r < 4; ++r) {
    // Rows fall at 175, 350, 525 and 700 below y0, inside the 800-unit box.
    const int y = y0 + 175 * (r + 1);
    for (int c = 0; c < 4; ++c) {
      label(rows[r][c].label, x0 + kLabelX[c], y, 8, 0);
      right(value(rows[r][c].v, rows[r][c].decimals, rows[r][c].suffix), x0 + kValueX[c], y, 8, 0);
    }
  }
}

std::string lapse_text(const LapseRow& r) { return value(r.dt, 0, " C") + "  /  " + value(r.rate, 1, " C/km"); }

void thermo_lower(const PageOneValues& v, int x0, int y0) {
  const struct {
    const char* label;
    // A reference into v, valid because the array lives only as long as this call.
    const LapseRow& lapse;
    const char* composite;
    float value;
  } rows[] = {
      {"SFC-3km AGL Lapse Rate = ", v.sfc_3km, "SCP = ", v.scp},
      {"3-6 km AGL Lapse Rate = ", v.km3_6km, "STPC (eff) = ", v.stpc},
      {"700-500mb Lapse Rate = ", v.mb700_500, "STP (fixed) = ", v.stpf},
      {"850-500mb Lapse Rate = ", v.mb850_500, "SHIP = ", v.ship},
  };
  for (int r = 0; r < 4; ++r) {
    // The lower box starts 800 below y0, so its rows run from 1000 to 1525 and end before its
    // bottom edge at 1600.
    const int y = y0 + 1000 + 175 * r;
    label(rows[r].label, x0, y, 8, 0);
    label(lapse_text(rows[r].lapse), x0 + 1600, y, 8, 0);
    label(rows[r].composite, x0 + 2750, y, 9, 2);
    right(value(rows[r].value, 1), x0 + 3850, y, 9, 2);
  }
}

// ---- kinematic table -------------------------------------------------------------

struct Layer {
  // Heights are metres above ground. The shear's lower level is kept separately as a pressure, so
  // ground layers can use the surface pressure itself instead of converting height zero.
  float h1;
  float h2;
  float shear_bottom;  // pressure the shear is taken from
};

// The last storm-relative wind the layer rows wrote.
struct LastWind {
  float dir = RMISSD;
  float spd = RMISSD;
};

// Fills one row from left to right: helicity if asked for, shear speed, mean wind, storm-relative
// wind. Helicity and the last cell depend on the shared storm motion in st_dir and st_spd, which
// must be set beforehand.
void layer_cells(int x0, int y, const Layer& l, bool with_srh, LastWind& last) {
  const bool known = qc(l.h1) && qc(l.h2);
  const float p1 = pres_agl(l.h1), p2 = pres_agl(l.h2);
  if (with_srh) {
    float pos, neg;
    const float srh = known ? helicity(pos, neg, l.h1, l.h2, st_dir, st_spd) : RMISSD;
    right(value(srh, 0), x0 + 1350, y, 9, 0);
  }
  float u, v, d, s = RMISSD;
  // Needs only the two levels it uses, so a missing p1 does not blank the shear. If skipped, s is
  // still missing.
  if (qc(l.shear_bottom) && qc(p2)) wind_shear(u, v, d, s, l.shear_bottom, p2);
  right(value(s, 0), x0 + 1950, y, 9, 0);
  // Reset before each calculation; otherwise a skipped one would print the preceding cell's wind.
  d = s = RMISSD;
  if (qc(p1) && qc(p2)) mean_wind(u, v, d, s, p1, p2);
  right(wind_text(d, s), x0 + 2750, y, 9, 0);
  d = s = RMISSD;
  if (qc(p1) && qc(p2)) sr_wind(u, v, d, s, p1, p2, st_dir, st_spd);
  right(wind_text(d, s), x0 + 3500, y, 9, 0);
  // Stored even when missing, so a later row with no wind replaces an earlier good one.
  last = {d, s};
}

// The layer rows; returns the lift of the last one (the most-unstable
// parcel) and the storm-relative wind written last.
ParcelResult winds_layers(int x0, int y0, LastWind& last) {
  const float ps = surface_pres();
  // Filled while the loop handles the 6 km row, and read again after it for the storm-depth row.
  float bot, top;
  const struct {
    int dy;
    const char* label;
    float h;
    bool srh;
  } ground[] = {{370, "Sfc - 1 km", 1000.0f, true},
                {520, "Sfc - 2 km", 2000.0f, true},
                {670, "Sfc - 3 km", 3000.0f, true},
                {1120, "Sfc - 6 km", 6000.0f, false},
                {1270, "Sfc - 8 km", 8000.0f, false}};
  for (const auto& r : ground) {
    // The row offset doubles as the trigger for the effective layer. Changing 1120 in the table
    // means changing it here as well, or bot and top are never set.
    if (r.dy == 1120) {
      // The effective layer's row sits between the 3 and the 6 km rows.
      effective_inflow_layer(bot, top, 100.0f, -250.0f);
      // The label is written even without an effective layer; only the cells stay blank.
      label("Eff Inflow Layer", x0, y0 + 820, 9, 0);
      if (qc(bot) && bot > 0.0f)
        layer_cells(x0, y0 + 820, {hght_agl(bot), hght_agl(top), pres_agl(hght_agl(bot))}, true, last);
    }
    label(r.label, x0, y0 + r.dy, 9, 0);
    layer_cells(x0, y0 + r.dy, {0.0f, r.h, ps}, r.srh, last);
  }
  const ParcelResult cloud = lift(3, 400.0f);
  label("LCL - EL (Cloud Layer)", x0, y0 + 1420, 9, 0);
  // Without positive CAPE the row keeps its label alone, and last still holds the wind of the 8 km
  // row.
  if (cloud.cape > 0.0f) {
    const float h1 = hght_agl(cloud.lcl_pres);
    layer_cells(x0, y0 + 1420, {h1, hght_agl(cloud.el_pres), pres_agl(h1)}, false, last);
  }
  const ParcelResult storm = lift(3, 400.0f);
  label("Lower Half Storm Depth", x0, y0 + 1570, 9, 0);
  // Measured from the effective layer's bottom, so it needs one.
  const float hb = qc(bot) && bot > 0.0f ? hght_agl(bot) : RMISSD;
  // With the layer's bottom at 500 m and the EL at 12500 m the depth is 12000 m, so the row covers
  // 500 to 6500 m.
  const float depth = difference(hght_agl(storm.el_pres), hb);
  if (storm.cape >= 100.0f && qc(hb) && qc(depth))
    layer_cells(x0, y0 + 1570, {hb, hb + depth / 2.0f, bot}, false, last);
  return storm;
}

// The lift is taken by value, so the changes made to it for bulk_rich stay local. That function's
// return value is ignored; only the shear term it writes is printed.
void winds_single(int x0, int y0, ParcelResult last_lift, const LastWind& last) {
  last_lift.cape = 1.0f;
  // Read from the shared parcel state at this moment, so selecting another parcel between
  // winds_layers and this call would change the input.
  last_lift.lpl_pres = lplvals.pres;
  float shear_term = RMISSD;
  bulk_rich(shear_term, last_lift);
  // Printed only if the last layer row written had a storm-relative wind: storm depth, else cloud
  // layer, else 8 km. The cast truncates, so 57.9 prints as 57, while the winds are rounded.
  const std::string brn = qc(last.dir) && qc(last.spd) && qc(shear_term)
                              ? strformat("%d m2/s2", static_cast<int>(shear_term))
                              : std::string("M");
  float u, v, d = RMISSD, s = RMISSD;
  const float p4 = pres_agl(4000.0f), p6 = pres_agl(6000.0f);
  if (qc(p4) && qc(p6)) sr_wind(u, v, d, s, p4, p6, st_dir, st_spd);
  const std::string sr46 = wind_text(d, s, " kt");
  float fu, fv, fd, fs, bu, bv, bd, bs;
  // The first four outputs feed the downshear row and the last four the upshear row.
  corfidi_MCS_motion(fu, fv, fd, fs, bu, bv, bd, bs);
  float ru, rv, rd, rs, lu, lv, ld, ls;
  bunkers_storm_motion(ru, rv, rd, rs);
  bunkers_left_motion(lu, lv, ld, ls);
  const struct {
    int dy;
    const char* label;
    std::string text;
  } rows[] = {
      {1870, "BRN Shear = ", brn},
      {2020, "4-6 km SR Wind = ", sr46},
      {2170, "Corfidi Downshear = ", wind_text(fd, fs, " kt")},
      {2320, "Corfidi Upshear = ", wind_text(bd, bs, " kt")},
      {2470, "Bunkers Right = ", wind_text(rd, rs, " kt")},
      {2620, "Bunkers Left = ", wind_text(ld, ls, " kt")},
  };
  for (const auto& r : rows) {
    label(r.label, x0, y0 + r.dy, 9, 0);
    right(r.text, x0 + 1900, y0 + r.dy, 9, 0);
  }
}

void write_parcel(const PageOneValues& v) {
  const int x0 = 100, y0 = kTableTop + 500;
  page_unclip();
  centred("THERMODYNAMIC PARAMETERS", x0 + 1750, y0, 12, 3);
  pen(100, 0.4f);
  outline(x0 - 50, y0 + 20, x0 + 4000, y0 + 1100);
  pen(50, 0.2f);
  // The lighter inner frame spans offsets 750 to 900 and so picks out the MU PARCEL row at 870.
  outline(x0 - 25, y0 + 750, x0 + 3975, y0 + 900);
  // Tabs and blanks alone place these units and the headings below over the columns, so changing a
  // dx in parcel_cells means respacing both strings.
  label("\t\t\t\t\t\tJ/kg\t\t\tJ/kg    \t  m AGL\t  500 mb\t\tm AGL\t\tm AGL", x0, y0 + 100, 5, 0);
  label("\t\t          CAPE       CINH       LCL       LI         LFC           EL", x0, y0 + 220, 9, 2);
  for (std::size_t k = 0; k < std::size(kParcelRows); ++k) {
    label(kParcelRows[k].label, x0, y0 + kParcelRows[k].dy, 9, 0);
    parcel_cells(v.parcels[k].lift, x0, y0 + kParcelRows[k].dy);
  }
}

void write_thermo(const PageOneValues& v) {
  const int x0 = 100, y0 = kTableTop + 1600;
  page_unclip();
  // Comes after the unclip, so clipping is lifted even when there is nothing to draw.
  if (!sndg || getParmIndex("PRES") < 0) return;
  pen(100, 0.4f);
  outline(x0 - 50, y0, x0 + 4000, y0 + 800);
  for (int dx : {900, 2150, 3150}) draw_line(x0 + dx, y0, x0 + dx, y0 + 800);
  outline(x0 - 50, y0 + 800, x0 + 4000, y0 + 1600);
  draw_line(x0 + 2600, y0 + 1600, x0 + 2600, y0 + 800);
  thermo_upper(v, x0, y0);
  thermo_lower(v, x0, y0);
}

void write_winds() {
  // The left edge at 4200 clears the parcel box, which ends at 4100. The bottom, 500 + 2700 below
  // kTableTop, lines up with the thermodynamic table's at 1600 + 1600.
  const int x0 = 4250, y0 = kTableTop + 500;
  page_unclip();
  if (!sndg || getParmIndex("PRES") < 0) return;
  centred("KINEMATIC PARAMETERS", x0 + 1600, y0, 12, 3);
  pen(100, 0.4f);
  outline(x0 - 50, y0 + 20, x0 + 3700, y0 + 2700);
  label("m2/s2", x0 + 1150, y0 + 100, 5, 0);
  for (int dx : {1850, 2550, 3300}) label("kt", x0 + dx, y0 + 100, 5, 0);
  const struct {
    const char* text;
    int dx;
  } heads[] = {{"SRH", 1150}, {"SHEAR", 1600}, {"MNWIND", 2250}, {"SRWIND", 3050}};
  for (const auto& h : heads) label(h.text, x0 + h.dx, y0 + 220, 9, 2);
  LastWind last;
  const ParcelResult storm = winds_layers(x0, y0, last);
  // Separates the layer rows, the last at 1570, from the single values starting at 1870.
  draw_line(x0 - 50, y0 + 1720, x0 + 3700, y0 + 1720);
  // Must follow winds_layers, which supplies both the lift and the last wind.
  winds_single(x0, y0, storm, last);
}

}  // namespace

void hpwrite_parcel(std::FILE* fp) { hpwrite_parcel(fp, page_one_values(PageForm::kPrint)); }

void hpwrite_thermo(std::FILE* fp) {
  // Tested here as well as in write_thermo so that the page values are not computed without a
  // sounding; the clip is still lifted.
  if (!sndg || getParmIndex("PRES") < 0) {
    PlotCanvas on(fp);
    page_unclip();
    return;
  }
  hpwrite_thermo(fp, page_one_values(PageForm::kPrint));
}

void hpwrite_parcel(std::FILE* fp, const PageOneValues& v) {
  // The drawing helpers take no file argument; this object directs them to fp while it is in
  // scope, so it must come first.
  PlotCanvas on(fp);
  write_parcel(v);
}

void hpwrite_thermo(std::FILE* fp, const PageOneValues& v) {
  PlotCanvas on(fp);
  write_thermo(v);
}

void hpwrite_winds(std::FILE* fp) {
  PlotCanvas on(fp);
  write_winds();
}

void hpwrite_storm(std::FILE*) {}

}  // namespace broma
