#pragma once
// The engine on a real plotting world: a device no driver answers to in map
// mode, a map (and so a plot area) set through the plotting package, and a
// reference navigation adopted as the grid-file time step adopts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/access/startup.h"
#include "plot/bounds/bounds.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "support/grid_writer.h"
#include "support/plot_world.h"
#include "zavlib/er/er.h"

namespace broma::test {

// The reference navigations of the tests: a 93 x 65 Lambert conic grid
// over North America, and one-degree and quarter-degree global grids.
inline GridNav lcc_reference() { return lcc_nav(93, 65, 12.19f, -133.459f, 57.29f, -49.385f, 25, -95, 25); }
inline GridNav global_one_degree() { return ced_nav(360, 181, -90, 0, 90, 359); }
inline GridNav global_quarter_degree() { return ced_nav(1440, 721, -90, -180, 90, 179.75f); }

// What dgc_subg_ hands back.
struct Subgrid {
  int imll = 0, jmll = 0, imur = 0, jmur = 0, iret = 99;
};

class IgridTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    reset_er_state();
    reset_dg_state();
    int ir = 0;
    dg_intl_(ir);
    ASSERT_EQ(start_plot_device("PLOTTEST", DeviceTable::ps, 0, 0, 1000, 800), 0);
    gsmode(1, ir);
    ASSERT_EQ(ir, 0);
  }
  void TearDown() override {
    reset_dg_state();
    PlotTest::TearDown();
  }

  // The map whose area the internal grid follows.
  static void map(const char* proj, float a1, float a2, float a3, float lat1, float lon1, float lat2,
                  float lon2) {
    int ir = 0;
    gsmprj(proj, a1, a2, a3, lat1, lon1, lat2, lon2, ir);
    ASSERT_EQ(ir, 0);
  }

  // The time step's adoption of a navigation: reference, grid projection,
  // wrap-around column when asked, slots freed, the whole grid internal.
  static void adopt(const GridNav& nav, bool coladd = false) {
    const std::vector<float> blk = nav_block(nav);
    std::copy(blk.begin(), blk.end(), _dgsubg.refnav.begin());
    int ir = 0;
    grc_snav(kDgNavWords, _dgsubg.refnav, ir);
    ASSERT_EQ(ir, 0);
    if (coladd) {
      dg_adcl(ir);
      ASSERT_EQ(ir, 0);
    }
    dg_fall_(ir);
    _dgfile.snav = _dgsubg.refnav;
    dg_snav(_dgfile.snav, ir);
    ASSERT_EQ(ir, 0);
    const int kx = _dgfile.kxd, ky = _dgfile.kyd;
    _dgarea = DgArea{1, kx, 1, ky, 0, 1, kx, 1, ky, 1, kx * ky};
    _dgfile.dgset = 1;
    _dggrid.idglst = 0;
    _dggrid.maxdgg = kDgMaxGrids;
    _dgfile.idlun = 1;
  }

  static Subgrid subgrid(std::string_view skip, int maxgrid = kDgSubgMaxGrid) {
    Subgrid s;
    dgc_subg_(skip, maxgrid, s.imll, s.jmll, s.imur, s.jmur, s.iret);
    return s;
  }

  // The plot area in reference-grid points (the bounds of "G" on the
  // reference grid projection), which the set-up starts from.
  static void reference_area(float& imn, float& jmn, float& imx, float& jmx) {
    int ir = 0;
    grc_snav(kDgNavWords, _dgsubg.refnav, ir);
    ASSERT_EQ(ir, 0);
    gqbnd("G", imn, jmn, imx, jmx, ir);
    ASSERT_EQ(ir, 0);
  }
};

}  // namespace broma::test
