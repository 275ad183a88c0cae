// Reading one report of a sounding file: the merged part as stored, or the
// separate parts merged. Each case reads its own file and reports what
// came back as one line: the status, the level count, the report time and
// every level as pressure:type.
#include "snlib/sn.h"

#include <functional>
#include <string>
#include <vector>

#include "app/input/sounding_files.h"
#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/mr/mr.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::DmRecordDesc;
using test::M;
using test::part_record;
using test::TTAA, test::TTBB, test::PPBB, test::TTCC, test::TTDD, test::PPDD, test::PPAA, test::PPCC;
using test::TRPA, test::TRPC;

// The OUN report's parts (column 1).
const std::vector<float> kTtaa = {966,  22, 21,  180, 3,  345,  1000, M,   M,   M,   M,  36,
                                  925,  20, 19,  200, 10, 720,  850,  22,  6,   210, 19, 1454,
                                  700,  10, -5,  240, 20, 3100, 500,  -10, -25, 250, 25, 5800};
// Triples of pressure, temperature and dew point. The first repeats the surface of kTtaa, so
// merging the two adds three levels, not four.
const std::vector<float> kTtbb = {966, 22, 21, 900, 19, 18, 800, 18, 0, 600, 0, -15};
const std::vector<float> kTtcc = {70, -60, -80, 270, 20, 18500, 50, -58, -80, 260, 15, 20600};

// n levels of a part of the given width, pressures falling from 950 mb.
std::vector<float> levels(int n, int width) {
  std::vector<float> v;
  for (int l = 0; l < n; ++l) {
    // Steps of 1.5 mb keep long lists falling and positive: level 501 lies at 950 - 500 * 1.5 =
    // 200 mb.
    v.push_back(950.0f - static_cast<float>(l) * 1.5f);
    // The second value of a level is 10 and those after it are 0, so with width 3 a level reads as
    // pressure, 10, 0.
    for (int k = 1; k < width; ++k) v.push_back(k == 1 ? 10.0f : 0.0f);
  }
  return v;
}

// The part numbers given to part_record count in the order of unmerged_parts(), so records and
// parts must stay in step.
DmFileDesc unmerged(const std::vector<DmRecordDesc>& records) {
  DmFileDesc d = test::station_file(test::unmerged_parts());
  d.records = records;
  return d;
}

// SNDT is the one part here, so its records use part number 1.
DmFileDesc merged(const std::vector<DmRecordDesc>& records) {
  DmFileDesc d = test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}});
  d.records = records;
  return d;
}

struct Read {
  // Start values that a successful read would not give. A "time -5" in an expected line therefore
  // means that the read left the time untouched.
  int iret = 99, nlev = -1, ihhmm = -5, isnlev = -1;
  std::vector<float> data;
  std::vector<int> types;

  // Level and column both count from 0, with MR_NPARM values stored per level.
  float at(int level, int col) const { return data[static_cast<std::size_t>(level * MR_NPARM + col)]; }
  std::string summary() const {
    std::string s = strformat("iret %d nlev %d time %d |", iret, nlev, ihhmm);
    // With nlev at 0 or below nothing follows the bar, so failed reads can be compared as a line
    // too.
    for (int l = 0; l < nlev; ++l) s += strformat(" %g:%d", at(l, MR_PRES), types[static_cast<std::size_t>(l)]);
    return s;
  }
};

class ReportMerge : public test::SoundingFileTest {
 protected:
  // Opens the file, selects the time and OUN (unless told not to) and
  // reads the report.
  Read read(const DmFileDesc& d, bool mandatory_only = false, bool select = true) {
    Read r;
    const std::string path = save(dm_build(d));
    int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, iret = 0;
    bool mrgdat = false;
    std::vector<std::string> parms = fields(kSnMaxParms, 4);
    // Messages printed while opening are captured and dropped, which keeps them out of the test's
    // own output.
    test::capture_stdout([&] { sn_opnf_(path, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret); });
    EXPECT_EQ(iret, 0);
    // After a failed open there is no file number to go on with; the start values of Read go back
    // to the caller.
    if (iret != 0) return r;
    if (select) {
      sn_stim_(isnfln, test::kTime, iret);
      EXPECT_EQ(iret, 0);
      std::string stid(8, ' ');
      int stnm = 0;
      float lat = 0, lon = 0, elv = 0;
      sn_sstn_(isnfln, "OUN", stid, stnm, lat, lon, elv, iret);
      EXPECT_EQ(iret, 0);
    }
    // Has to come before the read, since it decides which parts the read merges.
    if (mandatory_only) sn_mand_(isnfln, true, iret);
    // The fill value 123 marks places the read did not write; UnmergedLevelsKeepTheirValues looks
    // for it just behind the last level.
    r.data.assign(8192, 123.0f);
    sn_rdatwq_(isnfln, r.nlev, r.data, r.ihhmm, r.iret);
    // File numbers count from 1 and the sncmn arrays from 0. The count and the types are shared
    // state of the open file, so they are copied before sn_clos_.
    r.isnlev = sncmn.isnlev[static_cast<std::size_t>(isnfln - 1)];
    const auto& mdtype = sncmn.mdtype[static_cast<std::size_t>(isnfln - 1)];
    // The clamp keeps the copy inside mdtype even if the read returned a negative or too large
    // count.
    r.types.assign(mdtype.begin(), mdtype.begin() + std::min(std::max(r.nlev, 0), kSnMaxLevels));
    sn_clos_(isnfln, iret);
    return r;
  }
};

