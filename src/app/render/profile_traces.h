#pragma once
// The level walk of the skew-T's profile traces, for every picture of it:
// which levels a trace passes through and the temperature it shows there.
// The screen and the page check a level differently (the page also drops
// levels without a usable pressure or shown value); that is the walk's
// setting. The caller checks that the trace's columns are there.
#include <functional>

namespace broma {

enum class ProfileTrace { kTemp, kDwpt, kVtmp, kWetbulb };
enum class LevelCheck { kScreen, kPage };

// point(t C, p mb) for each level the trace passes, in the sounding's order.
void profile_trace_points(ProfileTrace kind, LevelCheck check, const std::function<void(float t, float p)>& point);

// The levels of a barb column: from the bottom up to 100 mb, each level
// with a direction that lies more than 400 m above the last one barbed.
// The screen ends the column at the first level above 100 mb; the page
// skips such levels and those without a pressure.
enum class BarbSpacing {
  kFromPressure,  // above the height at the last barbed pressure (first: 1100 mb)
  kFromHeight,    // above the last barbed height (the first level always passes)
};
struct BarbColumnRule {
  BarbSpacing spacing;
  LevelCheck check;
};
// barb(p mb, direction, speed kt) for each level barbed. The caller checks
// that the columns are there.
void barb_column_levels(const BarbColumnRule& rule, const std::function<void(float p, float dir, float spd)>& barb);

// The levels of the vertical-motion bars: each level with an omega below
// 1 mb/s (the page also needs a pressure it can place). bar(p mb, omega
// mb/s) for each; returns how many. The caller checks the columns.
int omega_bar_levels(LevelCheck check, const std::function<void(float p, float omega)>& bar);

}  // namespace broma
