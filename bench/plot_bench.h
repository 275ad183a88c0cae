#pragma once
// What the plotting benchmarks share: every plotting record reset and a
// device no driver answers to started, in map mode.
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "support/hrecorder.h"

namespace broma::bench {

inline void start_map_device() {
  reset_plot_state();
  test::fake_device("BENCH", test::DeviceTable::xw, 0, 849, 879, 0);
  ginit();
  int unit = 1, ir = 0;
  gsdeva("BENCH", unit, "", 0, 0, 0, ir);
  gsmode(1, ir);
}

}  // namespace broma::bench
