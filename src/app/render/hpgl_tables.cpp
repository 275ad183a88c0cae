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
#include "app/render/hpgl_device.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

using namespace hpgl_detail;

namespace {

constexpr int kTableTop = hsk.bottom;

void pen(std::FILE* fp, int shading, float width) { hpselect_pen(fp, 1, kLineSolid, shading, width); }

void outline(std::FILE* fp, int x1, int y1, int x2, int y2) { hprectangle(fp, x1, y1, x2, y2, 0, 0); }

void line(std::FILE* fp, int x1, int y1, int x2, int y2) {
  hpmoveto(fp, x1, y1);
  hplineto(fp, x2, y2);
}

std::string value(float v, int decimals, std::string_view suffix = "") { return qc2(suffix, decimals, v); }

float difference(float a, float b) { return qc(a) && qc(b) ? a - b : RMISSD; }

// A wind as "ddd/ss"; "M" when it is missing.
std::string wind_text(float dir, float spd, std::string_view unit = "") {
  if (!qc(dir) || !qc(spd) || dir < 0.0f) return "M";
  return strformat("%4.0f/%.0f", static_cast<double>(dir), static_cast<double>(spd)) + std::string(unit);
}

// ---- parcel table ------------------------------------------------------------

struct ParcelRow {
  int dy;
  const char* label;
  short type;
  float layer;
};

constexpr ParcelRow kParcelRows[] = {
    {420, "SB PARCEL", 1, 0.0f},    {570, "ML PARCEL", 4, 100.0f},  {720, "FCST SFC", 2, 0.0f},
    {870, "MU PARCEL", 3, 400.0f},  {1020, "EFF PARCEL", 6, 100.0f},
};

void parcel_cells(std::FILE* fp, const ParcelResult& r, int x0, int y) {
  const struct {
    int dx;
    float v;
  } cells[] = {
      {1300, r.cape}, {1850, r.cin}, {2375, hght_agl(r.lcl_pres)}, {2725, r.li_500}, {3300, hght_agl(r.lfc_pres)},
      {3900, hght_agl(r.el_pres)},
  };
  for (const auto& c : cells) hpdisp_param(fp, value(c.v, 0), x0 + c.dx, y, 9, 0);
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
constexpr int kValueX[] = {800, 2100, 3100, 3975};

// Four rows of four, in reading order; each row's values are computed as
// the row is built, so the parcels lifted follow the table.
void thermo_upper(std::FILE* fp, int x0, int y0) {
  const float ps = surface_pres();
  float pw, kx, wbz, fzl, rh_mid = RMISSD, rh_low = RMISSD, mw, down_t, ct, mx;
  precip_water(pw, -1.0f, -1.0f);
  const float cape3 = lift(4, 100.0f).cape_3km;
  wb_lvl(wbz, 0.0f);
  const float wndg = damaging_wind();
  k_index(kx);
  float dcp = RMISSD;
  down_t = RMISSD;
  dcape(dcp, down_t);
  temp_lvl(fzl, 0.0f);
  const float espv = esp();
  if (qc(ps)) {
    mean_relhum(rh_mid, ps - 150.0f, ps - 350.0f);
    mean_relhum(rh_low, ps, ps - 150.0f);
  }
  cnvtv_temp(ct, -1.0f);
  const float mmp = coniglio1();
  mean_mixratio(mw, -1.0f, -1.0f);
  max_temp(mx, -1.0f);
  const ParcelResult mu = lift(3, 400.0f);
  const float ncape = normalized_cape(mu.cape, hght_agl(mu.lfc_pres), hght_agl(mu.el_pres));

  const Cell rows[4][4] = {
      {{"PW = ", pw, " in", 2},
       {"3CAPE = ", cape3, " J/kg", 0},
       {"WBZ = ", mtof(hght_agl(wbz)), " ft", 0},
       {"WNDG = ", wndg, "", 1}},
      {{"K Index = ", kx, "", 0},
       {"DCAPE = ", dcp, " J/kg", 0},
       {"FZL = ", mtof(hght_agl(fzl)), " ft", 0},
       {"ESP = ", espv, "", 1}},
      {{"mid RH = ", rh_mid, "%", 0},
       {"DownT = ", ctof(down_t), " F", 0},
       {"ConvT = ", ctof(ct), "F", 0},
       {"MMP = ", mmp, "", 2}},
      {{"low RH = ", rh_low, "%", 0},
       {"MeanW = ", mw, " g/kg", 1},
       {"MaxT = ", ctof(mx), "F", 0},
       {"NCAPE = ", ncape, "", 2}},
  };
  for (int r = 0; r < 4; ++r) {
    const int y = y0 + 175 * (r + 1);
    for (int c = 0; c < 4; ++c) {
      hpouttext(fp, rows[r][c].label, x0 + kLabelX[c], y, 8, 0);
      hpdisp_param(fp, value(rows[r][c].v, rows[r][c].decimals, rows[r][c].suffix), x0 + kValueX[c], y, 8, 0);
    }
  }
}

float ship() {
  const float ps = surface_pres();
  float u, v, d, shear;
  wind_shear(u, v, d, shear, ps, pres_agl(6000.0f));
  const float mlcape = lift(4, 100.0f).cape;
  const ParcelResult mu = lift(3, 400.0f);
  const float mixr = mixratio(lplvals.pres, lplvals.dwpt);
  float lr75, pfz;
  lapse_rate(lr75, 700.0f, 500.0f);
  temp_lvl(pfz, 0.0f);
  const float fzl = hght_agl(pfz);
  const float el = hght_agl(mu.el_pres);
  float bot, top;
  effective_inflow_layer(bot, top, 100.0f, -250.0f);
  const float hb = hght_agl(bot);
  if (qc(hb) && hb > 0.0f) {
    const float depth = difference(el, hb);
    if (qc(depth)) {
      wind_shear(u, v, d, shear, bot, pres_agl(depth / 2.0f));
    } else {
      shear = RMISSD;
    }
  }
  return sig_hail(mu.cape, mixr, lr75, i_temp(500.0f, 0), kt_to_mps(shear), fzl, mu.cin, 0.0f, 0.0f, 25.0f, mlcape);
}

std::string lapse_text(float dt, float lower, float upper) {
  float lr = RMISSD;
  if (qc(lower) && qc(upper)) lapse_rate(lr, lower, upper);
  return value(dt, 0, " C") + "  /  " + value(lr, 1, " C/km");
}

void thermo_lower(std::FILE* fp, int x0, int y0) {
  const float ps = surface_pres(), p3 = pres_agl(3000.0f), p6 = pres_agl(6000.0f);
  const float t3 = qc(p3) ? i_temp(p3, 0) : RMISSD, t6 = qc(p6) ? i_temp(p6, 0) : RMISSD;
  const float ts = sndg_value(sfc(), getParmIndex("TEMP"));
  float dt75, vt;
  delta_t(dt75);
  vert_tot(vt);
  const struct {
    const char* label;
    std::string text;
    const char* composite;
    float value;
  } rows[] = {
      {"SFC-3km AGL Lapse Rate = ", lapse_text(difference(ts, t3), ps, p3), "SCP = ", scp(st_dir, st_spd)},
      {"3-6 km AGL Lapse Rate = ", lapse_text(difference(t3, t6), p3, p6), "STPC (eff) = ", sigtorn_cin(st_dir, st_spd)},
      {"700-500mb Lapse Rate = ", lapse_text(dt75, 700.0f, 500.0f), "STP (fixed) = ", sigtorn_fixed(st_dir, st_spd)},
      {"850-500mb Lapse Rate = ", lapse_text(vt, 850.0f, 500.0f), "SHIP = ", ship()},
  };
  for (int r = 0; r < 4; ++r) {
    const int y = y0 + 1000 + 175 * r;
    hpouttext(fp, rows[r].label, x0, y, 8, 0);
    hpouttext(fp, rows[r].text, x0 + 1600, y, 8, 0);
    hpouttext(fp, rows[r].composite, x0 + 2750, y, 9, 2);
    hpdisp_param(fp, value(rows[r].value, 1), x0 + 3850, y, 9, 2);
  }
}

// ---- kinematic table -------------------------------------------------------------

struct Layer {
  float h1;
  float h2;
  float shear_bottom;  // pressure the shear is taken from
};

// The last storm-relative wind the layer rows wrote.
struct LastWind {
  float dir = RMISSD;
  float spd = RMISSD;
};

void layer_cells(std::FILE* fp, int x0, int y, const Layer& l, bool with_srh, LastWind& last) {
  const bool known = qc(l.h1) && qc(l.h2);
  const float p1 = pres_agl(l.h1), p2 = pres_agl(l.h2);
  if (with_srh) {
    float pos, neg;
    const float srh = known ? helicity(pos, neg, l.h1, l.h2, st_dir, st_spd) : RMISSD;
    hpdisp_param(fp, value(srh, 0), x0 + 1350, y, 9, 0);
  }
  float u, v, d, s = RMISSD;
  if (qc(l.shear_bottom) && qc(p2)) wind_shear(u, v, d, s, l.shear_bottom, p2);
  hpdisp_param(fp, value(s, 0), x0 + 1950, y, 9, 0);
  d = s = RMISSD;
  if (qc(p1) && qc(p2)) mean_wind(u, v, d, s, p1, p2);
  hpdisp_param(fp, wind_text(d, s), x0 + 2750, y, 9, 0);
  d = s = RMISSD;
  if (qc(p1) && qc(p2)) sr_wind(u, v, d, s, p1, p2, st_dir, st_spd);
  hpdisp_param(fp, wind_text(d, s), x0 + 3500, y, 9, 0);
  last = {d, s};
}

// The layer rows; returns the lift of the last one (the most-unstable
// parcel) and the storm-relative wind written last.
ParcelResult winds_layers(std::FILE* fp, int x0, int y0, LastWind& last) {
  const float ps = surface_pres();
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
    if (r.dy == 1120) {
      // The effective layer's row sits between the 3 and the 6 km rows.
      effective_inflow_layer(bot, top, 100.0f, -250.0f);
      hpouttext(fp, "Eff Inflow Layer", x0, y0 + 820, 9, 0);
      if (qc(bot) && bot > 0.0f)
        layer_cells(fp, x0, y0 + 820, {hght_agl(bot), hght_agl(top), pres_agl(hght_agl(bot))}, true, last);
    }
    hpouttext(fp, r.label, x0, y0 + r.dy, 9, 0);
    layer_cells(fp, x0, y0 + r.dy, {0.0f, r.h, ps}, r.srh, last);
  }
  const ParcelResult cloud = lift(3, 400.0f);
  hpouttext(fp, "LCL - EL (Cloud Layer)", x0, y0 + 1420, 9, 0);
  if (cloud.cape > 0.0f) {
    const float h1 = hght_agl(cloud.lcl_pres);
    layer_cells(fp, x0, y0 + 1420, {h1, hght_agl(cloud.el_pres), pres_agl(h1)}, false, last);
  }
  const ParcelResult storm = lift(3, 400.0f);
  hpouttext(fp, "Lower Half Storm Depth", x0, y0 + 1570, 9, 0);
  // Measured from the effective layer's bottom, so it needs one.
  const float hb = qc(bot) && bot > 0.0f ? hght_agl(bot) : RMISSD;
  const float depth = difference(hght_agl(storm.el_pres), hb);
  if (storm.cape >= 100.0f && qc(hb) && qc(depth))
    layer_cells(fp, x0, y0 + 1570, {hb, hb + depth / 2.0f, bot}, false, last);
  return storm;
}

void winds_single(std::FILE* fp, int x0, int y0, ParcelResult last_lift, const LastWind& last) {
  last_lift.cape = 1.0f;
  last_lift.lpl_pres = lplvals.pres;
  float shear_term = RMISSD;
  bulk_rich(shear_term, last_lift);
  const std::string brn = qc(last.dir) && qc(last.spd) && qc(shear_term)
                              ? strformat("%d m2/s2", static_cast<int>(shear_term))
                              : std::string("M");
  float u, v, d = RMISSD, s = RMISSD;
  const float p4 = pres_agl(4000.0f), p6 = pres_agl(6000.0f);
  if (qc(p4) && qc(p6)) sr_wind(u, v, d, s, p4, p6, st_dir, st_spd);
  const std::string sr46 = wind_text(d, s, " kt");
  float fu, fv, fd, fs, bu, bv, bd, bs;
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
    hpouttext(fp, r.label, x0, y0 + r.dy, 9, 0);
    hpdisp_param(fp, r.text, x0 + 1900, y0 + r.dy, 9, 0);
  }
}

}  // namespace

