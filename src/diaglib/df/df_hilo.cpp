// HIGH and LOWS: the extrema the search reports, put back on the grid.
#include <algorithm>
#include <cmath>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_hilo.h"
#include "zavlib/er/er.h"

namespace broma {

using namespace df_detail;

namespace {

// The radius operand's first value, halves away from zero; far beyond any
// grid it is held where it still reads as too large.
int radius_of(int slot) {
  const std::span<float> g = slot_grid(slot);
  if (g.empty()) return 0;
  const float r = std::clamp(g[0], -1e9f, 1e9f);
  return static_cast<int>(std::lround(r));
}

}  // namespace

void df_hilo(bool maxima, bool minima, int& iret) {
  const std::string_view word = maxima ? "HIGH" : "LOWS";
  int s = 0, r = 0, num = 0, work = 0;
  if (!take_scalars(2, s, r, num, iret)) return;
  dg_nxts(work, iret);
  if (iret != 0) return;
  const int radius = radius_of(r);
  const std::span<float> field = slot_grid(s), out = slot_grid(num), scratch = slot_grid(work);
  // Six equal arrays in the scratch grid: columns, rows and values of the
  // maxima, then of the minima.
  const std::size_t n = scratch.size() / 6;
  auto part = [&](int k) { return scratch.subspan(static_cast<std::size_t>(k) * n, n); };
  const int limit = static_cast<int>(n);
  int nummax = 0, nummin = 0;
  dg_hilo_(field, _dgfile.kxd, _dgfile.kyd, radius, 0, maxima ? limit : 0, minima ? limit : 0, 0.0f, 0.0f, 0.0f,
           0.0f, nummax, part(0), part(1), part(2), nummin, part(3), part(4), part(5), iret);
  if (iret < 0) return;
  if (iret > 0) {
    int ier = 0;
    er_wmsg_("DG", iret, word, ier);
    iret = 0;
  }
  const std::size_t end = std::min(static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), out.size());
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < end; ++k) out[k] = RMISSD;
  const auto mark = [&](int found, std::span<float> xs, std::span<float> ys, std::span<float> vs) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(found); ++k) {
      const long i = std::lround(xs[k]), j = std::lround(ys[k]);
      if (i < 1 || i > _dgfile.kxd || j < 1 || j > _dgfile.kyd) continue;
      const auto at = static_cast<std::size_t>((j - 1) * _dgfile.kxd + i - 1);
      if (at < out.size()) out[at] = vs[k];
    }
  };
  mark(nummax, part(0), part(1), part(2));
  mark(nummin, part(3), part(4), part(5));
  finish_scalar(word, num, s, 0, iret);
}

void df_high(int& iret) { df_hilo(true, false, iret); }
void df_lows(int& iret) { df_hilo(false, true, iret); }

}  // namespace broma
