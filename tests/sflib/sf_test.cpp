/*
 * Checks the surface file calls by building small files from descriptions and opening, searching
 * and reading them. The usual path is to open a file, choose a station, move to a time by stepping
 * or by name, and then read the report there. The calls share global tables indexed by file
 * number, so the fixture resets them around each test, and the tests look into them to see which
 * station, time and cell are current. Failures are checked for their status and also for what they
 * leave behind, such as open slots, pending searches or old values.
 */
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "sflib/sf.h"
#include "support/sf_files.h"
#include "zavlib/dm/dm_fixture.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::dm_build;
using test::sf_file_desc;
using test::SfFileOptions;

// The value that stands for missing data in a report.
constexpr float M = -9999.0f;

class Sf : public test::DmTest {
 protected:
  // The DM layer lies underneath, so its part is set up first and taken down last.
  void SetUp() override {
    DmTest::SetUp();
    reset_sf_state();
  }
  void TearDown() override {
    reset_sf_state();
    DmTest::TearDown();
  }
  // Opens a file; its number, or 0 with the status in iret (output in out).
  int open_sf(const test::DmImage& img, int& iret, std::string* out = nullptr) {
    // Saves the image and opens it, with the results going to the fixture's own members. Output is
    // captured so that expected messages can be checked and stay out of the test log.
    const std::string path = save(img);
    const std::string o = test::capture_stdout([&] { sf_opnf_(path, false, isffln, iflsrc, nparm, parms, iret); });
    if (out) *out = o;
    return iret == 0 ? isffln : 0;
  }
  int open_sf(const DmFileDesc& d, int& iret, std::string* out = nullptr) { return open_sf(dm_build(d), iret, out); }
  // True only when no number is marked as a surface file and the DM layer has nothing open either,
  // so a failed open that leaves one of the two behind is noticed.
  static bool slot_free() {
    for (int f : zavbdta.isfcfn)
      if (f != -1) return false;
    return all_closed();
  }
  // Moves file 1 to the next time of its station. The time comes back in t, the status as the
  // result.
  static int step(std::string& t) {
    int iret = 0;
    sf_tnxt_(1, t, iret);
    return iret;
  }
  // Goes straight to the time in t, where the step above takes whichever comes next.
  static int go_to(std::string& t) {
    int iret = 0;
    sf_ttim_(1, t, iret);
    return iret;
  }
  // The starting values are ones a read would not give, so a place the call left untouched can be
  // told from one it set to missing.
  struct Report {
    std::vector<float> v = std::vector<float>(4, 1.0f);
    int hhmm = 1;
    int iret = 99;
  };
  static Report read() {
    Report r;
    sf_rdat_(1, r.v, r.hhmm, r.iret);
    return r;
  }

  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  int isffln = 0, iflsrc = 0, nparm = 0;
  std::vector<std::string> parms = fields(44, 4);
};

