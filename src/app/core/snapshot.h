#pragma once
// The current sounding as the analysis reads it, worked out once for each
// state of the sounding: the column snapshots, what every lift needs of each
// level, and the levels every lift looks up. A routine that derives a value
// from the sounding alone keeps it in a StateMemo, which forgets it as soon
// as the sounding is not the one it was worked out from.
//
// A snapshot is kept while sndg_revision() stays put and the current record,
// its row table and the level count are those it was made from. Test builds
// also compare the rows and the column names and stop the program when they
// changed without sndg_changed().
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/missing.h"

namespace broma {

class SoundingSnapshot {
 public:
  // The snapshot of the current sounding (the kept one while nothing has
  // changed), or null without a current sounding. It stays valid until the
  // next call.
  static const SoundingSnapshot* current();

  // Differs between any two snapshots made in this process.
  std::uint64_t generation() const { return generation_; }

  const SndgColumns& columns() const { return env_.columns(); }
  // i_hght, i_temp, i_dwpt, i_vtmp in mode 0.
  const PressureColumns& env() const { return env_; }
  // i_wdir, i_wspd in mode 0.
  const PressureWinds& winds() const { return winds_; }

  // A working level as a lift sees it: its pressure, temperature and dew
  // point (-9999 without the column), the height of its pressure (its own,
  // or interpolated when it has none), the environment's virtual
  // temperature there, and the powers of its pressure the moist adiabat
  // takes.
  struct Level {
    float p = RMISSD;
    float t = RMISSD;
    float td = RMISSD;
    float z = RMISSD;
    float tv = RMISSD;
    LiftPressure lift;
  };
  int levels() const { return static_cast<int>(levels_.size()); }
  const Level& level(int i) const { return levels_[static_cast<std::size_t>(i)]; }

  // A level a lift can step to: pressure, temperature, height and virtual
  // temperature all valid.
  static bool usable(const Level& l) { return qc(l.p) && qc(l.t) && qc(l.z) && qc(l.tv); }
  // The highest usable level, or -1.
  int last_usable() const { return last_usable_; }
  // The usable levels lie each above the one before (pressure falling within
  // 10-1100 mb, height rising within -1000 m to 100 km) with temperatures of
  // -150 to 80 C, so a lift steps to every one of them and no slab of it
  // holds an absurd energy.
  bool orderly() const { return orderly_; }

  // The first level from the bottom whose pressure is p or less, and the
  // last (from the top) whose pressure is p or more, as scans from either
  // end find them, passing over levels without a pressure; levels() and -1
  // when there is none.
  int first_at_or_above(float p) const;
  int last_at_or_below(float p) const;

  // sfc(), its pressure and height; top_pres().
  int surface() const { return surface_; }
  float surface_pressure() const { return surface_pressure_; }
  float surface_height() const { return surface_height_; }
  float top_pressure() const { return top_pressure_; }
  // temp_lvl of 0, -10 and -30 C, found on first use.
  float freezing_level() const { return temp_level(0); }
  float minus10_level() const { return temp_level(1); }
  float minus30_level() const { return temp_level(2); }
  // msl(h) and i_pres(msl(h)) for h of 3000 and 6000 m.
  float msl_3km() const { return msl_[0]; }
  float msl_6km() const { return msl_[1]; }
  float pres_3km() const { return pres_agl_[0]; }
  float pres_6km() const { return pres_agl_[1]; }

  SoundingSnapshot(const SoundingSnapshot&) = delete;
  SoundingSnapshot& operator=(const SoundingSnapshot&) = delete;

 private:
  SoundingSnapshot();
  // Still the current sounding, unchanged.
  bool matches() const;

  std::uint64_t generation_ = 0;
  std::uint64_t revision_ = 0;
  // What it was made from.
  const Sounding* record_ = nullptr;
  const SndgRows* rows_ = nullptr;
  short numlvl_ = 0;
  // In the test builds, the column names and rows it was made from.
  ParmNames names_;
  SndgRows copy_;

  PressureColumns env_;
  PressureWinds winds_;
  std::vector<Level> levels_;
  // The levels that have a pressure, bottom up, and whether their pressures
  // never rise: then a level search bisects.
  std::vector<int> with_pressure_;
  bool falling_ = true;
  int last_usable_ = -1;
  bool orderly_ = true;
  void find_usable();
  int surface_ = IMISSD;
  float surface_pressure_ = RMISSD;
  float surface_height_ = RMISSD;
  float top_pressure_ = RMISSD;
  float temp_level(std::size_t k) const;
  mutable std::array<std::optional<float>, 3> temp_levels_{};
  std::array<float, 2> msl_{};
  std::array<float, 2> pres_agl_{};
};

// Bitwise equality, so that -0 and 0 (and two NaNs) key as they are.
inline bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// A few values derived from the current sounding, by key, for as long as the
// snapshot they were found with is current; the oldest goes first. Key has
// an operator== that tells keys apart bit for bit.
template <class Key, class Value, std::size_t N = 8>
class StateMemo {
 public:
  const Value* find(const SoundingSnapshot& s, const Key& key) {
    if (s.generation() != generation_) return nullptr;
    for (std::size_t i = 0; i < count_; ++i)
      if (entries_[i].first == key) return &entries_[i].second;
    return nullptr;
  }
  const Value& put(const SoundingSnapshot& s, const Key& key, const Value& value) {
    if (s.generation() != generation_) {
      generation_ = s.generation();
      count_ = 0;
      next_ = 0;
    }
    const std::size_t i = next_;
    next_ = (next_ + 1) % N;
    if (count_ < N) ++count_;
    entries_[i] = {key, value};
    return entries_[i].second;
  }

 private:
  std::uint64_t generation_ = 0;
  std::size_t count_ = 0, next_ = 0;
  std::array<std::pair<Key, Value>, N> entries_{};
};

}  // namespace broma
