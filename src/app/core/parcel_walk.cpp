// The lift: dry to the LCL, where only negative area counts, then moist
// level by level, with the CAPE below reference levels, the LFC, EL and MPL
// and the lifted indices worked out as the walk passes them.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/indices.h"
#include "app/core/parcel_detail.h"
#include "app/core/thermo.h"
#include "common/missing.h"
#include "common/parallel.h"

namespace broma::parcel_detail {

namespace {

constexpr double kGravity = 9.8;

// What a lift fills: every field, or only the start, the bounds, the LCL,
// cape and cin (what the searches over single-level parcels read).
enum class Fields { kAll, kCapeCin };

struct Buoyancy {
  float cape = RMISSD;
  float cin = RMISSD;
};

// Buoyancy relative to the environment from two virtual temperatures (C).
float tdef_of(float parcel_tv, float env_tv) {
  return static_cast<float>((static_cast<double>(parcel_tv) - env_tv) / (273.15 + env_tv));
}

float slab_energy(float z1, float z2, float tdef1, float tdef2) {
  return static_cast<float>((static_cast<double>(z2) - z1) * kGravity * (static_cast<double>(tdef1) + tdef2) / 2.0);
}

// Virtual temperature of the saturated parcel at t.
float saturated_tv(float p, float t) { return qc(t) ? virtemp(p, t, t) : RMISSD; }

float agl_of(const SoundingSnapshot& s, float z) {
  return qc(z) && qc(s.surface_height()) ? z - s.surface_height() : RMISSD;
}

// wetlift from one point to any number of pressures: the part that depends
// on the point alone is worked out on first use, and the last answer is
// kept, since a layer's base is often asked for more than once.
class MoistAdiabat {
 public:
  MoistAdiabat(const LiftPressure& from, float t) : from_(from), t_(t) {}
  // wetlift(from, t, to.p).
  float at(const LiftPressure& to) {
    if (is_last(to.p)) return last_;
    find_thm();
    return remember(to.p, satlft(to, thm_, wobf_thm_));
  }
  float at(float p) {
    if (is_last(p)) return last_;
    find_thm();
    return remember(p, satlft(p, thm_, wobf_thm_));
  }
  // wetlift_thm(from, t).
  float thm() {
    find_thm();
    return thm_;
  }

 private:
  void find_thm() {
    if (have_thm_) return;
    thm_ = wetlift_thm(from_, t_);
    wobf_thm_ = qc(thm_) ? wobf(thm_) : RMISSD;
    have_thm_ = true;
  }
  bool is_last(float p) const { return have_last_ && std::bit_cast<std::uint32_t>(p) == last_key_; }
  float remember(float p, float t) {
    last_key_ = std::bit_cast<std::uint32_t>(p);
    have_last_ = true;
    last_ = t;
    return t;
  }

  LiftPressure from_;
  float t_;
  float thm_ = RMISSD, wobf_thm_ = RMISSD;
  bool have_thm_ = false;
  bool have_last_ = false;
  std::uint32_t last_key_ = 0;
  float last_ = RMISSD;
};

// The negative area below the LCL, in 10-mb slabs from the lower bound. Both
// sides are taken as virtual potential temperatures, whose ratio is that of
// the virtual temperatures at the same pressure.
float dry_cin(const PressureColumns& env, float lower, float lclp, float thp, float w) {
  auto tdef = [&](float p) {
    const float te = virtemp(p, theta(p, env.temp(p), 1000.0f), env.dwpt(p));
    const float tp = virtemp(p, thp, temp_at_mixrat(w, p));
    return qc(te) && qc(tp) ? tdef_of(tp, te) : RMISSD;
  };
  float cin = 0.0f;
  float pp = lower;
  float z1 = env.hght(pp), d1 = tdef(pp);
  while (pp > lclp) {
    const float p2 = pp - 10.0f < lclp ? lclp : pp - 10.0f;
    const float z2 = env.hght(p2), d2 = tdef(p2);
    if (qc(z1) && qc(z2) && qc(d1) && qc(d2)) {
      const float e = slab_energy(z1, z2, d1, d2);
      if (e < 0.0f) cin += e;
    }
    pp = p2;
    z1 = z2;
    d1 = d2;
  }
  return cin;
}

// The levels of the moist walk: from the first at or above the base that
// has a dew point (past one lying exactly at the base); last, the highest at
// or below the upper bound (under one lying exactly at it), where the CAPE
// of the bounds is taken.
struct LevelRange {
  int first = 0;
  int last = 0;
};
LevelRange level_range(const SoundingSnapshot& s, float lower, float upper) {
  const int top = s.levels() - 1;
  const int dc = s.columns().dwpt;
  LevelRange r;
  r.first = std::min(s.first_at_or_above(lower), top);
  while (r.first < top && !qc(sndg_value(r.first, dc))) ++r.first;
  if (r.first < top && s.level(r.first).p == lower) ++r.first;
  r.last = std::max(s.last_at_or_below(upper), 0);
  if (r.last > 0 && s.level(r.last).p == upper) --r.last;
  return r;
}

// A point of the moist walk: pressure (with its powers), height,
// environment and parcel virtual temperatures, parcel temperature.
struct MoistPoint {
  LiftPressure lp;
  float z, te, tv, tp;
  float p() const { return lp.p; }
};

// The largest excess of one virtual temperature over the other, and where.
struct Excess {
  float value = RMISSD;
  float p = RMISSD;
  void offer(float v, float at) {
    if (v > value) {
      value = v;
      p = at;
    }
  }
};

// What a step of the walk hands on to its sums: the energy of the layer
// added, the pressure it ends at, and, at the step that takes the CAPE of
// the bounds, the positive energy of the slab from the layer's base up to
// the upper bound, if there is any.
struct Layer {
  float e;
  float p2;
  bool takes_cape = false;
  std::optional<float> slab;
};

// Where a moist walk stands: the point reached, the one before it and the
// adiabat the next step follows. Its steps depend on the point reached
// alone, so two walks that reach the same point go on alike, whatever
// their sums.
class MoistPath {
 public:
  explicit MoistPath(const MoistPoint& base) : at_(base), along_(base.lp, base.tp) {}

