// Page one's values, worked out in one pass for the screen's form or the
// printed page's: the parcel rows, the index list, the lapse rates and the
// composites.
#include "app/core/page_values.h"

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"

namespace broma {

namespace {

// Collects one record of numbers by lifting parcels and calling the index routines on the current
// sounding. The parcel at hand lives in the shared lplvals, which lift() redefines at each call,
// so a definition needed later is copied right after its lift. page_one_values() fills the parcel
// rows, then the indices, the lapse rows and the composites, and ends with ship_of(), which is fed
// from the earlier lifts. Fields start at -9999, and the helpers here keep that marker where an
// input is missing.
float surface_value(const char* column) { return sndg_value(sfc(), getParmIndex(column)); }

float diff(float a, float b) { return qc(a) && qc(b) ? a - b : RMISSD; }

// Leaves its parcel defined in lplvals. The definition has to come before parcel(), whose bulk
// Richardson number depends on it as well.
ParcelResult lift(short type, float layer) {
  define_parcel(type, layer);
  ParcelResult r;
  parcel(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return r;
}

float mixratio_of(const LplValues& l) { return qc(l.pres) && qc(l.dwpt) ? mixratio(l.pres, l.dwpt) : RMISSD; }

// The layer each row's parcel is lifted from.
std::array<float, kPageParcelRows> row_layers(PageForm form) {
  if (form == PageForm::kPrint) return {0.0f, 100.0f, 0.0f, 400.0f, 100.0f, 0.0f};
  return {0.0f, mml_layer, 0.0f, mu_layer, mu_layer, user_level};
}

// In PageParcelRow order, as are the lists in row_layers(): index 3, the most unstable row, pairs
// kind 3 with 400 mb in print.
constexpr std::array<short, kPageParcelRows> kRowTypes = {1, 4, 2, 3, 6, 5};

void parcel_rows(PageOneValues& v, PageForm form) {
  const std::array<float, kPageParcelRows> layers = row_layers(form);
  const std::size_t rows = form == PageForm::kPrint ? kRowUser : kPageParcelRows;
  for (std::size_t k = 0; k < rows; ++k) {
    PageParcel& row = v.parcels[k];
    row.type = kRowTypes[k];
    row.lift = lift(row.type, layers[k]);
    // Needs the surface row, filled earlier in this loop. 1500 J/kg at the surface against 1200
    // replaces the lift; a tie keeps the row's own. row.type stays 3 while the lplvals copied next
    // then says kind 1.
    if (k == kRowUnstable && v.parcels[kRowSurface].lift.cape > row.lift.cape) row.lift = lift(1, 0.0f);
    row.lpl = lplvals;
  }
}

float feet_agl(float p) { return mtof(hght_agl(p)); }

void index_list(PageOneValues& v) {
  const float psfc = surface_value("PRES");
  precip_water(v.pw, -1.0f, -1.0f);
  v.wndg = damaging_wind();
  float p = RMISSD;
  wb_lvl(p, 0.0f);
  v.wbz_ft = feet_agl(p);
  v.cape3 = lift(4, 100.0f).cape_3km;
  k_index(v.k);
  float down_t = RMISSD;
  dcape(v.dcape, down_t);
  v.down_t_f = ctof(down_t);
  p = RMISSD;
  temp_lvl(p, 0.0f);
  v.fzl_ft = feet_agl(p);
  v.esp = esp();
  // -9999 less 150 would go on as -10149, which is no pressure. From 1000 mb the layers are 850 to
  // 650 and 1000 to 850 mb.
  if (qc(psfc)) {
    mean_relhum(v.rh_mid, psfc - 150.0f, psfc - 350.0f);
    mean_relhum(v.rh_low, psfc, psfc - 150.0f);
  }
  float t = RMISSD;
  cnvtv_temp(t, -1.0f);
  v.conv_t_f = ctof(t);
  v.mmp = coniglio1();
  mean_mixratio(v.mean_w, -1.0f, -1.0f);
  max_temp(t, -1.0f);
  v.max_t_f = ctof(t);
}

LapseRow lapse_row(float bottom, float top, float tbottom) {
  LapseRow r;
  if (qc(bottom) && qc(top)) lapse_rate(r.rate, bottom, top);
  // Bottom minus top, so cooling with height is positive: 10 C under -15 C gives 25. Unlike the
  // rate, it needs no bottom pressure.
  r.dt = diff(tbottom, qc(top) ? i_temp(top, 0) : RMISSD);
  return r;
}

void lapse_rows(PageOneValues& v, PageForm form) {
  const float p3 = pres_agl(3000.0f), p6 = pres_agl(6000.0f);
  v.sfc_3km = lapse_row(surface_value("PRES"), p3, surface_value("TEMP"));
  v.km3_6km = lapse_row(p3, p6, qc(p3) ? i_temp(p3, 0) : RMISSD);
  v.mb850_500 = lapse_row(850.0f, 500.0f, i_temp(850.0f, 0));
  // Has to follow lapse_row(), whose result overwrites both fields; the rate is kept.
  if (form == PageForm::kPrint) vert_tot(v.mb850_500.dt);
  v.mb700_500 = lapse_row(700.0f, 500.0f, i_temp(700.0f, 0));
}

float shear_kt(float bottom, float top) {
  if (!qc(bottom) || !qc(top)) return RMISSD;
  float u, v, d, s;
  wind_shear(u, v, d, s, bottom, top);
  return s;
}

}  // namespace

float normalized_cape(float cape, float lfc_agl, float el_agl) {
  // The negated comparison also turns away a NaN depth. 2000 J/kg between 1000 and 11000 m gives
  // 0.2.
  if (!qc(cape) || !qc(lfc_agl) || !qc(el_agl) || !(el_agl - lfc_agl > 0.0f)) return RMISSD;
  return cape / (el_agl - lfc_agl);
}

float ship_of(const ShipParts& in) {
  float shear = shear_kt(surface_value("PRES"), pres_agl(6000.0f));
  const float hb = hght_agl(in.eff_bottom);
  // A bottom at the ground, or a missing one, keeps the 0-6 km shear.
  if (qc(hb) && hb > 0.0f) {
    if (qc(in.mu_el_agl))
      shear = shear_kt(in.eff_bottom, pres_agl(0.5f * (in.mu_el_agl - hb)));
    else if (!in.ground_shear_without_el)
      shear = RMISSD;
  }
  float lr75 = RMISSD, pfz = RMISSD;
  lapse_rate(lr75, 700.0f, 500.0f);
  temp_lvl(pfz, 0.0f);
  return sig_hail(in.mu_cape, in.mu_mixr, lr75, i_temp(500.0f, 0), kt_to_mps(shear), hght_agl(pfz), in.mu_cin, 0.0f,
                  0.0f, 25.0f, in.ml_cape);
}

PageOneValues page_one_values(PageForm form) {
  PageOneValues v;
  parcel_rows(v, form);
  index_list(v);
  const ParcelResult mu = lift(3, 400.0f);
  // Copied at once because later calls may redefine lplvals, and the print branch still needs this
  // start.
  const LplValues mu_lpl = lplvals;
  v.ncape = normalized_cape(mu.cape, hght_agl(mu.lfc_pres), hght_agl(mu.el_pres));
  lapse_rows(v, form);
  v.scp = scp(st_dir, st_spd);
  v.stpc = sigtorn_cin(st_dir, st_spd);
  v.stpf = sigtorn_fixed(st_dir, st_spd);
  ShipParts s;
  s.mu_el_agl = hght_agl(mu.el_pres);
  s.ml_cape = v.parcels[kRowMixed].lift.cape;
  if (form == PageForm::kScreen) {
    const PageParcel& row = v.parcels[kRowUnstable];
    s.mu_cape = row.lift.cape;
    s.mu_cin = row.lift.cin;
    s.mu_mixr = mixratio_of(row.lpl);
    s.eff_bottom = p_bot;
    s.ground_shear_without_el = true;
  } else {
    // Unlike the table row, this parcel is not replaced by the surface one.
    s.mu_cape = mu.cape;
    s.mu_cin = mu.cin;
    s.mu_mixr = mixratio_of(mu_lpl);
    float top;
    effective_inflow_layer(s.eff_bottom, top, 100.0f, -250.0f);
  }
  v.ship = ship_of(s);
  return v;
}

}  // namespace broma
