// The severe-storm composites and the arithmetic of their terms. Each member
// lifts what it needs under one guard that puts the caller's parcel back.
#include "app/core/composites.h"

#include <initializer_list>

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "common/missing.h"

namespace broma {

namespace composite_terms {

namespace {

// Factors multiplied in the order given.
Term product(std::initializer_list<Term> factors) {
  // A missing factor is only noted here, because a zero later in the list still decides: {missing,
  // 0} gives 0, while {missing, 2} gives no value.
  bool missing = false;
  for (const Term& f : factors) {
    if (!f)
      missing = true;
    else if (*f == 0.0f)
      return 0.0f;
  }
  if (missing) return std::nullopt;
  float r = 1.0f;
  for (const Term& f : factors) r = r * *f;
  return r;
}

float or_missing(Term t) { return t ? *t : RMISSD; }

Term scaled(Term t, float divisor) {
  if (!t) return std::nullopt;
  return *t / divisor;
}

template <class F>
Term apply(Term t, F f) {
  if (!t) return std::nullopt;
  return f(*t);
}

}  // namespace

float lcl_term(float zlcl) {
  if (zlcl > 2000.0f) return 0.0f;
  if (zlcl <= 1000.0f) return 1.0f;
  // Meets both limits without a jump: 1000 m gives 1, 1500 m gives 0.5 and 2000 m gives 0.
  return (2000.0f - zlcl) / 1000.0f;
}

float shear_term(float shear) {
  if (shear < 25.0f) return 0.0f;
  if (shear >= 60.0f) return 1.5f;
  // Steps from 0 to 0.625 at 25 kt, but joins the upper limit smoothly, as 60 / 40 is 1.5.
  return shear / 40.0f;
}

float ebwd_term(float ebwd) {
  if (ebwd < 20.0f) return 0.0f;
  if (ebwd > 40.0f) return 1.0f;
  // Steps from 0 to 0.5 at 20 kt and reaches 1 at 40 kt.
  return ebwd / 40.0f;
}

float tornado_cin_term(float cin) {
  if (cin >= -50.0f) return 1.0f;
  if (cin < -200.0f) return 0.0f;
  return (cin + 200.0f) / 150.0f;
}

float wind_cin_term(float cin) {
  if (cin > -10.0f) return 1.0f;
  if (cin < -50.0f) return 0.0f;
  return (cin + 50.0f) / 40.0f;
}

float supercell(float mucape, Term esrh, Term ebwd) {
  if (!qc(mucape)) return RMISSD;
  // A zero here makes the whole product 0 even when ebwd is missing. Other negative helicities are
  // kept, so this composite can be negative, unlike tornado().
  if (esrh && *esrh < -998.0f) esrh = 0.0f;
  return or_missing(product({mucape / 1000.0f, scaled(esrh, 50.0f), apply(ebwd, ebwd_term)}));
}

float tornado(float buoyancy, Term esrh, Term shear, Term zlcl, Term cin) {
  if (!qc(buoyancy)) return RMISSD;
  const Term r = product({buoyancy, scaled(esrh, 150.0f), apply(shear, shear_term), apply(zlcl, lcl_term), cin});
  // Must come before the clamp below, which would turn the missing value into a 0.
  if (!r) return RMISSD;
  return *r < 0.0f ? 0.0f : *r;
}

float downdraft_tornado(float mlcape, Term s6, Term s1, Term dcape, Term zlcl) {
  if (!qc(mlcape)) return RMISSD;
  const Term top = product({mlcape, s6, s1});
  if (!top) return RMISSD;
  // A zero numerator is settled before the divisors are looked at, so a missing dcape or zlcl does
  // not matter then.
  if (*top == 0.0f) return 0.0f;
  if (!dcape || !zlcl) return RMISSD;
  const float bottom = *dcape * *zlcl;
  // No downdraft or a cloud base at the ground: the ratio has no bound.
  if (!(bottom > 0.0f)) return -999.0f;
  const float r = *top / bottom;
  return r > 5.0f ? -999.0f : r;
}

float stretching(float mlcape, Term cape3, Term lapse) {
  if (!qc(mlcape)) return RMISSD;
  if (mlcape < 250.0f) return 0.0f;
  return or_missing(
      product({scaled(cape3, 50.0f), apply(lapse, [](float l) { return (l < 7.0f ? 7.0f : l) - 7.0f; })}));
}

// The lapse rate steps at 7: 6.9 counts as 0, 7 as 7 / 9. Wind 45, MLCAPE 2000, lapse rate 9 and
// CIN 0 give 1.5 x 1 x 1 x 1 = 1.5.
float damaging(Term wind, float mlcape, Term lapse, Term cin) {
  if (!qc(mlcape)) return RMISSD;
  return or_missing(product({scaled(wind, 30.0f), mlcape / 2000.0f,
                             apply(lapse, [](float l) { return (l < 7.0f ? 0.0f : l) / 9.0f; }),
                             apply(cin, wind_cin_term)}));
}

}  // namespace composite_terms

namespace {

using composite_terms::Term;

// What every member does with the caller's parcel, as the header states.
class CallerParcel : public ParcelRestore {
 public:
  CallerParcel() : ParcelRestore(Values::kSettings, Rule::kPutBack) {}
};

struct Lifted {
  ParcelResult r;
  float cape = RMISSD;  // what parcel returned
};

// Each lift redefines the shared lplvals, but the results are held in the returned copy, so an
// earlier Lifted stays usable after the next lift.
Lifted lift(short type, float value) {
  define_parcel(type, value);
  Lifted l;
  l.cape = parcel(l.r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return l;
}

// Turns the missing-value number into an empty Term; left as a number, it would be multiplied like
// a real value.
Term valid(float x) {
  if (!qc(x)) return std::nullopt;
  return x;
}

float surface_pressure() { return sndg_value(sfc(), getParmIndex("PRES")); }

float shear_speed(float bottom, float top) {
  float u, v, d, s;
  wind_shear(u, v, d, s, bottom, top);
  return s;
}

Term lcl_height(const ParcelResult& r) { return valid(hght_agl(r.lcl_pres)); }

struct EffectiveLayer {
  float bottom = RMISSD;
  float top = RMISSD;
  float zb = RMISSD;  // height of the bottom above ground
  bool found = false;
};

// Computed before any parcel of the member is defined: the search re-defines
// the caller's kind.
EffectiveLayer effective_layer() {
  EffectiveLayer e;
  effective_inflow_layer(e.bottom, e.top, 100.0f, -250.0f);
  e.found = qc(e.bottom) && e.bottom > 0.0f;
  if (e.found) e.zb = hght_agl(e.bottom);
  return e;
}

// Effective bulk wind difference: the shear from the effective bottom half-way
// (in height) to the most-unstable EL.
Term ebwd(const EffectiveLayer& e, const Lifted& mu) {
  const float zel = hght_agl(mu.r.el_pres);
  // RMISSD is itself negative, so a missing EL height takes this 0-6 km fallback too when the CAPE
  // suffices. The test therefore has to precede the qc checks below.
  if (qc(mu.cape) && mu.cape >= 100.0f && zel < 0.0f)
    return valid(shear_speed(pres_agl(0.0f), pres_agl(6000.0f)));
  if (!e.found || !qc(e.zb) || !qc(zel)) return std::nullopt;
  // A bottom at 500 m and an EL at 12500 m give 6500 m.
  const float mid = static_cast<float>(e.zb + (static_cast<double>(zel) - e.zb) * 0.5);
  return valid(shear_speed(e.bottom, pres_agl(mid)));
}

// Effective storm-relative helicity; none without an effective layer.
Term esrh(const EffectiveLayer& e, float dir, float spd) {
  // Zero and not missing, so that product() returns 0 without an effective layer even when the
  // shear term is missing.
  if (!e.found) return 0.0f;
  const float ztop = hght_agl(e.top);
  if (!qc(e.zb) || !qc(ztop)) return std::nullopt;
  float pos, neg;
  const float h = helicity(pos, neg, e.zb, ztop, dir, spd);
  // Written as a negated comparison so that NaN also counts as missing.
  if (!(h > -9998.0f)) return std::nullopt;
  return h;
}

enum class Tornado { kPlain, kCin, kCape6 };

float effective_tornado(float dir, float spd, Tornado kind) {
  const CallerParcel caller;
  const EffectiveLayer e = effective_layer();
  const Lifted mu = lift(3, 400.0f);
  const Term shear = ebwd(e, mu);
  const Term helic = esrh(e, dir, spd);
  const Lifted ml = lift(4, 100.0f);

  const float buoyancy = kind == Tornado::kCape6 ? ml.r.cape_6km / 500.0f : ml.cape / 1500.0f;
  // Tests the CAPE before division: -9999 / 1500 is about -6.7, which would no longer be
  // recognised as missing.
  if (!qc(kind == Tornado::kCape6 ? ml.r.cape_6km : ml.cape)) return RMISSD;
  // Storms rooted above the ground are not counted.
  if (e.found && qc(e.zb) && e.zb > 0.0f) return 0.0f;
  Term cin = 1.0f;
  if (kind == Tornado::kCin) cin = composite_terms::apply(valid(ml.r.cin), composite_terms::tornado_cin_term);
  return composite_terms::tornado(buoyancy, helic, shear, lcl_height(ml.r), cin);
}

}  // namespace

float scp(float dir, float spd) {
  const CallerParcel caller;
  const EffectiveLayer e = effective_layer();
  const Lifted mu = lift(3, 400.0f);
  // Unlike effective_tornado, a layer whose bottom lies above the ground still counts here.
  return composite_terms::supercell(mu.cape, esrh(e, dir, spd), ebwd(e, mu));
}

float sigtorn(float dir, float spd) { return effective_tornado(dir, spd, Tornado::kPlain); }

float sigtorn_cin(float dir, float spd) { return effective_tornado(dir, spd, Tornado::kCin); }

float sigtorn_test(float dir, float spd) { return effective_tornado(dir, spd, Tornado::kCape6); }

float sigtorn_fixed(float dir, float spd) {
  const CallerParcel caller;
  const Lifted sb = lift(1, 0.0f);
  if (!qc(sb.cape)) return RMISSD;
  float pos, neg;
  Term srh = valid(helicity(pos, neg, 0.0f, 1000.0f, dir, spd));
  // Clamped before the product, as is the CAPE below: two negative factors would otherwise
  // multiply to a positive result.
  if (srh && *srh < 0.0f) srh = 0.0f;
  const Term shear = valid(shear_speed(surface_pressure(), pres_agl(6000.0f)));
  const float cape = sb.cape < 0.0f ? 0.0f : sb.cape;
  return composite_terms::tornado(cape / 1500.0f, srh, shear, lcl_height(sb.r));
}

float CB_sigtor() {
  const CallerParcel caller;
  const LplValues kept = lplvals;
  const Lifted ml = lift(4, 100.0f);
  // The caller's values return at once, not only when the guard ends, so the calls below do not
  // see the mixed-layer parcel. What is needed of it is already in ml.
  lplvals = kept;

  const float psfc = surface_pressure();
  const Term s6 = composite_terms::apply(valid(shear_speed(psfc, pres_agl(6000.0f))),
                                         [](float s) { return s * 0.514f; });
  const Term s1 = composite_terms::apply(valid(shear_speed(psfc, pres_agl(1000.0f))),
                                         [](float s) { return s * 0.514f; });
  float d, downtemp;
  dcape(d, downtemp);
  return composite_terms::downdraft_tornado(ml.cape, s6, s1, valid(d), lcl_height(ml.r));
}

float esp() {
  const CallerParcel caller;
  float l;
  lapse_rate(l, surface_pressure(), pres_agl(3000.0f));
  const Lifted ml = lift(4, 100.0f);
  return composite_terms::stretching(ml.cape, valid(ml.r.cape_3km), valid(l));
}

float damaging_wind() {
  const CallerParcel caller;
  float l;
  lapse_rate(l, surface_pressure(), pres_agl(3000.0f));
  // The depth follows the mml_layer setting, where the other mixed-layer lifts here use a fixed
  // 100 mb.
  const Lifted ml = lift(4, mml_layer);
  float u, v, d, w;
  mean_wind_npw(u, v, d, w, pres_agl(1000.0f), pres_agl(3500.0f));
  return composite_terms::damaging(valid(w), ml.cape, valid(l), valid(ml.r.cin));
}

// Works on values the caller has already computed and lifts nothing itself, so it needs no
// CallerParcel; effective_inflow_layer restores the parcel on its own.
float sig_hail(float mucape, float mumixr, float lr75, float t500, float shear, float fzl, float mucin, float, float,
               float, float mlcape) {
  // Only known values are clamped; a missing shear would otherwise become 7 and look real.
  if (qc(shear)) {
    if (shear > 27.0f) shear = 27.0f;
    if (shear < 7.0f) shear = 7.0f;
  }
  if (qc(mumixr)) {
    if (mumixr < 11.0f) mumixr = 11.0f;
    if (static_cast<double>(mumixr) > 13.6) mumixr = 13.6f;
  }
  // Keeps the factor -t500 in the product at 5.5 or more, never zero or negative.
  if (qc(t500) && t500 > -5.5f) t500 = -5.5f;

  float bottom, top;
  effective_inflow_layer(bottom, top, 100.0f, -250.0f);
  bool cape_known = qc(mucape);
  // MUCAPE 3000 with MLCAPE 600 has a ratio of 0.2, so 600 / 0.3 = 2000 is used. The test for a
  // positive mucape also keeps the division from a zero divisor.
  if (cape_known && mucape > 0.0f && hght_agl(bottom) == 0.0f) {
    // A surface-based layer whose mixed air has far less CAPE than the most
    // unstable parcel counts the mixed CAPE instead.
    if (!qc(mlcape))
      cape_known = false;
    else if (mlcape / mucape < 0.3f)
      mucape = mlcape / 0.3f;
  }

  // A known value below its threshold decides before a missing one can.
  if ((qc(mucin) && mucin < -200.0f) || (cape_known && mucape < 750.0f) || (qc(lr75) && lr75 < 5.3f) ||
      (qc(t500) && t500 < -23.0f) || (qc(fzl) && fzl < 2100.0f))
    return 0.0f;
  // mucin is not a factor below, yet a missing one still makes the result missing, as its
  // threshold could not be tested.
  if (!cape_known || !qc(mumixr) || !qc(lr75) || !qc(t500) || !qc(shear) || !qc(fzl) || !qc(mucin)) return RMISSD;

  // CAPE 2500, mixing ratio 12, lapse rate 7, -10 C and shear 20 multiply to 42000000 and give 1.
  float s = (mucape * mumixr * lr75 * (-t500) * shear) / 42000000.0f;
  if (lr75 < 5.8f) s = (lr75 / 5.8f) * s;
  // Applied on top of the lapse-rate reduction: a freezing level of 2250 m multiplies the result
  // by 0.9375.
  if (fzl < 2400.0f) s = s * fzl / 2400.0f;
  return s;
}

}  // namespace broma
