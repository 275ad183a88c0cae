// What the skew-T shows of parcels and derived levels: the parcel and
// downdraft traces, the height marks, the dendritic-growth zone and the
// effective inflow layer.
#include "app/render/annotations.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/parcel_path.h"
#include "app/state/display_state.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Confines drawing to the skew-T frame. The two trace functions do not call it and draw under
// whatever clip is in force.
void clip_box() { setcliprgn(skv.left, skv.top, skv.right, skv.bottom); }

// The pressure where a height above ground lies; -9999 outside.

// Highest-index level whose pressure is at least p, one lower when it is
// exactly p; -1 when none.
int level_from_top(int pc, float p) {
  // Scans down from the top of the sounding. With levels 1000, 900 and 800, a p of 850 gives index
  // 1 and a p of 900 gives index 0. The downdraft starts at p itself, so an exact match must not
  // be visited again as a step of no depth.
  for (int i = sndg_levels() - 1; i >= 0; --i) {
    const float lp = sndg_value(i, pc);
    if (lp >= p) return lp == p ? i - 1 : i;
  }
  return -1;
}

}  // namespace

bool effective_layer_shown() {
  // The range test relies on the numeric order of the panel constants; a new mode placed between
  // kPanelAnalogs and kPanelFire is included automatically.
  return display_mode_left == 0 || (display_mode_left >= kPanelAnalogs && display_mode_left <= kPanelFire);
}

void store_effective_layer() {
  // Without these columns p_bot and p_top keep their earlier values.
  if (!has_columns({"PRES", "TEMP"})) return;
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
}

void trace_parcel(float pres, float temp, float dwpt) {
  // Each call builds a fresh LinePath, so the second curve is not joined to the end of the first.
  // The virtual path is drawn first and wider, and the plain one goes over it.
  auto draw = [&](bool virtual_path) {
    LinePath path;
    parcel_trace_points(pres, temp, dwpt, virtual_path, LevelCheck::kScreen, [&](float t, float p) {
      const Pixel at = skewt_pixel(t, p);
      path.to(at.x, at.y);
    });
  };
  setcolor(colour::kWhite);
  setlinestyle(4, 2);
  draw(true);
  setcolor(colour::kOrange3);
  setlinestyle(4, 1);
  draw(false);
}

namespace {

// The downdraft's trace as (pressure, temperature) points, its start first;
// empty when there is none.
using DowndraftTrace = std::vector<std::pair<float, float>>;
// Starts at the source level with its wet-bulb temperature and steps down one sounding level at a
// time to the surface. Each step follows wetlift from the previous point and then mixes in some of
// the environment. A missing surface pressure, source level or starting wet-bulb gives an empty
// trace.
DowndraftTrace downdraft_trace() {
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT");
  const int tc = getParmIndex("TEMP");
  DowndraftTrace out;
  const int s = sfc();
  const float ps = sndg_value(s, pc);
  if (!qc(ps)) return out;
  float pd;
  downdraft_source(pd);
  if (!qc(pd)) return out;
  float prev_p = pd;
  float prev_t = wetbulb(pd, i_temp(pd, 0), i_dwpt(pd, 0));
  float prev_h = i_hght(pd, 0);
  if (!qc(prev_t)) return out;
  out.emplace_back(pd, prev_t);
  // The test against zero covers a level_from_top result of -1 and a negative surface index.
  for (int i = level_from_top(pc, pd); i >= s && i >= 0; --i) {
    const float p = sndg_value(i, pc), t = sndg_value(i, tc), h = sndg_value(i, hc);
    float tw = wetlift(prev_p, prev_t, p);
    // A skipped level leaves the previous point untouched, so the next step spans the gap from the
    // last good level.
    if (!qc(t) || !qc(tw)) continue;
    // No height, no entrainment for the step.
    const float e = (qc(h) && qc(prev_h)) ? (prev_h - h) / 1000.0f * dcape_entrain : 0.0f;
    // Moves the parcel towards the environment by the fraction e. A 500 m descent at a rate of 0.1
    // per km gives e = 0.05, so a parcel at 10 C in air at 14 C becomes 10.2 C.
    tw = tw + (t - tw) * e;
    out.emplace_back(p, tw);
    prev_p = p;
    prev_t = tw;
    // A missing height is stored too, so it also switches off entrainment for the following step.
    prev_h = h;
  }
  return out;
}

// The rate is a global setting outside the sounding, so it has to be part of the key; otherwise a
// changed rate would still show the old trace.
struct EntrainKey {
  float rate;
  bool operator==(const EntrainKey& o) const { return same_bits(rate, o.rate); }
};
// Worked out once for each state of the sounding and entrainment rate.
StateMemo<EntrainKey, DowndraftTrace, 2> downdraft_traces;

}  // namespace

