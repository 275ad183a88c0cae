// The one snapshot kept of the current sounding, rebuilt when the sounding
// changes, and its level searches by pressure.
#include "app/core/snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/core/indices.h"

namespace broma {

namespace {

// Hands the analysis one cached view of the current sounding. A call to current() tests the kept
// object with matches(); on a mismatch the constructor reads the rows level by level,
// find_usable() judges them, and the surface and fixed-height values follow. Temperature levels
// wait for their first request. A rebuild destroys the previous object, so a pointer from an
// earlier call ends there.
std::unique_ptr<SoundingSnapshot> kept;
// Incremented before use, so the first snapshot gets 1 and the 0 of a fresh StateMemo matches
// none.
std::uint64_t generations = 0;

[[maybe_unused]] bool same_row(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

const SoundingSnapshot* SoundingSnapshot::current() {
  if (!have_sounding()) {
    kept.reset();
    return nullptr;
  }
  if (!kept || !kept->matches()) {
    // Making one must not ask for one: the constructor reads the rows and
    // the column snapshots only.
    static bool making = false;
    // A nested call would still find the old or empty pointer, since the new object is stored only
    // after its constructor returns, and would recurse without end.
    if (making) std::abort();
    making = true;
    kept.reset(new SoundingSnapshot());
    making = false;
  }
  return kept.get();
}

bool SoundingSnapshot::matches() const {
  if (revision_ != sndg_revision() || record_ != globalsndg || rows_ != sndg || numlvl_ != numlvl ||
      levels_.size() != static_cast<std::size_t>(sndg_levels()))
    return false;
#ifndef NDEBUG
  // Checked in the test builds only: comparing every row on every call
  // would cost more than most of what the snapshot saves.
  const std::size_t names = dsetparms ? std::min<std::size_t>(std::max<short>(ndsetparms, 0), dsetparms->size()) : 0;
  bool same = names == names_.size() && std::equal(names_.begin(), names_.end(), dsetparms->begin());
  for (std::size_t i = 0; same && i < copy_.size(); ++i) same = same_row((*sndg)[i], copy_[i]);
  if (!same) {
    std::fputs("The current sounding was changed without sndg_changed()\n", stderr);
    std::abort();
  }
#endif
  return true;
}

SoundingSnapshot::SoundingSnapshot()
    : generation_(++generations),
      revision_(sndg_revision()),
      record_(globalsndg),
      rows_(sndg),
      numlvl_(numlvl) {
#ifndef NDEBUG
  copy_.assign(sndg->begin(), sndg->begin() + sndg_levels());
  if (dsetparms) {
    const std::size_t names = std::min<std::size_t>(std::max<short>(ndsetparms, 0), dsetparms->size());
    names_.assign(dsetparms->begin(), dsetparms->begin() + static_cast<std::ptrdiff_t>(names));
  }
#endif
  const SndgColumns& c = env_.columns();
  const int n = sndg_levels();
  levels_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Level& l = levels_[static_cast<std::size_t>(i)];
    l.p = sndg_value(i, c.pres);
    l.t = sndg_value(i, c.temp);
    l.td = sndg_value(i, c.dwpt);
    l.z = sndg_value(i, c.hght);
    // Interpolating a missing height from the pressure lets a level with a gap in this column
    // still be usable to a lift.
    if (!qc(l.z)) l.z = env_.hght(l.p);
    l.tv = env_.vtmp(l.p);
    l.lift = lift_pressure(l.p);
    // Levels without a pressure keep their slot, so that indices equal row numbers, but stay out
    // of the list the searches use.
    if (!qc(l.p)) continue;
    // Equal neighbours are allowed: 850, 850, 700 still bisects, while 850, 700, 710 falls back to
    // scans.
    if (!with_pressure_.empty() && l.p > level(with_pressure_.back()).p) falling_ = false;
    with_pressure_.push_back(i);
  }
  find_usable();
  surface_ = sfc();
  surface_pressure_ = sndg_value(surface_, c.pres);
  surface_height_ = sndg_value(surface_, c.hght);
  top_pressure_ = top_pres();
  msl_ = {msl(3000.0f), msl(6000.0f)};
  pres_agl_ = {i_pres(msl_[0]), i_pres(msl_[1])};
}

void SoundingSnapshot::find_usable() {
  const Level* below = nullptr;
  for (int i = 0; i < levels(); ++i) {
    const Level& l = level(i);
    if (!usable(l)) continue;
    last_usable_ = i;
    const bool bounded = l.p >= 10.0f && l.p <= 1100.0f && l.z >= -1000.0f && l.z <= 100000.0f && l.t >= -150.0f &&
                         l.t <= 80.0f && l.tv >= -150.0f && l.tv <= 80.0f;
    // Stricter than falling_: two usable levels both at 850 mb make the sounding disorderly. The
    // first usable level has none below it and is tested for its bounds only.
    if (!bounded || (below && !(l.p < below->p && l.z > below->z))) orderly_ = false;
    below = &l;
  }
}

float SoundingSnapshot::temp_level(std::size_t k) const {
  // Not in the constructor: temp_lvl reads the current snapshot.
  if (!temp_levels_[k]) {
    constexpr std::array<float, 3> kTemps = {0.0f, -10.0f, -30.0f};
    float out;
    temp_levels_[k] = temp_lvl(out, kTemps[k]);
  }
  return *temp_levels_[k];
}

int SoundingSnapshot::first_at_or_above(float p) const {
  // Without this test the bisection would stop at its first element, as no pressure compares
  // greater than NaN, and report a level where the scan finds none.
  if (std::isnan(p)) return levels();
  if (falling_) {
    const auto it = std::partition_point(with_pressure_.begin(), with_pressure_.end(),
                                         [&](int i) { return level(i).p > p; });
    return it == with_pressure_.end() ? levels() : *it;
  }
  for (int i : with_pressure_)
    if (level(i).p <= p) return i;
  return levels();
}

int SoundingSnapshot::last_at_or_below(float p) const {
  if (std::isnan(p)) return -1;
  if (falling_) {
    // With 1000, 850 and 700 mb and p of 800, the partition point is 700 and the step back gives
    // 850.
    const auto it = std::partition_point(with_pressure_.begin(), with_pressure_.end(),
                                         [&](int i) { return level(i).p >= p; });
    return it == with_pressure_.begin() ? -1 : *(it - 1);
  }
  for (auto it = with_pressure_.rbegin(); it != with_pressure_.rend(); ++it)
    if (level(*it).p >= p) return *it;
  return -1;
}

}  // namespace broma
