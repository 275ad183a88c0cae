#pragma once
// A hand-set internal grid of 3 x 2 points with the 80 slots in use, the
// shipped messages, and the engine reset around each test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dv/dv.h"
#include "common/strformat.h"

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

// Grids served to the engine's file read by identifier, the reads counted.
struct GridSource {
  struct Grid {
    std::vector<float> values;
    int kx = 0, ky = 0;  // the size the read reports; 0 = the internal grid's
  };
  std::map<std::string, Grid> grids;
  std::map<std::string, int> reads;

  static std::string key(std::string_view parm, std::string_view time1, std::string_view time2, int level1,
                         int level2, int ivcord, int file) {
    return strformat("%.*s ^%.*s:%.*s @%d:%d %%%d +%d", static_cast<int>(parm.size()), parm.data(),
                     static_cast<int>(time1.size()), time1.data(), static_cast<int>(time2.size()), time2.data(),
                     level1, level2, ivcord, file);
  }
  // A grid of one value everywhere (or the given values).
  void add(std::string_view parm, std::vector<float> values, int level1 = 500, std::string_view time1 = "230101/0000",
           int ivcord = 1, int file = 1, int level2 = -1) {
    grids[key(parm, time1, "", level1, level2, ivcord, file)] = {std::move(values)};
  }
  int read_count(std::string_view parm, int level1 = 500, std::string_view time1 = "230101/0000", int ivcord = 1) {
    return reads[key(parm, time1, "", level1, -1, ivcord, 1)];
  }
  void install() {
    dgc_nrdt_hook = [this](int ifpn, std::string_view t1, std::string_view t2, int l1, int l2, int vc,
                           std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int>,
                           int& iret) {
      const std::string k = key(parm, t1, t2, l1, l2, vc, ifpn);
      ++reads[k];
      const auto it = grids.find(k);
      if (it == grids.end()) {
        iret = DG_NOT_FOUND;
        return;
      }
      const std::vector<float>& v = it->second.values;
      for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = v.size() == 1 ? v[0] : i < v.size() ? v[i] : 0.0f;
      igx = it->second.kx ? it->second.kx : _dgfile.kxd;
      igy = it->second.ky ? it->second.ky : _dgfile.kyd;
      iret = 0;
    };
  }
};

class DgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_er_state();
    reset_dg_state();
    int iret = 0;
    dg_intl_(iret);
    set_grid(3, 2);
    _nfile.nucode = 1;
    _dgfile.idflnm[0] = 1;
    _dgfile.tfirst[0] = "230101/0000";
    _dgfile.tlast[0] = "230102/0000";
    source.install();
  }
  void TearDown() override {
    reset_dg_state();
  }

  // A diagnostic grid at 230101/0000, level 500 on PRES unless given.
  int grid(std::string_view expr, std::string_view glevel = "500", std::string_view gdattm = "230101/0000",
           std::string_view gvcord = "PRES") {
    int iret = 0;
    out.assign(static_cast<std::size_t>(_dgfile.kxyd), 0.0f);
    dgc_grid_(gdattm, glevel, gvcord, expr, pfunc, out, igx, igy, time1, time2, level1, level2, ivcord, parm, iret);
    return iret;
  }

  GridSource source;
  std::vector<float> out;
  std::string pfunc, time1, time2, parm;
  int igx = 0, igy = 0, level1 = 0, level2 = 0, ivcord = 0;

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
