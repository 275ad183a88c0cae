// The interpolators of the transfer: one walk over the output points for
// the three members, which differ in the value they take of an input
// point (the value, its sine, its cosine), in whether they clip the
// positions, and in whether a global grid's poles are reflected.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/missing.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/dg/dg_t2ig.h"

namespace broma {

using dg_detail::nint;

namespace {

enum class Value { plain, sine, cosine };

constexpr float kBilinearLimit = 1.2732395f;  // 4 / pi: below it a circle holds too few points
constexpr float kRadiusGrowth = 1.5f;
constexpr float kNoNeighbour = -1.1e31f;
// Beyond this a position is no place on any grid; its integer parts
// would not fit.
constexpr float kFarPosition = 1.0e9f;

// The input grid as a member reads it; T is the arithmetic of the member.
template <Value V>
struct Input {
  using T = std::conditional_t<V == Value::plain, float, double>;
  std::span<const float> g;
  int kx, ky;
  bool wrap;
  bool reflect = false;

  float raw(int i, int j) const { return g[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(kx) + (i - 1)]; }
  static T of(float v) {
    if constexpr (V == Value::plain)
      return v;
    else if constexpr (V == Value::sine)
      return std::sin(static_cast<double>(v));
    else
      return std::cos(static_cast<double>(v));
  }
};

// Both pole rows hold one value throughout (the pole stored as a repeated
// point); only then may the area average reach across a pole.
template <Value V>
bool constant_pole_rows(const Input<V>& in) {
  for (const int row : {1, in.ky}) {
    const float a = in.raw(1, row);
    for (int i = 2; i <= in.kx; ++i) {
      const float v = in.raw(i, row);
      if (ermiss(v) || std::fabs(v - a) >= 0.1f) return false;
    }
    if (in.ky == 1) break;
  }
  return true;
}

// The cell of column position x: its first column i and x measured from
// the same origin; false when it has none on the grid.
template <Value V>
bool cell_column(const Input<V>& in, float x, int& i, float& xe) {
  const int t = static_cast<int>(x);
  const int kx = in.kx;
  xe = x;
  i = t;
  if (in.wrap) {
    if (t >= kx) {
      i = t - kx + 1;
      xe = x - static_cast<float>(kx) + 1.0f;
    } else if (t < 1) {
      i = kx + t - 1 - (x < 0.0f ? 1 : 0);
      xe = x + static_cast<float>(kx) - 1.0f;
    }
  }
  return i >= 1 && i <= kx;
}

template <Value V>
float bilinear(const Input<V>& in, float x, float y) {
  using T = typename Input<V>::T;
  int i = 0;
  float xe = 0;
  if (!cell_column(in, x, i, xe)) return RMISSD;
  int j = static_cast<int>(y);
  if (j < 1 || j > in.ky) return RMISSD;
  if (i == in.kx) --i;
  if (j == in.ky) --j;
  // A grid of one column or row has no cell.
  if (i < 1 || j < 1) return RMISSD;
  const float r11 = in.raw(i, j), r21 = in.raw(i + 1, j), r12 = in.raw(i, j + 1), r22 = in.raw(i + 1, j + 1);
  if (ermiss(r11) || ermiss(r21) || ermiss(r12) || ermiss(r22)) return RMISSD;
  const T dx = static_cast<T>(xe) - static_cast<T>(i), dy = static_cast<T>(y) - static_cast<T>(j);
  const T c11 = in.of(r11), c21 = in.of(r21), c12 = in.of(r12), c22 = in.of(r22);
  return static_cast<float>((c22 * dx + c12 * (1 - dx)) * dy + (c21 * dx + c11 * (1 - dx)) * (1 - dy));
}

template <Value V>
float nearest(const Input<V>& in, float x, float y) {
  int ii = nint(x);
  if (in.wrap) {
    if (ii > in.kx) ii = ii - in.kx + 1;
    if (ii < 1) ii = ii + in.kx - 1;
  }
  const int jj = nint(y);
  if (ii < 1 || ii > in.kx || jj < 1 || jj > in.ky) return RMISSD;
  const float v = in.raw(ii, jj);
  if constexpr (V == Value::plain) {
    return v;
  } else {
    return ermiss(v) ? RMISSD : static_cast<float>(in.of(v));
  }
}

// The weighted mean over the circle of squared radius r2 around (x, y);
// the bilinear value when the circle holds too little.
template <Value V>
float area_average(const Input<V>& in, float x, float y, float r2) {
  using T = typename Input<V>::T;
  const float root = std::sqrt(std::min(r2, 1.0e16f));
  const std::int64_t p = std::max<std::int64_t>(1, static_cast<std::int64_t>(root));
  const float rho = static_cast<float>(p) + 0.005f;
  const float rho2 = rho * rho, k = 1.0f / (2.0f * rho);
  const std::int64_t ic = nint(x), jc = nint(y), kx = in.kx, ky = in.ky, h = kx / 2;
  // Window points beyond these never land on the grid; the window is cut
  // to them so that a wild position cannot make it endless.
  const std::int64_t ilo = std::max(ic - p, in.wrap ? 2 - kx : 1), ihi = std::min(ic + p, in.wrap ? 2 * kx - 1 : kx);
  const std::int64_t jlo = std::max(jc - p, in.reflect ? 2 - ky : 1), jhi = std::min(jc + p, in.reflect ? 2 * ky - 1 : ky);
  T sum = 0, weights = 0;
  int count = 0;
  for (std::int64_t j = jlo; j <= jhi; ++j) {
    const float dy = static_cast<float>(j) - y;
    for (std::int64_t i = ilo; i <= ihi; ++i) {
      const float dx = static_cast<float>(i) - x;
      const float q = dx * dx + dy * dy;
      if (q > rho2) continue;
      std::int64_t ii = i, jj = j;
      if (in.wrap) {
        if (i > kx)
          ii = i - kx + 1;
        else if (i < 1)
          ii = kx + i - 1;
      }
      if (in.reflect && (j > ky || j < 1)) {
        jj = j > ky ? 2 * ky - j : 2 - j;
        ii = ii > h ? ii - h : ii + h;
      }
      if (ii < 1 || ii > kx || jj < 1 || jj > ky) continue;
      const float v = in.raw(static_cast<int>(ii), static_cast<int>(jj));
      if (ermiss(v)) continue;
      const float band = rho2 - q;
      const float w = band * band < rho2 ? 0.5f + band * k : 1.0f;
      sum += static_cast<T>(w) * in.of(v);
      weights += static_cast<T>(w);
      ++count;
    }
  }
  if (weights >= 2 && count >= 4) return static_cast<float>(sum / weights);
  return bilinear(in, x, y);
}

// The squared radius of the circle for output point (io, jo): half the
// largest squared distance to a neighbour, no more than 1.5 times the
// last one (remembered in r); below zero for the bilinear value.
// DG_TOO_COARSE when a neighbour of a non-wrapping input lies more than
// half the grid's width away.
struct Spacing {
  int kxo, kyo;
  std::span<const float> px, py;
  float half;
  bool wrap;
  float remembered = RMISSD;

