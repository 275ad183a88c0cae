#include "app/core/parcel.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/strformat.h"

namespace broma {

LplValues lplvals;

static_assert(sizeof(ParcelResult) == ParcelResult::size() * sizeof(float), "24 consecutive floats");

namespace {

constexpr float kMissing = -9999.0f;
constexpr double kGravity = 9.8;

constexpr std::array<float ParcelResult::*, ParcelResult::size()> kFields = {
    &ParcelResult::lpl_pres, &ParcelResult::lpl_temp,    &ParcelResult::lpl_dwpt, &ParcelResult::bottom,
    &ParcelResult::top,      &ParcelResult::reserved,    &ParcelResult::lcl_pres, &ParcelResult::lfc_pres,
    &ParcelResult::el_pres,  &ParcelResult::mpl_pres,    &ParcelResult::cape,     &ParcelResult::cin,
    &ParcelResult::cape_frz, &ParcelResult::cape_3km,    &ParcelResult::cape_6km, &ParcelResult::cape_m10,
    &ParcelResult::cape_m30, &ParcelResult::li_500,      &ParcelResult::li_300,   &ParcelResult::brn,
    &ParcelResult::li_min,   &ParcelResult::li_min_pres, &ParcelResult::cap,      &ParcelResult::cap_pres,
};

bool have_sounding() { return globalsndg != nullptr && sndg != nullptr && numlvl >= 1; }

bool is_kind(short type) { return type >= 1 && type <= 6; }

// sndg_value of level i, known to be a working level: the walk reads them all.
float cell(int i, int col) {
  const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(i)];
  return col >= 0 && static_cast<std::size_t>(col) < row.size() ? row[static_cast<std::size_t>(col)] : kMissing;
}

float surface_pressure(int pres_col) {
  const int s = sfc();
  return s >= 0 ? sndg_value(s, pres_col) : kMissing;
}

// The whole number a description shows for a layer value typed into a
// dialog: clamped first, so that any float converts and fits the field.
int layer_number(float v) {
  if (std::isnan(v)) return -9999;
  if (v > 99999.0f) return 99999;
  if (v < -99999.0f) return -99999;
  return static_cast<int>(v);
}

// Buoyancy relative to the environment from two virtual temperatures (C).
float tdef_of(float parcel_tv, float env_tv) {
  return static_cast<float>((static_cast<double>(parcel_tv) - env_tv) / (273.15 + env_tv));
}

float slab_energy(float z1, float z2, float tdef1, float tdef2) {
  return static_cast<float>((static_cast<double>(z2) - z1) * kGravity * (static_cast<double>(tdef1) + tdef2) / 2.0);
}

// wetlift from one point to any number of pressures: the part that depends
// on the point alone is worked out once, on first use, and the last answer
// is kept, since a layer's base is often asked for more than once.
class MoistAdiabat {
 public:
  MoistAdiabat(float p, float t) : p_(p), t_(t) {}
  // wetlift(p, t, p2) of the point (p, t).
  float at(float p2) {
    if (!have_thm_) {
      thm_ = wetlift_thm(p_, t_);
      have_thm_ = true;
    }
    const std::uint32_t key = std::bit_cast<std::uint32_t>(p2);
    if (!have_last_ || key != last_key_) {
      last_ = satlft(p2, thm_);
      last_key_ = key;
      have_last_ = true;
    }
    return last_;
  }

 private:
  float p_, t_;
  float thm_ = kMissing;
  bool have_thm_ = false;
  bool have_last_ = false;
  std::uint32_t last_key_ = 0;
  float last_ = kMissing;
};

// A pressure below 0 has no level: move a negative bound (which adding 50
// would never move when it is huge) to the first of its 50-mb steps that is
// not below 0 mb.
float first_step_from_zero(float p) {
  if (p >= 0.0f) return p;
  const float r = std::fmod(p, 50.0f);
  return r < 0.0f ? r + 50.0f : r;
}

}  // namespace

float& ParcelResult::operator[](std::size_t i) { return this->*kFields.at(i); }
float ParcelResult::operator[](std::size_t i) const { return this->*kFields.at(i); }

bool parcel_defined() { return is_kind(lplvals.type); }

void reset_parcel_state() { lplvals = LplValues{}; }

float parcel_settings_value(short type) {
  switch (type) {
    case 3:
    case 6:
      return mu_layer;
    case 4:
      return mml_layer;
    case 5:
      return user_level;
    default:
      return 0.0f;
  }
}