float normalized_cape(float cape, float lfc_agl, float el_agl) {
  if (!qc(cape) || !qc(lfc_agl) || !qc(el_agl) || !(el_agl - lfc_agl > 0.0f)) return RMISSD;
  return cape / (el_agl - lfc_agl);
}

void hpwrite_parcel(std::FILE* fp) {
  const int x0 = 100, y0 = kTableTop + 500;
  hpclip_page(fp);
  hpcentertext(fp, "THERMODYNAMIC PARAMETERS", x0 + 1750, y0, 12, 3);
  pen(fp, 100, 0.4f);
  outline(fp, x0 - 50, y0 + 20, x0 + 4000, y0 + 1100);
  pen(fp, 50, 0.2f);
  outline(fp, x0 - 25, y0 + 750, x0 + 3975, y0 + 900);
  hpouttext(fp, "\t\t\t\t\t\tJ/kg\t\t\tJ/kg    \t  m AGL\t  500 mb\t\tm AGL\t\tm AGL", x0, y0 + 100, 5, 0);
  hpouttext(fp, "\t\t          CAPE       CINH       LCL       LI         LFC           EL", x0, y0 + 220, 9, 2);
  ParcelResult sb;
  for (const ParcelRow& row : kParcelRows) {
    ParcelResult r = lift(row.type, row.layer);
    if (row.type == 1) sb = r;
    // The surface parcel stands for the most unstable when it has more CAPE.
    if (row.type == 3 && sb.cape > r.cape) r = lift(1, 0.0f);
    hpouttext(fp, row.label, x0, y0 + row.dy, 9, 0);
    parcel_cells(fp, r, x0, y0 + row.dy);
  }
}

