// The user texts of the plot set-up: PROJ and GAREA, PANEL, MAP, LATLON and
// a title. The first byte picks the mode left by an earlier set-up (none,
// a map, a graph) and which texts to try; the input's lines are the texts.
// No device is set, so the drawing calls answer at once and every parser,
// set-up and line walk runs on whatever the texts give.
#include <cstdint>
#include <string>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/gg/gg.h"
#include "zavlib/ip/ip.h"

using namespace broma;

namespace {

// The area names come from the shipped tables.
bool tables_installed() {
  static const bool done = fuzz::install_data("tables/stns/geog.tbl", "tbl/stns/geog.tbl") &&
                           fuzz::install_data("tables/stns/sfstns.tbl", "tbl/stns/sfstns.tbl");
  return done;
}

void earlier_setup(int which) {
  int iret = 0;
  if (which == 1) {
    gsmode(1, iret);
    gsmprj("LCC", 30, -95, 60, 20, -125, 50, -60, iret);
  } else if (which == 2) {
    gsmode(2, iret);
    gsgraf(1, 2, 0, -40, 1050, 50, 100, iret);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  FUZZ_PROMISE(tables_installed());
  const std::uint8_t pick = in.byte();
  reset_plot_state();
  reset_fl_state();
  reset_er_state();
  reset_ip_state();
  ginit();
  earlier_setup(pick % 3);
  const std::string proj(in.line()), garea(in.line()), panel(in.line());
  const std::string map(in.line()), latlon(in.line()), title(in.line());
  int iret = 99;
  if (pick & 4) {
    int flag = 99;
    gg_maps(proj, garea, "image.file", flag, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, GG_BAD_AREA, GG_GRAPH_REFUSED, GG_PROJ_REFUSED, GG_NO_IMAGE}));
    FUZZ_PROMISE(fuzz::one_of(flag, {0, 1, 2}));
  }
  if (pick & 8) {
    gg_panl(panel, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, GG_BAD_REGION, GG_BAD_PANEL, GG_VIEW_REFUSED}));
  }
  if (pick & 16) {
    gg_map(map, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, GG_OUTLINE_FAILED}));
  }
  if (pick & 32) {
    gg_ltln(latlon, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, GG_LATLON_FAILED}));
  }
  if (pick & 64) {
    gg_wstr(title, static_cast<int>(in.byte()) - 128, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, GG_NO_MODE}));
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
