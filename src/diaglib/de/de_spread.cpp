// The members' spread about their mean: the sample standard deviation of
// a scalar or of a vector's two components, and its weighted population
// form with the members' own weights or a weight expression. Sums hold
// a point's missing value once any member brought one.
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "common/missing.h"
#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"

namespace broma {

namespace {

using Slots = std::span<const std::span<float>>;
using Members = std::span<const std::span<float>>;

// The missing test made on doubles, its bounds the single-precision 0.1.
bool dmiss(double y) {
  const double lo = -static_cast<double>(0.1f), hi = static_cast<double>(0.1f);
  return lo < y + 9999.0 && y + 9999.0 < hi;
}

// 1 / (n - 1) and its share per member; none for a single member.
struct SampleScale {
  float a = 0.0f, b = 0.0f;
  bool ok = false;
};
// Scales for the variance taken as a * sum(x * x) - b * sum(x) * sum(x). For 1, 2, 3 they are a =
// 1/2 and b = 1/6, so 14 / 2 - 36 / 6 = 1. Fewer than two members leave ok false, and the result
// stays missing.
SampleScale sample_scale() {
  const int n = _ensdiag.nummbr;
  if (n < 2) return {};
  const float a = static_cast<float>(1.0 / static_cast<double>(n - 1));
  return {a, a / static_cast<float>(n), true};
}

// Rounding can push a difference of nearly equal squares just below 0, which would give a NaN;
// such a value counts as no spread.
float root(double v) { return static_cast<float>(std::sqrt(v < 0.0 ? 0.0 : v)); }
float rootf(float v) { return std::sqrt(v < 0.0f ? 0.0f : v); }

// The double sums of the scalar spreads, beside the grid store.
struct Sums {
  std::vector<double> s1, s2;
};

// Not to be had: the allocation line, and the function ends writing
// nothing.
std::shared_ptr<Sums> scalar_sums(const char* routine, int& iret) {
  try {
    auto sums = std::make_shared<Sums>();
    // A negative grid size would turn into a huge unsigned count, so it is raised to 0 first.
    const auto n = static_cast<std::size_t>(std::max(_dgfile.kxyd, 0));
    sums->s1.assign(n, 0.0);
    sums->s2.assign(n, 0.0);
    return sums;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", routine);
    iret = DG_NO_MEMORY;
    return nullptr;
  }
}

// k1 and k2 count from 1 and are both included; the slot's own size is a further bound.
void set_range(Slots slots, int k1, int k2, float value) {
  for (const auto& s : slots)
    for (int i = k1 - 1; i < k2 && i < static_cast<int>(s.size()); ++i) s[static_cast<std::size_t>(i)] = value;
}

// Sums from 0; the weighted form takes a weight expression after '&',
// evaluated before the value, an empty one missing everywhere.
DeStatistic spread_form(int nslots, bool weighted_form) {
  DeStatistic st;
  st.nslots = nslots;
  if (weighted_form) {
    st.maxargs = 2;
    st.empty_part = "-9999.0";
    st.weight_arg = 1;
    st.weight_first = true;
    st.weight_slots = 1;
  }
  // This clears the slots only. The double sums are zeroed where scalar_sums allocates them, so
  // every run needs a fresh Sums.
  st.start = [](Slots slots, int k1, int k2) { set_range(slots, k1, k2, 0.0f); };
  return st;
}

// Both lambdas hold the shared pointer, which keeps the sums alive as long as the statistic is.
// combine adds one member at a time, and finish turns the sums into the spread in slot 0.
DeStatistic scalar_spread(const std::shared_ptr<Sums>& sums, bool weighted_form) {
  DeStatistic st = spread_form(1, weighted_form);
  st.combine = [sums, weighted_form](int m, Members member, Slots slots, int k1, int k2) {
    const bool expr_weights = member.size() > 1;
    const float fixed = weighted_form ? _ensdiag.enswts[static_cast<std::size_t>(m)] : 1.0f;
    for (int i = k1 - 1; i < k2; ++i) {
      const auto e = static_cast<std::size_t>(i);
      double& s1 = sums->s1[e];
      double& s2 = sums->s2[e];
      const float xf = member[0][e];
      const double x = xf;
      const double w = expr_weights ? static_cast<double>(member[1][e]) : static_cast<double>(fixed);
      // The sums are tested along with the new value, so a point once marked missing stays so
      // whatever later members bring.
      if (dmiss(x) || dmiss(s1) || dmiss(s2) || (expr_weights && dmiss(w))) {
        s1 = s2 = RMISSD;
        if (expr_weights) slots[1][e] = RMISSD;
        continue;
      }
      if (!weighted_form) {
        s1 += x;
        // The square is taken in single precision and then widened, while the weighted branches
        // square in double. Moving the cast would change the last digits of the result.
        s2 += static_cast<double>(xf * xf);
      } else if (expr_weights) {
        s1 += x * w;
        s2 += x * x * w;
        slots[1][e] += member[1][e];
      } else {
        s1 += w * x;
        s2 += w * x * x;
      }
    }
  };
  st.finish = [sums, weighted_form](Slots slots, int k1, int k2) {
    const bool expr_weights = slots.size() > 1;
    const SampleScale sc = sample_scale();
    for (int i = k1 - 1; i < k2; ++i) {
      const auto e = static_cast<std::size_t>(i);
      const double s1 = sums->s1[e], s2 = sums->s2[e];
      float& r = slots[0][e];
      r = RMISSD;
      if (dmiss(s1) || dmiss(s2)) continue;
      if (!weighted_form) {
        if (sc.ok) r = root(sc.a * s2 - (sc.b * s1) * s1);
      } else if (!expr_weights) {
        // The fixed weights are fractions adding to 1, so s1 is already the mean and s2 the mean
        // square.
        r = root(s2 - s1 * s1);
      } else {
        // Expression weights have any total, so both sums are divided by it. Values 1 and 3 with
        // weights 1 and 3 give s1 = 10, s2 = 28 and w = 4, so the variance is 7 - 6.25 = 0.75.
        const float w = slots[1][e];
        if (ermiss(w) || w == 0.0f) continue;
        const double mean = s1 / w;
        r = root(s2 / w - mean * mean);
      }
    }
  };
  return st;
}

// Su, Sv, Suu, Svv in the four slots (a fifth for the weight sum).
DeStatistic vector_spread(bool weighted_form) {
  DeStatistic st = spread_form(4, weighted_form);
  st.vector = true;
  st.scalar_result = true;
  st.combine = [weighted_form](int m, Members member, Slots slots, int k1, int k2) {
    const bool expr_weights = member.size() > 2;
    const float fixed = weighted_form ? _ensdiag.enswts[static_cast<std::size_t>(m)] : 1.0f;
    for (int i = k1 - 1; i < k2; ++i) {
      const auto e = static_cast<std::size_t>(i);
      const float u = member[0][e], v = member[1][e];
      const float w = expr_weights ? member[2][e] : fixed;
      bool lost = ermiss(u) || ermiss(v) || (expr_weights && ermiss(w));
      // A missing u, v or weight loses the point for both components, since the result combines
      // them.
      for (int k = 0; k < 4; ++k) lost = lost || ermiss(slots[static_cast<std::size_t>(k)][e]);
      if (lost) {
        for (const auto& s : slots) s[e] = RMISSD;
        continue;
      }
      slots[0][e] += w * u;
      slots[1][e] += w * v;
      slots[2][e] += w * u * u;
      slots[3][e] += w * v * v;
      if (expr_weights) slots[4][e] += w;
    }
  };
  st.finish = [weighted_form](Slots slots, int k1, int k2) {
    const bool expr_weights = slots.size() > 4;
    const SampleScale sc = sample_scale();
    for (int i = k1 - 1; i < k2; ++i) {
      const auto e = static_cast<std::size_t>(i);
      // The sums are copied out first because r is slot 0 itself, and the next assignment
      // overwrites su there.
      float su = slots[0][e], sv = slots[1][e], suu = slots[2][e], svv = slots[3][e];
      float& r = slots[0][e];
      r = RMISSD;
      if (ermiss(su) || ermiss(sv) || ermiss(suu) || ermiss(svv)) continue;
      if (!weighted_form) {
        // The variances of u and v are added before the root. Members (1,0) and (3,0) give su = 4,
        // suu = 10, a = 1 and b = 0.5, so the root is taken of 10 - 8 = 2.
        if (sc.ok) r = rootf((suu + svv) * sc.a - (su * su + sv * sv) * sc.b);
        continue;
      }
      if (expr_weights) {
        const float w = slots[4][e];
        if (ermiss(w) || w == 0.0f) continue;
        su /= w, sv /= w, suu /= w, svv /= w;
      }
      r = rootf(suu + svv - su * su - sv * sv);
    }
  };
  return st;
}

// The outputs are reset here because a failed allocation returns before de_loop is reached, and
// the caller then finds an empty stprm with the code in iret.
void run_scalar(const char* routine, bool weighted_form, std::string_view uarg, std::string& stprm, int& iret) {
  stprm.clear();
  iret = 0;
  const auto sums = scalar_sums(routine, iret);
  if (!sums) return;
  de_loop(scalar_spread(sums, weighted_form), uarg, stprm, iret);
}

}  // namespace

void de_ssprd(std::string_view uarg, std::string& stprm, int& iret) { run_scalar("DE_SSPRD", false, uarg, stprm, iret); }
void de_swsprd(std::string_view uarg, std::string& stprm, int& iret) {
  run_scalar("DE_SWSPRD", true, uarg, stprm, iret);
}
// The vector forms keep their sums in the single-precision slots, so they allocate nothing of
// their own and go straight to de_loop.
void de_vsprd(std::string_view uarg, std::string& stprm, int& iret) { de_loop(vector_spread(false), uarg, stprm, iret); }
void de_vwsprd(std::string_view uarg, std::string& stprm, int& iret) {
  de_loop(vector_spread(true), uarg, stprm, iret);
}

}  // namespace broma
