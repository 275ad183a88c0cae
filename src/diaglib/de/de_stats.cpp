// The simple member statistics: weighted means of a scalar and of a
// vector, the sum, the extremes and the range. A point is missing as soon
// as one member (or, weighted, one member's weight) is missing there.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "common/missing.h"
#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"

namespace broma {

namespace {

using Slots = std::span<const std::span<float>>;

constexpr float kLowest = -std::numeric_limits<float>::max();
constexpr float kHighest = std::numeric_limits<float>::max();
constexpr double kMissing = RMISSD;

bool gone(double x) { return std::fabs(x + 9999.0) < 0.1; }

void each(int k1, int k2, auto step) {
  for (int i = std::max(k1, 1) - 1; i < k2; ++i) step(static_cast<std::size_t>(i));
}

void fill(Slots slots, std::size_t n, float value, int k1, int k2) {
  for (std::size_t s = 0; s < n; ++s) each(k1, k2, [&](std::size_t i) { slots[s][i] = value; });
}

// The double accumulator of SAVG and SSUM; the message and a failure when
// it cannot be had.
bool accumulator(std::vector<double>& acc, const char* routine, int& iret) {
  try {
    acc.assign(static_cast<std::size_t>(std::max(_dgfile.kxyd, 0)), 0.0);
    return true;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", routine);
    iret = DG_NO_MEMORY;
    return false;
  }
}

// The double accumulator into the result slot, in single precision.
void to_result(const std::vector<double>& acc, std::span<float> r, int k1, int k2) {
  each(k1, k2, [&](std::size_t i) { r[i] = gone(acc[i]) ? RMISSD : static_cast<float>(acc[i]); });
}

// A mean of nslots result slots, weighted by the members' weights or by
// a weight expression after '&', evaluated first and summed in a slot
// after the result's; an empty one is missing everywhere.
DeStatistic weighted_mean(int nslots) {
  DeStatistic s;
  s.nslots = nslots;
  s.maxargs = 2;
  s.empty_part = "-9999.0";
  s.weight_arg = 1;
  s.weight_first = true;
  s.weight_slots = 1;
  return s;
}

}  // namespace

void de_savg(std::string_view uarg, std::string& stprm, int& iret) {
  std::vector<double> acc;
  if (!accumulator(acc, "DE_SAVG", iret)) return;
  DeStatistic s = weighted_mean(1);  // the mean, and the weight sum when weighted
  s.start = [&](Slots slots, int k1, int k2) {
    fill(slots, slots.size(), 0.0f, k1, k2);
    each(k1, k2, [&](std::size_t i) { acc[i] = 0.0; });
  };
  s.combine = [&](int m, Slots member, Slots slots, int k1, int k2) {
    const bool weighted = slots.size() > 1;
    const std::span<float> v = member[0];
    each(k1, k2, [&](std::size_t i) {
      if (!weighted) {
        acc[i] = ermiss(v[i]) || gone(acc[i]) ? kMissing : acc[i] + _ensdiag.enswts[static_cast<std::size_t>(m)] * v[i];
        return;
      }
      const std::span<float> wsum = slots[1];
      const float w = member[1][i];
      if (ermiss(w) || ermiss(wsum[i])) {
        wsum[i] = RMISSD;
      } else if (ermiss(v[i]) || gone(acc[i])) {
        acc[i] = kMissing;
      } else {
        wsum[i] += w;
        acc[i] += w * v[i];
      }
    });
  };
  s.finish = [&](Slots slots, int k1, int k2) {
    if (slots.size() > 1) {
      const std::span<float> wsum = slots[1];
      each(k1, k2, [&](std::size_t i) {
        // A weight sum of 0 gives no mean.
        const double w = wsum[i];
        acc[i] = ermiss(wsum[i]) || gone(acc[i]) || w == 0.0 ? kMissing : acc[i] / w;
      });
    }
    to_result(acc, slots[0], k1, k2);
  };
  de_loop(s, uarg, stprm, iret);
}

void de_vavg(std::string_view uarg, std::string& stprm, int& iret) {
  DeStatistic s = weighted_mean(2);  // u, v, and the weight sum when weighted
  s.vector = true;
  s.start = [](Slots slots, int k1, int k2) { fill(slots, slots.size(), 0.0f, k1, k2); };
  s.combine = [](int m, Slots member, Slots slots, int k1, int k2) {
    const bool weighted = slots.size() > 2;
    const std::span<float> mu = member[0], mv = member[1], u = slots[0], v = slots[1];
    const float e = _ensdiag.enswts[static_cast<std::size_t>(m)];
    each(k1, k2, [&](std::size_t i) {
      if (ermiss(mu[i]) || ermiss(mv[i]) || ermiss(u[i]) || ermiss(v[i])) {
        u[i] = v[i] = RMISSD;
      } else if (!weighted) {
        u[i] += e * mu[i];
        v[i] += e * mv[i];
      } else if (const float w = member[2][i]; ermiss(w) || ermiss(slots[2][i])) {
        slots[2][i] = RMISSD;
      } else {
        slots[2][i] += w;
        u[i] += w * mu[i];
        v[i] += w * mv[i];
      }
    });
  };
  s.finish = [](Slots slots, int k1, int k2) {
    if (slots.size() < 3) return;
    const std::span<float> u = slots[0], v = slots[1], wsum = slots[2];
    each(k1, k2, [&](std::size_t i) {
      if (ermiss(wsum[i]) || ermiss(u[i]) || ermiss(v[i]) || wsum[i] == 0.0f) {
        u[i] = v[i] = RMISSD;
      } else {
        u[i] /= wsum[i];
        v[i] /= wsum[i];
      }
    });
  };
  de_loop(s, uarg, stprm, iret);
}

void de_ssum(std::string_view uarg, std::string& stprm, int& iret) {
  std::vector<double> acc;
  if (!accumulator(acc, "DE_SSUM", iret)) return;
  DeStatistic s;
  s.start = [&](Slots slots, int k1, int k2) {
    fill(slots, 1, 0.0f, k1, k2);
    each(k1, k2, [&](std::size_t i) { acc[i] = 0.0; });
  };
  s.combine = [&](int, Slots member, Slots, int k1, int k2) {
    const std::span<float> v = member[0];
    each(k1, k2, [&](std::size_t i) { acc[i] = ermiss(v[i]) || gone(acc[i]) ? kMissing : acc[i] + v[i]; });
  };
  s.finish = [&](Slots slots, int k1, int k2) { to_result(acc, slots[0], k1, k2); };
  de_loop(s, uarg, stprm, iret);
}

namespace {

// The running extreme of the members; pick gives the one kept.
void extreme(float start, float (*pick)(float, float), std::string_view uarg, std::string& stprm, int& iret) {
  DeStatistic s;
  s.start = [start](Slots slots, int k1, int k2) { fill(slots, 1, start, k1, k2); };
  s.combine = [pick](int, Slots member, Slots slots, int k1, int k2) {
    const std::span<float> v = member[0], r = slots[0];
    each(k1, k2, [&](std::size_t i) { r[i] = ermiss(v[i]) || ermiss(r[i]) ? RMISSD : pick(v[i], r[i]); });
  };
  de_loop(s, uarg, stprm, iret);
}

float larger(float a, float b) { return std::max(a, b); }
float smaller(float a, float b) { return std::min(a, b); }

}  // namespace

void de_smax(std::string_view uarg, std::string& stprm, int& iret) { extreme(kLowest, larger, uarg, stprm, iret); }
void de_smin(std::string_view uarg, std::string& stprm, int& iret) { extreme(kHighest, smaller, uarg, stprm, iret); }

void de_srng(std::string_view uarg, std::string& stprm, int& iret) {
  DeStatistic s;
  s.nslots = 2;  // the running maximum (the result), the running minimum
  s.start = [](Slots slots, int k1, int k2) {
    fill(slots, 1, kLowest, k1, k2);
    each(k1, k2, [&](std::size_t i) { slots[1][i] = kHighest; });
  };
  s.combine = [](int, Slots member, Slots slots, int k1, int k2) {
    const std::span<float> v = member[0], hi = slots[0], lo = slots[1];
    each(k1, k2, [&](std::size_t i) {
      if (ermiss(v[i])) {
        hi[i] = lo[i] = RMISSD;
        return;
      }
      if (!ermiss(hi[i])) hi[i] = std::max(v[i], hi[i]);
      if (!ermiss(lo[i])) lo[i] = std::min(v[i], lo[i]);
    });
  };
  s.finish = [](Slots slots, int k1, int k2) {
    const std::span<float> hi = slots[0], lo = slots[1];
    each(k1, k2, [&](std::size_t i) { hi[i] = ermiss(hi[i]) || ermiss(lo[i]) ? RMISSD : hi[i] - lo[i]; });
  };
  de_loop(s, uarg, stprm, iret);
}

}  // namespace broma
