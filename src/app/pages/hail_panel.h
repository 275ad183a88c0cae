#pragma once
// The hail panel of page one: it shows the hail result block page one
// fills. Drawn with its own issue; until then it draws nothing (a test may
// set the hook to see it called).
#include <span>

namespace broma {

// Size of the hail result block handed to the panel.
inline constexpr int kHailBlockSize = 100;

void show_hail_new(std::span<const float> block);
extern void (*show_hail_new_hook)(std::span<const float> block);

void reset_hail_panel_state();

}  // namespace broma
