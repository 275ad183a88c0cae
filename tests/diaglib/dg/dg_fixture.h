#pragma once
// A hand-set internal grid of 3 x 2 points with the 80 slots in use, the
// shipped messages, and the engine reset around each test.
#include <gtest/gtest.h>

#include <string>

#include "diaglib/dg/dg.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"

namespace broma::test {

// Claims a slot at the current level, fills it with value and names it.
inline int stored(std::string_view name, float value, std::string_view time1 = "230101/0000",
                  int level1 = 500, int level2 = -1, int ivcord = 1, int file = 1) {
  int num = 0, iret = 0;
  dg_nxts(num, iret);
  EXPECT_EQ(iret, 0);
  dg_real(value, num, iret);
  dg_upsg(time1, "", level1, level2, ivcord, file, name, num, iret);
  EXPECT_EQ(iret, 0);
  return num;
}

inline std::string name_of(int num) { return _dggrid.gparmd[num - 1].str(); }
inline int owner_of(int num) { return _dggrid.iusesv[num - 1]; }
inline bool has_array(int num) { return _dggrid.dgg[num - 1].grid != nullptr; }

class DgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_er_state();
    reset_dg_state();
    int iret = 0;
    dg_intl_(iret);
    set_grid(3, 2);
  }
  void TearDown() override { reset_dg_state(); }

  // The internal grid as the time step leaves it, without a file.
  static void set_grid(int kx, int ky) {
    _dgfile.kxd = kx;
    _dgfile.kyd = ky;
    _dgfile.kxyd = kx * ky;
    _dgfile.dgset = 1;
    _dgfile.idlun = 1;
    _dgarea = DgArea{1, kx, 1, ky, 0, 1, kx, 1, ky, 1, kx * ky};
    _dggrid.maxdgg = kDgMaxGrids;
    _dggrid.idglst = 0;
  }

  ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

}  // namespace broma::test
