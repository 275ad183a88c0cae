// The scalar smoothers. Each has its own rule for a missing neighbour and
// for the grid's edge, and the vector smoothers inherit those rules, so
// the rules are kept exactly as the operators define them.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"

namespace broma {

using namespace df_detail;

namespace {

// East, west, north, south, then the corners south-west, south-east,
// north-west, north-east: the order in which the sums are formed.
constexpr int kStep[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// A missing or outside neighbour is left out and the rest renormalised.
float five_point(std::span<const float> s, const Box& w, int i, int j) {
  const float c = s[w.at(i, j)];
  float sum = 0.5f * c, weight = 0.5f;
  for (int k = 0; k < 4; ++k) {
    const int ii = i + kStep[k][0], jj = j + kStep[k][1];
    if (!w.inside(ii, jj)) continue;
    const float v = s[w.at(ii, jj)];
    if (ermiss(v)) continue;
    sum += 0.125f * v;
    weight += 0.125f;
  }
  return sum / weight;
}

// A missing or outside neighbour counts as the centre: never renormalised.
float nine_point(std::span<const float> s, const Box& w, int i, int j) {
  const float c = s[w.at(i, j)];
  float sum = 4.0f * c;
  for (int k = 0; k < 8; ++k) {
    const int ii = i + kStep[k][0], jj = j + kStep[k][1];
    float v = w.inside(ii, jj) ? s[w.at(ii, jj)] : c;
    if (ermiss(v)) v = c;
    sum += (k < 4 ? 2.0f : 1.0f) * v;
  }
  return sum / 16.0f;
}

// The same two rules where no neighbour can be outside or missing, with
// the sums formed in the same order.
float five_point_inside(std::span<const float> s, std::size_t k, std::size_t kx) {
  float sum = 0.5f * s[k];
  sum += 0.125f * s[k + 1];
  sum += 0.125f * s[k - 1];
  sum += 0.125f * s[k + kx];
  sum += 0.125f * s[k - kx];
  return sum;  // the weight is 1
}

float nine_point_inside(std::span<const float> s, std::size_t k, std::size_t kx) {
  float sum = 4.0f * s[k];
  sum += 2.0f * s[k + 1];
  sum += 2.0f * s[k - 1];
  sum += 2.0f * s[k + kx];
  sum += 2.0f * s[k - kx];
  sum += s[k - kx - 1];
  sum += s[k - kx + 1];
  sum += s[k + kx - 1];
  sum += s[k + kx + 1];
  return sum / 16.0f;
}

using PointRule = float (*)(std::span<const float>, const Box&, int, int);
using InsideRule = float (*)(std::span<const float>, std::size_t, std::size_t);

// Whether row j of the box holds a missing point.
std::vector<char> rows_with_missing(std::span<const float> s, const Box& w) {
  std::vector<char> gap(static_cast<std::size_t>(w.y1 - w.y0 + 1), 0);
  for (int j = w.y0; j <= w.y1; ++j) {
    bool any = false;
    for (std::size_t e = w.at(w.x0, j), end = w.at(w.x1, j); e <= end; ++e) any |= ermiss(s[e]);
    gap[static_cast<std::size_t>(j - w.y0)] = any;
  }
  return gap;
}

// A row of the ring, or one with a missing point in reach: each point by
// the full rule.
void by_rule(PointRule rule, std::span<const float> s, std::span<float> r, const Box& w, int j, int i0, int i1) {
  for (int i = i0; i <= i1; ++i) {
    const std::size_t e = w.at(i, j);
    r[e] = ermiss(s[e]) ? RMISSD : rule(s, w, i, j);
  }
}

void smooth_box(PointRule rule, InsideRule inside, std::span<const float> s, std::span<float> r, const Box& w) {
  const std::vector<char> gap = rows_with_missing(s, w);
  const auto clear = [&](int j) { return gap[static_cast<std::size_t>(j - w.y0)] == 0; };
  const std::size_t kx = static_cast<std::size_t>(w.kx);
  for (int j = w.y0; j <= w.y1; ++j) {
    const bool interior = j > w.y0 && j < w.y1 && clear(j - 1) && clear(j) && clear(j + 1);
    if (!interior || w.x1 - w.x0 < 2) {
      by_rule(rule, s, r, w, j, w.x0, w.x1);
      continue;
    }
    by_rule(rule, s, r, w, j, w.x0, w.x0);
    for (std::size_t e = w.at(w.x0 + 1, j), end = w.at(w.x1 - 1, j); e <= end; ++e) r[e] = inside(s, e, kx);
    by_rule(rule, s, r, w, j, w.x1, w.x1);
  }
}

void stencil(PointRule rule, InsideRule inside, std::string_view word, int& iret) {
  int n1 = 0, n2 = 0, num = 0;
  if (!take_scalars(1, n1, n2, num, iret)) return;
  const std::span<const float> s = slot_grid(n1);
  const std::span<float> r = slot_grid(num);
  const Box w = extended_box();
  const std::size_t need = static_cast<std::size_t>(w.kx) * static_cast<std::size_t>(std::max(_dgfile.kyd, 0));
  if (s.size() >= need && r.size() >= need && w.x0 <= w.x1 && w.y0 <= w.y1) smooth_box(rule, inside, s, r, w);
  finish_scalar(word, num, n1, 0, iret);
}

// The divisor is the filter's own constant, a little off pi * sqrt(2).
constexpr double kGaussDivisor = 4.442882933081632;
constexpr int kMaxWeights = 100;

// The wavelength in grid lengths: nearest whole number, at least 2. Past
// a few hundred the window is at its widest anyway, so the value is held
// there rather than let it overflow.
double wavelength(float first) {
  const double n = std::round(static_cast<double>(first));
  if (!(n > 1.0)) return 2.0;
  return std::min(n, 1.0e6);
}

// The quadrant of weights 0..r by 0..r, the centre making the whole
// square sum to 1.
struct GaussWeights {
  int r = 1;
  std::vector<float> w;
  float at(int x, int y) const { return w[static_cast<std::size_t>(y * (r + 1) + x)]; }
};

GaussWeights gauss_weights(double n) {
  const float sigma = static_cast<float>(n / kGaussDivisor);
  GaussWeights g;
  g.r = std::clamp(static_cast<int>(std::round(2.0 * static_cast<double>(sigma))), 1, kMaxWeights - 1);
  const int side = g.r + 1;
  g.w.assign(static_cast<std::size_t>(side * side), 0.0f);
  const float s2 = sigma * sigma;
  const float c = 1.0f / (s2 * 3.14159265f);
  auto set = [&](int x, int y, float v) {
    g.w[static_cast<std::size_t>(y * side + x)] = v;
    g.w[static_cast<std::size_t>(x * side + y)] = v;
  };
  float quadrant = 0.0f;
  for (int x = 1; x <= g.r; ++x) {
    for (int y = 0; y <= x; ++y) {
      const float e = -static_cast<float>(x * x + y * y) / s2;
      const float v = static_cast<float>(c * std::exp(static_cast<double>(e)));
      set(x, y, v);
      // The row y = 0 and the diagonal lie once in the quadrant, the
      // other pairs twice.
      quadrant += (y == 0 || y == x) ? v : 2.0f * v;
    }
  }
  g.w[0] = 1.0f - 4.0f * quadrant;
  return g;
}

float gauss_point(std::span<const float> s, const GaussWeights& g, int kx, int ky, int i, int j) {
  float wsum = 0.0f, vsum = 0.0f;
  const int j0 = std::max(j - g.r, 1), j1 = std::min(j + g.r, ky);
  const int i0 = std::max(i - g.r, 1), i1 = std::min(i + g.r, kx);
  for (int jj = j0; jj <= j1; ++jj) {
    const std::size_t row = static_cast<std::size_t>((jj - 1) * kx);
    const int dy = std::abs(jj - j);
    for (int ii = i0; ii <= i1; ++ii) {
      const float v = s[row + static_cast<std::size_t>(ii - 1)];
      if (ermiss(v)) continue;
      const float wt = g.at(std::abs(ii - i), dy);
      wsum += wt;
      vsum += wt * v;
    }
  }
  return std::fabs(wsum) < 1.0e-6f ? RMISSD : vsum / wsum;
}

}  // namespace

void df_sm5s(int& iret) { stencil(five_point, five_point_inside, "SM5", iret); }
void df_sm9s(int& iret) { stencil(nine_point, nine_point_inside, "SM9", iret); }

void df_gwfs(int& iret) {
  int n1 = 0, n2 = 0, num = 0;
  if (!take_scalars(2, n1, n2, num, iret)) return;
  const std::span<const float> npar = slot_grid(n2);
  const double n = wavelength(npar.empty() ? RMISSD : npar[0]);
  const std::span<const float> s = slot_grid(n1);
  const std::span<float> r = slot_grid(num);
  const int kx = _dgfile.kxd, ky = std::max(_dgfile.kyd, 0);
  const std::size_t need = static_cast<std::size_t>(kx) * static_cast<std::size_t>(ky);
  if (s.size() >= need && r.size() >= need) {
    const GaussWeights g = gauss_weights(n);
    for (int j = 1; j <= ky; ++j)
      for (int i = 1; i <= kx; ++i) {
        const std::size_t e = static_cast<std::size_t>((j - 1) * kx + i - 1);
        r[e] = ermiss(s[e]) ? RMISSD : gauss_point(s, g, kx, ky, i, j);
      }
  }
  finish_scalar("GWF", num, n1, 0, iret);
}

}  // namespace broma
