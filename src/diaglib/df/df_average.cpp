// Means and sums along rows, columns or the whole extended subgrid, and
// the extremes of the display subarea spread over the grid.
#include <span>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dg_unsaved.h"
#include "diaglib/grc/grc.h"

namespace broma {

using namespace df_detail;

namespace {

enum class Reach { row, column, grid };

struct Reduction {
  std::string_view word;
  Reach reach;
  bool mean;
};

constexpr Reduction kXav{"XAV", Reach::row, true};
constexpr Reduction kXsum{"XSUM", Reach::row, false};
constexpr Reduction kYav{"YAV", Reach::column, true};
constexpr Reduction kYsum{"YSUM", Reach::column, false};
constexpr Reduction kSavs{"AVS", Reach::grid, true};

// One line of points (a row, a column or the whole box), given by a walk
// over its elements in summing order: the sum or mean of its present
// values, written to its present points.
template <class Walk>
void reduce(bool mean, std::span<const float> f, std::span<float> r, Walk walk) {
  float sum = 0.0f;
  int count = 0;
  walk([&](std::size_t e) {
    if (ermiss(f[e])) return;
    sum += f[e];
    ++count;
  });
  const float value = count == 0 ? RMISSD : mean ? sum / static_cast<float>(count) : sum;
  walk([&](std::size_t e) { r[e] = ermiss(f[e]) ? RMISSD : value; });
}

void reduction(const Reduction& op, int& iret) {
  int s = 0, unused = 0, num = 0;
  if (!take_scalars(1, s, unused, num, iret)) return;
  const std::span<float> f = slot_grid(s), r = slot_grid(num);
  const Box b = extended_box();
  const std::size_t need = static_cast<std::size_t>(b.kx) * static_cast<std::size_t>(std::max(_dgfile.kyd, 0));
  if (f.size() >= need && r.size() >= need && b.x0 <= b.x1 && b.y0 <= b.y1) {
    const auto row = [&](int j) {
      return [&, j](auto step) {
        for (int i = b.x0; i <= b.x1; ++i) step(b.at(i, j));
      };
    };
    const auto column = [&](int i) {
      return [&, i](auto step) {
        for (int j = b.y0; j <= b.y1; ++j) step(b.at(i, j));
      };
    };
    switch (op.reach) {
      case Reach::row:
        for (int j = b.y0; j <= b.y1; ++j) reduce(op.mean, f, r, row(j));
        break;
      case Reach::column:
        for (int i = b.x0; i <= b.x1; ++i) reduce(op.mean, f, r, column(i));
        break;
      case Reach::grid:
        reduce(op.mean, f, r, [&](auto step) {
          for (int j = b.y0; j <= b.y1; ++j) row(j)(step);
        });
        break;
    }
  }
  finish_scalar(op.word, num, s, 0, iret);
}

// The operand's present points become the largest (smallest) value of
// the display subarea, in the operand's own slot.
void extreme(std::string_view word, bool largest, int& iret) {
  dg_ssub(iret);
  int s = 0;
  dg_gets(s, iret);
  if (iret != 0) return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, ier = 0;
  dg_iget("KGXMIN", 1, x0, ier);
  dg_iget("KGYMIN", 1, y0, ier);
  dg_iget("KGXMAX", 1, x1, ier);
  dg_iget("KGYMAX", 1, y1, ier);
  // A range the statistics refuse leaves these as they are: missing.
  float lo = RMISSD, hi = RMISSD, mean = 0.0f, dev = 0.0f;
  grc_stat(slot_grid(s), _dgfile.kxd, _dgfile.kyd, x0, y0, x1, y1, lo, hi, mean, dev, ier);
  dg_unsaved(s, iret);
  if (iret != 0) return;
  const float value = largest ? hi : lo;
  const std::span<float> g = slot_grid(s);
  const std::size_t end = std::min(static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), g.size());
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < end; ++k)
    if (!ermiss(g[k])) g[k] = value;
  finish_scalar(word, s, 0, 0, iret);
}

}  // namespace

void df_xav(int& iret) { reduction(kXav, iret); }
void df_xsum(int& iret) { reduction(kXsum, iret); }
void df_yav(int& iret) { reduction(kYav, iret); }
void df_ysum(int& iret) { reduction(kYsum, iret); }
void df_savs(int& iret) { reduction(kSavs, iret); }
void df_sgmx(int& iret) { extreme("SGMX", true, iret); }
void df_sgmn(int& iret) { extreme("SGMN", false, iret); }

}  // namespace broma
