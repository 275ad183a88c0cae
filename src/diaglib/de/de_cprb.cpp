// The probability of not exceeding a threshold and its inverse, read off
// one distribution per point: a piecewise-linear density over the sorted,
// merged member values with a triangular tail of 1/(n + 1) each side.
#include <array>
#include <cmath>

#include "common/missing.h"
#include "diaglib/de/de.h"
#include "diaglib/de/de_detail.h"

namespace broma {

namespace {

using de_detail::Ranked;

// Nodes 1..m between the tail ends 0 and m + 1.
constexpr std::size_t kNodes = kDeMaxMembers + 2;

struct Distribution {
  int m = 0;
  std::array<float, kNodes> s{}, q{}, w{}, c{};
  bool step = false;  // all the probability at s[1]
  float at(int k) const { return s[static_cast<std::size_t>(k)]; }
  float dens(int k) const { return q[static_cast<std::size_t>(k)]; }
};

std::size_t u(int k) { return static_cast<std::size_t>(k); }

// Near-equal neighbours merge into the lower one.
void merge(Distribution& d, int n) {
  const float tol = (d.s[u(n)] - d.s[1]) * 0.001f / static_cast<float>(n);
  int k = 1;
  while (k < d.m) {
    if (std::fabs(d.s[u(k)] - d.s[u(k + 1)]) > tol) {
      ++k;
      continue;
    }
    d.w[u(k)] += d.w[u(k + 1)];
    d.c[u(k)] += 1.0f;
    for (int j = k + 1; j < d.m; ++j) {
      d.s[u(j)] = d.s[u(j + 1)];
      d.w[u(j)] = d.w[u(j + 1)];
      d.c[u(j)] = d.c[u(j + 1)];
    }
    --d.m;
  }
  if (d.m > 1) return;
  const float v = d.s[1];
  if (std::fabs(v) < 1.0e-6f) {
    d.s[1] = -1.0e-5f, d.s[2] = 1.0e-5f;
  } else {
    d.s[1] = v - std::fabs(v) * 1.0e-5f, d.s[2] = v + std::fabs(v) * 1.0e-5f;
  }
  d.w[1] = d.w[2] = 0.5f;
  d.c[1] = d.c[2] = 1.0f;
  d.m = 2;
}

// Densities proportional to a node's weight and to its count over the
// spacing around it, normalised to sum 1. False when none is finite.
bool densities(Distribution& d) {
  const int m = d.m;
  std::array<float, kNodes> z{};
  z[1] = d.c[1] / (d.s[2] - d.s[1]);
  for (int k = 2; k < m; ++k) z[u(k)] = 2.0f * d.c[u(k)] / (d.s[u(k + 1)] - d.s[u(k - 1)]);
  z[u(m)] = d.c[u(m)] / (d.s[u(m)] - d.s[u(m - 1)]);
  float zsum = 0.0f, qsum = 0.0f;
  for (int k = 1; k <= m; ++k) zsum += z[u(k)];
  for (int k = 1; k <= m; ++k) qsum += d.q[u(k)] = d.w[u(k)] * z[u(k)] / zsum;
  if (!std::isfinite(qsum) || qsum == 0.0f) return false;
  for (int k = 1; k <= m; ++k) d.q[u(k)] /= qsum;
  return true;
}

// False where the point is left missing.
bool build(const Ranked& r, Distribution& d) {
  const int n = r.n;
  d = Distribution{};
  d.m = n;
  for (int k = 1; k <= n; ++k) {
    d.s[u(k)] = r.value[u(k - 1)];
    d.w[u(k)] = r.weight[u(k - 1)];
    d.c[u(k)] = 1.0f;
  }
  merge(d, n);
  if (!densities(d)) return false;
  const int m = d.m;
  double area = 0.0;
  for (int k = 2; k <= m; ++k)
    area += static_cast<double>((d.s[u(k)] - d.s[u(k - 1)]) * (d.q[u(k - 1)] + d.q[u(k)]) * 0.5f);
  if (std::fabs(area) < 1.0e-6) {
    d.step = true;
    return true;
  }
  // The nodes carry (n - 1)/(n + 1) of the probability: none with one member.
  const float inner = 1.0f - 2.0f / static_cast<float>(n + 1);
  if (inner == 0.0f) return false;
  area /= inner;
  for (int k = 1; k <= m; ++k) d.q[u(k)] = static_cast<float>(d.q[u(k)] / area);
  const float tail = static_cast<float>(n + 1);
  d.s[0] = d.s[1] - 2.0f / (d.q[1] * tail);
  d.s[u(m + 1)] = d.s[u(m)] + 2.0f / (d.q[u(m)] * tail);
  d.q[0] = d.q[u(m + 1)] = 0.0f;
  return std::isfinite(d.s[0]) && std::isfinite(d.s[u(m + 1)]);
}

float probability(const Distribution& d, float t) {
  if (d.step) return t >= d.s[1] ? 1.0f : 0.0f;
  const int m = d.m;
  if (t < d.s[0]) return 0.0f;
  if (t >= d.at(m + 1)) return 1.0f;
  float p = 0.0f;
  for (int k = 1; k <= m + 1; ++k) {
    const float s0 = d.at(k - 1), s1 = d.at(k), q0 = d.dens(k - 1), q1 = d.dens(k);
    if (std::fabs(t - s0) < 1.0e-6f) return p;
    if (t >= s1) {
      p += (q1 + q0) * 0.5f * (s1 - s0);
    } else if (t > s0) {
      const float e = q0 + (q1 - q0) * (t - s0) / (s1 - s0);
      return p + (t - s0) * (q0 + e) * 0.5f;
    }
  }
  return p;
}

float value_at(const Distribution& d, float p) {
  if (d.step) return d.s[1];
  const int m = d.m;
  float total = 0.0f;
  for (int k = 1; k <= m + 1; ++k) {
    const float s0 = d.at(k - 1), s1 = d.at(k), q0 = d.dens(k - 1), q1 = d.dens(k);
    const float a = (s1 - s0) * (q1 + q0) * 0.5f;
    total = k == m + 1 ? 1.0f : total + a;
    if (std::fabs(p - total) < 1.0e-6f) return s1;
    if (p >= total) continue;
    // The root of the trapezoid's area up to the value.
    const float need = p - (total - a);
    const float g = (q1 - q0) / (s1 - s0), b = 2.0f * q0, cc = 2.0f * need;
    if (std::fabs(g) < 1.0e-6f) return s0 + cc / b;
    const double disc = std::max(0.0, static_cast<double>(b * b + 4.0f * g * cc));
    return s0 + (static_cast<float>(std::sqrt(disc)) - b) / (2.0f * g);
  }
  return RMISSD;
}

// The bounds at a point; a missing one does not apply.
struct Bounds {
  float lo, hi;
  bool has_lo() const { return !ermiss(lo); }
  bool has_hi() const { return !ermiss(hi); }
  float limit(float v) const {
    if (has_lo() && v < lo) v = lo;
    if (has_hi() && v > hi) v = hi;
    return v;
  }
};

float cprb_point(const Ranked& r, const Bounds& b, float t, bool ranked) {
  if (ermiss(t) || (b.has_lo() && t < b.lo) || (b.has_hi() && t > b.hi)) return RMISSD;
  if (b.has_hi() && std::fabs(t - b.hi) < 1.0e-6f) return 1.0f;
  Distribution d;
  if (!ranked || !build(r, d)) return RMISSD;
  return probability(d, t);
}

float cval_point(const Ranked& r, const Bounds& b, float p, bool ranked) {
  if (ermiss(p) || p < 0.0f || p > 1.0f) return RMISSD;
  Distribution d;
  if (!ranked || !build(r, d)) return RMISSD;
  const float v = value_at(d, p);
  return std::isfinite(v) ? b.limit(v) : RMISSD;
}

using PointRule = float (*)(const Ranked&, const Bounds&, float, bool);

void distribution(PointRule rule, std::string_view uarg, std::string& stprm, int& iret) {
  DeStatistic st;
  st.keep = true;
  st.maxargs = 4;
  st.minargs = 2;
  st.partchars = 99;
  st.empty_part = "-9999.0";
  st.stored_parts = 4;
  st.once = {2, 3, 1};  // lower bound, upper bound, then the threshold or probability
  st.start = [](std::span<const std::span<float>> slots, int k1, int k2) {
    for (int i = k1 - 1; i < k2 && i < static_cast<int>(slots[0].size()); ++i) slots[0][u(i)] = RMISSD;
  };
  st.reduce = [rule](const DeKept& kept) {
    Ranked r;
    for (int i = kept.ksub1 - 1; i < kept.ksub2; ++i) {
      const auto e = u(i);
      const bool ranked = de_detail::ranked_members(kept, e, r);
      kept.slots[0][e] = rule(r, {kept.once[0][e], kept.once[1][e]}, kept.once[2][e], ranked);
    }
  };
  de_loop(st, uarg, stprm, iret);
}

}  // namespace

void de_cprb(std::string_view uarg, std::string& stprm, int& iret) { distribution(cprb_point, uarg, stprm, iret); }
void de_cval(std::string_view uarg, std::string& stprm, int& iret) { distribution(cval_point, uarg, stprm, iret); }

}  // namespace broma
