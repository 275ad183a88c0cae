#pragma once
// The storm slinky inset and the minutes of lift to the LFC. The inset is
// drawn with its own issue; until then plot_vis draws nothing (a test may
// set the hook to see it called).
namespace broma {

void plot_vis();
extern void (*plot_vis_hook)();

// Minutes of lift to the LFC of the 100-mb mixed-layer parcel at a lift
// rate (m per minute), printed and returned; -9999 without an LFC or with
// a rate of 0 or less. The second argument is not used. The user's parcel
// is restored.
float bndry_ci(float rate, float second);

void reset_slinky_state();

}  // namespace broma
