// The level walks of the skew-T's traces, barb column and omega bars, for
// the screen and the printed page alike.
#include "app/render/profile_traces.h"

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/missing.h"

namespace broma {

namespace {

// Values at or below this are no temperature at all.
constexpr float kNoTemp = -200.0f;

// Whether the level has what the trace's value is made of; the shown value
// is only computed past this.
bool has_source(ProfileTrace kind, LevelCheck check, float t, float td) {
  switch (kind) {
    case ProfileTrace::kTemp: return t > kNoTemp;
    case ProfileTrace::kVtmp:
      if (check == LevelCheck::kScreen) return qc(t) && qc(td);
      [[fallthrough]];
    case ProfileTrace::kDwpt:
    case ProfileTrace::kWetbulb: return td > kNoTemp;
  }
  return false;
}

float shown(ProfileTrace kind, float p, float t, float td) {
  switch (kind) {
    case ProfileTrace::kTemp: return t;
    case ProfileTrace::kDwpt: return td;
    case ProfileTrace::kVtmp: return virtemp(p, t, td);
    case ProfileTrace::kWetbulb: return wetbulb(p, t, td);
  }
  return t;
}

// The screen takes every computed value but a missing wet bulb; the page
// also needs a pressure it can place.
bool usable(ProfileTrace kind, LevelCheck check, float p, float x) {
  if (check == LevelCheck::kPage) return qc(x) && qc(p) && p > 0.0f;
  return kind != ProfileTrace::kWetbulb || qc(x);
}

}  // namespace

void profile_trace_points(ProfileTrace kind, LevelCheck check, const std::function<void(float t, float p)>& point) {
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  for (int i = 0; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pc), t = sndg_value(i, tc), td = sndg_value(i, dc);
    if (!has_source(kind, check, t, td)) continue;
    const float x = shown(kind, p, t, td);
    if (usable(kind, check, p, x)) point(x, p);
  }
}

void barb_column_levels(const BarbColumnRule& rule, const std::function<void(float p, float dir, float spd)>& barb) {
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT");
  const int dc = getParmIndex("DRCT"), sc = getParmIndex("SPED");
  const bool screen = rule.check == LevelCheck::kScreen;
  float last_p = 1100.0f;
  float last_h = RMISSD;
  for (int i = 0; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pc), d = sndg_value(i, dc);
    if (p < 100.0f) {
      if (screen) break;
      continue;
    }
    if (!qc(d) || (!screen && !qc(p))) continue;
    const float h = sndg_value(i, hc);
    const float floor = rule.spacing == BarbSpacing::kFromHeight ? last_h : i_hght(last_p, 0);
    if (h > floor + 400.0f) {
      barb(p, d, sndg_value(i, sc));
      last_p = p;
      last_h = h;
    }
  }
}

int omega_bar_levels(LevelCheck check, const std::function<void(float p, float omega)>& bar) {
  const int pc = getParmIndex("PRES"), oc = getParmIndex("OMEG");
  int bars = 0;
  for (int i = 0; i < sndg_levels(); ++i) {
    const float w = sndg_value(i, oc), p = sndg_value(i, pc);
    if (!qc(w) || w >= 1.0f) continue;
    if (check == LevelCheck::kPage && (!qc(p) || p <= 0.0f)) continue;
    bar(p, w);
    ++bars;
  }
  return bars;
}

}  // namespace broma