  // The step to level i; nothing for a level the walk cannot use (no
  // temperature, no pressure above the last one, or nothing to compare).
  std::optional<Layer> advance(const SoundingSnapshot& s, const PressureColumns& env, int i, bool take_cape,
                               float upper) {
    const SoundingSnapshot::Level& l = s.level(i);
    if (!qc(l.t) || !qc(l.p) || !(l.p < at_.p())) return std::nullopt;
    const float tp = along_.at(l.lift);
    if (!qc(l.z) || !qc(l.tv) || !qc(tp)) return std::nullopt;
    const MoistPoint next{l.lift, l.z, l.tv, saturated_tv(l.p, tp), tp};
    Layer layer{slab_energy(at_.z, next.z, tdef_of(at_.tv, at_.te), tdef_of(next.tv, next.te)), next.p(), false,
                std::nullopt};
    below_ = at_;
    at_ = next;
    along_ = MoistAdiabat(at_.lp, at_.tp);
    if (take_cape) {
      layer.takes_cape = true;
      layer.slab = slab_to(env, upper, env.hght(upper));
    }
    return layer;
  }

  // The positive energy of the slab from the base of the layer just added
  // up to a reference level crossed in it, if any. A reference below the
  // base (crossed before the walk began) has none: that slab would run
  // downward.
  std::optional<float> slab_to(const PressureColumns& env, float px, float zx) {
    if (!qc(px) || !qc(zx) || !(zx > below_.z)) return std::nullopt;
    const float plast = below_.p();
    const float tl = along_.at(below_.lp);
    const float tx = qc(tl) ? satlft(px, wetlift_thm(below_.lp, tl)) : RMISSD;
    const float tex = env.vtmp(px);
    if (!qc(tl) || !qc(tx) || !qc(tex)) return std::nullopt;
    const float e =
        slab_energy(below_.z, zx, tdef_of(virtemp(plast, tl, tl), below_.te), tdef_of(virtemp(px, tx, tx), tex));
    return e > 0.0f ? std::optional<float>(e) : std::nullopt;
  }

  const MoistPoint& at() const { return at_; }
  const MoistPoint& below() const { return below_; }
  float parcel_tv(float p) { return saturated_tv(p, along_.at(p)); }
  float along(float p) { return along_.at(p); }
  // The 1000-mb temperature of the adiabat the next step follows.
  float adiabat() { return along_.thm(); }

 private:
  MoistPoint below_{}, at_;
  MoistAdiabat along_;
};

// The moist part of a lift, one level at a time: a step adds the layer up
// to the level and then does, at that level, the jobs the fields ask for.
class MoistWalk {
 public:
  MoistWalk(const SoundingSnapshot& s, const PressureColumns& env, ParcelResult& pcl, Fields fields, float upper,
            float lcl_agl, float cin, const MoistPoint& base)
      : s_(s), env_(&env), pcl_(pcl), all_(fields == Fields::kAll), upper_(upper), lcl_agl_(lcl_agl),
        cin_run_(cin), path_(base) {}

  // The columns the next steps interpolate in: a walk resumed on another
  // thread reads that thread's copy.
  void read_from(const PressureColumns& env) { env_ = &env; }

  void step(int i, bool at_or_above_last) {
    const std::optional<Layer> layer = path_.advance(s_, *env_, i, at_or_above_last && wants_cape(), upper_);
    if (!layer) return;
    if (all_) {
      const MoistPoint& at = path_.at();
      max_parcel_.offer(at.tv - at.te, at.p());
      max_env_.offer(at.te - at.tv, at.p());
    }
    const bool lfc = take(*layer);
    if (!all_) return;
    reference_levels();
    if (lfc) free_convection();
    if (have_lfc_ && layer_e_ <= 0.0f && prev_e_ >= 0.0f) equilibrium();
    if (since_lfc_ <= 0.0f && pcl_.mpl_pres == RMISSD && qc(pcl_.el_pres)) pcl_.mpl_pres = maximum_parcel_level();
    lifted_indices();
  }