  int radius(int io, int jo, float x, float y, float& r2) {
    static constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    float d = kNoNeighbour;
    for (const auto& s : kSteps) {
      const int in = io + s[0], jn = jo + s[1];
      if (in < 1 || in > kxo || jn < 1 || jn > kyo) continue;
      const std::size_t n = static_cast<std::size_t>(jn - 1) * static_cast<std::size_t>(kxo) + (in - 1);
      if (ermiss(px[n]) || ermiss(py[n])) continue;
      const float dx = px[n] - x;
      if (std::fabs(dx) > half) {
        if (wrap) continue;  // across the seam
        return DG_TOO_COARSE;
      }
      const float dy = py[n] - y;
      d = std::max(d, dx * dx + dy * dy);
    }
    if (!(d > -1.0e30f)) {
      remembered = RMISSD;
      r2 = -1.0f;
      return 0;
    }
    r2 = d / 2.0f;
    if (remembered > 0.0f && r2 > kRadiusGrowth * remembered) r2 = kRadiusGrowth * remembered;
    remembered = r2;
    if (r2 < kBilinearLimit) r2 = -1.0f;
    return 0;
  }
};

bool fits(std::span<const float> s, int kx, int ky) {
  return kx >= 1 && ky >= 1 && static_cast<std::int64_t>(kx) * ky <= static_cast<std::int64_t>(s.size());
}

template <Value V>
void interpolate(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
                 std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret) {
  iret = 0;
  if (inttyp < 0 || inttyp > 2 || !fits(grdi, kxi, kyi) || !fits(gixo, kxo, kyo) || !fits(giyo, kxo, kyo) ||
      !fits(grdo, kxo, kyo)) {
    iret = DG_NO_TRANSFER;
    return;
  }
  const std::size_t n = static_cast<std::size_t>(kxo) * static_cast<std::size_t>(kyo);
  Input<V> in{grdi, kxi, kyi, glbwi == 1};
  if constexpr (V == Value::plain) {
    in.reflect = inttyp == 0 && in.wrap && kxi % 2 == 1 && constant_pole_rows(in);
    for (std::size_t k = 0; k < n; ++k) {
      if (!(gixo[k] >= 1.0f && gixo[k] <= static_cast<float>(kxi))) gixo[k] = RMISSD;
      if (!(giyo[k] >= 1.0f && giyo[k] <= static_cast<float>(kyi))) giyo[k] = RMISSD;
    }
  }
  Spacing spacing{kxo, kyo, gixo, giyo, static_cast<float>(kxi / 2), in.wrap};
  for (int jo = 1; jo <= kyo; ++jo) {
    for (int io = 1; io <= kxo; ++io) {
      const std::size_t k = static_cast<std::size_t>(jo - 1) * static_cast<std::size_t>(kxo) + (io - 1);
      const float x = gixo[k], y = giyo[k];
      grdo[k] = RMISSD;
      if (ermiss(x) || ermiss(y) || !(std::fabs(x) < kFarPosition && std::fabs(y) < kFarPosition)) continue;
      if (inttyp == 1) {
        grdo[k] = nearest(in, x, y);
      } else if (inttyp == 2) {
        grdo[k] = bilinear(in, x, y);
      } else {
        float r2 = 0;
        if (int ir = spacing.radius(io, jo, x, y, r2); ir != 0) {
          iret = ir;
          return;
        }
        grdo[k] = r2 < 0.0f ? bilinear(in, x, y) : area_average(in, x, y, r2);
      }
    }
  }
}

}  // namespace

void dg_g2gi(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
             std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret) {
  interpolate<Value::plain>(inttyp, glbwi, kxi, kyi, grdi, kxo, kyo, gixo, giyo, grdo, iret);
}

void dg_g2gs(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
             std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret) {
  interpolate<Value::sine>(inttyp, glbwi, kxi, kyi, grdi, kxo, kyo, gixo, giyo, grdo, iret);
}

void dg_g2gc(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
             std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret) {
  interpolate<Value::cosine>(inttyp, glbwi, kxi, kyi, grdi, kxo, kyo, gixo, giyo, grdo, iret);
}

}  // namespace broma