float parcel_fixed_value(short type) {
  switch (type) {
    case 3:
    case 6:
      return 400.0f;
    case 4:
      return 100.0f;
    case 5:
      return 850.0f;
    default:
      return 0.0f;
  }
}

ParcelRestore::ParcelRestore(Values values, Rule rule) : kept_(lplvals), values_(values), rule_(rule) {}

ParcelRestore::~ParcelRestore() { restore(); }

void ParcelRestore::restore() {
  if (done_) return;
  done_ = true;
  const short type = kept_.type;
  if (rule_ == Rule::kPutBack) lplvals = kept_;
  if (rule_ != Rule::kRedefine && !is_kind(type)) return;
  define_parcel(type, values_ == Values::kSettings ? parcel_settings_value(type) : parcel_fixed_value(type));
}

float max_temp(float& result, float mixlevel) {
  result = kMissing;
  if (!globalsndg || !sndg) return result;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return result;
  const float psfc = surface_pressure(pc);
  if (!qc(psfc)) return result;
  const float p = mixlevel == -1.0f ? psfc - 100.0f : mixlevel;
  const float t = i_temp(p, 0);
  if (!qc(t) || !(p > 0.0f)) return result;
  result = static_cast<float>((t + 273.15 + 2.0) * std::pow(static_cast<double>(psfc) / p, 0.28571428) - 273.15);
  return result;
}

float unstbl_lvl(float& result, float lower, float upper) {
  result = kMissing;
  if (!globalsndg || !sndg) return result;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return result;
  const float psfc = surface_pressure(pc);
  if (lower == -1.0f) lower = psfc;
  if (upper == -1.0f) upper = psfc - 300.0f;
  if (!std::isfinite(lower) || !std::isfinite(upper)) return result;

  upper = first_step_from_zero(upper);
  while (!qc(i_dwpt(upper, 0))) {
    upper += 50.0f;
    if (upper >= 1000.0f) return result;
  }
  if (!qc(i_temp(lower, 0))) lower = psfc;

  const int n = sndg_levels();
  const int top = n - 1;
  int first = 0;
  while (first < top && !(qc(sndg_value(first, pc)) && sndg_value(first, pc) <= lower && qc(sndg_value(first, tc))))
    ++first;
  if (first < top && sndg_value(first, pc) == lower) ++first;
  int last = top;
  while (last > 0 && !(qc(sndg_value(last, pc)) && sndg_value(last, pc) >= upper)) --last;
  if (last > 0 && sndg_value(last, pc) == upper) --last;

  float best = thetaw(lower, i_temp(lower, 0), i_dwpt(lower, 0));
  float best_p = lower;
  for (int i = first; i <= last; ++i) {
    if (!qc(sndg_value(i, dc))) continue;
    const float p = sndg_value(i, pc);
    const float v = thetaw(p, sndg_value(i, tc), sndg_value(i, dc));
    if (qc(v) && v > best) {
      best = v;
      best_p = p;
    }
  }
  const float v = thetaw(upper, i_temp(upper, 0), i_dwpt(upper, 0));
  if (qc(v) && v > best) best_p = upper;
  result = best_p;
  return result;
}

