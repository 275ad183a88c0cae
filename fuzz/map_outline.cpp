// Map-outline files: the input's first byte picks the map (a world CED, a
// continental-US LCC, a north polar STR or a south conic with its gap, and
// whether the map counts as a satellite map); the rest is the file, drawn
// with gdrmap without a device, so every segment is read, densified and cut
// and the line calls answer -8.
#include <cstdint>
#include <string>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/map/map.h"
#include "plot/map/outline.h"
#include "support/fuzz_support.h"
#include "zavlib/fl/fl.h"

using namespace broma;

namespace {

void set_map(int which) {
  int iret = 0;
  gsmode(1, iret);
  switch (which) {
    case 0: gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, iret); break;
    case 1: gsmprj("LCC", 30, -95, 60, 20, -125, 50, -60, iret); break;
    case 2: gsmprj("STR", 90, -100, 0, 10, -145, 10, 35, iret); break;
    default: gsmprj("SCC", -30, 100, -60, -60, 40, -10, 170, iret); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t mode = in.byte();
  reset_plot_state();
  reset_fl_state();
  ginit();
  set_map(mode & 3);
  if (mode & 4) mxydef.mtype = 3;
  fuzz::write_file("outline.map", in.rest());
  int iret = 99;
  gsmfil("outline.map", iret);
  FUZZ_PROMISE(iret == 0);
  gdrmap(iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, PLOT_NO_MAP_FILE, PLOT_NO_DEVICE, PLOT_NO_SEGMENT, PLOT_MAP_READ_ERROR}));
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
