/*
 * Serves the map and graph margins with the same code, reaching the fields of either mode through
 * the member pointers of a MarginSet. A setter call checks the mode, then the values, and only
 * then stores them, reruns the chain and copies them to the current window's saved state.
 */
#include "plot/coord/margins.h"

#include <algorithm>
#include <array>

#include "plot/access/status.h"
#include "plot/coord/chain.h"

namespace broma {

const MarginSet kMapMargins{kPlotModeMap,   &PxyDef::xlmmgn, &PxyDef::ybmmgn, &PxyDef::xrmmgn,
                            &PxyDef::ytmmgn, &PxyDef::cszm,   &DevWinEntry::uszm};
const MarginSet kGraphMargins{kPlotModeGraph, &PxyDef::xlgmgn, &PxyDef::ybgmgn, &PxyDef::xrgmgn,
                              &PxyDef::ytgmgn, &PxyDef::cszg,   &DevWinEntry::uszg};

bool margins_accepted(float xl, float yb, float xr, float yt) {
  const std::array<float, 4> v{xl, yb, xr, yt};
  const bool fractions = std::all_of(v.begin(), v.end(), [](float m) { return m >= 0.0f && m < 1.0f; });
  // Mixed kinds are refused: 0.1 beside 2 fits neither test, while 0 fits both.
  const bool characters = std::all_of(v.begin(), v.end(), [](float m) { return m == 0.0f || m >= 1.0f; });
  return fractions || characters;
}

void store_margins(const MarginSet& set, float xl, float yb, float xr, float yt) {
  PxyDef& p = pxydef;
  p.*set.left = xl;
  p.*set.bottom = yb;
  p.*set.right = xr;
  p.*set.top = yt;
  // Must precede updpxy, which scales character margins by this size; later text size changes
  // leave the margins alone until they are set again.
  p.*set.text_size = devreq.rtxsz;
  updpxy();
  // With no current window there is nothing to save to.
  if (DevWinEntry* w = current_window_state()) {
    w->umarg = {xl, yb, xr, yt};
    w->*set.saved_size = p.*set.text_size;
  }
}

void set_margins(const MarginSet& set, float xl, float yb, float xr, float yt, int& iret) {
  if (pxydef.igmode != set.mode) {
    iret = PLOT_BAD_MODE;
    return;
  }
  iret = PLOT_OK;
  if (!margins_accepted(xl, yb, xr, yt)) {
    iret = PLOT_BAD_VALUES;
    return;
  }
  store_margins(set, xl, yb, xr, yt);
}

void query_margins(const MarginSet& set, float& xl, float& yb, float& xr, float& yt, int& iret) {
  if (pxydef.igmode != set.mode) {
    iret = PLOT_BAD_MODE;
    return;
  }
  iret = PLOT_OK;
  const PxyDef& p = pxydef;
  xl = p.*set.left;
  yb = p.*set.bottom;
  xr = p.*set.right;
  yt = p.*set.top;
}

}  // namespace broma