  // The path alone stepped from level from up to (not including) until, in
  // a copy, as step() would step it: what each step hands the sums, and
  // where the path ends. Another walk at the same point with the same CAPE
  // still to take follows it with follow().
  MoistPath run_path(int from, int until, int last, const PressureColumns& env,
                     std::vector<std::optional<Layer>>& layers) const {
    MoistPath path = path_;
    bool wants = wants_cape();
    layers.clear();
    for (int i = from; i < until; ++i) {
      layers.push_back(path.advance(s_, env, i, i >= last && wants, upper_));
      if (layers.back() && layers.back()->takes_cape) wants = false;
    }
    return path;
  }
  // Takes the steps of such a run and stands where it ended.
  void follow(const std::vector<std::optional<Layer>>& layers, const MoistPath& end) {
    for (const std::optional<Layer>& l : layers)
      if (l) take(*l);
    path_ = end;
  }
  const MoistPath& path() const { return path_; }
  // The CAPE of the bounds is still to be taken.
  bool wants_cape() const { return pcl_.cape == RMISSD; }

  // The sums so far, for a lift that ends as soon as what is asked of it is
  // known.
  float cape_so_far() const { return cape_run_; }
  float cin_so_far() const { return cin_run_; }
  // The CIN kept at the latest LFC; none before the first.
  std::optional<float> cin_at_lfc() const { return have_lfc_ ? std::optional<float>(cin_lfc_) : std::nullopt; }
  // At or above 500 mb no later layer adds to the CIN.
  bool cin_closed() const { return path_.at().p() <= 500.0f; }
  // The 1000-mb temperature of the adiabat the next step follows.
  float adiabat() { return path_.adiabat(); }

  // Without an LFC there is nothing to inhibit.
  void finish() {
    if (have_lfc_)
      pcl_.cin = cin_lfc_;
    else if (qc(pcl_.cape))
      pcl_.cin = 0.0f;
    if (pcl_.cape == 0.0f) pcl_.cin = 0.0f;
  }

 private:
  // The sums' part of a step; true when the layer turned buoyant, a new
  // LFC with the CIN below it.
  bool take(const Layer& l) {
    prev_e_ = layer_e_;
    layer_e_ = l.e;
    add_energy(l.p2);
    if (l.takes_cape) pcl_.cape = cape_with(l.slab);
    if (!(layer_e_ >= 0.0f && prev_e_ <= 0.0f)) return false;
    cin_lfc_ = cin_run_;
    have_lfc_ = true;
    since_lfc_ = 0.0f;
    return true;
  }

  // A positive layer adds to CAPE; a negative one adds to CIN only below
  // 500 mb.
  void add_energy(float p2) {
    if (layer_e_ > 0.0f)
      cape_run_ += layer_e_;
    else if (p2 > 500.0f)
      cin_run_ += layer_e_;
    since_lfc_ += layer_e_;
  }

  // CAPE up to a reference level crossed in the layer just added: the CAPE
  // up to the layer's base and the positive part of the slab from the base
  // to the reference.
  float cape_with(const std::optional<float>& slab) const {
    float base = layer_e_ > 0.0f ? cape_run_ - layer_e_ : cape_run_;
    if (slab) base += *slab;
    return base;
  }
  float cape_to(float px, float zx) { return cape_with(path_.slab_to(*env_, px, zx)); }

  // The CAPE below 0, -10 and -30 C and below 3 and 6 km above ground, each
  // once the level reaches it; the height ones are 0 for an LCL above them.
  void reference_levels() {
    const float te = path_.at().te;
    for (const auto& [t, px, field] :
         {std::tuple{0.0f, s_.freezing_level(), &ParcelResult::cape_frz},
          std::tuple{-10.0f, s_.minus10_level(), &ParcelResult::cape_m10},
          std::tuple{-30.0f, s_.minus30_level(), &ParcelResult::cape_m30}}) {
      if (te <= t && pcl_.*field == RMISSD) pcl_.*field = cape_to(px, env_->hght(px));
    }
    if (!qc(lcl_agl_)) return;
    const float z_agl = agl_of(s_, path_.at().z);
    for (const auto& [depth, zx, px, field] :
         {std::tuple{3000.0f, s_.msl_3km(), s_.pres_3km(), &ParcelResult::cape_3km},
          std::tuple{6000.0f, s_.msl_6km(), s_.pres_6km(), &ParcelResult::cape_6km}}) {
      if (lcl_agl_ >= depth)
        pcl_.*field = 0.0f;
      else if (qc(z_agl) && z_agl >= depth && pcl_.*field == RMISSD)
        pcl_.*field = cape_to(px, zx);
    }
  }

  // The first pressure from start upward in steps where pred holds, never
  // above the top of the sounding.
  template <class Pred>
  float search(float start, float step, Pred pred) {
    const float ptop = s_.top_pressure();
    for (float pp = start; pp > ptop; pp -= step)
      if (pred(pp)) return pp;
    return ptop;
  }

  // The layer just added turned buoyant: the LFC found, and the cap under
  // it.
  void free_convection() {
    pcl_.lfc_pres = search(path_.below().p(), 5.0f, [&](float pp) {
      const float tv = path_.parcel_tv(pp), te = env_->vtmp(pp);
      return qc(tv) && qc(te) && tv >= te;
    });
    pcl_.el_pres = RMISSD;
    // The MPL and the lowest lifted index belong to an EL above this LFC;
    // those of a layer below would otherwise survive when the parcel rises
    // to the top of the sounding.
    pcl_.mpl_pres = RMISSD;
    pcl_.li_min = RMISSD;
    pcl_.li_min_pres = RMISSD;
    // This level lies above the new LFC, so its excess is the first of the
    // layer that the lifted index looks at.
    const MoistPoint& at = path_.at();
    max_parcel_ = {at.tv - at.te, at.p()};
    if (max_env_.value < 0.0f) max_env_.value = 0.0f;
    pcl_.cap = max_env_.value;
    pcl_.cap_pres = max_env_.p;
  }

