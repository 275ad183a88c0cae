// The hodograph's axes, rings and ring ticks, and the levels of its trace,
// for the screen and the printed page alike.
#include "app/render/hodo_grid.h"

#include <cstdlib>
#include <string>

#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/render/draw.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Draws a hodograph's grid through a transform the caller supplies, so the same geometry serves
// pictures of different scale and origin. Axes, rings and ticks turn winds into points with that
// transform and hand plain lines and ellipses to the drawing layer, so the pen in force at the
// call decides their look. The trace walk draws nothing itself: it reads the current sounding's
// levels from the bottom and passes those with a wind to a callback.
void segment(int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2); }

}  // namespace

void hodo_axes_lines(const HodoLayout& lay, const HodoPlace& place) {
  const Pixel zero = place(0.0f, 0.0f);
  segment(zero.x, lay.top, zero.x, lay.bottom);
  segment(lay.left, zero.y, lay.right, zero.y);
}

void hodo_rings(const HodoLayout& lay, const HodoPlace& place, RingRadius along) {
  // A spacing of 0 would keep the loop below from ever ending.
  if (lay.ring <= 0) return;
  const Pixel zero = place(0.0f, 0.0f);
  // A spacing of 20 with a range of 120 gives six rings, the outermost on the range itself.
  for (int r = lay.ring; r <= lay.range; r += lay.ring) {
    const auto rf = static_cast<float>(r);
    // A wind from 270 lies right of calm, giving a positive difference; one from 180 lies above
    // it, where y is smaller, hence the abs.
    const int radius = along == RingRadius::kEastWest ? place(270.0f, rf).x - zero.x
                                                      : std::abs(place(180.0f, rf).y - zero.y);
    ellipse(0, static_cast<short>(zero.x - radius), static_cast<short>(zero.y - radius),
            static_cast<short>(zero.x + radius), static_cast<short>(zero.y + radius));
  }
}

void hodo_ring_ticks(const HodoLayout& lay, const HodoPlace& place, int tick, const HodoTickLabel& label) {
  if (lay.ring <= 0) return;
  for (int r = lay.ring; r <= lay.range; r += lay.ring) {
    const std::string t = strformat("%d", r);
    for (float d : {180.0f, 360.0f}) {
      const Pixel p = place(d, static_cast<float>(r));
      segment(p.x - tick, p.y, p.x + tick, p.y);
      label(t, p, true);
    }
    for (float d : {90.0f, 270.0f}) {
      const Pixel p = place(d, static_cast<float>(r));
      segment(p.x, p.y - tick, p.x, p.y + tick);
      label(t, p, false);
    }
  }
}

void hodo_trace_levels(std::optional<float> top, const std::function<void(float h, float dir, float spd)>& level) {
  const int hc = getParmIndex("HGHT"), dc = getParmIndex("DRCT"), sc = getParmIndex("SPED");
  for (int i = 0; i < sndg_levels(); ++i) {
    const float h = sndg_value(i, hc);
    if (top && h > *top) break;
    const float d = sndg_value(i, dc), s = sndg_value(i, sc);
    if (qc(d) && qc(s)) level(h, d, s);
  }
}

}  // namespace broma