TEST_F(Sf, OpensPlainAndPackedFiles) {
  // The same checks run on packed and on real data, because packing must not show to the caller.
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "reals");
    SfFileOptions o;
    o.packed = packed;
    int iret = 0;
    ASSERT_EQ(open_sf(sf_file_desc(o), iret), 1);
    EXPECT_EQ(iflsrc, 2);
    EXPECT_EQ(nparm, 4);
    EXPECT_EQ(std::vector<std::string>(parms.begin(), parms.begin() + 4),
              (std::vector<std::string>{"TMPC", "DWPC", "DRCT", "SKNT"}));
    EXPECT_EQ(sfcmn.kparm[0], 4);
    EXPECT_EQ(zavbdta.isfcfn[0], 1);
    EXPECT_EQ(sfcmn.dttype[0], "ROW ");
    EXPECT_EQ(sfcmn.sttype[0], "COL ");
    EXPECT_EQ(sfcmn.kstd2[0], 8);
    EXPECT_EQ(sfcmn.kspri[0], 9);

    std::vector<std::string> times = fields(10, 20);
    int ntime = 0;
    sf_gtim_(1, 10, ntime, times, iret);
    EXPECT_EQ(iret, 0);
    ASSERT_EQ(ntime, 3);
    EXPECT_EQ(fsig(times[2]), "990505/0000");
    // Room for two of the three times: the list is filled as far as it goes, ntime says 2 and the
    // status tells that times were left out.
    sf_gtim_(1, 2, ntime, times, iret);
    EXPECT_EQ(iret, SF_TIME_LIST);
    EXPECT_EQ(ntime, 2);

    std::string t(20, ' ');
    sf_tstn_(1, "OUN", iret);
    ASSERT_EQ(iret, 0);
    ASSERT_EQ(step(t), 0);
    // The first step lands on 990504/0000, so the time of the report is 0.
    const Report r = read();
    EXPECT_EQ(r.iret, 0);
    EXPECT_EQ(r.hhmm, 0);
    // A small tolerance instead of equality, so that one check serves both kinds of storage.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.v[i], test::sf_reports()[0].values[i], 1e-4f) << i;

    sf_clos_(1, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_TRUE(slot_free());
    // The number was given up by the first close, so a second one must be refused.
    sf_clos_(1, iret);
    EXPECT_EQ(iret, SF_NOT_OPEN);
  }
}

TEST_F(Sf, FilesThatAreNoSurfaceFiles) {
  // Each description below starts as a valid surface file and has one property broken, so the
  // failure can have only that cause.
  DmFileDesc sounding = sf_file_desc();
  sounding.ftype = 2;
  DmFileDesc no_part = sf_file_desc();
  no_part.parts[0].name = "SNDT";
  // The records belonged to the part that was just renamed, so they are removed with it.
  no_part.records.clear();
  DmFileDesc time_on_cols = sf_file_desc();
  // TIME gives way to SLAT among the row keys, so the file has dates but no times.
  time_on_cols.row_keys = {"DATE", "SLAT"};
  DmFileDesc no_slat = sf_file_desc();
  // Renames a single station key, so that the latitude cannot be found.
  no_slat.col_keys[2] = "XLAT";
  struct Case {
    const char* what;
    DmFileDesc desc;
    const char* out;
  };
  const Case cases[] = {
      {"type 2", sounding, "[SF -6]  Not a surface file"},
      {"no SFDT", no_part, "[SF -6]  Not a surface file"},
      {"TIME absent", time_on_cols, "[DM -27]"},
      {"SLAT absent", no_slat, "[DM -25]"},
  };
  for (const Case& c : cases) {
    int iret = 0;
    std::string out;
    EXPECT_EQ(open_sf(c.desc, iret, &out), 0) << c.what;
    EXPECT_EQ(iret, SF_NOT_SURFACE) << c.what;
    EXPECT_EQ(isffln, 0) << c.what;
    EXPECT_NE(out.find(c.out), std::string::npos) << c.what << ": " << out;
    // A station-key error is reported by the DM layer alone.
    EXPECT_EQ(out.find("[SF -6]") != std::string::npos, std::string_view(c.what) != "SLAT absent") << c.what;
    // A file refused after the DM layer had opened it must be closed again.
    EXPECT_TRUE(slot_free()) << c.what;
  }

  int iret = 0;
  // A name of blanks counts as no name and has its own status, apart from a file that cannot be
  // opened.
  std::string out = test::capture_stdout([&] { sf_opnf_("   ", false, isffln, iflsrc, nparm, parms, iret); });
  EXPECT_EQ(iret, SF_BLANK_NAME);
  EXPECT_EQ(out, " [SF -22]  No surface file name given\n");
  out = test::capture_stdout([&] { sf_opnf_(td.file("none.sfc"), false, isffln, iflsrc, nparm, parms, iret); });
  EXPECT_EQ(iret, SF_OPEN_FAILED);
  EXPECT_NE(out.find("[SF -2]  Cannot open surface file " + td.file("none.sfc")), std::string::npos) << out;
  EXPECT_TRUE(slot_free());
}

