#pragma once
// Helpers shared by the merge steps.
#include <algorithm>
#include <cmath>
#include <span>

#include "common/missing.h"
#include "zavlib/mr/mr.h"

namespace broma::mr_detail {

using Row = std::array<float, MR_NPARM>;

// A value is usable when it is a finite number and not missing: corrupt
// words in a part must never reach the sounding.
inline bool present(float v) { return std::isfinite(v) && !ermiss(v); }
inline float clean(float v) { return std::isfinite(v) ? v : RMISSD; }

// One input part; the count never reaches past the span.
struct Part {
  std::span<const float> data;
  int width;
  int count;

  Part(std::span<const float> d, int n, int w)
      : data(d), width(w), count(std::clamp(n, 0, static_cast<int>(d.size() / static_cast<std::size_t>(w)))) {}
  // Value k (1-based) of level l (1-based).
  float at(int l, int k) const { return data[static_cast<std::size_t>((l - 1) * width + (k - 1))]; }
};

// True when nlev fits the record and every pointer in use names a row in
// use; the steps leave a record that fails this alone.
inline bool usable(const MrSounding& s) {
  if (s.nlev < 0 || s.nlev > MR_MAXLEV) return false;
  for (int k = 0; k < s.nlev; ++k)
    if (s.ipt[k] < 1 || s.ipt[k] > s.nlev) return false;
  return true;
}

inline Row& row(MrSounding& s, int r) { return s.stndat[static_cast<std::size_t>(r - 1)]; }
// The level at pointer position k (1-based).
inline Row& level(MrSounding& s, int k) { return row(s, s.ipt[static_cast<std::size_t>(k - 1)]); }
inline float& sclhgt_at(MrSounding& s, int k) { return s.sclhgt[static_cast<std::size_t>(s.ipt[k - 1] - 1)]; }

// Appends a row of the given type; false when the record is full.
inline bool append_row(MrSounding& s, const Row& values, int type) {
  if (s.nlev >= MR_MAXLEV) return false;
  ++s.nlev;
  row(s, s.nlev) = values;
  s.idtype[static_cast<std::size_t>(s.nlev - 1)] = type;
  s.sclhgt[static_cast<std::size_t>(s.nlev - 1)] = RMISSD;
  return true;
}

// Puts the last row (just appended) at pointer position pos, shifting the
// positions from pos on up by one.
inline void insert_last_at(MrSounding& s, int pos) {
  for (int k = s.nlev; k > pos; --k) s.ipt[k - 1] = s.ipt[k - 2];
  s.ipt[pos - 1] = s.nlev;
}

}  // namespace broma::mr_detail