  // Only a parcel that reached an LFC has an EL: a first layer that is
  // already negative is no top of a buoyant one.
  void equilibrium() {
    pcl_.el_pres = search(path_.below().p(), 5.0f, [&](float pp) {
      const float tv = path_.parcel_tv(pp), te = env_->vtmp(pp);
      return qc(tv) && qc(te) && !(tv > te);
    });
    pcl_.mpl_pres = RMISSD;
    pcl_.li_min = -max_parcel_.value;
    pcl_.li_min_pres = max_parcel_.p;
  }

  // Rise on from the layer's base in 1-mb slabs while the kinetic energy
  // gained above the LFC lasts.
  float maximum_parcel_level() {
    float rest = since_lfc_ - layer_e_;
    const MoistPoint& below = path_.below();
    float pp = below.p();
    if (!(rest > 0.0f)) return pp;
    const float ptop = s_.top_pressure();
    const float tvl = path_.parcel_tv(pp);
    float za = below.z, ta = qc(tvl) ? tdef_of(tvl, below.te) : RMISSD;
    while (rest > 0.0f && pp > ptop) {
      const float pb = pp - 1.0f;
      const float zb = env_->hght(pb), tvb = path_.parcel_tv(pb), teb = env_->vtmp(pb);
      if (qc(zb) && qc(tvb) && qc(teb)) {
        const float tb = tdef_of(tvb, teb);
        if (qc(za) && qc(ta)) rest += slab_energy(za, zb, ta, tb);
        za = zb;
        ta = tb;
      } else {
        za = RMISSD;
        ta = RMISSD;
      }
      pp = pb;
    }
    return rest > 0.0f ? ptop : pp;
  }

  void lifted_indices() {
    for (const auto& [level, field] :
         {std::pair{500.0f, &ParcelResult::li_500}, std::pair{300.0f, &ParcelResult::li_300}}) {
      if (path_.at().p() <= level && pcl_.*field == RMISSD) {
        const float t = path_.along(level), te = env_->vtmp(level);
        if (qc(t) && qc(te)) pcl_.*field = te - virtemp(level, t, t);
      }
    }
  }

  const SoundingSnapshot& s_;
  const PressureColumns* env_;
  ParcelResult& pcl_;
  const bool all_;
  const float upper_;
  const float lcl_agl_;