void hpwrite_thermo(std::FILE* fp) {
  const int x0 = 100, y0 = kTableTop + 1600;
  hpclip_page(fp);
  if (!sndg || getParmIndex("PRES") < 0) return;
  pen(fp, 100, 0.4f);
  outline(fp, x0 - 50, y0, x0 + 4000, y0 + 800);
  for (int dx : {900, 2150, 3150}) line(fp, x0 + dx, y0, x0 + dx, y0 + 800);
  outline(fp, x0 - 50, y0 + 800, x0 + 4000, y0 + 1600);
  line(fp, x0 + 2600, y0 + 1600, x0 + 2600, y0 + 800);
  thermo_upper(fp, x0, y0);
  thermo_lower(fp, x0, y0);
}

void hpwrite_winds(std::FILE* fp) {
  const int x0 = 4250, y0 = kTableTop + 500;
  hpclip_page(fp);
  if (!sndg || getParmIndex("PRES") < 0) return;
  hpcentertext(fp, "KINEMATIC PARAMETERS", x0 + 1600, y0, 12, 3);
  pen(fp, 100, 0.4f);
  outline(fp, x0 - 50, y0 + 20, x0 + 3700, y0 + 2700);
  hpouttext(fp, "m2/s2", x0 + 1150, y0 + 100, 5, 0);
  for (int dx : {1850, 2550, 3300}) hpouttext(fp, "kt", x0 + dx, y0 + 100, 5, 0);
  const struct {
    const char* text;
    int dx;
  } heads[] = {{"SRH", 1150}, {"SHEAR", 1600}, {"MNWIND", 2250}, {"SRWIND", 3050}};
  for (const auto& h : heads) hpouttext(fp, h.text, x0 + h.dx, y0 + 220, 9, 2);
  LastWind last;
  const ParcelResult storm = winds_layers(fp, x0, y0, last);
  line(fp, x0 - 50, y0 + 1720, x0 + 3700, y0 + 1720);
  winds_single(fp, x0, y0, storm, last);
}

void hpwrite_storm(std::FILE*) {}

}  // namespace broma
