/*
 * Folds longitudes into one turn around zero with a single routine that both units share.
 */
#include "common/longitude.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/missing.h"

namespace broma {
namespace {

void wrap(int np, std::span<float> v, float turn, float half) {
  // A zero or negative np changes nothing.
  const std::size_t n = np > 0 ? std::min(static_cast<std::size_t>(np), v.size()) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    float d = v[i];
    if (ermiss(d)) continue;
    const float whole = std::trunc(d / turn);
    d = d - whole * turn;
    if (d < -half) d = d + turn;
    // 190 holds no whole turn and becomes -170 here; exactly 180 stays.
    if (d > half) d = d - turn;
    v[i] = d;
  }
}

}  // namespace

void wrap_degrees(int np, std::span<float> lon) { wrap(np, lon, 360.0f, 180.0f); }

void wrap_radians(int np, std::span<float> lon) { wrap(np, lon, 6.2831855f, 3.1415927f); }

}  // namespace broma
