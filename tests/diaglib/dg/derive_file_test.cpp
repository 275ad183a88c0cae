/*
 * Takes one derived field from a saved grid file to finished values. The fixture opens a plot
 * device and sets the map, and the test writes the file. It then calls the engine step by step:
 * start-up, file, time, area, level list, and one grid request per listed level. Each result is
 * checked against pd_thte, fed directly from the formulas that filled the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/pd/pd.h"
#include "files_fixture.h"
#include "plot/access/startup.h"
#include "plot/map/map.h"
#include "support/plot_world.h"

namespace broma {
namespace {

// A model sounding's way through the engine: a grid file of four pressure
// levels holding TMPK and DWPC only, a map over it, and THTE asked for at
// each level the file lists.
class DeriveFromFile : public test::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    test::reset_plot_world();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 800), 0);
    int ir = 0;
    gsmode(1, ir);
    // The map has the same corners as the navigation in write(), so the area taken from it later
    // spans the file's 4 x 3 points.
    gsmprj("CED", 0, 0, 0, 30, -100, 32, -97, ir);
    ASSERT_EQ(ir, 0);
  }
  void TearDown() override {
    FilesTest::TearDown();
    test::reset_plot_world();
  }

  // Level and point both change the value, so a grid from the wrong level or in the wrong order
  // shows up. At 850 and k = 0 this gives 272.5 K, and dwpc gives -11 C.
  static float tmpk(int level, int k) { return 230.0f + 0.05f * static_cast<float>(level) + static_cast<float>(k); }
  static float dwpc(int level, int k) { return -45.0f + 0.04f * static_cast<float>(level) - 0.5f * k; }

  void write(const std::string& name) const {
    test::GridFileDesc f;
    f.nav = test::ced_nav(4, 3, 30, -100, 32, -97);
    for (int level : {950, 850, 700, 500})
      for (const char* parm : {"TMPK", "DWPC"}) {
        test::GridRecord g;
        g.time1 = "230101/0000F006";
        g.level1 = level;
        g.parm = parm;
        g.kx = 4;
        g.ky = 3;
        for (int k = 0; k < 12; ++k) g.values.push_back(parm[0] == 'T' ? tmpk(level, k) : dwpc(level, k));
        f.grids.push_back(g);
      }
    ASSERT_TRUE(test::grid_file(f).save(path(name)));
  }
};

TEST_F(DeriveFromFile, ThteAtEveryLevelFromStoredTemperatureAndDewPoint) {
  write("sounding.grd");
  int iret = 0;
  dg_intl_(iret);
  test::capture_stdout([&] { test::capture_stderr([&] { dg_nfil_(path("sounding.grd"), "", iret); }); });
  ASSERT_EQ(iret, 0);
  dg_ndtm_("230101/0000F006", iret);
  ASSERT_EQ(iret, 0);
  std::string t1(20, ' '), t2(20, ' ');
  int nxtok = 0;
  test::capture_stdout([&] { dg_ntim_(0, 0, t1, t2, nxtok, iret); });
  ASSERT_EQ(iret, 0);
  int imll = 0, jmll = 0, imur = 0, jmur = 0;
  dg_subg_("N", imll, jmll, imur, jmur, iret);
  ASSERT_EQ(iret, 0);
  ASSERT_EQ(_dgfile.kxyd, 12);
  // Two entries per level: the level of item n sits at 2 * n.
  std::vector<int> levels(2 * kDgMaxLevels);
  int nlev = 0;
  test::capture_stdout([&] { dg_glev_(1, t1, t2, 1, kDgMaxLevels, levels, nlev, iret); });
  ASSERT_EQ(iret, 0);
  ASSERT_EQ(nlev, 4);

  for (int n = 0; n < nlev; ++n) {
    const int level = levels[static_cast<std::size_t>(2 * n)];
    std::vector<float> grid(12), want(12);
    std::string pfunc(128, ' '), parm(12, ' ');
    std::string time[2] = {std::string(20, ' '), std::string(20, ' ')};
    int lev[2] = {0, 0}, igx = 0, igy = 0, ivcord = 0;
    test::capture_stdout([&] {
      dg_grid_(t1, std::to_string(level), "PRES", "THTE", pfunc, grid, igx, igy, time, lev, ivcord, parm, iret);
    });
    ASSERT_EQ(iret, 0) << level << " " << pfunc;
    EXPECT_EQ(fsig(parm), "THTE");
    EXPECT_EQ(fsig(time[0]), "230101/0000F006");
    EXPECT_EQ(lev[0], level);
    EXPECT_EQ(lev[1], -1);
    EXPECT_EQ(ivcord, 1);
    for (int k = 0; k < 12; ++k) {
      // pd_thte takes Celsius, while the file holds TMPK in kelvin: 272.5 K goes in as -0.65.
      const float p = static_cast<float>(level), t = tmpk(level, k) - 273.15f, td = dwpc(level, k);
      float w = 0.0f;
      int ier = 0;
      pd_thte(std::span(&p, 1), std::span(&t, 1), std::span(&td, 1), 1, std::span(&w, 1), ier);
      // The tolerance is relative, about 0.03 for a value near 300.
      EXPECT_NEAR(grid[static_cast<std::size_t>(k)], w, 1e-4f * w) << level << " " << k;
    }
  }
}

}  // namespace
}  // namespace broma