TEST_F(ReportMerge, ReportsOfOneStation) {
  struct Case {
    const char* what;
    DmFileDesc file;
    bool mandatory_only;
    std::string seen;
  };
  // The surface at 966 mb comes first and the 1000 mb level, which lies below ground, stays
  // second, so the pressures do not simply fall.
  const std::string ttaa_only = " 966:1 1000:1 925:1 850:1 700:1 500:1";
  // In the first case TTBB brings 966, 900, 800 and 600 mb; 966 is the surface already there, so 6
  // + 3 = 9 levels, the new ones with type 2. With mandatory data only, PPAA's 850 mb wind meets
  // an existing level and its 400 mb wind adds one, giving 7. The overlong lists are one level
  // past what is accepted: 501 for significant parts, 31 for the others.
  const std::vector<Case> cases = {
      {"TTAA and TTBB of one time",
       unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TTBB, 1100, kTtbb)}),
       false,
       "iret 0 nlev 9 time 1100 | 966:1 1000:1 925:1 900:2 850:1 800:2 700:1 600:2 500:1"},
      {"a TTBB of another time is left out",
       unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TTBB, 1200, kTtbb)}), false,
       "iret 0 nlev 6 time 1100 |" + ttaa_only},
      {"TTCC adds the levels above 100 mb with its tropopause; TRPA of another time is left out",
       unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TRPA, 1200, {250, -50, -60, 260, 40}),
                 part_record(1, TTCC, 1100, kTtcc), part_record(1, TRPC, 1100, {60, -62, -82, 265, 18})}),
       false, "iret 0 nlev 9 time 1100 |" + ttaa_only + " 70:1 60:2 50:1"},
      {"only mandatory data: significant parts of any length are never read",
       unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TTBB, 1100, levels(501, 3)),
                 part_record(1, PPBB, 1100, levels(501, 3)), part_record(1, TTDD, 1100, levels(501, 3)),
                 part_record(1, PPDD, 1100, levels(501, 3)), part_record(1, PPAA, 1100, {850, 215, 21, 400, 255, 30})}),
       true, "iret 0 nlev 7 time 1100 |" + ttaa_only + " 400:1"},
      {"the same file merged in full", unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TTBB, 1100, levels(501, 3))}),
       false, "iret -16 nlev 0 time -5 |"},
      {"500 TTBB levels fit", unmerged({part_record(1, TTBB, 1100, levels(500, 3))}), false, ""},
      {"501 PPBB levels", unmerged({part_record(1, PPBB, 1100, levels(501, 3))}), false, "iret -16 nlev 0 time -5 |"},
      {"501 TTDD levels", unmerged({part_record(1, TTDD, 1100, levels(501, 3))}), false, "iret -16 nlev 0 time -5 |"},
      {"31 TTAA levels", unmerged({part_record(1, TTAA, 1100, levels(31, 6))}), false, "iret -16 nlev 0 time -5 |"},
      {"31 PPAA levels", unmerged({part_record(1, PPAA, 1100, levels(31, 3))}), false, "iret -16 nlev 0 time -5 |"},
      {"31 TRPA levels", unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TRPA, 1100, levels(31, 5))}),
       false, "iret -16 nlev 0 time -5 |"},
      {"no part at all", unmerged({part_record(2, TTAA, 1100, kTtaa)}), false, "iret 1 nlev 0 time -5 |"},
      {"a merged report", merged({part_record(1, 1, 1130, {966, 22, 21, 180, 3, 345, 850, 22, 6, 210, 19, 1454})}),
       false, "iret 0 nlev 2 time 1130 | 966:1 850:1"},
      {"a merged report beyond the raw buffer", merged({part_record(1, 1, 1130, std::vector<float>(8193, 1.0f))}),
       false, "iret 1 nlev 0 time -5 |"},
      {"no merged report", merged({}), false, "iret 1 nlev 0 time -5 |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is set up and torn down by hand around each case, because the framework does
    // this once per test and not once per pass of the loop.
    SetUp();
    const Read r = read(c.file, c.mandatory_only);
    // An empty expected line stands for the 500-level case, where listing every level would be
    // unreadable; the status and the count are compared instead.
    if (c.seen.empty()) {
      EXPECT_EQ(r.iret, 0);
      EXPECT_EQ(r.nlev, 500);
    } else {
      EXPECT_EQ(r.summary(), c.seen);
    }
    // The count kept in sncmn must agree with the one returned, also after a failure, when both
    // are 0.
    EXPECT_EQ(r.isnlev, r.nlev);
    TearDown();
  }
}