// A file whose single part is named "SFTX" opens although it has no "SFDT" part, but its data
// cannot be read as numbers.
TEST_F(Sf, TextReportFileOpensOnItsOnePart) {
  DmFileDesc d = sf_file_desc();
  d.fsrce = 100;
  d.parts = {{"SFTX", 1, 1, {"TEXT", "SPCL"}, {}, {}, {}}};
  d.records = {{1, 1, 1, {0}, {test::dm_text("METR"), test::dm_text("OUN ")}, {}}};
  int iret = 0;
  ASSERT_EQ(open_sf(d, iret), 1);
  EXPECT_EQ(iflsrc, 100);
  EXPECT_EQ(nparm, 2);
  EXPECT_EQ(parms[0], "TEXT");
  sf_tstn_(1, "OUN", iret);
  std::string t(20, ' ');
  ASSERT_EQ(step(t), 0);
  const Report r = read();
  EXPECT_EQ(r.iret, DM_NO_PART);  // this system reads "SFDT" only
  // Only the file's two parameters are set to missing. The last two places keep the 1.0 that
  // Report starts with, so the call does not write past nparm.
  EXPECT_EQ(r.v, std::vector<float>({M, M, 1.0f, 1.0f}));
  EXPECT_EQ(r.hhmm, -9999);

  // With a second part the file is read as any other: no "SFDT" there.
  d.parts.push_back({"SFDX", 1, 1, {"TMPC"}, {}, {}, {}});
  // The first file is still open, so the state is cleared before the changed one is tried.
  reset_sf_state();
  EXPECT_EQ(open_sf(d, iret), 0);
  EXPECT_EQ(iret, SF_NOT_SURFACE);
}

// Follows one file through its states: no station, station without a report, report current, times
// used up, and another station.
TEST_F(Sf, StepsThroughTheTimesOfOneStation) {
  int iret = 0;
  ASSERT_EQ(open_sf(sf_file_desc(), iret), 1);
  std::string t(20, '#');
  // Neither stepping nor going to a time may work before a station is chosen.
  EXPECT_EQ(step(t), SF_NO_STATION_SET);
  t = field("990504/0000", 20);
  EXPECT_EQ(go_to(t), SF_NO_STATION_SET);
  std::string stid(8, ' '), stat(4, ' '), coun(4, ' ');
  int istnm = 0, ispri = 0;
  float slat = 0, slon = 0, selv = 0;
  sf_qstn_(1, stid, istnm, slat, slon, selv, ispri, stat, coun, iret);
  EXPECT_EQ(iret, SF_NO_CURRENT);
  EXPECT_EQ(read().iret, SF_NO_CURRENT);

  sf_tstn_(1, "xyz", iret);
  EXPECT_EQ(iret, SF_NO_STATION);
  // A station that is not found must not count as chosen.
  EXPECT_FALSE(sfcmn.stnset[0]);
  sf_tstn_(1, "oun", iret);
  ASSERT_EQ(iret, 0);
  // Lower case finds the station "OUN", but the name is kept as it was given, padded to eight
  // characters.
  EXPECT_EQ(sfcmn.curstn[0], "oun     ");
  EXPECT_TRUE(sfcmn.stnset[0]);

  const char* want[] = {"990504/0000", "990504/1200", "990505/0000"};
  // The station stays in column 1 while the times move through the rows, so the third step ends on
  // row 3.
  for (const char* w : want) {
    ASSERT_EQ(step(t), 0) << w;
    EXPECT_EQ(fsig(t), w);
    EXPECT_EQ(fsig(sfcmn.curtim[0]), w);
    EXPECT_EQ(sfcmn.kcol[0], 1);
  }
  const int row = sfcmn.krow[0];
  EXPECT_EQ(row, 3);
  // Asked three times, because the end must be reported again on each call instead of the search
  // starting over.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(step(t), SF_NO_MORE);
  EXPECT_EQ(fsig(sfcmn.curtim[0]), "");
  EXPECT_EQ(sfcmn.krow[0], row);  // the last report stays current

  // Another station forgets the report.
  sf_tstn_(1, "12345", iret);
  ASSERT_EQ(iret, 0);
  // A cell of (0, 0) means that no report is current. The next step must then find column 2, which
  // belongs to the new station.
  EXPECT_EQ(std::make_pair(sfcmn.krow[0], sfcmn.kcol[0]), std::make_pair(0, 0));
  ASSERT_EQ(step(t), 0);
  EXPECT_EQ(sfcmn.kcol[0], 2);
}