void define_parcel(short type, float value) {
  const short remembered = lplvals.type;
  lplvals.type = -9999;
  lplvals.pres = kMissing;
  lplvals.temp = kMissing;
  lplvals.dwpt = kMissing;
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return;
  if (type == -1) type = remembered;
  const int s = sfc();
  const float psfc = sndg_value(s, pc);

  auto surface_parcel = [&] {
    lplvals.pres = psfc;
    lplvals.temp = sndg_value(s, tc);
    lplvals.dwpt = sndg_value(s, dc);
  };

  float w;
  switch (type) {
    case 1:
      lplvals.desc = "SFC PARCEL";
      surface_parcel();
      break;
    case 2: {
      lplvals.desc = "FCST SFC PARCEL";
      float t;
      lplvals.temp = max_temp(t, -1.0f);
      lplvals.dwpt = temp_at_mixrat(mean_mixratio(w, -1.0f, -1.0f), psfc);
      lplvals.pres = psfc;
      break;
    }
    case 3: {
      float p;
      lplvals.pres = unstbl_lvl(p, -1.0f, psfc - value);
      lplvals.temp = i_temp(lplvals.pres, 0);
      lplvals.dwpt = i_dwpt(lplvals.pres, 0);
      lplvals.desc = strformat("MU PARCEL IN LOWEST %dmb", layer_number(value));
      break;
    }
    case 4: {
      lplvals.desc = strformat("%dmb MIXED LAYER PARCEL", layer_number(value));
      float th;
      mean_theta(th, -1.0f, psfc - value);
      lplvals.temp = theta(1000.0f, th, psfc);
      lplvals.dwpt = temp_at_mixrat(mean_mixratio(w, -1.0f, psfc - value), psfc);
      lplvals.pres = psfc;
      break;
    }
    case 5:
      lplvals.desc = strformat("%d mb %s", layer_number(value), "PARCEL");
      lplvals.pres = value;
      lplvals.temp = i_temp(value, 0);
      lplvals.dwpt = i_dwpt(value, 0);
      break;
    case 6: {
      // The layer search defines and labels parcels of its own.
      const FixedText<40> previous = lplvals.desc;
      float pb, pt;
      effective_inflow_layer_thermo(pb, pt, 100.0f, -250.0f);
      if (pb > 0.0f && qc(pb) && qc(pt)) {
        lplvals.desc = strformat("%dmb MEAN EFFECTIVE LAYER PARCEL", layer_number(pb - pt));
        const float pm = (pb + pt) / 2.0f;
        float th;
        lplvals.temp = theta(1000.0f, mean_theta(th, pb, pt), pm);
        lplvals.dwpt = temp_at_mixrat(mean_mixratio(w, pb, pt), pm);
        lplvals.pres = pm;
      } else {
        lplvals.desc = previous;
        surface_parcel();
      }
      break;
    }
    default:
      // Not a kind: the definition stays cleared.
      return;
  }
  lplvals.type = type;
  lplvals.value = value;
}

float parcelx(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt) {
  return parcel(pcl, lower, upper, pres, temp, dwpt);
}