void trace_dcape() {
  if (!has_columns({"PRES", "HGHT", "TEMP", "DWPT"}) || sndg_levels() == 0) return;
  setcolor(colour::kWhite);
  setlinestyle(4, 1);
  const SoundingSnapshot* snap = SoundingSnapshot::current();
  if (!snap) return;
  const EntrainKey key{dcape_entrain};
  const DowndraftTrace* trace = downdraft_traces.find(*snap, key);
  // The pointer refers to the memo's own entry, so the trace is drawn from it at once and not kept
  // beyond this call.
  if (!trace) trace = &downdraft_traces.put(*snap, key, downdraft_trace());
  for (std::size_t k = 0; k < trace->size(); ++k) {
    const Pixel at = skewt_pixel((*trace)[k].second, (*trace)[k].first);
    k == 0 ? moveto(at.x, at.y) : lineto(at.x, at.y);
  }
}

void display_levels(short colour) {
  if (!has_columns({"PRES", "TEMP"})) return;
  clip_box();
  setlinestyle(1, 1);
  set_font(font::kSmall);
  struct Mark {
    float h;
    const char* text;
    int w;
  };
  // A null text marks the surface entry, whose label is built from the station height. The last
  // number is the right edge of the area blanked behind the label, wider for longer texts.
  static const Mark marks[] = {{0, nullptr, 100},     {1000, "1 km", 60},   {3000, "3 km", 60},  {6000, "6 km", 60},
                               {9000, "9 km", 60},    {12000, "12 km", 65}, {15000, "15 km", 65}};
  for (const Mark& m : marks) {
    const float p = pres_agl(m.h);
    // Heights the sounding does not reach are left out.
    if (!qc(p)) continue;
    const std::string text = m.text ? std::string(m.text) : strformat("SFC (%.0fm)", msl(0.0f));
    const short y = pres_to_pix(p);
    setcolor(colour::kBackground);
    // Blanking comes before the tick and the label so that curves underneath do not run through
    // the text.
    fill_box(skv.left + 18, y - 7, skv.left + m.w, y + 7);
    setcolor(colour);
    draw_line(skv.left + 20, y, skv.left + 30, y);
    outgtext(text, skv.left + 35, y - 5);
  }
}

