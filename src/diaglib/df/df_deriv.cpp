// The x and y derivatives, the only difference stencils of the language:
// centred inside the extended subgrid, one-sided on its edges, scaled by
// the map factor; and the Jacobian built from them.
#include <algorithm>
#include <span>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"

namespace broma {

using namespace df_detail;

namespace {

// One difference direction: x runs along a row, y up a column.
struct Axis {
  bool along_x;
  std::string_view word;
};

// The positions of a line inside the extended subgrid.
struct Bounds {
  int lo = 0, hi = 0;
};

// One line (a row for x, a column for y) of the stencil, over positions
// lo..hi; idx(p) is the element of position p.
template <class Index>
void difference_line(std::span<const float> f, std::span<const float> m, std::span<float> r, const Bounds& b,
                     float spacing, Index idx) {
  if (b.hi <= b.lo) {
    // A single column or row has no neighbour to difference against.
    for (int p = b.lo; p <= b.hi; ++p) r[idx(p)] = RMISSD;
    return;
  }
  const float twice = 2.0f * spacing;
  for (int p = b.lo + 1; p < b.hi; ++p) {
    const float up = f[idx(p + 1)], down = f[idx(p - 1)];
    r[idx(p)] = ermiss(up) || ermiss(down) ? RMISSD : m[idx(p)] * (up - down) / twice;
  }
  // One-sided at the two ends, with the factor averaged over the pair.
  const auto one_sided = [&](int at, int p0, int p1) {
    const float f0 = f[idx(p0)], f1 = f[idx(p1)];
    const float mean = 0.5f * (m[idx(p0)] + m[idx(p1)]);
    r[idx(at)] = ermiss(f0) || ermiss(f1) ? RMISSD : (f1 - f0) * mean / spacing;
  };
  one_sided(b.lo, b.lo, b.lo + 1);
  one_sided(b.hi, b.hi - 1, b.hi);
}

void derivative(const Axis& axis, int& iret) {
  dg_ssub(iret);
  dg_mscl(iret);
  if (iret != 0) return;  // the operand stays on the stack
  int n1 = 0, num = 0;
  dg_gets(n1, iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  int ixmscl = 0, iymscl = 0, jx0 = 0, jx1 = 0, jy0 = 0, jy1 = 0, ier = 0;
  float gddx = 0.0f, gddy = 0.0f;
  dg_qmsl(ixmscl, iymscl, gddx, gddy, ier);
  dg_qbnd(jx0, jx1, jy0, jy1, ier);
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  jx0 = std::max(jx0, 1), jy0 = std::max(jy0, 1), jx1 = std::min(jx1, kx), jy1 = std::min(jy1, ky);
  const std::span<float> f = slot_grid(n1), r = slot_grid(num), m = slot_grid(axis.along_x ? ixmscl : iymscl);
  const std::size_t need = static_cast<std::size_t>(kx) * static_cast<std::size_t>(std::max(ky, 0));
  if (f.size() >= need && r.size() >= need && m.size() >= need) {
    if (axis.along_x) {
      for (int j = jy0; j <= jy1; ++j)
        difference_line(f, m, r, {jx0, jx1}, gddx,
                        [&](int i) { return static_cast<std::size_t>((j - 1) * kx + i - 1); });
    } else {
      for (int i = jx0; i <= jx1; ++i)
        difference_line(f, m, r, {jy0, jy1}, gddy,
                        [&](int j) { return static_cast<std::size_t>((j - 1) * kx + i - 1); });
    }
  }
  finish_scalar(axis.word, num, n1, 0, iret);
}

constexpr Axis kX{true, "DDX"};
constexpr Axis kY{false, "DDY"};

// Pushes slot s, runs op and pops its result into out; false on a status.
bool derived(int s, void (*op)(int&), int& out, int& iret) {
  dg_puts(s, iret);
  if (iret != 0) return false;
  op(iret);
  if (iret != 0) return false;
  dg_gets(out, iret);
  return iret == 0;
}

}  // namespace

void df_ddx(int& iret) { derivative(kX, iret); }
void df_ddy(int& iret) { derivative(kY, iret); }

void df_jcbn(int& iret) {
  int s1 = 0, s2 = 0, num = 0;
  dg_ssub(iret);
  dg_gets(s1, iret);
  if (iret != 0) return;
  dg_gets(s2, iret);
  if (iret != 0) return;
  int a = 0, b = 0, c = 0, d = 0;
  if (!derived(s1, df_ddx, a, iret) || !derived(s1, df_ddy, b, iret) || !derived(s2, df_ddx, c, iret) ||
      !derived(s2, df_ddy, d, iret))
    return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const std::span<float> ga = slot_grid(a), gb = slot_grid(b), gc = slot_grid(c), gd = slot_grid(d),
                         r = slot_grid(num);
  const std::size_t end =
      std::min({static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), ga.size(), gb.size(), gc.size(), gd.size(), r.size()});
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < end; ++k) {
    const bool lost = ermiss(ga[k]) || ermiss(gb[k]) || ermiss(gc[k]) || ermiss(gd[k]);
    r[k] = lost ? RMISSD : ga[k] * gd[k] - gc[k] * gb[k];
  }
  finish_scalar("JCBN", num, s1, s2, iret);
}

}  // namespace broma
