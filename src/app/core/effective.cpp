// The effective inflow layer, searched level by level in the sounding
// snapshot once the most-unstable parcel qualifies, and the Bunkers storm
// motions, whose wind layer starts at that layer's bottom where there is one.
#include "app/core/effective.h"

#include <cmath>

#include "app/core/parcel.h"
#include "app/core/parcel_detail.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "common/missing.h"

namespace broma {

namespace {

// The most-unstable parcel must have this much CAPE and no more CIN.
constexpr float kMuCape = 100.0f;
constexpr float kMuCin = -250.0f;
// 7.5 m/s in knots.
constexpr double kDeviation = 14.569048;

bool have_thermo_columns(const SndgColumns& c) { return c.pres >= 0 && c.temp >= 0 && c.dwpt >= 0; }

// Defines the most-unstable parcel of the lowest depth mb and lifts it. The
// searches read only its CAPE, CIN and EL: the bulk Richardson number is
// left out.
ParcelResult lift_most_unstable(float depth) {
  define_parcel(3, depth);
  return parcel_detail::kept_lift(SoundingSnapshot::current(), -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt).r;
}

using parcel_detail::Candidate;
using parcel_detail::LevelQuestion;
using Level = SoundingSnapshot::Level;

// The first level from the surface up whose own parcel has at least
// capelimit CAPE and cinlimit CIN, or -1. A level without a pressure lies
// nowhere.
int bottom_level(const SoundingSnapshot& s, float capelimit, float cinlimit) {
  return parcel_detail::first_answering(
             s, s.surface(), [](const Level& l) { return qc(l.p) ? Candidate::kAsk : Candidate::kPass; },
             {LevelQuestion::kPasses, capelimit, cinlimit})
      .level;
}

enum class Variant { kFull, kThermo };

// Bottom and top of the layer once the most-unstable parcel has passed.
void layer_levels(const SoundingSnapshot& s, float& bottom, float& top, float capelimit, float cinlimit,
                  Variant variant) {
  const int b = bottom_level(s, capelimit, cinlimit);
  if (b < 0) return;
  bottom = s.level(b).p;

  // The top is the last level that passes under the first one that fails
  // (CAPE or CIN at most its limit). When the bottom level itself fails here
  // (at a limit exactly) the layer is that level alone, never one under it.
  const float pb = bottom;
  const parcel_detail::FirstAnswer fail = parcel_detail::first_answering(
      s, s.surface(),
      [&](const Level& l) {
        if (!qc(l.p) || !(l.p <= pb)) return Candidate::kPass;
        if (variant == Variant::kFull && (!qc(l.t) || !qc(l.td))) return Candidate::kPass;
        return Candidate::kAsk;
      },
      {LevelQuestion::kFails, capelimit, cinlimit});
  if (fail.level >= 0) top = fail.before >= 0 ? s.level(fail.before).p : bottom;
}

// Both ends cleared; the snapshot of a current sounding that has the columns
// a layer search reads, or null.
const SoundingSnapshot* layer_sounding(float& bottom, float& top) {
  bottom = RMISSD;
  top = RMISSD;
  const SoundingSnapshot* s = SoundingSnapshot::current();
  return s && have_thermo_columns(s->columns()) ? s : nullptr;
}

// The most-unstable test of the full variant: the 400-mb parcel unless the
// 300-mb one has more CAPE.
bool most_unstable_passes(const ParcelResult& mu300, const ParcelResult& mu400) {
  const ParcelResult& mu = mu300.cape > mu400.cape ? mu300 : mu400;
  return mu.cape >= kMuCape && mu.cin >= kMuCin;
}

// The wind layer of the storm motion and its mean wind and shear; false when
// either is missing.
bool bunkers_layer(const ParcelResult& mu400, float pbot, float& um, float& vm, float& su, float& sv) {
  const int pc = getParmIndex("PRES");
  const float zel = hght_agl(mu400.el_pres);
  float bottom = RMISSD, top = RMISSD;
  if (mu400.cape >= kMuCape && qc(zel) && zel > 0.0f) {
    const float zb = hght_agl(pbot);
    if (qc(zb) && zb >= 750.0f) {
      bottom = pbot;
      top = pres_agl(static_cast<float>(zb + (static_cast<double>(zel) - zb) * 0.5));
    }
  }
  if (bottom == RMISSD) {
    bottom = sndg_value(sfc(), pc);
    top = pres_agl(6000.0f);
  }
  float d, s;
  mean_wind_npw(um, vm, d, s, bottom, top);
  wind_shear(su, sv, d, s, bottom, top);
  return qc(um) && qc(vm) && qc(su) && qc(sv);
}

// side +1: the right mover, -1: the left mover.
void bunkers_motion(float& u, float& v, float& wdir, float& wspd, double side) {
  u = v = wdir = wspd = RMISSD;
  if (!have_sounding() || getParmIndex("PRES") < 0) return;
  const ParcelRestore caller(ParcelRestore::Values::kSettings, ParcelRestore::Rule::kRedefineKind);
  const ParcelResult mu300 = lift_most_unstable(300.0f);
  const ParcelResult mu400 = lift_most_unstable(400.0f);

  // The effective bottom of this sounding. The p_bot setting may still hold
  // the layer of the sounding shown before, so it is not read here.
  float pbot = RMISSD;
  const SoundingSnapshot& s = *SoundingSnapshot::current();
  if (have_thermo_columns(s.columns()) && most_unstable_passes(mu300, mu400)) {
    const int b = bottom_level(s, kMuCape, kMuCin);
    if (b >= 0) pbot = s.level(b).p;
  }

  float um, vm, su, sv;
  if (bunkers_layer(mu400, pbot, um, vm, su, sv)) {
    const double shear = std::sqrt(static_cast<double>(su) * su + static_cast<double>(sv) * sv);
    // A uniform wind has no shear to turn away from.
    if (shear > 0.0) {
      const double k = side * kDeviation / shear;
      u = static_cast<float>(um + sv * k);
      v = static_cast<float>(vm - su * k);
      wdir = angle(u, v);
      wspd = speed(u, v);
    }
  }
}

}  // namespace

float esfc(float limit) {
  const SoundingSnapshot* s = SoundingSnapshot::current();
  if (!s || !have_thermo_columns(s->columns())) return RMISSD;
  // A level without a pressure lies nowhere; it neither qualifies nor ends the search.
  const int i = parcel_detail::first_answering(
                    *s, s->surface(),
                    [](const Level& l) {
                      if (!qc(l.p)) return Candidate::kPass;
                      return l.p < 500.0f ? Candidate::kEnd : Candidate::kAsk;
                    },
                    {LevelQuestion::kReaches, limit, 0.0f})
                    .level;
  return i >= 0 ? s->level(i).p : RMISSD;
}

void effective_inflow_layer(float& bottom, float& top, float capelimit, float cinlimit) {
  ParcelRestore caller(ParcelRestore::Values::kSettings, ParcelRestore::Rule::kRedefine);
  const ParcelResult mu300 = lift_most_unstable(300.0f);
  const ParcelResult mu400 = lift_most_unstable(400.0f);
  caller.restore();

  const SoundingSnapshot* s = layer_sounding(bottom, top);
  if (!s || !most_unstable_passes(mu300, mu400)) return;
  layer_levels(*s, bottom, top, capelimit, cinlimit, Variant::kFull);
}

void effective_inflow_layer_thermo(float& bottom, float& top, float capelimit, float cinlimit) {
  ParcelRestore caller(ParcelRestore::Values::kFixed, ParcelRestore::Rule::kRedefine);
  const ParcelResult mu = lift_most_unstable(300.0f);
  caller.restore();

  const SoundingSnapshot* s = layer_sounding(bottom, top);
  if (!s || !(mu.cape >= kMuCape) || !(mu.cin > kMuCin)) return;
  layer_levels(*s, bottom, top, capelimit, cinlimit, Variant::kThermo);
}

void bunkers_storm_motion(float& u, float& v, float& wdir, float& wspd) { bunkers_motion(u, v, wdir, wspd, 1.0); }

void bunkers_left_motion(float& u, float& v, float& wdir, float& wspd) { bunkers_motion(u, v, wdir, wspd, -1.0); }

}  // namespace broma