  float cape_run_ = 0.0f, cin_run_, cin_lfc_ = 0.0f;
  float layer_e_ = 0.0f, prev_e_ = 0.0f, since_lfc_ = 0.0f;
  bool have_lfc_ = false;
  Excess max_parcel_, max_env_;
  MoistPath path_;
};

void start_record(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt) {
  pcl = ParcelResult{};
  pcl.lpl_pres = pres;
  pcl.lpl_temp = temp;
  pcl.lpl_dwpt = dwpt;
  pcl.bottom = lower;
  pcl.top = upper;
  pcl.reserved = 0.0f;
}

// What the moist walk starts from.
struct MoistStart {
  float upper;
  float lcl_agl;
  float cin;  // below the LCL
  MoistPoint base;
  LevelRange range;
};

// The record filled as far as the moist part, and where that part starts;
// nothing when the parcel cannot be lifted.
std::optional<MoistStart> start_lift(const SoundingSnapshot* snapshot, const PressureColumns* columns, ParcelResult& pcl,
                                     float lower, float upper, float pres, float temp, float dwpt) {
  start_record(pcl, lower, upper, pres, temp, dwpt);
  if (!snapshot || !columns || numlvl < 1 || !qc(pres) || !qc(temp) || !qc(dwpt)) return std::nullopt;
  const SoundingSnapshot& s = *snapshot;
  const PressureColumns& env = *columns;
  if (!env.complete()) return std::nullopt;

  if (lower == -1.0f) lower = s.surface_pressure();
  if (upper == -1.0f) upper = s.top_pressure();
  if (lower > pres) lower = pres;
  pcl.bottom = lower;
  pcl.top = upper;
  if (!qc(env.vtmp(upper)) || !qc(env.vtmp(lower))) return std::nullopt;

  float lclp, lclt;
  drylift(lclp, lclt, pres, temp, dwpt);
  pcl.lcl_pres = lclp;
  if (!qc(lclp) || !qc(lclt)) return std::nullopt;
  const float thp = theta(lclp, lclt, 1000.0f);
  const float cin = dry_cin(env, lower, lclp, thp, mixratio(pres, dwpt));

  if (lower > lclp) {
    lower = lclp;
    pcl.bottom = lower;
  }
  // wetlift(lclp, lclt, lower), whose potential temperature at the LCL is
  // the parcel's own.
  const LiftPressure at_lower = lift_pressure(lower);
  const float thm = wetlift_thm_of_theta(thp, lclt);
  MoistPoint base{at_lower, env.hght(lower), env.vtmp(lower), RMISSD, satlft(at_lower, thm, wobf(thm))};
  // The moist part lies above the sounding.
  if (!qc(base.z) || !qc(base.te) || !qc(base.tp)) return std::nullopt;
  base.tv = virtemp(lower, base.tp, base.tp);

  const float lcl_agl = qc(s.surface_height()) ? agl_of(s, env.hght(lclp)) : RMISSD;
  return MoistStart{upper, lcl_agl, cin, base, level_range(s, lower, upper)};
}

}  // namespace

bool lift(const SoundingSnapshot* snapshot, ParcelResult& pcl, float lower, float upper, float pres, float temp,
          float dwpt) {
  const std::optional<MoistStart> start =
      start_lift(snapshot, snapshot ? &snapshot->env() : nullptr, pcl, lower, upper, pres, temp, dwpt);
  if (!start) return false;
  const SoundingSnapshot& s = *snapshot;
  MoistWalk walk(s, s.env(), pcl, Fields::kAll, start->upper, start->lcl_agl, start->cin, start->base);
  // The walk goes on past the last level: the LFC, EL and lifted indices
  // are those of the whole sounding.
  for (int i = start->range.first; i < s.levels(); ++i) walk.step(i, i >= start->range.last);
  walk.finish();
  return true;
}

namespace {

struct LiftKey {
  float lower, upper, pres, temp, dwpt;
  bool operator==(const LiftKey& o) const {
    return same_bits(lower, o.lower) && same_bits(upper, o.upper) && same_bits(pres, o.pres) &&
           same_bits(temp, o.temp) && same_bits(dwpt, o.dwpt);
  }
};

// One redraw asks for more than 16 different lifts (page one, the skew-T,
// the panels); fewer entries than that would lift them all again each time.
StateMemo<LiftKey, Lift, 32> kept_lifts;

}  // namespace

const Lift& kept_lift(const SoundingSnapshot* s, float lower, float upper, float pres, float temp, float dwpt) {
  static Lift none;
  if (!s) {
    none.walked = lift(nullptr, none.r, lower, upper, pres, temp, dwpt);
    return none;
  }
  const LiftKey key{lower, upper, pres, temp, dwpt};
  if (const Lift* l = kept_lifts.find(*s, key)) return *l;
  Lift l;
  l.walked = lift(s, l.r, lower, upper, pres, temp, dwpt);
  return kept_lifts.put(*s, key, l);
}

namespace {

// Bounds of the CAPE and CIN a trial lift will end with, from its sums so
// far. The CAPE only grows, and is taken at the first level at or above the
// last one; the CIN only falls, below 500 mb, and what counts is its value
// at the latest LFC (0 when there is none or the CAPE is 0).
struct Outlook {
  std::optional<Buoyancy> known;  // the walk has ended
  bool cape_missing = false;      // no level is left to take the CAPE at
  float cape_floor = -std::numeric_limits<float>::infinity();  // once taken
  bool cape_positive = false;                                  // once taken
  float cin_floor = -std::numeric_limits<float>::infinity();
  float cin_ceiling = std::numeric_limits<float>::infinity();  // while the CAPE is above 0
};

// Room for rounding: the CAPE taken is the sum below the level before it,
// which, as the running sum less the last layer, may come out a little less
// than that sum had been; on an orderly sounding never by 1 J/kg.
constexpr float kRoundingRoom = 1.0f;

// The moist adiabats for which satlft is known to converge at every
// pressure of an orderly sounding, with room for the drift of a lift.
bool tame_adiabat(float thm) { return thm >= -80.0f && thm <= 60.0f; }

// The lift of level i's parcel from the surface to the top.
LiftKey trial_key(const SoundingSnapshot& s, int i) {
  const SoundingSnapshot::Level& l = s.level(i);
  return {-1.0f, -1.0f, l.p, l.t, l.td};
}

// What the rest of a trial lift's walk depends on: the level it steps to
// next, whether the CAPE is still to be taken, and the point reached, to
// the bit. The sounding, the bounds and the level where the CAPE is taken
// are those of every trial lift of a snapshot.
struct PathKey {
  int next;
  bool wants_cape;
  std::array<std::uint32_t, 6> point;
  std::uint64_t to_1000;

  static PathKey of(int next, bool wants_cape, const MoistPoint& at) {
    using std::bit_cast;
    return {next,
            wants_cape,
            {bit_cast<std::uint32_t>(at.lp.p), bit_cast<std::uint32_t>(at.lp.pwrp), bit_cast<std::uint32_t>(at.z),
             bit_cast<std::uint32_t>(at.te), bit_cast<std::uint32_t>(at.tv), bit_cast<std::uint32_t>(at.tp)},
            bit_cast<std::uint64_t>(at.lp.to_1000)};
  }
  bool operator==(const PathKey&) const = default;
};
struct PathKeyHash {
  std::size_t operator()(const PathKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.next) * 2 + (k.wants_cape ? 1 : 0);
    for (std::uint32_t w : k.point) h = (h ^ w) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (k.to_1000 * 0x9e3779b97f4a7c15ull));
  }
};

