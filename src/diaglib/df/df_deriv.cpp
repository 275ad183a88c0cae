// The x and y derivatives, the only difference stencils of the language:
// centred inside the extended subgrid, one-sided on its edges, scaled by
// the map factor; and the Jacobian and the Laplacian built from them.
#include <algorithm>
#include <span>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dv/dv.h"

namespace broma {

using namespace df_detail;

namespace {

// One difference direction: x runs along a row, y up a column.
struct Axis {
  bool along_x;
  std::string_view word;
};

// The stencil at position p of the axis through element e, whose
// neighbours along the axis lie step elements away.
struct Stencil {
  std::span<const float> f, m;
  std::span<float> r;
  float spacing, twice;

  void centred(std::size_t e, std::size_t step) const {
    const float up = f[e + step], down = f[e - step];
    r[e] = ermiss(up) || ermiss(down) ? RMISSD : m[e] * (up - down) / twice;
  }
  // One-sided, with the factor averaged over the pair e0, e1.
  void one_sided(std::size_t at, std::size_t e0, std::size_t e1) const {
    const float f0 = f[e0], f1 = f[e1];
    const float mean = 0.5f * (m[e0] + m[e1]);
    r[at] = ermiss(f0) || ermiss(f1) ? RMISSD : (f1 - f0) * mean / spacing;
  }
};

void along_x(const Stencil& s, const Box& b) {
  for (int j = b.y0; j <= b.y1; ++j) {
    if (b.x1 <= b.x0) {
      // A single column has no neighbour to difference against.
      for (int i = b.x0; i <= b.x1; ++i) s.r[b.at(i, j)] = RMISSD;
      continue;
    }
    for (int i = b.x0 + 1; i < b.x1; ++i) s.centred(b.at(i, j), 1);
    s.one_sided(b.at(b.x0, j), b.at(b.x0, j), b.at(b.x0 + 1, j));
    s.one_sided(b.at(b.x1, j), b.at(b.x1 - 1, j), b.at(b.x1, j));
  }
}

// Row after row, so that memory is read in order.
void along_y(const Stencil& s, const Box& b) {
  if (b.y1 <= b.y0) {
    for (int j = b.y0; j <= b.y1; ++j)
      for (int i = b.x0; i <= b.x1; ++i) s.r[b.at(i, j)] = RMISSD;
    return;
  }
  const auto step = static_cast<std::size_t>(b.kx);
  for (int j = b.y0 + 1; j < b.y1; ++j)
    for (int i = b.x0; i <= b.x1; ++i) s.centred(b.at(i, j), step);
  for (int i = b.x0; i <= b.x1; ++i) {
    s.one_sided(b.at(i, b.y0), b.at(i, b.y0), b.at(i, b.y0 + 1));
    s.one_sided(b.at(i, b.y1), b.at(i, b.y1 - 1), b.at(i, b.y1));
  }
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
  int ixmscl = 0, iymscl = 0, ier = 0;
  float gddx = 0.0f, gddy = 0.0f;
  dg_qmsl(ixmscl, iymscl, gddx, gddy, ier);
  const Box box = extended_box();
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  const std::span<float> f = slot_grid(n1), r = slot_grid(num), m = slot_grid(axis.along_x ? ixmscl : iymscl);
  const std::size_t need = static_cast<std::size_t>(kx) * static_cast<std::size_t>(std::max(ky, 0));
  if (f.size() >= need && r.size() >= need && m.size() >= need) {
    const float spacing = axis.along_x ? gddx : gddy;
    const Stencil st{f, m, r, spacing, 2.0f * spacing};
    axis.along_x ? along_x(st, box) : along_y(st, box);
  }
  finish_scalar(axis.word, num, n1, 0, iret);
}

constexpr Axis kX{true, "DDX"};
constexpr Axis kY{false, "DDY"};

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
  if (!run_on({s1}, df_ddx, a, iret) || !run_on({s1}, df_ddy, b, iret) || !run_on({s2}, df_ddx, c, iret) ||
      !run_on({s2}, df_ddy, d, iret))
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

void df_lap(int& iret) {
  dg_ssub(iret);
  int s = 0, num = 0;
  dg_gets(s, iret);
  if (iret != 0) return;
  dg_puts(s, iret);
  if (iret != 0) return;
  // DIV pops the pair GRAD leaves.
  dv_grad(iret);
  if (iret != 0) return;
  dv_div(iret);
  if (iret != 0) return;
  dg_gets(num, iret);
  if (iret != 0) return;
  finish_scalar("LAP", num, s, 0, iret);
}

}  // namespace broma
