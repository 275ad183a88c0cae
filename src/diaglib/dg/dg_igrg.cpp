/*
 * Turns internal-grid points into reference-grid points in two legs: "G" to "M" under the
 * projection in force, then "M" to "G" in place with the reference navigation installed.
 */
#include <algorithm>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/transform/gtrans.h"

namespace broma {

namespace {

constexpr int kProjectionWords = 13;

// The chain's conversion in place; its status after the message.
int chain(std::string_view from, std::string_view to, int n, std::span<const float> x,
          std::span<const float> y, std::span<float> ox, std::span<float> oy) {
  int ier = 0;
  gtrans(from, to, n, x, y, ox, oy, ier);
  if (ier != 0) dg_detail::vudere(ier);
  return ier;
}

}  // namespace

void dg_igrg_(int np, std::span<const float> ri, std::span<const float> rj, std::span<float> rir,
              std::span<float> rjr, int& iret) {
  iret = 0;
  const std::size_t held = std::min({ri.size(), rj.size(), rir.size(), rjr.size()});
  // A negative np counts as 0 and a large one is cut to the shortest span: np 10 with a span of 8
  // converts 8 points.
  const int n = static_cast<int>(std::clamp<std::size_t>(np < 0 ? 0 : static_cast<std::size_t>(np), 0, held));
  iret = chain("G", "M", n, ri, rj, rir, rjr);
  if (iret != 0) return;
  // Must be read before grc_snav replaces the projection; the early return above precedes that
  // change and has nothing to put back.
  const dg_detail::SavedGridProjection internal;
  grc_snav(kProjectionWords, _dgsubg.refnav, iret);
  if (iret == 0) iret = chain("M", "G", n, rir, rjr, rir, rjr);
  const int back = internal.restore();
  if (back != 0) {
    dg_detail::vudere(back);
    if (iret == 0) iret = back;
  }
}

}  // namespace broma
