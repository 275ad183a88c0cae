// The parcel definition of each kind (remembered per sounding state), the
// guard that puts the caller's parcel back, and the entry point of the lift,
// which adds the bulk Richardson number to what the walk leaves.
#include "app/core/parcel.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel_detail.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

// Turns a kind and a layer value into a starting pressure, temperature and dew point, held in the
// one shared lplvals, and lifts such starts. define_parcel() clears lplvals, takes the answer from
// the memo or from define_kind(), and writes it back; callers can then hand those three numbers to
// parcel(), which copies the kept lift and adds the bulk Richardson number. That number depends on
// lplvals, so the matching definition must be in place before parcel() is called. A routine that
// defines parcels of its own can hold a ParcelRestore meanwhile.
LplValues lplvals;

static_assert(sizeof(ParcelResult) == ParcelResult::size() * sizeof(float), "24 consecutive floats");

namespace {

// The order is the public index: 0 is lpl_pres, 10 cape, 23 cap_pres. A list one entry short would
// still compile and leave a null member pointer at the end.
constexpr std::array<float ParcelResult::*, ParcelResult::size()> kFields = {
    &ParcelResult::lpl_pres, &ParcelResult::lpl_temp,    &ParcelResult::lpl_dwpt, &ParcelResult::bottom,
    &ParcelResult::top,      &ParcelResult::reserved,    &ParcelResult::lcl_pres, &ParcelResult::lfc_pres,
    &ParcelResult::el_pres,  &ParcelResult::mpl_pres,    &ParcelResult::cape,     &ParcelResult::cin,
    &ParcelResult::cape_frz, &ParcelResult::cape_3km,    &ParcelResult::cape_6km, &ParcelResult::cape_m10,
    &ParcelResult::cape_m30, &ParcelResult::li_500,      &ParcelResult::li_300,   &ParcelResult::brn,
    &ParcelResult::li_min,   &ParcelResult::li_min_pres, &ParcelResult::cap,      &ParcelResult::cap_pres,
};

bool is_kind(short type) { return type >= 1 && type <= 6; }

float surface_pressure(int pres_col) {
  const int s = sfc();
  return s >= 0 ? sndg_value(s, pres_col) : RMISSD;
}

// The whole number a description shows for a layer value typed into a
// dialog: clamped first, so that any float converts and fits the field.
int layer_number(float v) {
  // Converting a NaN or an out-of-range float to int is undefined, so these tests come before the
  // cast, which truncates: 99.9 shows as 99.
  if (std::isnan(v)) return IMISSD;
  if (v > 99999.0f) return 99999;
  if (v < -99999.0f) return -99999;
  return static_cast<int>(v);
}

// A pressure below 0 has no level: move a negative bound (which adding 50
// would never move when it is huge) to the first of its 50-mb steps that is
// not below 0 mb.
float first_step_from_zero(float p) {
  if (p >= 0.0f) return p;
  // fmod keeps the sign: -120 leaves -20 and returns 30, the step after -120, -70 and -20; -100
  // leaves zero and returns 0 mb.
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

// Copies lplvals on construction, so the guard must exist before the routine's first
// define_parcel().
ParcelRestore::ParcelRestore(Values values, Rule rule) : kept_(lplvals), values_(values), rule_(rule) {}

ParcelRestore::~ParcelRestore() { restore(); }

void ParcelRestore::restore() {
  // After an explicit restore() the destructor's call does nothing, so a parcel defined in between
  // survives.
  if (done_) return;
  done_ = true;
  const short type = kept_.type;
  if (rule_ == Rule::kPutBack) lplvals = kept_;
  if (rule_ != Rule::kRedefine && !is_kind(type)) return;
  // The value comes from the settings or the fixed table, not from kept_: a level parcel saved at
  // 700 mb returns at 850 under kFixed. Under kRedefine a saved -9999 gets here too, and
  // define_parcel() clears and stops.
  define_parcel(type, values_ == Values::kSettings ? parcel_settings_value(type) : parcel_fixed_value(type));
}

float max_temp(float& result, float mixlevel) {
  result = RMISSD;
  if (!have_sounding()) return result;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return result;
  const float psfc = surface_pressure(pc);
  if (!qc(psfc)) return result;
  const float p = mixlevel == -1.0f ? psfc - 100.0f : mixlevel;
  const float t = i_temp(p, 0);
  if (!qc(t) || !(p > 0.0f)) return result;
  // The 2 C are added at the mixing pressure, before the descent: 15 C at 900 mb under a 1000 mb
  // surface becomes 290.15 K, times about 1.0306, or roughly 25.9 C.
  result = static_cast<float>((t + 273.15 + 2.0) * std::pow(static_cast<double>(psfc) / p, 0.28571428) - 273.15);
  return result;
}

float unstbl_lvl(float& result, float lower, float upper) {
  result = RMISSD;
  if (!have_sounding()) return result;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return result;
  const float psfc = surface_pressure(pc);
  if (lower == -1.0f) lower = psfc;
  if (upper == -1.0f) upper = psfc - 300.0f;
  if (!std::isfinite(lower) || !std::isfinite(upper)) return result;

  upper = first_step_from_zero(upper);
  // Without a dew point at the upper bound the bound moves down: 700 becomes 750, then 800.
  // Reaching 1000 mb gives up with -9999.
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
  // A level exactly on a bound is left out, here and at the top, since the bounds are evaluated by
  // interpolation before and after the loop.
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
    // The strict test keeps the level nearer the ground when two are equal.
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

namespace {

// The fields a definition of a kind fills from the current sounding.
struct Definition {
  FixedText<40> desc;
  bool keeps_desc = false;  // a mean-effective-layer parcel without a layer
  float pres = RMISSD;
  float temp = RMISSD;
  float dwpt = RMISSD;
};

Definition define_kind(short type, float value, const SndgColumns& c) {
  Definition d;
  const int s = sfc();
  const float psfc = sndg_value(s, c.pres);
  auto surface_parcel = [&] {
    d.pres = psfc;
    d.temp = sndg_value(s, c.temp);
    d.dwpt = sndg_value(s, c.dwpt);
  };
  float w;
  switch (type) {
    case 1:
      d.desc = "SFC PARCEL";
      surface_parcel();
      break;
    case 2: {
      d.desc = "FCST SFC PARCEL";
      float t;
      d.temp = max_temp(t, -1.0f);
      d.dwpt = temp_at_mixrat(mean_mixratio(w, -1.0f, -1.0f), psfc);
      d.pres = psfc;
      break;
    }
    case 3: {
      float p;
      d.pres = unstbl_lvl(p, -1.0f, psfc - value);
      d.temp = i_temp(d.pres, 0);
      d.dwpt = i_dwpt(d.pres, 0);
      d.desc = strformat("MU PARCEL IN LOWEST %dmb", layer_number(value));
      break;
    }
    case 4: {
      d.desc = strformat("%dmb MIXED LAYER PARCEL", layer_number(value));
      float th;
      mean_theta(th, -1.0f, psfc - value);
      d.temp = theta(1000.0f, th, psfc);
      d.dwpt = temp_at_mixrat(mean_mixratio(w, -1.0f, psfc - value), psfc);
      d.pres = psfc;
      break;
    }
    case 5:
      d.desc = strformat("%d mb %s", layer_number(value), "PARCEL");
      d.pres = value;
      d.temp = i_temp(value, 0);
      d.dwpt = i_dwpt(value, 0);
      break;
    default: {
      // Kind 6. The layer search defines and labels parcels of its own
      // while the definition is cleared.
      float pb, pt;
      effective_inflow_layer_thermo(pb, pt, 100.0f, -250.0f);
      if (pb > 0.0f && qc(pb) && qc(pt)) {
        // A layer from 950 to 850 mb is labelled 100 mb, and its mean parcel starts at the middle,
        // 900 mb.
        d.desc = strformat("%dmb MEAN EFFECTIVE LAYER PARCEL", layer_number(pb - pt));
        const float pm = (pb + pt) / 2.0f;
        float th;
        d.temp = theta(1000.0f, mean_theta(th, pb, pt), pm);
        d.dwpt = temp_at_mixrat(mean_mixratio(w, pb, pt), pm);
        d.pres = pm;
      } else {
        // The surface start is used, yet the kind stays 6 and the previous description remains.
        d.keeps_desc = true;
        surface_parcel();
      }
      break;
    }
  }
  return d;
}

struct DefinitionKey {
  short type;
  float value;
  bool operator==(const DefinitionKey& o) const { return type == o.type && same_bits(value, o.value); }
};

// The key holds only the kind and the value, so define_kind() must depend on nothing else besides
// the sounding, or a kept entry could be out of date.
StateMemo<DefinitionKey, Definition, 8> definitions;

}  // namespace

void define_parcel(short type, float value) {
  // Read before the clearing below, so that -1 can reuse the kind. If none was defined, -1 becomes
  // -9999 and fails the kind test.
  const short remembered = lplvals.type;
  lplvals.type = IMISSD;
  lplvals.pres = RMISSD;
  lplvals.temp = RMISSD;
  lplvals.dwpt = RMISSD;
  if (!have_sounding() || numlvl < 1) return;
  const SndgColumns c = sndg_columns();
  if (c.pres < 0 || c.temp < 0 || c.dwpt < 0) return;
  if (type == -1) type = remembered;
  // Not a kind: the definition stays cleared.
  if (!is_kind(type)) return;

  const DefinitionKey key{type, value};
  // Saved here because the kind 6 search writes labels of its own into lplvals; the fields below
  // are likewise set only after define_kind() has returned.
  const FixedText<40> desc = lplvals.desc;
  const Definition* d = definitions.find(*SoundingSnapshot::current(), key);
  if (!d) d = &definitions.put(*SoundingSnapshot::current(), key, define_kind(type, value, c));
  lplvals.desc = d->keeps_desc ? desc : d->desc;
  lplvals.pres = d->pres;
  lplvals.temp = d->temp;
  lplvals.dwpt = d->dwpt;
  lplvals.type = type;
  lplvals.value = value;
}

float parcelx(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt) {
  return parcel(pcl, lower, upper, pres, temp, dwpt);
}

float parcel(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt) {
  const SoundingSnapshot* s = SoundingSnapshot::current();
  const parcel_detail::Lift& l = parcel_detail::kept_lift(s, lower, upper, pres, temp, dwpt);
  pcl = l.r;
  const bool walked = l.walked;
  if (walked) {
    float shear;
    // Worked out at each call and not kept with the lift, since it depends on the definition in
    // lplvals as well as on the arguments. A lift that stopped early leaves it at -9999.
    pcl.brn = bulk_rich(shear, pcl);
  }
  return pcl.cape;
}

}  // namespace broma
