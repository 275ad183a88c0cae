#include "zavlib/im/longitude.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/missing.h"

namespace broma {
namespace {

// One turn and half a turn in the caller's unit.
void normalise(int np, std::span<float> v, float turn, float half) {
  const std::size_t n = np > 0 ? std::min(static_cast<std::size_t>(np), v.size()) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    float d = v[i];
    if (ermiss(d)) continue;
    const float whole = std::trunc(d / turn);
    d = d - whole * turn;
    if (d < -half) d = d + turn;
    if (d > half) d = d - turn;
    v[i] = d;
  }
}

}  // namespace

void prnlon(int np, std::span<float> dlon, int& iret) {
  iret = 0;
  normalise(np, dlon, 360.0f, 180.0f);
}

void prnlnr(int np, std::span<float> dlon, int& iret) {
  iret = 0;
  normalise(np, dlon, 6.2831855f, 3.1415927f);
}

}  // namespace broma
