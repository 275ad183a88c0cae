#pragma once
// The possible watch type: a dozen severe-weather parameters of the current
// sounding condensed into a category from 0 (none) to 5 (PDS tornado),
// drawn as a box under the hodograph (ww_type) or returned to the host
// program (molk_ww_type).
#include "common/export.h"
#include "common/missing.h"

namespace broma {

// Categories.
inline constexpr int kWatchNone = 0;
inline constexpr int kWatchMarginalSevere = 1;
inline constexpr int kWatchSevere = 2;
inline constexpr int kWatchMarginalTornado = 3;
inline constexpr int kWatchTornado = 4;
inline constexpr int kWatchPdsTornado = 5;

// The inputs of the rules; heights in m above ground.
struct WatchInputs {
  float stpf = RMISSD, stpc = RMISSD, srh1 = RMISSD, esrh = RMISSD, ebot = RMISSD, srw46 = RMISSD;
  float shr6 = RMISSD, shr8 = RMISSD, sblcl = RMISSD, mllcl = RMISSD, mlcape = RMISSD;
  float mucape = RMISSD, mucin = RMISSD, lr01 = RMISSD, rh = RMISSD, dcape = RMISSD;
  float ship = RMISSD, scp = RMISSD, wind = RMISSD, mcs = RMISSD, shrxcape = RMISSD;
};

// Computes the inputs from the current sounding (the user's parcel is
// restored); a test may adjust them through watch_inputs_hook.
WatchInputs watch_inputs();
extern void (*watch_inputs_hook)(WatchInputs& in);

// The first rule that holds (1, 3-11) and its category; rule 0 and
// category 0 when none does. A missing input fails every test it is in.
int watch_rule(const WatchInputs& in, short& rule);

// Draws the box; stores the category and the rule through the pointers
// (either may be null) and returns the category.
int ww_type(short* category, short* rule);

void reset_watch_type_state();

}  // namespace broma

extern "C" {
// The category for the host program; draws nothing.
BROMA_EXPORT int molk_ww_type(void);
}