// The steps of a path taken once for the lifts that stand at its start.
struct SharedSteps {
  std::vector<std::optional<Layer>> layers;
  std::optional<MoistPath> end;
  int until = 0;
};

// The parcel of one level lifted from the surface to the top, stepped only
// as far as the questions asked of it need. It reads the snapshot's levels
// and the interpolation columns it is handed, which may be another copy at
// each question.
class TrialLift {
 public:
  TrialLift(const SoundingSnapshot& s, int i, const PressureColumns& env) : s_(s) {
    const LiftKey key = trial_key(s, i);
    // The surface and most-unstable parcels start at levels and have mostly
    // been lifted whole already.
    if (const Lift* whole = kept_lifts.find(s, key)) {
      known_ = Buoyancy{whole->r.cape, whole->r.cin};
      return;
    }
    const std::optional<MoistStart> start =
        start_lift(&s, &env, pcl_, key.lower, key.upper, key.pres, key.temp, key.dwpt);
    if (!start) {
      known_ = Buoyancy{pcl_.cape, pcl_.cin};
      return;
    }
    walk_.emplace(s, env, pcl_, Fields::kCapeCin, start->upper, start->lcl_agl, start->cin, start->base);
    next_ = start->range.first;
    last_ = start->range.last;
    if (next_ >= s.levels()) end();
  }
  TrialLift(const TrialLift&) = delete;
  TrialLift& operator=(const TrialLift&) = delete;

  // Steps on until decide (Outlook -> std::optional<bool>) can answer.
  template <class Decide>
  bool answer(Decide decide, const PressureColumns& env) {
    if (walk_) walk_->read_from(env);
    for (;;) {
      if (const std::optional<bool> a = decide(outlook())) return *a;
      step();
    }
  }
  // The same, stepping to no level at or past until.
  template <class Decide>
  void answer_below(Decide decide, const PressureColumns& env, int until) {
    if (walk_) walk_->read_from(env);
    while (!decide(outlook()) && next_ < until) step();
  }

  // Where the walk stands, for lifts that may share their steps: two lifts
  // of the same key step alike from here. None once the walk has ended.
  std::optional<PathKey> path_key() const {
    if (known_) return std::nullopt;
    return PathKey::of(next_, walk_->wants_cape(), walk_->path().at());
  }
  // The path stepped to (not including) level until, for every lift of the
  // same key to follow.
  void run_path(SharedSteps& run, const PressureColumns& env, int until) const {
    run.until = std::max(next_, std::min(until, s_.levels()));
    run.end = walk_->run_path(next_, run.until, last_, env, run.layers);
  }
  void follow(const SharedSteps& run) {
    walk_->follow(run.layers, *run.end);
    next_ = run.until;
    if (next_ >= s_.levels()) end();
  }
  // What decide answers without a step, if anything.
  template <class Decide>
  std::optional<bool> ready(Decide decide) {
    return decide(outlook());
  }
  // The CAPE and CIN of the whole lift.
  Buoyancy whole(const PressureColumns& env) {
    answer([](const Outlook& o) { return o.known ? std::optional<bool>(true) : std::nullopt; }, env);
    return *known_;
  }

 private:
  void step() {
    walk_->step(next_, next_ >= last_);
    if (++next_ >= s_.levels()) end();
  }
  void end() {
    walk_->finish();
    known_ = Buoyancy{pcl_.cape, pcl_.cin};
  }

  Outlook outlook() {
    Outlook o;
    if (known_) {
      o.known = known_;
      return o;
    }
    const bool taken = pcl_.cape != RMISSD;
    // Only a usable level can take the CAPE.
    o.cape_missing = !taken && s_.last_usable() < std::max(next_, last_);
    if (o.cape_missing || !s_.orderly()) return o;
    if (taken) {
      o.cape_floor = pcl_.cape;
      o.cape_positive = pcl_.cape > 0.0f;
    } else if (tame_adiabat(walk_->adiabat())) {
      // An orderly sounding's next usable level is stepped to, and the one
      // at or above the last takes the CAPE.
      o.cape_floor = walk_->cape_so_far() - kRoundingRoom;
      o.cape_positive = o.cape_floor > 0.0f;
    }
    if (walk_->cin_closed()) o.cin_floor = walk_->cin_so_far();
    if (const std::optional<float> at_lfc = walk_->cin_at_lfc()) o.cin_ceiling = *at_lfc;
    return o;
  }

  const SoundingSnapshot& s_;
  ParcelResult pcl_;
  std::optional<MoistWalk> walk_;
  int next_ = 0, last_ = 0;
  std::optional<Buoyancy> known_;
};

// The trial lifts of the levels of the current snapshot, each made on first
// question. The table is sized on the calling thread before the questions
// go out; a threaded search then asks each level on one thread at a time.
class TrialLifts {
 public:
  void prepare(const SoundingSnapshot& s) {
    if (generation_ == s.generation()) return;
    generation_ = s.generation();
    lifts_.clear();
    lifts_.resize(static_cast<std::size_t>(s.levels()));
  }
  TrialLift& at(const SoundingSnapshot& s, int i, const PressureColumns& env) {
    std::unique_ptr<TrialLift>& l = lifts_[static_cast<std::size_t>(i)];
    if (!l) l = std::make_unique<TrialLift>(s, i, env);
    return *l;
  }
  // The lift of level i if it was begun.
  TrialLift* begun(int i) { return lifts_[static_cast<std::size_t>(i)].get(); }

