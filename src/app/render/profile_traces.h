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

}  // namespace broma
