// Station, time and level entry points: a report in, the requested
// parameters out, level by level or at a vertical value.
#include <gtest/gtest.h>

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

// The order is shared with expected() and with the condition lists below, which need one entry per
// output. Tests also use fixed positions, such as out[1] for TMPC and out[5] for HGHT.
const std::vector<std::string> kLevelOut = names({"PRES", "TMPC", "THTA", "UWND", "RELH", "HGHT"});

// What the level outputs must be at one report level.
std::vector<float> expected(const Row& r) {
  // Reports hold wind speed in knots, so it is converted to m/s before the component is taken.
  // Callers compare with EXPECT_EQ, so the engine must reach the same float, not just a close one.
  return {r.p, r.t, pr_thta_(r.t, r.p), pr_uwnd_(pr_knms_(r.kt), r.dir), pr_relh_(r.t, r.td), r.z};
}

class PcEntry : public test::EngineTest {};

TEST_F(PcEntry, StationIsSetOrRefused) {
  int iret = 99;
  // The station is accepted before any data set is defined. The ten-character name is cut to
  // eight, and 500 is the largest level count allowed.
  pc_sstn_("ABCDEFGHIJ", 72357, 35.2f, -97.4f, 357, 3, 1200, 500, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(pcsstn.tstnfl);
  EXPECT_EQ(pcsstn.tstid, "ABCDEFGH");
  EXPECT_EQ(pcsstn.jsnum, 72357);
  EXPECT_EQ(pcsstn.jnumlv, 500);
  EXPECT_EQ(pcsstn.jspri, 3);
  pc_stim_(1830, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(pcsstn.ithhmm, 1830);

  define(kLevelOut);
  // 0 and 501 lie just outside the range 1 to 500. A refused call leaves no station set, so the
  // level call after it reports that instead of using older values.
  for (int nlev : {0, 501}) {
    pc_sstn_("OUN", 1, 0, 0, 0, 0, 0, nlev, iret);
    EXPECT_EQ(iret, PC_BAD_NLEV) << nlev;
    EXPECT_FALSE(pcsstn.tstnfl);
    level(1, iret);
    EXPECT_EQ(iret, PC_NO_STATION);
  }
}

TEST_F(PcEntry, LevelChecksComeInOrder) {
  int iret = 99;
  // The fixture fills the outputs with 123 beforehand, so a 123 afterwards proves that the call
  // returned without writing to them.
  std::vector<float> out = level(1, iret);
  EXPECT_EQ(iret, PC_NO_DATA_SET);
  EXPECT_EQ(out[0], 123.0f);  // untouched

  define(kLevelOut);
  // The station flag is global state; clearing it by hand makes sure the station check is the one
  // that fails.
  pcsstn.tstnfl = false;
  out = level(1, iret);
  EXPECT_EQ(iret, PC_NO_STATION);
  EXPECT_EQ(out[0], 123.0f);

  define({}, names({"STID"}));  // station outputs only: no method 1
  station(kReport);
  out = level(1, iret);
  EXPECT_EQ(iret, PC_NO_LEVEL_OUTPUT);
  EXPECT_EQ(out[0], 123.0f);

  define(kLevelOut);
  station(kReport);
  std::vector<std::string> txt;
  // Levels count from 1, so 0 and 6 are the nearest bad numbers for a five-level report. Unlike
  // the earlier checks, this one comes after the outputs are preset to missing and blank.
  for (int l : {0, 6}) {
    out = level(l, iret, &txt);
    EXPECT_EQ(iret, PC_BAD_LEVEL) << l;
    for (std::size_t i = 0; i < kLevelOut.size(); ++i) {
      EXPECT_EQ(out[i], M);
      EXPECT_EQ(txt[i], std::string(12, ' '));
    }
    EXPECT_EQ(out[kLevelOut.size()], 123.0f);  // only the defined outputs are preset
  }
}

TEST_F(PcEntry, EveryLevelIsConverted) {
  define(kLevelOut);
  station(kReport);
  for (int l = 1; l <= 5; ++l) {
    int iret = 99;
    std::vector<std::string> txt;
    const std::vector<float> out = level(l, iret, &txt);
    EXPECT_EQ(iret, 0);
    const std::vector<float> want = expected(kReport[static_cast<std::size_t>(l - 1)]);
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(out[i], want[i]) << "level " << l << " " << kLevelOut[i];
      EXPECT_EQ(txt[i], std::string(12, ' '));
    }
  }
}

TEST_F(PcEntry, UnknownElevationIsTheFirstLevelsHeight) {
  define(kLevelOut);
  // An elevation of 0 counts as unknown, just like missing. Level 3 is requested, yet the result
  // is 100, the height of level 1, not 3100.
  for (float selv : {0.0f, M, 357.0f}) {
    station(kReport, selv);
    int iret = 99;
    level(3, iret);
    EXPECT_EQ(pcsstn.telv, selv == 357.0f ? 357.0f : 100.0f) << selv;
  }
}

TEST_F(PcEntry, LevelConditionsTestAndScale) {
  define(kLevelOut);
  int iret = 99;
  // Must follow define(), since a new output definition clears the conditions. A single failing
  // output makes the whole level missing; at 850 mb all pass and TMPC becomes 12 * 2 = 24.
  pc_slcd_(static_cast<int>(kLevelOut.size()), names({"<900", "*2", "", "", "", ""}, 8), iret);
  ASSERT_EQ(iret, 0);
  station(kReport);
  std::vector<float> out = level(1, iret);  // 1000 mb fails "<900"
  EXPECT_EQ(iret, PC_FAILS_CONDITION);
  for (std::size_t i = 0; i < kLevelOut.size(); ++i) EXPECT_EQ(out[i], M);
  out = level(2, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out[0], 850.0f);
  EXPECT_EQ(out[1], 24.0f);
}

TEST_F(PcEntry, ValuesAtAVerticalValue) {
  define(kLevelOut);
  station(kReport);
  int iret = 99;
  // At a level, and at the surface and the top, in any coordinate.
  struct Case {
    float v;
    int ivcord;
    std::size_t row;
  };
  // 0 asks for the surface and -1 for the top. 850.0004 is close enough to be taken as the
  // reported level, so PRES comes back as exactly 850. 3100 in coordinate 3 is a height and finds
  // the 700 mb row.
  for (const Case& c : {Case{850, 1, 1}, Case{850.0004f, 1, 1}, Case{0, 1, 0}, Case{0, 3, 0},
                        Case{-1, 1, 4}, Case{3100, 3, 2}}) {
    const std::vector<float> out = value(c.v, c.ivcord, iret);
    EXPECT_EQ(iret, 0) << c.v;
    const std::vector<float> want = expected(kReport[c.row]);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(out[i], want[i]) << c.v << " " << kLevelOut[i];
  }

  // Between two levels the basics go linearly in ln p.
  const std::vector<float> out = value(925, 1, iret);
  EXPECT_EQ(iret, 0);
  // r is about 0.48, which gives a temperature near 16.16 and a height near 771.6.
  const double r = std::log(925.0 / 1000.0) / std::log(850.0 / 1000.0);
  EXPECT_EQ(out[0], 925.0f);
  EXPECT_NEAR(out[1], 20 + (12 - 20) * r, 1e-4);
  // THTA is computed from the interpolated temperature and pressure; it is not interpolated
  // itself.
  EXPECT_NEAR(out[2], pr_thta_(out[1], 925), 1e-3);
  EXPECT_NEAR(out[5], 100 + 1400 * r, 1e-2);

  // Outside the report nothing can be located.
  for (float p : {200.0f, 1050.0f}) {
    const std::vector<float> o = value(p, 1, iret);
    EXPECT_EQ(iret, PC_NOT_LOCATED) << p;
    for (std::size_t i = 0; i < kLevelOut.size(); ++i) EXPECT_EQ(o[i], M);
  }
}

TEST_F(PcEntry, MixedListPutsStationOutputsInPlace) {
  ASSERT_EQ(init(1, test::kSoundingColumns), 0);
  const auto out = names({"TMPC", "STID", "SELV", "STNM"});
  std::array<bool, kPcMaxParm> chr{}, cmp{}, lev{};
  int ncomp = 0, iret = 99;
  pc_dfls_(4, out, chr, cmp, lev, ncomp, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(ncomp, 4);
  EXPECT_TRUE(lev[0]);
  EXPECT_FALSE(lev[1]);
  EXPECT_TRUE(chr[1]);
  station(kReport, 357);
  std::vector<std::string> txt;
  const std::vector<float> v = value(0, 1, iret, &txt);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v[0], 20.0f);
  EXPECT_EQ(v[1], 0.0f);
  // A character output gives 0 as its number and puts its value in the text, here within a field
  // of 12.
  EXPECT_EQ(txt[1], "     OUN    ");
  EXPECT_EQ(v[2], 357.0f);
  EXPECT_EQ(v[3], 72357.0f);
  EXPECT_EQ(txt[3], "   72357    ");

  // Level conditions that pass do not hide a value outside the report.
  pc_slcd_(4, names({"*2", "", "", ""}, 8), iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(value(0, 1, iret)[0], 40.0f);
  // Outside the report even SELV is missing, although it does not depend on the level.
  const std::vector<float> outside = value(200, 1, iret);
  EXPECT_EQ(iret, PC_NOT_LOCATED);
  EXPECT_EQ(outside[0], M);
  EXPECT_EQ(outside[2], M);

  // A station that fails its condition leaves the outputs alone.
  pc_sscd_(4, names({"", "", "", "<100"}, 8), iret);
  ASSERT_EQ(iret, 0);
  const std::vector<float> w = value(0, 1, iret);
  EXPECT_EQ(iret, PC_FAILS_CONDITION);
  EXPECT_EQ(w[0], 123.0f);
}

TEST_F(PcEntry, SurfaceReportWithoutVerticalCoordinate) {
  ASSERT_EQ(init(0, names({"TMPC", "DWPC", "SKNT", "DRCT", "PMSL"})), 0);
  const auto out = names({"TMPF", "DWPF", "DRCT", "SKNT"});
  std::array<bool, kPcMaxParm> chr{}, cmp{}, lev{};
  int ncomp = 0, iret = 99;
  pc_dfls_(4, out, chr, cmp, lev, ncomp, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(ncomp, 4);
  // One level in the order given to init: SKNT 12 stands before DRCT 200. The outputs ask for them
  // the other way round, so they must be matched by name.
  station({25, 18, 12, 200, 1012}, 1);
  pc_stim_(1800, iret);
  std::vector<float> v = value(0, 0, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v[0], pr_tmcf_(25));
  EXPECT_EQ(v[1], pr_tmcf_(18));
  EXPECT_EQ(v[2], 200.0f);
  EXPECT_EQ(v[3], 12.0f);

  v = value(850, 1, iret);  // a data set without a coordinate has only its surface
  EXPECT_EQ(iret, PC_NO_VCOORD);
  EXPECT_EQ(v[0], M);
}

TEST_F(PcEntry, MandatoryLevelsOnly) {
  int iret = 99;
  pc_mand_(true, iret);
  EXPECT_EQ(iret, PC_NO_DATA_SET);

  define(kLevelOut);
  station(kReport);
  pc_mand_(true, iret);
  EXPECT_EQ(iret, 0);
  // 925 mb is not a reported level, and with interpolation off it gives missing values with status
  // 0, not an error.
  std::vector<float> out = value(925, 1, iret);
  EXPECT_EQ(iret, 0);
  for (std::size_t i = 0; i < kLevelOut.size(); ++i) EXPECT_EQ(out[i], M);
  out = value(850, 1, iret);
  EXPECT_EQ(out[1], 12.0f);

  // Repeating the current setting keeps the station methods; only a real change clears sindxf.
  pc_mand_(true, iret);
  EXPECT_TRUE(pccstn.sindxf);  // no change
  pc_mand_(false, iret);
  EXPECT_FALSE(pccstn.sindxf);  // station methods rebuilt with interpolation
  out = value(925, 1, iret);
  EXPECT_NE(out[1], M);
}

TEST_F(PcEntry, VerticalTableIsFilledOncePerStation) {
  define(kLevelOut);
  station(kReport);
  EXPECT_FALSE(pcvert.vtbflg);
  int iret = 99;
  pc_mvrt_(data, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(pcvert.vtbflg);
  for (int l = 1; l <= 5; ++l) {
    const Row& r = kReport[static_cast<std::size_t>(l - 1)];
    // The table is flat, with 12 values per level, so level 3 starts at index 24.
    const float* row = &pcvert.vdata[static_cast<std::size_t>(l - 1) * 12];
    EXPECT_EQ(row[0], r.p);
    EXPECT_EQ(row[1], pr_thta_(r.t, r.p));
    EXPECT_EQ(row[2], r.z);
    EXPECT_EQ(row[3], M);  // no sigma
    EXPECT_EQ(row[4], r.t);
    EXPECT_EQ(row[5], r.td);
    for (int k = 6; k < 12; ++k) EXPECT_EQ(row[k], M);
  }
  // Filled: the report is not read again for this station.
  data[0] = 990;
  pc_mvrt_(data, iret);
  EXPECT_EQ(pcvert.vdata[0], 1000.0f);
  station(kReport);
  EXPECT_FALSE(pcvert.vtbflg);
}

TEST_F(PcEntry, MoistHydrostaticHeight) {
  // Missing dewpoints mean dry air: 273.15 K * ln(1000/900) * about 29.27 m/K gives 842.41 m. The
  // last argument is the height of the base and is simply added, so 150 gives 992.41.
  EXPECT_NEAR(pc_mhgt_(0, 0, M, M, 1000, 900, 0), 842.41f, 0.01f);
  EXPECT_GT(pc_mhgt_(0, 0, -2, -2, 1000, 900, 0), 842.5f);  // moisture makes it lighter
  EXPECT_NEAR(pc_mhgt_(0, 0, M, M, 1000, 900, 150), 992.41f, 0.01f);
  // A missing temperature, a top pressure of 0, which has no usable logarithm, and a missing base
  // height each give missing.
  for (const std::array<float, 7>& a : {std::array<float, 7>{M, 0, 0, 0, 1000, 900, 0},
                                        std::array<float, 7>{0, 0, 0, 0, 1000, 0, 0},
                                        std::array<float, 7>{0, 0, 0, 0, 1000, 900, M}})
    EXPECT_EQ(pc_mhgt_(a[0], a[1], a[2], a[3], a[4], a[5], a[6]), M);
}

}  // namespace
}  // namespace broma