 private:
  std::uint64_t generation_ = 0;
  std::vector<std::unique_ptr<TrialLift>> lifts_;
};
TrialLifts trials;

// The verdict of a question on an outlook, once it can be given.
std::optional<bool> verdict(const LevelQuestion& q, const Outlook& o) {
  const float cape_limit = q.capelimit, cin_limit = q.cinlimit;
  switch (q.kind) {
    case LevelQuestion::kPasses:
      if (o.known) return qc(o.known->cape) && o.known->cape >= cape_limit && o.known->cin >= cin_limit;
      if (o.cape_missing || (o.cape_positive && o.cin_ceiling < cin_limit)) return false;
      if (o.cape_floor >= cape_limit && o.cin_floor >= cin_limit) return true;
      return std::nullopt;
    case LevelQuestion::kFails:
      if (o.known) return o.known->cape <= cape_limit || o.known->cin <= cin_limit;
      if (o.cape_missing || (o.cape_positive && o.cin_ceiling <= cin_limit)) return true;
      if (o.cape_floor > cape_limit && o.cin_floor > cin_limit) return false;
      return std::nullopt;
    case LevelQuestion::kReaches:
      if (o.known) return qc(o.known->cape) && o.known->cape >= cape_limit;
      if (o.cape_missing) return false;
      if (o.cape_floor >= cape_limit) return true;
      return std::nullopt;
    case LevelQuestion::kUncapped:
      // Only the whole lift gives the CAPE itself; a CIN below the limit
      // under a positive CAPE, or no CAPE at all, settles it sooner.
      if (o.known) return qc(o.known->cape) && o.known->cape > 0.0f && o.known->cin >= cin_limit;
      if (o.cape_missing || (o.cape_positive && o.cin_ceiling < cin_limit)) return false;
      return std::nullopt;
  }
  return false;
}

// The answer of level i's parcel, the table prepared for s.
bool answer_of(const SoundingSnapshot& s, int i, const LevelQuestion& q, const PressureColumns& env) {
  // A level outside the sounding has no parcel: it fails and passes nothing.
  if (i < 0 || i >= s.levels()) return q.kind == LevelQuestion::kFails;
  return trials.at(s, i, env).answer([&](const Outlook& o) { return verdict(q, o); }, env);
}

// The answer level i's parcel gives without lifting further, if any: that
// of a lift begun, or of one the kept whole lifts hold.
std::optional<bool> settled(const SoundingSnapshot& s, int i, const LevelQuestion& q) {
  if (i < 0 || i >= s.levels()) return q.kind == LevelQuestion::kFails;
  TrialLift* l = trials.begun(i);
  if (!l && kept_lifts.find(s, trial_key(s, i))) l = &trials.at(s, i, s.env());
  if (!l) return std::nullopt;
  return l->ready([&](const Outlook& o) { return verdict(q, o); });
}

bool ask(const SoundingSnapshot& s, int i, const LevelQuestion& q) {
  trials.prepare(s);
  return answer_of(s, i, q, s.env());
}

// Below this many levels a search is over before the threads would have
// started on it (the benchmark of the effective layer breaks even between
// 150 and 300 levels).
constexpr int kThreadedLevels = 300;
int threaded_levels = kThreadedLevels;

// The interpolation columns each worker of a search reads: one copy per
// thread when the search is threaded (made on the calling thread, and kept
// for the searches of the same snapshot), the snapshot's own when it is not.
class WorkerColumns {
 public:
  WorkerColumns(const SoundingSnapshot& s, std::size_t pieces)
      : s_(s), threads_(s.levels() >= threaded_levels ? work_threads(pieces) : 1) {
    if (threads_ < 2) return;
    if (generation_ != s.generation()) {
      generation_ = s.generation();
      copies_.clear();
    }
    if (copies_.size() < threads_) copies_.resize(threads_, s.env());
  }
  bool threaded() const { return threads_ > 1; }
  const PressureColumns& of(unsigned worker) const { return threaded() ? copies_[worker] : s_.env(); }

 private:
  const SoundingSnapshot& s_;
  unsigned threads_;
  static inline std::uint64_t generation_ = 0;
  // A deque: growing it for a search with more threads leaves the copies
  // that paused walks still point to where they are.
  static inline std::deque<PressureColumns> copies_;
};

}  // namespace

int set_threaded_search_levels(int levels) {
  const int was = threaded_levels;
  threaded_levels = levels < 0 ? kThreadedLevels : levels;
  return was;
}

bool level_passes(const SoundingSnapshot& s, int i, float capelimit, float cinlimit) {
  return ask(s, i, {LevelQuestion::kPasses, capelimit, cinlimit});
}

bool level_fails(const SoundingSnapshot& s, int i, float capelimit, float cinlimit) {
  return ask(s, i, {LevelQuestion::kFails, capelimit, cinlimit});
}

bool level_reaches(const SoundingSnapshot& s, int i, float limit) {
  return ask(s, i, {LevelQuestion::kReaches, limit, 0.0f});
}