TEST_F(ReportMerge, UnmergedLevelsKeepTheirValues) {
  const Read r = read(unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, TTBB, 1100, kTtbb)}));
  ASSERT_EQ(r.nlev, 9);
  // The surface takes the station elevation; reported values stay as coded.
  EXPECT_EQ(std::vector<float>(r.data.begin(), r.data.begin() + 6), std::vector<float>({966, 22, 21, 180, 3, 345}));
  // Level 1 is 1000 mb, where TTAA reports nothing but the height.
  EXPECT_EQ(r.at(1, MR_HGHT), 36.0f);
  // Level 3 is 900 mb, from TTBB, after 966, 1000 and 925. Its wind stays missing, as TTBB carries
  // none, while its height is computed and must lie between those of 925 mb (720) and 850 mb
  // (1454).
  EXPECT_EQ(r.at(3, MR_TEMP), 19.0f);
  EXPECT_EQ(r.at(3, MR_DRCT), M);
  EXPECT_GT(r.at(3, MR_HGHT), 720.0f);
  EXPECT_LT(r.at(3, MR_HGHT), 1454.0f);
  // Nine levels fill the indices 0 to 9 * MR_NPARM - 1, so this is the first value behind them.
  EXPECT_EQ(r.data[9 * MR_NPARM], 123.0f) << "nothing written past the levels";
}

TEST_F(ReportMerge, SignificantWindsOnPressureOrHeight) {
  struct Case {
    const char* what;
    std::vector<float> ppbb;
    int exact_col;  // the column the wind level keeps as reported
    float exact;
    int between_col;  // the column computed between 925 and 850 mb
    float low, high;
  };
  // The sign of the first value decides how the whole part is read. A height of 1000 lies between
  // 720 and 1454, so its computed pressure must fall between 925 and 850 mb; for 875 mb it is the
  // height that is computed.
  const Case cases[] = {
      {"negative first value: pressure", {-966, 180, 3, -875, 205, 15}, MR_PRES, 875, MR_HGHT, 720, 1454},
      {"positive first value: height", {0, 180, 3, 1000, 205, 15}, MR_HGHT, 1000, MR_PRES, 850, 925},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const Read r = read(unmerged({part_record(1, TTAA, 1100, kTtaa), part_record(1, PPBB, 1100, c.ppbb)}));
    // Six TTAA levels and one wind level: the first wind of either part belongs to the surface and
    // adds none.
    ASSERT_EQ(r.nlev, 7);
    EXPECT_EQ(r.types[3], MR_TYPE_WIND);
    EXPECT_EQ(r.at(3, c.exact_col), c.exact);
    EXPECT_GT(r.at(3, c.between_col), c.low);
    EXPECT_LT(r.at(3, c.between_col), c.high);
    EXPECT_EQ(r.at(3, MR_DRCT), 205.0f);
    EXPECT_EQ(r.at(3, MR_SPED), 15.0f);
    TearDown();
  }
}

TEST_F(ReportMerge, NothingSelected) {
  // The file opens, but neither time nor station is chosen, so the read must stop with a status
  // and no levels.
  const Read r = read(merged({part_record(1, 1, 1130, {966, 22, 21, 180, 3, 345})}), false, false);
  EXPECT_EQ(r.iret, SN_NO_STATION_SET);
  EXPECT_EQ(r.nlev, 0);
  int nlev = 5, ihhmm = 7, iret = 0;
  std::vector<float> data(10);
  // Nothing is open under number 3. The count must be cleared from 5 to 0 even so, or a caller
  // would go on to use stale levels.
  sn_rdatwq_(3, nlev, data, ihhmm, iret);
  EXPECT_EQ(iret, SN_NOT_OPEN);
  EXPECT_EQ(nlev, 0);
}

}  // namespace
}  // namespace broma
