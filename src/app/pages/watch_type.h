#pragma once
// The possible watch type: a dozen severe-weather parameters of the current
// sounding condensed into a category from 0 (none) to 5 (PDS tornado),
// drawn as a box under the hodograph (ww_type) or returned to the host
// program (molk_ww_type).
#include "common/export.h"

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
  float stpf = -9999.0f, stpc = -9999.0f, srh1 = -9999.0f, esrh = -9999.0f, ebot = -9999.0f, srw46 = -9999.0f;
  float shr6 = -9999.0f, shr8 = -9999.0f, sblcl = -9999.0f, mllcl = -9999.0f, mlcape = -9999.0f;
  float mucape = -9999.0f, mucin = -9999.0f, lr01 = -9999.0f, rh = -9999.0f, dcape = -9999.0f;
  float ship = -9999.0f, scp = -9999.0f, wind = -9999.0f, mcs = -9999.0f, shrxcape = -9999.0f;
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