FirstAnswer first_answering(const SoundingSnapshot& s, int from, const Candidates& candidates, const LevelQuestion& q) {
  trials.prepare(s);
  // What the lifts so far answer takes no threads: a search repeated on the
  // same sounding ends here.
  int i = std::max(from, 0), before = -1;
  for (; i < s.levels(); ++i) {
    const Candidate c = candidates(s.level(i));
    if (c == Candidate::kEnd) return {};
    if (c == Candidate::kPass) continue;
    const std::optional<bool> a = settled(s, i, q);
    if (!a) break;
    if (*a) return {i, before};
    before = i;
  }
  std::vector<int> rest;
  for (; i < s.levels(); ++i) {
    const Candidate c = candidates(s.level(i));
    if (c == Candidate::kEnd) break;
    if (c == Candidate::kAsk) rest.push_back(i);
  }
  const WorkerColumns env(s, rest.size());
  std::size_t k = 0;
  if (env.threaded()) {
    k = parallel_find_first(rest.size(),
                            [&](unsigned worker, std::size_t j) { return answer_of(s, rest[j], q, env.of(worker)); });
  } else {
    while (k < rest.size() && !answer_of(s, rest[k], q, env.of(0))) ++k;
  }
  if (k == rest.size()) return {};
  return {rest[k], k > 0 ? rest[k - 1] : before};
}

namespace {

// How many levels lifts step between two looks for lifts standing at the
// same point: a walk that meets another goes on alone at most this far.
// Each look waits for the slowest thread, so a column has at most 16 spans
// (shorter spans lost more to the waits than they shared on a busy machine).
int shared_span(int levels) { return std::max(1024, levels / 16); }

// The pieces of a search: across the pool when its columns are copied for
// the threads, else in order on the calling thread.
void each(const WorkerColumns& env, std::size_t count, const std::function<void(unsigned, std::size_t)>& piece) {
  if (env.threaded())
    parallel_for(count, piece);
  else
    for (std::size_t j = 0; j < count; ++j) piece(0, j);
}

// Steps the lifts until decide answers for each. Span by span up the
// sounding, lifts that stand at the same point (whose walks have met) are
// stepped once: one copy of the path takes the span's steps, and each of
// them adds those steps to its own sums. Every lift's sums and path are
// those of its own walk; only the work is shared.
template <class Decide>
void lift_together(const SoundingSnapshot& s, std::vector<TrialLift*> lifts, Decide decide, const WorkerColumns& env) {
  std::unordered_map<PathKey, std::size_t, PathKeyHash> group_of;
  std::vector<std::vector<TrialLift*>> groups;
  std::vector<SharedSteps> runs;
  for (int until = 0; until < s.levels();) {
    std::erase_if(lifts, [&](TrialLift* l) { return l->ready(decide).has_value(); });
    if (lifts.empty()) return;
    until = std::min(until + shared_span(s.levels()), s.levels());
    group_of.clear();
    groups.clear();
    for (TrialLift* l : lifts) {
      const auto [it, fresh] = group_of.try_emplace(*l->path_key(), groups.size());
      if (fresh) groups.emplace_back();
      groups[it->second].push_back(l);
    }
    runs.resize(groups.size());
    // A lift alone steps itself and stops when answered; the first of a
    // group steps a copy of the path for all of them.
    each(env, groups.size(), [&](unsigned worker, std::size_t g) {
      if (groups[g].size() == 1)
        groups[g][0]->answer_below(decide, env.of(worker), until);
      else
        groups[g][0]->run_path(runs[g], env.of(worker), until);
    });
    std::vector<std::pair<std::size_t, TrialLift*>> followers;
    for (std::size_t g = 0; g < groups.size(); ++g)
      if (groups[g].size() > 1)
        for (TrialLift* l : groups[g]) followers.emplace_back(g, l);
    each(env, followers.size(), [&](unsigned, std::size_t j) { followers[j].second->follow(runs[followers[j].first]); });
  }
}

}  // namespace

std::vector<float> uncapped_capes(const SoundingSnapshot& s, std::span<const int> levels, float cinlimit) {
  trials.prepare(s);
  const LevelQuestion q{LevelQuestion::kUncapped, 0.0f, cinlimit};
  auto decide = [&](const Outlook& o) { return verdict(q, o); };
  std::vector<float> capes(levels.size(), RMISSD);
  // The lifts already settled are read here; the others go out together.
  std::vector<std::size_t> open;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const int i = levels[k];
    if (i < 0 || i >= s.levels()) continue;
    const std::optional<bool> a = settled(s, i, q);
    if (!a)
      open.push_back(k);
    else if (*a)
      capes[k] = trials.begun(i)->whole(s.env()).cape;
  }
  const WorkerColumns env(s, open.size());
  std::vector<TrialLift*> lifts(open.size());
  each(env, open.size(), [&](unsigned worker, std::size_t j) { lifts[j] = &trials.at(s, levels[open[j]], env.of(worker)); });
  lift_together(s, lifts, decide, env);
  // Only a whole lift answers yes.
  for (std::size_t j = 0; j < open.size(); ++j)
    if (*lifts[j]->ready(decide)) capes[open[j]] = lifts[j]->whole(s.env()).cape;
  return capes;
}

}  // namespace broma::parcel_detail
