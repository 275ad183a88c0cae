#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/dg/dg_geom.h"

namespace broma {
namespace {

using CoordinateGrid = test::DgTest;

// A coordinate on one level of its own coordinate is the level value; on a
// layer, on another coordinate or under another name the file's grid is
// read.
TEST_F(CoordinateGrid, TheLevelValueOrTheStoredGrid) {
  source.add("PRES", {850.0f}, 1000, "230101/0000", 3);           // PRES on a height level
  source.add("PRES", {600.0f}, 500, "230101/0000", 1, 1, 300);    // PRES over 500:300
  source.add("DPT", {5.0f}, 10, "230101/0000", 5);                 // not DPTH
  struct Case {
    const char* parm;
    int level1, level2, ivcord;
    int iret;
    float value;
  };
  const Case cases[] = {
      {"PRES", 500, -1, 1, 0, 500.0f},     {"HGHT", 1000, -1, 3, 0, 1000.0f}, {"THTA", 310, -1, 2, 0, 310.0f},
      {"PRES", 1000, -1, 3, 0, 850.0f},    {"PRES", 500, 300, 1, 0, 600.0f},  {"DPT", 10, -1, 5, 0, 5.0f},
      {"PRES", 0, -1, 1, DG_NOT_FOUND, 0}, {"TMPC", 500, -1, 1, DG_NOT_FOUND, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parm) + " " + std::to_string(c.level1));
    const int num = test::stored("SOMETHING", -1.0f);
    int ir = 99;
    dg_vcrd("230101/0000", "", c.level1, c.level2, c.ivcord, c.parm, num, ir);
    EXPECT_EQ(ir, c.iret);
    if (c.iret != 0) continue;
    EXPECT_EQ(_dggrid.dgg[static_cast<std::size_t>(num - 1)].grid[5], c.value);
    EXPECT_EQ(test::name_of(num), c.parm);
    EXPECT_EQ(std::make_tuple(_dggrid.dttimd1[num - 1].str(), _dggrid.leveld1[num - 1], _dggrid.leveld2[num - 1],
                              _dggrid.ivcrdd[num - 1], _dggrid.ifiled[num - 1]),
              std::make_tuple(std::string("230101/0000"), c.level1, c.level2, c.ivcord, 1));
  }
  // The pressure surface reads nothing.
  EXPECT_EQ(source.read_count("PRES", 0), 0);
}

}  // namespace
}  // namespace broma