// Going to a named time sets the current report, or clears it when the time is not found.
TEST_F(Sf, GoesToOneTime) {
  int iret = 0;
  ASSERT_EQ(open_sf(sf_file_desc(), iret), 1);
  sf_tstn_(1, "OUN", iret);
  std::string t = field("990505/0000", 20);
  ASSERT_EQ(go_to(t), 0);
  // The third time is row 3 and OUN is column 1, the same cell that stepping reaches last.
  EXPECT_EQ(std::make_pair(sfcmn.krow[0], sfcmn.kcol[0]), std::make_pair(3, 1));
  // The time search is needed only for this one call and must not stay to narrow later ones.
  EXPECT_EQ(dmsrch[0].nsrch, 0);
  Report r = read();
  EXPECT_EQ(r.iret, 0);
  // The report carries its own time: 2355, filed under the nominal 0000 of the following day.
  EXPECT_EQ(r.hhmm, 2355);
  EXPECT_EQ(r.v, test::sf_reports()[1].values);

  // A time the file lacks: no report is current, no search is left.
  t = field("990506/0000", 20);
  EXPECT_EQ(go_to(t), SF_NO_TIME);
  EXPECT_EQ(fsig(t), "990506/0000");
  EXPECT_EQ(dmsrch[0].nsrch, 0);
  EXPECT_TRUE(dmsrch[0].srcflg);  // the station search stays
  // The report read before the failed call must not be returned again.
  EXPECT_EQ(read().iret, SF_NO_CURRENT);
  // Text that is no time at all gives the same status as a valid time the file lacks.
  t = field("not a time", 20);
  EXPECT_EQ(go_to(t), SF_NO_TIME);

  t = field("990504/1200", 20);
  ASSERT_EQ(go_to(t), 0);
  // A cell without report: +1, all missing.
  r = read();
  EXPECT_EQ(r.iret, SF_NO_REPORT);
  EXPECT_EQ(r.v, std::vector<float>(4, M));
  EXPECT_EQ(r.hhmm, -9999);
}

