// Vertical search and interpolation: locating a value among the levels,
// interpolating there, and forming the layers around it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "engine_fixture.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::M;
using test::names;
using test::kReport;
using test::Row;

// The order matters: tests below read results by position, 0 for pressure, 1 for temperature, 2
// for potential temperature and 3 for height.
const std::vector<std::string> kLevelOut = names({"PRES", "TMPC", "THTA", "HGHT"});

TEST(PcLevelSearch, FindsBracketsAndEnds) {
  // Two columns a level: pressure (one level without it) and height.
  const std::vector<float> table = {1000, 100, 900, 1000, M, 2000, 700, 3000, 500, 5500};
  // `itype` is 1 at a level, 2 between two levels, 3 below the lowest, 4 above the highest and -1
  // on failure. Levels count from 1, and 0 means none.
  struct Case {
    int icol, isf;
    float v;
    int itype, l1, l2, iret;
  };
  // The value 0 asks for the surface, which is level 1 unless `isf` is 1, and -1 asks for the top,
  // level 5. Pressure 800 gets levels 2 and 4, because level 3 has no pressure and is passed over;
  // 900.0005 still matches 900 within the tolerance of 0.001.
  const Case cases[] = {
      {1, 0, 900, 1, 2, 0, 0}, {1, 0, 900.0005f, 1, 2, 0, 0}, {1, 0, 800, 2, 2, 4, 0},
      {1, 0, 950, 2, 1, 2, 0}, {1, 0, 1050, 3, 0, 0, 0}, {1, 0, 400, 4, 0, 0, 0},
      {1, 0, 0, 1, 1, 0, 0}, {1, 1, 0, -1, 0, 0, PC_NOT_SURFACE}, {1, 0, -1, 1, 5, 0, 0},
      {2, 0, 1500, 2, 2, 3, 0}, {2, 0, 50, 3, 0, 0, 0}, {2, 0, 6000, 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int l1 = 99, l2 = 99, itype = 99, iret = 99;
    pc_fndl_(table, 2, 5, c.icol, c.isf, c.v, true, 0.001f, c.icol == 1 ? 1 : 3, l1, l2, itype, iret);
    EXPECT_EQ(iret, c.iret) << c.icol << " " << c.v;
    EXPECT_EQ(itype, c.itype) << c.icol << " " << c.v;
    EXPECT_EQ(l1, c.l1) << c.icol << " " << c.v;
    EXPECT_EQ(l2, c.l2) << c.icol << " " << c.v;
  }

  int l1 = 0, l2 = 0, itype = 0, iret = 0;
  const std::vector<float> none = {M, M, M};
  pc_fndl_(none, 1, 3, 1, 0, 850, true, 0.001f, 1, l1, l2, itype, iret);
  EXPECT_EQ(iret, PC_NO_VCOORD_VALUE);
  // Heights that turn back: the bracket of the turn is not used.
  const std::vector<float> back = {1000, 800, 900};
  pc_fndl_(back, 1, 3, 1, 0, 850, true, 0.001f, 3, l1, l2, itype, iret);
  EXPECT_EQ(iret, 0);
  // The status is 0 although 850 lies within the range of the column, so a caller has to look at
  // `itype` and not only at `iret`.
  EXPECT_EQ(itype, 4);
  // A table shorter than its level count reads as missing levels.
  pc_fndl_(std::span<const float>(table).first(3), 2, 5, 1, 0, 800, true, 0.001f, 1, l1, l2, itype, iret);
  // Three values leave only the pressures 1000 and 900, so 800 is above the highest level there
  // is.
  EXPECT_EQ(itype, 4);
}

TEST(PcInterpolation, LogPressureAndAngles) {
  const std::array<float, 4> a{1000, 20, 350, 5}, b{500, -10, 30, M};
  const std::array<bool, 4> intf{true, true, true, true}, ang{false, false, true, false};
  std::array<float, 4> out{77, 77, 77, 77};
  int iret = 99;
  // The geometric mean is half way in ln p, so 20 and -10 give 5. The angle takes the short way
  // from 350 to 30, which is 40 degrees, and half of that gives 370, hence 10.
  pc_intp_(std::sqrt(1000.0f * 500.0f), a, b, 4, intf, ang, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_NEAR(out[1], 5.0f, 1e-4);
  EXPECT_NEAR(out[2], 10.0f, 1e-3);  // through north, and past 360 back to 10
  EXPECT_EQ(out[3], M);              // one side missing
  // This is one eighth of the way in ln p: 20 - 30/8 = 16.25 and 350 + 40/8 = 355.
  pc_intp_(1000.0f * std::pow(0.5f, 0.125f), a, b, 4, intf, ang, out, iret);
  EXPECT_NEAR(out[1], 16.25f, 1e-4);
  EXPECT_NEAR(out[2], 355.0f, 1e-3);

  const std::array<bool, 4> only_t{true, true, false, false};
  out = {77, 77, 77, 77};
  pc_intp_(700, a, b, 4, only_t, ang, out, iret);
  EXPECT_EQ(out[2], 77.0f);  // not interpolated, not written

  // The value must lie strictly between the two levels, so even 1000 itself is refused. A value
  // found at a level is handled without interpolation.
  for (float v : {1000.0f, 1200.0f, 400.0f}) {
    out = {77, 77, 77, 77};
    pc_intp_(v, a, b, 4, intf, ang, out, iret);
    EXPECT_EQ(iret, PC_NOT_BETWEEN) << v;
    EXPECT_EQ(out[0], 77.0f);
  }
  const std::array<float, 2> neg{-100, 1}, pos{500, 2};
  // 200 does lie between -100 and 500, but a negative pressure has no logarithm, so the status is
  // a different one from the bracket failure.
  pc_intp_(200, neg, pos, 2, intf, ang, out, iret);
  EXPECT_EQ(iret, PC_BAD_PRES_OR_HEIGHT);
}

TEST(PcInterpolation, LinearInHeight) {
  const std::array<float, 3> a{900, 20, 1000}, b{800, 10, 2000};
  const std::array<bool, 3> intf{true, true, true}, ang{};
  std::array<float, 3> out{};
  int iret = 99;
  // 1250 is a quarter of the way from 1000 to 2000, so pressure is 900 - 25 and temperature 20 -
  // 2.5. The 3 before `out` is the column of the height, counted from 1.
  pc_inth_(1250, a, b, 3, intf, ang, 3, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_FLOAT_EQ(out[0], 875.0f);  // pressure too, linearly
  EXPECT_FLOAT_EQ(out[1], 17.5f);
  EXPECT_FLOAT_EQ(out[2], 1250.0f);
  pc_inth_(1000, a, b, 3, intf, ang, 3, out, iret);
  EXPECT_EQ(iret, PC_NOT_BETWEEN);
  const std::array<float, 3> nohgt{900, 20, M};
  // The missing value is -9999, so taken as a number it would form a bracket with 2000 around
  // -5000.
  pc_inth_(-5000, nohgt, b, 3, intf, ang, 3, out, iret);  // a missing height brackets nothing
  EXPECT_EQ(iret, PC_NOT_BETWEEN);
}

// Leaves a defined data set and a current station behind, with `pc_mvrt_` run last because it
// works on that station's data. The tests can then call single steps such as `pc_phgt_` with level
// numbers directly.
class PcVertical : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    define(kLevelOut);
    station(kReport);
    int iret = 0;
    pc_mvrt_(data, iret);
  }
};

TEST_F(PcVertical, PressureAtHeight) {
  float pres = 0;
  int iret = 99;
  // The two levels may come in either order. Heights are 100 and 1500, so 800 is the middle.
  for (const std::array<int, 2>& lv : {std::array<int, 2>{1, 2}, std::array<int, 2>{2, 1}}) {
    pc_phgt_(800, lv[0], lv[1], pres, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_NEAR(pres, 1000 * std::sqrt(0.85), 1e-3);  // half way up: geometric mean
  }
  pc_phgt_(1500, 1, 2, pres, iret);
  // The end of the layer is accepted here, unlike in `pc_intp_`, which wants a value strictly
  // inside.
  EXPECT_NEAR(pres, 850.0f, 1e-3);
  pc_phgt_(90, 1, 2, pres, iret);
  EXPECT_EQ(iret, PC_BAD_PRES_OR_HEIGHT);
  EXPECT_EQ(pres, M);
  // Index 2 stands for coordinate 3, height. Clearing it makes the same request that worked above
  // fail.
  pcvert.vcomp[2] = false;
  pc_phgt_(800, 1, 2, pres, iret);
  EXPECT_EQ(iret, PC_NO_COORDINATE);
}

TEST_F(PcVertical, PressureAtPotentialTemperature) {
  const float th1 = pr_thta_(20, 1000), th2 = pr_thta_(12, 850);
  float pres = 0;
  int iret = 99;
  // Both ends are tried as well as a value inside. The layer runs from about 293 K to about 299 K,
  // so the 300 tried afterwards is outside.
  for (float th : {296.0f, th1, th2}) {
    pc_pval_(th, 2, 1, pres, iret);
    EXPECT_EQ(iret, 0) << th;
    // ASSERT and not EXPECT: a missing pressure is negative, and the logarithm below would make no
    // sense.
    ASSERT_GE(pres, 849.999f);
    ASSERT_LE(pres, 1000.001f);
    // The temperature there, interpolated in ln p, gives that potential temperature.
    const double r = std::log(pres / 1000.0) / std::log(0.85);
    EXPECT_NEAR(pr_thta_(static_cast<float>(20 - 8 * r), pres), th, 2e-3) << th;
  }
  pc_pval_(300, 1, 2, pres, iret);
  EXPECT_EQ(iret, PC_THETA_NOT_BETWEEN);
  EXPECT_EQ(pres, M);
}

TEST_F(PcVertical, OutputsInEveryCoordinate) {
  int iret = 99;
  // In height: the pressure there, then ln p interpolation.
  std::vector<float> out = value(800, 3, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_NEAR(out[0], 1000 * std::sqrt(0.85), 1e-3);
  // Height is found again only through the pressure, first from height to pressure and then back
  // by interpolation in ln p, hence a tolerance instead of equality.
  EXPECT_NEAR(out[3], 800.0f, 1e-2);
  // In potential temperature.
  out = value(296, 2, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_NEAR(out[2], 296.0f, 2e-3);
  EXPECT_GT(out[0], 850.0f);
  EXPECT_LT(out[0], 1000.0f);
  // A coordinate that is not 1 to 3 cannot be searched.
  out = value(850, 4, iret);
  EXPECT_EQ(iret, PC_NOT_LOCATED);
}

TEST_F(PcVertical, ParameterWithoutInterpolationIsMissingBetweenLevels) {
  // The station row holds four values a level in the order of this input list. At 925 the two
  // codes 61 and 63 must not be blended; at 850 the level itself is found, so its 63 is returned
  // as it is.
  define(names({"TMPC", "WNUM"}), {}, names({"PRES", "HGHT", "TMPC", "WNUM"}));
  station({1000, 100, 20, 61, 850, 1500, 12, 63}, 2);
  int iret = 99;
  std::vector<float> out = value(925, 1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_NE(out[0], M);
  EXPECT_EQ(out[1], M);
  out = value(850, 1, iret);
  EXPECT_EQ(out[1], 63.0f);
}

TEST_F(PcVertical, LocatingWithoutComputing) {
  struct Case {
    float v;
    int ivcord, levtyp, l1, l2;
    float rlev;
  };
  for (const Case& c : {Case{0, 1, 1, 1, 0, 1000}, Case{-1, 1, 1, 5, 0, 300}, Case{-1, 3, 1, 5, 0, 9300},
                        Case{925, 1, 2, 1, 2, 925}, Case{2000, 3, 2, 2, 3, 2000}, Case{200, 1, 4, 0, 0, 200},
                        Case{1050, 1, 3, 0, 0, 1050}}) {
    float rlev = 0;
    int l1 = 99, l2 = 99, levtyp = 99, iret = 99;
    // The special values 0 and -1 come back in `rlev` as the actual coordinate, such as 1000 or
    // 9300. A value outside the data is returned unchanged with status 0, so `levtyp` alone tells
    // that there is no level.
    pc_flvl_(c.v, c.ivcord, data, rlev, l1, l2, levtyp, iret);
    EXPECT_EQ(iret, 0) << c.v;
    EXPECT_EQ(levtyp, c.levtyp) << c.v;
    EXPECT_EQ(l1, c.l1) << c.v;
    EXPECT_EQ(l2, c.l2) << c.v;
    EXPECT_EQ(rlev, c.rlev) << c.v;
  }
  float rlev = 0;
  int l1 = 0, l2 = 0, levtyp = 0, iret = 0;
  pc_flvl_(850, 0, data, rlev, l1, l2, levtyp, iret);
  EXPECT_EQ(iret, PC_NO_VCOORD);
  // Only the flag is cleared; the station's values are still in `data`, and the call is refused
  // all the same.
  pcsstn.tstnfl = false;
  pc_flvl_(850, 1, data, rlev, l1, l2, levtyp, iret);
  EXPECT_EQ(iret, PC_NO_STATION);
}

// The layer's bottom and top pressures, or the status.
struct Formed {
  int iret;
  float depth, pb, pt;
};

class PcLayers : public PcVertical {
 protected:
  // `ivcord` is the coordinate of `clev` and `idfcrd` that of the depth, so the two may differ.
  // Only the first value of the bottom and top rows is kept, which is the pressure.
  Formed layer(float clev, int ivcord, float dfdpth, int idfcrd) {
    Formed f{99, 0, 0, 0};
    std::array<float, 7> l{}, b{}, t{};
    int idcord = 0;
    pc_dpth_(data, pcfile.jdsprm, clev, ivcord, dfdpth, idfcrd, 1, f.depth, idcord, l, b, t, f.iret);
    f.pb = b[0];
    f.pt = t[0];
    return f;
  }
};

TEST_F(PcLayers, DepthAroundALevel) {
  struct Case {
    float clev;
    int ivcord;
    float dfdpth;
    int idfcrd, iret;
    float depth, pb, pt;
  };
  // A given depth is split evenly about the level, 700 giving 750 and 650, except at the surface,
  // where all of it goes upward. A missing depth takes the neighbouring data levels instead: 850
  // to 700 is reported as 3100 - 1500 = 1600 because the depth is wanted in height.
  const Case cases[] = {
      {0, 1, 100, 1, 0, 100, 1000, 900},       // from the surface up
      {700, 1, 100, 1, 0, 100, 750, 650},      // centred on the level
      {850, 1, M, 3, 0, 1600, 850, 700},       // between data levels, depth in height
      {925, 1, M, 1, 0, 150, 1000, 850},
      {300, 1, M, 3, PC_NO_LAYER, 0, 0, 0},    // nothing above the top
      {700, 1, -5, 1, PC_NO_LAYER, 0, 0, 0},
      {700, 1, 100, 4, PC_NO_LAYER, 0, 0, 0},
      {350, 1, 200, 1, PC_NO_LAYER, 0, 0, 0},  // the top would be above the data
  };
  for (const Case& c : cases) {
    const Formed f = layer(c.clev, c.ivcord, c.dfdpth, c.idfcrd);
    EXPECT_EQ(f.iret, c.iret) << c.clev << " " << c.dfdpth;
    if (c.iret != 0) continue;
    EXPECT_NEAR(f.depth, c.depth, 1e-3) << c.clev;
    EXPECT_NEAR(f.pb, c.pb, 1e-3) << c.clev;
    EXPECT_NEAR(f.pt, c.pt, 1e-3) << c.clev;
  }
}

TEST_F(PcLayers, ConditionsSetDepthAndCoordinate) {
  define(kLevelOut, names({"MLTH", "MLMR", "LIFT"}));
  station(kReport);
  int iret = 99;
  pc_sscd_(3, names({"!50%1", "!-5", "%1"}, 8), iret);
  ASSERT_EQ(iret, 0);
  pccond.icndtp = 2;
  pccond.istprm = 1;
  // The condition replaces both the default depth of 500 and its coordinate: 50 in pressure about
  // 700 gives 725 and 675.
  Formed f = layer(700, 1, 500, 3);
  EXPECT_EQ(f.iret, 0);
  EXPECT_NEAR(f.pb, 725.0f, 1e-3);
  EXPECT_NEAR(f.pt, 675.0f, 1e-3);
  pccond.istprm = 2;  // a negative depth is no depth: the default stays
  f = layer(0, 1, 100, 1);
  EXPECT_NEAR(f.pt, 900.0f, 1e-3);
  pccond.istprm = 3;  // a coordinate alone does not change the default's
  // From the surface at 100 a depth of 1400 reaches 1500, the height of the 850 level. Read as
  // pressure, 1400 could not give this result.
  f = layer(0, 1, 1400, 3);
  EXPECT_NEAR(f.pt, 850.0f, 1e-3);
}

TEST_F(PcLayers, HighestUsableLevel) {
  std::vector<Row> rows = kReport;
  rows[4].t = M;
  rows[3].t = M;
  station(rows);
  int levtop = 0, iret = 99;
  std::array<float, 7> out{};
  // Temperature is gone from levels 4 and 5, so level 3 is the highest that still has what is
  // needed.
  pc_ftop_(data, pcfile.jdsprm, levtop, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(levtop, 3);
  EXPECT_EQ(out[0], 700.0f);
  for (Row& r : rows) r.t = M;
  station(rows);
  pc_ftop_(data, pcfile.jdsprm, levtop, out, iret);
  // With no temperature at any level the answer is level 1, not 0.
  EXPECT_EQ(levtop, 1);
}

}  // namespace
}  // namespace broma