void display_dendritic_zone(short width) {
  if (!has_columns({"PRES", "TEMP"})) return;
  clip_box();
  setcolor(colour::kGold1);
  setlinestyle(1, static_cast<short>(width + 1));
  float p17 = RMISSD, p12 = RMISSD;
  temp_lvl(p17, -17.0f);
  temp_lvl(p12, -12.0f);
  if (qc(p17) && qc(p12)) {
    const Pixel a = skewt_pixel(-17.0f, p17);
    moveto(a.x, a.y);
    // Follows the temperature curve downwards in 5 mb steps from the whole millibar: with 512.7
    // and 560 the points are 512, 517 and so on to 557. Nothing is traced if the -12 C level lies
    // above the -17 C level.
    for (float q = std::trunc(p17); q <= p12; q += 5.0f) {
      const float t = i_temp(q, 0);
      if (!qc(t)) continue;
      const Pixel b = skewt_pixel(t, q);
      lineto(b.x, b.y);
    }
  }
  // Restores the thin line, since the ticks below would otherwise take the width of the zone's
  // trace.
  setlinestyle(1, 1);
  set_font(font::kFixed);
  auto mark = [](float p, const std::string& text) {
    const short y = pres_to_pix(p);
    draw_line(skv.right - 80, y, skv.right - 120, y);
    disp_param(text, static_cast<short>(skv.right - 130), static_cast<short>(y - 10));
  };
  auto feet = [](float p) { return mtof(i_hght(p, 0)); };
  // Each bound is marked on its own, even when the other is missing and no trace was drawn.
  for (float p : {p17, p12})
    if (qc(p)) mark(p, strformat("%.0f'", feet(p)));
  const float psfc = sndg_value(sfc(), getParmIndex("PRES"));
  float p0 = RMISSD;
  temp_lvl(p0, 0.0f);
  setcolor(colour::kOrangeRed2);
  // The level must lie more than 1 mb above the surface: with 1000 mb at the surface, 998 is
  // marked and 999.5 is not. The wet-bulb zero below follows the same rule.
  if (qc(p0) && p0 < psfc - 1.0f) mark(p0, strformat("FRZ = %.0f'", feet(p0)));
  float pw = RMISSD;
  wb_lvl(pw, 0.0f);
  setcolor(colour::kChartreuse1);
  if (qc(pw) && pw < psfc - 1.0f) mark(pw, strformat("WBZ = %.0f'", feet(pw)));
}

void display_effective_layer(short colour) {
  if (!has_columns({"PRES", "TEMP"})) return;
  // Offsets are measured leftwards from the right edge. For a width of 1000 the ticks run from 310
  // to 350 and the upright joining them stands at 330.
  const int a = static_cast<int>(xwdth * 0.31);
  const int b = a + 40;
  const int c = (a + b) / 2;
  const int r = skv.right;
  clip_box();
  setlinestyle(1, 2);
  setcolor(colour);
  set_font(font::kSmall);
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  // The globals are already updated here, so later drawing sees the new result even when no layer
  // is shown.
  if (p_bot < 1.0f || !qc(p_top)) return;
  const float hb = hght_agl(p_bot);
  const float ht = hght_agl(p_top);
  const short yb = pres_to_pix(p_bot);
  const short yt = pres_to_pix(p_top);
  draw_line(r - a, yb, r - b, yb);
  setcolor(colour::kBackground);
  fill_box(r - b - 42, yb - 3, r - b - 1, yb + 10);
  setcolor(colour);
  outgtext(hb < 1.0f ? std::string("SFC") : strformat("%.0fm", hb), r - b - 40, yb - 2);
  draw_line(r - a, yt, r - b, yt);
  setcolor(colour::kBackground);
  // The top label goes above its tick and the bottom label below its own, which keeps them apart
  // when the layer is shallow.
  fill_box(r - b - 42, yt - 13, r - b - 1, yt - 1);
  setcolor(colour);
  outgtext(strformat("%.0fm", ht), r - b - 40, yt - 12);
  draw_line(r - c, yb, r - c, yt);
  float pos = 0.0f, neg = 0.0f;
  // Helicity is taken between the layer's heights above ground, relative to the storm motion in
  // st_dir and st_spd. Only the returned total is shown; pos and neg just receive the parts.
  const float srh = helicity(pos, neg, hb, ht, st_dir, st_spd);
  setcolor(colour::kBackground);
  fill_box(r - b - 8, yt - 12, r - b + 50, yt - 1);
  setcolor(colour);
  outgtext(strformat("%4.0f m%cs%c", srh, 178, 178), r - b, yt - 13);
}

}  // namespace broma
