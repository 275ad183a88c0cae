#pragma once
// Fixture of the grid-file tests: DM, grid, message and file state reset,
// the shipped message files, grid files written by the grid writer in the
// byte order of the test's machine type, and opens whose trace is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridlib/gd/gd.h"
#include "support/grid_writer.h"
#include "support/test_util.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/tg/tg.h"

namespace broma::test {

class GdTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    reset_gd_state();
    reset_dm_state();
    reset_er_state();
    reset_fl_state();
    reset_tg_state();
    int ier = 0;
    in_bdta_(ier);
  }

  int machine() const { return GetParam(); }

  // A file of the test's machine type with the given grids on a small CED
  // navigation and a three-word analysis block.
  GridFileDesc desc(std::vector<GridRecord> grids = {GridRecord{}}) const {
    GridFileDesc f;
    f.machine = machine();
    f.nav = ced_nav(3, 3, 30, -100, 32, -98);
    f.anl = std::vector<float>{1.5f, 2.5f, 3.5f};
    f.grids = std::move(grids);
    return f;
  }

  std::string write(const GridFileDesc& f, const std::string& name = "a.grd") const {
    const std::string path = td.file(name);
    EXPECT_TRUE(grid_file(f).save(path));
    return path;
  }

  // gd_open_ with room for both blocks; the access number (0 on failure),
  // what it wrote kept in said.
  int open(const std::string& path, int& iret) {
    int iacss = 0, mxgrd = 0;
    said = capture_stdout([&] { gd_open_(path, false, kAnlWords, kNavWords, iacss, anl, nav, mxgrd, iret); });
    columns = mxgrd;
    return iacss;
  }
  int open(const std::string& path) {
    int iret = 0;
    const int acc = open(path, iret);
    EXPECT_EQ(iret, 0) << said;
    return acc;
  }

  static bool dm_free() {
    for (int lun : zavbdta.lundm)
      if (lun != -1) return false;
    return true;
  }

  TempDir td;
  ScopedEnv zaverr{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  std::vector<float> anl = std::vector<float>(kAnlWords, -1.0f), nav = std::vector<float>(kNavWords, -1.0f);
  std::string said;
  int columns = 0;
};

}  // namespace broma::test
