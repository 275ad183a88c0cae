// The display state's values, with their start-up values restored in one
// place.
#include "app/state/display_state.h"

namespace broma {

short drawing_mode = 0;
short display_mode_left = kPanelAnalogs;
short display_mode_right = kPanelStpStats;
short hodo_mode = kHodoNormal;
short auto_mode = 0;
short pagenum = 1;
short inset_mode = 0;
int current_parcel = 3;
short overlay_previous = 0;

void reset_display_state() {
  drawing_mode = 0;
  display_mode_left = kPanelAnalogs;
  display_mode_right = kPanelStpStats;
  hodo_mode = kHodoNormal;
  auto_mode = 0;
  pagenum = 1;
  inset_mode = 0;
  current_parcel = 3;
  overlay_previous = 0;
}

}  // namespace broma