// The keys for priority, state and the second half of the station name may be absent from a file,
// and each has its own substitute.
TEST_F(Sf, StationHeaderWithAndWithoutOptionalKeys) {
  struct Case {
    bool spri, stat, std2;
    const char* stid;
    int ispri;
    const char* state;
  };
  // Without the first two keys the priority is -9999 and the state is blank. Without the third
  // only four letters of the name remain: "ABCDEFGH" becomes "ABCD", padded to eight.
  const Case cases[] = {{true, true, true, "ABCDEFGH", 2, "CO  "},
                        {false, false, true, "ABCDEFGH", -9999, "    "},
                        {true, true, false, "ABCD    ", 2, "CO  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stid + std::string(c.spri ? " SPRI" : ""));
    // The file of the previous case is still open, and this one must get number 1 again.
    reset_sf_state();
    SfFileOptions o;
    o.spri = c.spri;
    o.stat = c.stat;
    o.std2 = c.std2;
    int iret = 0;
    ASSERT_EQ(open_sf(sf_file_desc(o), iret), 1);
    // The station has to be asked for by the name the file can hold, eight letters or four.
    sf_tstn_(1, c.std2 ? "abcdefgh" : "ABCD", iret);
    ASSERT_EQ(iret, 0);
    std::string t = field("990504/1200", 20);
    ASSERT_EQ(go_to(t), 0);
    // Filled with marks, so the blanks expected below must have been written by the call.
    std::string stid(8, '#'), stat(4, '#'), coun(4, '#');
    int istnm = 0, ispri = 0;
    float slat = 0, slon = 0, selv = 0;
    sf_qstn_(1, stid, istnm, slat, slon, selv, ispri, stat, coun, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(stid, c.stid);
    EXPECT_EQ(istnm, 12345);
    EXPECT_EQ(slat, 40.0f);
    EXPECT_EQ(slon, -105.0f);
    EXPECT_EQ(selv, 1600.0f);
    EXPECT_EQ(ispri, c.ispri);
    EXPECT_EQ(stat, c.state);
    EXPECT_EQ(coun, "US  ");
      const Report r = read();
    EXPECT_EQ(r.iret, 0);
    EXPECT_EQ(r.hhmm, 1200);
  }
}

TEST_F(Sf, ReadFailuresAreNotTakenForAMissingReport) {
  // A record longer than the part's values.
  DmFileDesc longer = sf_file_desc();
  // One value more than the part has parameters, so the record cannot fit.
  longer.records[0].data.push_back(test::dm_real(1.0f));
  // Reals a file of machine type 2 cannot hold (a VAX reserved operand).
  DmFileDesc vax = sf_file_desc(SfFileOptions{false, true, true, true, 2});
  struct Case {
    const char* what;
    test::DmImage img;
    int iret;
  };
  // The data record alone lies past the end of a truncated file.
  DmFileDesc far = sf_file_desc();
  // Moves the data far behind the headers, so that the file can be cut without harming them.
  far.at.data = 2000;
  test::DmImage truncated = dm_build(far);
  // Word positions count from 1, hence the subtraction: a record at word 2001 starts after 8000
  // bytes, and the file ends just there.
  truncated.byte_size = static_cast<std::size_t>(truncated.record_at.at({1, 1, 1}) - 1) * 4;
  std::vector<Case> cases = {{"too long", dm_build(longer), DM_TOO_LONG}, {"truncated", truncated, DM_READ_FAILED}};
  test::DmImage bad = dm_build(vax);
  // Changed after the image is built, since the builder takes ordinary values.
  bad.set_raw(bad.record_at.at({1, 1, 1}) + 2, 0x00008000u);
  cases.push_back({"reserved operand", bad, DM_BAD_REALS});
  for (const Case& c : cases) {
    reset_sf_state();
    int iret = 0;
    ASSERT_EQ(open_sf(c.img, iret), 1) << c.what;
    sf_tstn_(1, "OUN", iret);
    std::string t = field("990504/0000", 20);
    // Finding the cell works in every case; only reading its data may fail.
    ASSERT_EQ(go_to(t), 0) << c.what;
    Report r;
    test::capture_stdout([&] { r = read(); });
    // The cause comes through as the DM layer's own status, not as the one for a cell without a
    // report. The values are set to missing all the same, so nothing half read gets out.
    EXPECT_EQ(r.iret, c.iret) << c.what;
    EXPECT_EQ(r.v, std::vector<float>(4, M)) << c.what;
    EXPECT_EQ(r.hhmm, -9999) << c.what;
  }
}

TEST_F(Sf, CheckedFileNumbers) {
  int iret = 0;
  // Nothing is open yet, so each of these numbers must be refused, by the check itself and by a
  // call that relies on it.
  for (int n : {0, 1, 4}) {
    sf_chkf_(n, iret);
    EXPECT_EQ(iret, SF_NOT_OPEN) << n;
    sf_tstn_(n, "OUN", iret);
    EXPECT_EQ(iret, SF_NOT_OPEN) << n;
  }
  // A sounding file open on the number is not a surface file.
  DmFileDesc d = sf_file_desc();
  d.ftype = 2;
  // Opened through the DM layer directly, so number 1 is in use there but was never registered as
  // a surface file.
  int iflno = open(save(dm_build(d)), iret);
  ASSERT_EQ(iflno, 1);
  sf_chkf_(1, iret);
  EXPECT_EQ(iret, SF_NOT_OPEN);
}

}  // namespace
}  // namespace broma
