#pragma once
// Fixture of the grid-utility tests: the plotting world with a device no
// driver answers to, in map mode, and the grid projection read back.
#include <gtest/gtest.h>

#include <string>

#include "plot/access/startup.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "support/plot_world.h"

namespace broma::test {

struct GridProjection {
  std::string name = std::string(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0;
  int kx = 0, ky = 0;
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int ir = 99;
};

inline GridProjection grid_projection() {
  GridProjection q;
  gqgprj(q.name, q.a1, q.a2, q.a3, q.kx, q.ky, q.lat1, q.lon1, q.lat2, q.lon2, q.ir);
  return q;
}

class GrTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(start_plot_device("PLOTTEST", DeviceTable::ps, 0, 0, 1000, 500), 0);
    int ir = 0;
    gsmode(1, ir);
    ASSERT_EQ(ir, 0);
  }

  static void grid(const char* proj, float a1, float a2, float a3, int kx, int ky, float lat1, float lon1,
                   float lat2, float lon2) {
    int ir = 0;
    gsgprj(proj, a1, a2, a3, kx, ky, lat1, lon1, lat2, lon2, ir);
    ASSERT_EQ(ir, 0);
  }
};

}  // namespace broma::test