float parcel(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt) {
  pcl = ParcelResult{};
  pcl.lpl_pres = pres;
  pcl.lpl_temp = temp;
  pcl.lpl_dwpt = dwpt;
  pcl.bottom = lower;
  pcl.top = upper;
  pcl.reserved = 0.0f;

  if (!have_sounding()) return kMissing;
  if (!qc(pres) || !qc(temp) || !qc(dwpt)) return kMissing;
  const PressureColumns env;
  if (!env.complete()) return kMissing;

  if (lower == -1.0f) lower = surface_pressure(env.columns().pres);
  if (upper == -1.0f) upper = top_pres();
  if (lower > pres) lower = pres;
  pcl.bottom = lower;
  pcl.top = upper;
  if (!qc(env.vtmp(upper)) || !qc(env.vtmp(lower))) return kMissing;

  float lclp, lclt;
  drylift(lclp, lclt, pres, temp, dwpt);
  pcl.lcl_pres = lclp;
  if (!qc(lclp) || !qc(lclt)) return kMissing;
  const float thp = theta(lclp, lclt, 1000.0f);
  const float w = mixratio(pres, dwpt);

  // Below the LCL only the negative area counts. Both sides are taken as
  // virtual potential temperatures, whose ratio is that of the virtual
  // temperatures at the same pressure.
  float cin_run = 0.0f;
  {
    auto dry_tdef = [&](float p) {
      const float te = virtemp(p, theta(p, env.temp(p), 1000.0f), env.dwpt(p));
      const float tp = virtemp(p, thp, temp_at_mixrat(w, p));
      return qc(te) && qc(tp) ? tdef_of(tp, te) : kMissing;
    };
    float pp = lower;
    float z1 = env.hght(pp), d1 = dry_tdef(pp);
    while (pp > lclp) {
      const float p2 = pp - 10.0f < lclp ? lclp : pp - 10.0f;
      const float z2 = env.hght(p2), d2 = dry_tdef(p2);
      if (qc(z1) && qc(z2) && qc(d1) && qc(d2)) {
        const float e = slab_energy(z1, z2, d1, d2);
        if (e < 0.0f) cin_run += e;
      }
      pp = p2;
      z1 = z2;
      d1 = d2;
    }
  }

  if (lower > lclp) {
    lower = lclp;
    pcl.bottom = lower;
  }

  float p1 = lower;
  float z1 = env.hght(p1);
  float te1 = env.vtmp(p1);
  float tp1 = wetlift(lclp, lclt, p1);
  if (!qc(z1) || !qc(te1) || !qc(tp1)) return pcl.cape;  // the moist part lies above the sounding
  float tv1 = virtemp(p1, tp1, tp1);
  // The parcel's moist adiabat through the last level reached.
  MoistAdiabat along(p1, tp1);

  const int n = sndg_levels();
  const int top_level = n - 1;
  const float ptop = top_pres();
  const SndgColumns& cols = env.columns();
  auto lev_p = [&](int i) { return cell(i, cols.pres); };

  int first = 0;
  while (first < top_level && !(qc(lev_p(first)) && lev_p(first) <= lower)) ++first;
  while (first < top_level && !qc(cell(first, cols.dwpt))) ++first;
  if (first < top_level && lev_p(first) == lower) ++first;
  int last = top_level;
  while (last > 0 && !(qc(lev_p(last)) && lev_p(last) >= upper)) --last;
  if (last > 0 && lev_p(last) == upper) --last;

  const float zsfc = sndg_value(sfc(), cols.hght);
  const float lcl_agl = qc(zsfc) ? agl(env.hght(lclp)) : kMissing;
  // Searches for a crossing go up from start until pred holds, never above
  // the top of the sounding.
  auto search = [&](float start, float step, auto pred) {
    for (float pp = start; pp > ptop; pp -= step)
      if (pred(pp)) return pp;
    return ptop;
  };
  auto parcel_tv = [&](float p) {
    const float t = along.at(p);
    return qc(t) ? virtemp(p, t, t) : kMissing;
  };

  float cape_run = 0.0f, layer_e = 0.0f, since_lfc = 0.0f, cin_lfc = 0.0f;
  bool have_lfc = false;
  float max_pex = kMissing, max_pex_p = kMissing, max_eex = kMissing, max_eex_p = kMissing;

  for (int i = first; i <= top_level; ++i) {
    const float p2 = lev_p(i);
    if (!qc(cell(i, cols.temp)) || !qc(p2) || !(p2 < p1)) continue;
    float z2 = cell(i, cols.hght);
    if (!qc(z2)) z2 = env.hght(p2);
    const float te2 = env.vtmp(p2);
    const float tp2 = along.at(p2);
    if (!qc(z2) || !qc(te2) || !qc(tp2)) continue;

    const float tv2 = virtemp(p2, tp2, tp2);
    const float prev_e = layer_e;
    layer_e = slab_energy(z1, z2, tdef_of(tv1, te1), tdef_of(tv2, te2));

    if (tv2 - te2 > max_pex) {
      max_pex = tv2 - te2;
      max_pex_p = p2;
    }
    if (te2 - tv2 > max_eex) {
      max_eex = te2 - tv2;
      max_eex_p = p2;
    }

    if (layer_e > 0.0f)
      cape_run += layer_e;
    else if (p2 > 500.0f)
      cin_run += layer_e;
    since_lfc += layer_e;

    const float plast = p1, zlast = z1, telast = te1;
    p1 = p2;
    z1 = z2;
    te1 = te2;
    tp1 = tp2;
    tv1 = tv2;
    along = MoistAdiabat(p1, tp1);

    // CAPE up to a reference level crossed in this layer: the CAPE up to
    // the layer's base and the positive part of the slab from the base to
    // the reference. A reference below the base (crossed before the walk
    // began) adds nothing: that slab would run downward.
    const float cape_to_base = layer_e > 0.0f ? cape_run - layer_e : cape_run;
    auto cape_to = [&](float px, float zx) {
      float base = cape_to_base;
      if (qc(px) && qc(zx) && zx > zlast) {
        const float tl = along.at(plast);
        const float tx = wetlift(plast, tl, px);
        const float tex = env.vtmp(px);
        if (qc(tl) && qc(tx) && qc(tex)) {
          const float e =
              slab_energy(zlast, zx, tdef_of(virtemp(plast, tl, tl), telast), tdef_of(virtemp(px, tx, tx), tex));
          if (e > 0.0f) base += e;
        }
      }
      return base;
    };
    auto temp_level = [](float t) {
      float p;
      return temp_lvl(p, t);
    };
    if (i >= last && pcl.cape == kMissing) pcl.cape = cape_to(upper, env.hght(upper));
    if (te2 <= 0.0f && pcl.cape_frz == kMissing) {
      const float px = temp_level(0.0f);
      pcl.cape_frz = cape_to(px, env.hght(px));
    }
    if (te2 <= -10.0f && pcl.cape_m10 == kMissing) {
      const float px = temp_level(-10.0f);
      pcl.cape_m10 = cape_to(px, env.hght(px));
    }
    if (te2 <= -30.0f && pcl.cape_m30 == kMissing) {
      const float px = temp_level(-30.0f);
      pcl.cape_m30 = cape_to(px, env.hght(px));
    }
    const float z2_agl = qc(zsfc) ? z2 - zsfc : kMissing;
    for (const auto& [depth, field] :
         {std::pair{3000.0f, &ParcelResult::cape_3km}, std::pair{6000.0f, &ParcelResult::cape_6km}}) {
      if (!qc(lcl_agl)) continue;
      if (lcl_agl >= depth) {
        pcl.*field = 0.0f;
      } else if (qc(z2_agl) && z2_agl >= depth && pcl.*field == kMissing) {
        const float zx = msl(depth);
        pcl.*field = cape_to(i_pres(zx), zx);
      }
    }

    if (layer_e >= 0.0f && prev_e <= 0.0f) {
      pcl.lfc_pres = search(plast, 5.0f, [&](float pp) {
        const float tv = parcel_tv(pp), te = env.vtmp(pp);
        return qc(tv) && qc(te) && tv >= te;
      });
      cin_lfc = cin_run;
      have_lfc = true;
      since_lfc = 0.0f;
      pcl.el_pres = kMissing;
      // The MPL and the lowest lifted index belong to an EL above this LFC;
      // those of a layer below would otherwise survive when the parcel rises
      // to the top of the sounding.
      pcl.mpl_pres = kMissing;
      pcl.li_min = kMissing;
      pcl.li_min_pres = kMissing;
      // This level lies above the new LFC, so its excess is the first of the
      // layer that the lifted index looks at.
      max_pex = tv2 - te2;
      max_pex_p = p2;
      if (max_eex < 0.0f) max_eex = 0.0f;
      pcl.cap = max_eex;
      pcl.cap_pres = max_eex_p;
    }

    // Only a parcel that reached an LFC has an EL: a first layer that is
    // already negative is no top of a buoyant one.
    if (have_lfc && layer_e <= 0.0f && prev_e >= 0.0f) {
      pcl.el_pres = search(plast, 5.0f, [&](float pp) {
        const float tv = parcel_tv(pp), te = env.vtmp(pp);
        return qc(tv) && qc(te) && !(tv > te);
      });
      pcl.mpl_pres = kMissing;
      pcl.li_min = -max_pex;
      pcl.li_min_pres = max_pex_p;
    }

    if (since_lfc <= 0.0f && pcl.mpl_pres == kMissing && qc(pcl.el_pres)) {
      // Rise on from the layer's base while the kinetic energy gained above
      // the LFC lasts.
      float rest = since_lfc - layer_e;
      float pp = plast;
      if (rest > 0.0f) {
        const float tvl = parcel_tv(plast);
        float za = zlast, ta = qc(tvl) ? tdef_of(tvl, telast) : kMissing;
        while (rest > 0.0f && pp > ptop) {
          const float pb = pp - 1.0f;
          const float zb = env.hght(pb), tvb = parcel_tv(pb), teb = env.vtmp(pb);
          if (qc(zb) && qc(tvb) && qc(teb)) {
            const float tb = tdef_of(tvb, teb);
            if (qc(za) && qc(ta)) rest += slab_energy(za, zb, ta, tb);
            za = zb;
            ta = tb;
          } else {
            za = kMissing;
            ta = kMissing;
          }
          pp = pb;
        }
        if (rest > 0.0f) pp = ptop;
      }
      pcl.mpl_pres = pp;
    }

    for (const auto& [level, field] :
         {std::pair{500.0f, &ParcelResult::li_500}, std::pair{300.0f, &ParcelResult::li_300}}) {
      if (p2 <= level && pcl.*field == kMissing) {
        const float t = along.at(level), te = env.vtmp(level);
        if (qc(t) && qc(te)) pcl.*field = te - virtemp(level, t, t);
      }
    }
  }

  float shear;
  pcl.brn = bulk_rich(shear, pcl);
  // Without an LFC there is nothing to inhibit.
  if (have_lfc)
    pcl.cin = cin_lfc;
  else if (qc(pcl.cape))
    pcl.cin = 0.0f;
  if (pcl.cape == 0.0f) pcl.cin = 0.0f;
  return pcl.cape;
}

}  // namespace broma
