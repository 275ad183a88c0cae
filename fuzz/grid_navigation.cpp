// Grid navigation blocks and the texts of the grid utilities. The first
// byte picks the road: 0 a navigation block (the rest as reals) read,
// compared, installed, its visible part found (under a map, bit 4) and
// its points converted; 1 a level text; 2 a grid-time text; 3 a point
// text on a small grid projection.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gr/gr.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

namespace {

bool tables_installed() {
  static const bool done = fuzz::install_data("tables/stns/sfstns.tbl", "tbl/stns/sfstns.tbl");
  return done;
}

void block_road(std::string_view bytes, bool map) {
  std::vector<float> blk(bytes.size() / 4);
  if (!blk.empty()) std::memcpy(blk.data(), bytes.data(), blk.size() * 4);
  std::string proj(4, ' ');
  int kx = 0, ky = 0, iret = 99;
  gr_rnav_(blk, proj, kx, ky, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_NAV}));
  bool same = false;
  gr_cnav_(blk, blk, 13, same, iret);
  FUZZ_PROMISE(iret == 0);
  gr_snav_(static_cast<int>(blk.size()), blk, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_NAV, GR_PLOT_FAILED}));
  if (iret == 0 && map) {
    // Any claimed size: the scan is bounded, the bounds lie on the grid.
    float xl = 0, yb = 0, xr = 0, yt = 0;
    int ir = 0;
    gqbnd("G", xl, yb, xr, yt, ir);
    FUZZ_PROMISE(fuzz::one_of(ir, {0, PLOT_NO_BOUNDS}));
    if (ir == 0) FUZZ_PROMISE(xl >= 1 && xl <= xr && yb >= 1 && yb <= yt);
  }
  if (iret != 0 || kx < 1 || ky < 1 || static_cast<std::int64_t>(kx) * ky > 4096) return;
  std::vector<float> lat(static_cast<std::size_t>(kx * ky)), lon(lat.size());
  gr_ltln_(kx, ky, lat, lon, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_NAV}));
  int ishft = -5;
  gr_setr_(kx, ky, ishft, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_GRID, GR_NO_MAP_PROJ}));
  FUZZ_PROMISE(ishft >= 0 && ishft < std::max(kx, 1));
  std::vector<float> g(lat.size(), 1.0f);
  gr_dorg_(kx, ky, ishft, g, iret);
  FUZZ_PROMISE(iret == 0 || (iret == GR_BAD_SHAPE && ishft == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  FUZZ_PROMISE(tables_installed());
  const std::uint8_t pick = in.byte();
  reset_plot_state();
  reset_fl_state();
  reset_er_state();
  int iret = 0;
  er_stat_(0, -1, false, iret);
  ginit();
  gsmode(1, iret);
  if (pick & 4) gsmprj("CED", 0, 180, 0, -90, 0, 90, 360, iret);
  switch (pick % 4) {
    case 0:
      block_road(in.rest(), pick & 4);
      break;
    case 1: {
      int l1 = 0, l2 = 0;
      gr_levl_(in.rest(), l1, l2, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_LEVEL}));
      break;
    }
    case 2: {
      const std::string first(in.line()), last(in.line());
      std::string t1(20, '*'), t2(20, '*');
      gr_gtim_(in.rest(), field(first, 20), field(last, 20), t1, t2, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_TIME}));
      FUZZ_PROMISE(t1.size() == 20 && t2.size() == 20);
      break;
    }
    default: {
      gsgprj("LCC", 25, -95, 25, 20, 15, 20, -120, 50, -60, iret);
      float gx = 0, gy = 0, lat = 0, lon = 0;
      gr_ploc_(in.rest(), gx, gy, lat, lon, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, GR_BAD_POINT, GR_NO_GRID_PROJ}));
      if (iret == 0) FUZZ_PROMISE(gx >= 1 && gx <= 20 && gy >= 1 && gy <= 15);
      break;
    }
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
