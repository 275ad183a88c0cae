// Single values and diagnostics the host reads back.
#include <cmath>

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/page_values.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/input/host.h"
#include "common/missing.h"

namespace broma {

namespace {

// Reads values back from the current sounding, by interpolating at a pressure, scanning levels
// from the bottom or lifting the parcel in lplvals. A value that cannot be formed comes back as
// RMISSD. The calls share globals: molk_ship rewrites p_bot and p_top, and molk_criticalAngel
// depends on the p_bot that an earlier effective-layer computation left.
constexpr float kSteepLapse = 8.3f;  // C/km: a lowest layer steeper than this is well mixed

float lift_cape(ParcelResult& r) { return parcel(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }

// The levels mix_height looks at: the lowest pair with two temperatures.
struct MixColumns {
  // mix_height fills these by position, so speed comes before direction.
  int p, z, t, s, d;
  float at(int level, int col) const { return sndg_value(level, col); }
};

// The upper level comes first, and cooling with height is positive: 20 C at 100 m under 11 C at
// 1100 m gives 9 C/km. Equal heights count as missing to avoid dividing by zero.
float lapse_between(const MixColumns& c, int upper, int lower) {
  const float t1 = c.at(upper, c.t), t0 = c.at(lower, c.t);
  const float z1 = c.at(upper, c.z), z0 = c.at(lower, c.z);
  if (!qc(t1) || !qc(t0) || !qc(z1) || !qc(z0) || z1 == z0) return RMISSD;
  return -1000.0f * (t1 - t0) / (z1 - z0);
}

// Lower minus upper temperature, so the result is positive when it gets colder with height: 15 C
// under 12 C gives 3.
float warming(const MixColumns& c, int upper, int lower) {
  const float t1 = c.at(upper, c.t), t0 = c.at(lower, c.t);
  return qc(t1) && qc(t0) ? -(t1 - t0) : RMISSD;
}

}  // namespace

}  // namespace broma

extern "C" {

float itemp(float pres) { return broma::i_temp(pres, 0); }
float idwpt(float pres) { return broma::i_dwpt(pres, 0); }
float ihght(float pres) { return broma::i_hght(pres, 0); }
// Direction and speed are interpolated separately and only then turned into a component.
float iwndu(float pres) { return broma::ucomp(broma::i_wdir(pres, 0), broma::i_wspd(pres, 0)); }
float iwndv(float pres) { return broma::vcomp(broma::i_wdir(pres, 0), broma::i_wspd(pres, 0)); }
float iomeg(float pres) { return broma::i_omeg(pres, 0); }
float iwdir(float pres) { return broma::i_wdir(pres, 0); }
float iwspd(float pres) { return broma::i_wspd(pres, 0); }
float ivtmp(float pres) { return broma::i_vtmp(pres, 0); }
float ipres(float hght) { return broma::i_pres(hght); }

float molk_ship(void) {
  using namespace broma;
  // Taken before the define_parcel calls below, which replace the host's parcel.
  ParcelRestore keep(ParcelRestore::Values::kSettings, ParcelRestore::Rule::kRedefine);
  ParcelResult ml, mu;
  broma::define_parcel(4, 100.0f);
  ShipParts parts;
  parts.ml_cape = lift_cape(ml);
  broma::define_parcel(3, 400.0f);
  parts.mu_cape = lift_cape(mu);
  parts.mu_cin = mu.cin;
  parts.mu_el_agl = hght_agl(mu.el_pres);
  // lplvals still describes the parcel of the second define_parcel here, so this must come before
  // the restore.
  parts.mu_mixr = mixratio(lplvals.pres, lplvals.dwpt);
  effective_inflow_layer_thermo(p_bot, p_top, 100.0f, -250.0f);
  parts.eff_bottom = p_bot;
  const float ship = ship_of(parts);
  keep.restore();
  return ship;
}

void molk_bulk_rich2(float* brn) {
  using namespace broma;
  ParcelResult pcl;
  lift_cape(pcl);
  float shear_term;
  const float r = bulk_rich(shear_term, pcl);
  if (brn) *brn = r;
}

float aglT(int lower, int upper) {
  using namespace broma;
  const int zc = getParmIndex("HGHT");
  const int s = sfc();
  const float zs = zc < 0 || s < 0 ? RMISSD : sndg_value(s, zc);
  if (!qc(zs)) return RMISSD;
  // i_pres wants heights above sea level, hence the added surface height: over ground at 300 m, an
  // upper of 3000 looks at 3300 m.
  const float t1 = i_temp(i_pres(zs + static_cast<float>(lower)), 0);
  const float t2 = i_temp(i_pres(zs + static_cast<float>(upper)), 0);
  return qc(t1) && qc(t2) ? t1 - t2 : RMISSD;
}

void low_inv(float* pres, float* dT) {
  using namespace broma;
  float p = RMISSD, d = RMISSD;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP");
  if (pc >= 0 && tc >= 0) {
    for (int i = 0; i + 1 < sndg_levels(); ++i) {
      const float t0 = sndg_value(i, tc), t1 = sndg_value(i + 1, tc);
      // Only neighbouring levels are compared, so a missing temperature between two levels hides
      // any warming across it. Temperatures 15, 13, 16 give the pressure of the second level and a
      // warming of 3.
      if (qc(t0) && qc(t1) && t1 > t0) {
        p = sndg_value(i, pc);
        d = t1 - t0;
        break;
      }
    }
  }
  if (pres) *pres = p;
  if (dT) *dT = d;
}

void mix_height(float* pres, float* drct, float* sped, float* dtemp, float* lapse, float* maxdrct, float* maxsped,
                short flag) {
  using namespace broma;
  const MixColumns c{getParmIndex("PRES"), getParmIndex("HGHT"), getParmIndex("TEMP"), getParmIndex("SPED"),
                     getParmIndex("DRCT")};
  // This exit leaves the caller's values untouched, whereas a sounding without a usable pair
  // overwrites them with RMISSD.
  if (!sndg || c.p < 0 || c.z < 0 || c.t < 0 || c.s < 0 || c.d < 0) return;
  float out[7] = {RMISSD, RMISSD, RMISSD, RMISSD, RMISSD, RMISSD, RMISSD};
  enum { P, D, S, DT, L, MD, MS };
  int i = 0;
  const int n = sndg_levels();
  while (i + 1 < n && !(qc(c.at(i, c.t)) && qc(c.at(i + 1, c.t)))) ++i;
  if (i + 1 < n) {
    // A nonzero flag measures the found layer by itself; zero measures from level 0 up to the top
    // of that layer.
    const int b = flag ? i : 0;
    // This is -1 when flag is set and i is 0, but it is only used in branches where i is above 0.
    const int lower = flag ? i - 1 : 0;  // the reference level c
    const float lr = lapse_between(c, i + 1, b);
    if (qc(lr) && i > 0) {
      out[P] = c.at(i - 1, c.p);
      out[D] = c.at(i - 1, c.d);
      out[S] = c.at(i - 1, c.s);
      out[DT] = warming(c, i, lower);
    }
    if (qc(lr) && lr > kSteepLapse && i > 0) {
      out[L] = 0.0f;
      const bool turning = c.at(i, c.d) > 0.0f;
      out[MD] = turning ? c.at(i, c.d) : 0.0f;
      out[MS] = turning ? c.at(i, c.s) : 0.0f;
    } else if (qc(lr) && lr <= kSteepLapse && i == 0) {
      // The found pair starts at level 0: 20 C at 100 m under 14 C at 1100 m gives a lapse of 6
      // and a dtemp of 6.
      out[P] = c.at(0, c.p);
      out[D] = c.at(0, c.d);
      out[S] = c.at(0, c.s);
      out[DT] = warming(c, 1, 0);
      out[L] = lr;
      out[MD] = c.at(0, c.d);
      out[MS] = c.at(0, c.s);
    } else if (qc(lr) && lr <= kSteepLapse) {
      out[L] = lapse_between(c, i, lower);
      out[MD] = 0.0f;
      out[MS] = 0.0f;
    }
  }
  // The order must match the enum above, because the results are copied by index.
  float* dest[7] = {pres, drct, sped, dtemp, lapse, maxdrct, maxsped};
  for (int k = 0; k < 7; ++k)
    if (dest[k]) *dest[k] = out[k];
}

float molk_criticalAngel(void) {
  using namespace broma;
  // Written as a negation so that a NaN is refused along with the -999 an install leaves.
  if (!(p_bot >= 1.0f)) return RMISSD;
  const float bottom_agl = hght_agl(p_bot);
  if (!qc(bottom_agl) || bottom_agl > 1.0f) return RMISSD;
  float u, v, a, s, b;
  // The same pressure at both ends asks for the wind at the layer bottom alone. Only the direction
  // a is kept, since the next call overwrites s.
  sr_wind(u, v, a, s, p_bot, p_bot, st_dir, st_spd);
  wind_shear(u, v, b, s, p_bot, pres_agl(500.0f));
  // Directions of 200 and 90 give 200 - 180 - 90 = -70, while 100 and 90 give 100 + 180 - 90 =
  // 190.
  if (!qc(a) || !qc(b)) return RMISSD;
  // The host's form, not normalised to 0-360.
  return a > 180.0f && b <= 180.0f ? a - 180.0f - b : a + 180.0f - b;
}

}  // extern "C"
