/*
 * Checks the sounding file calls on small files built in memory and saved to a temporary
 * directory. The cases follow the order a caller must keep: open a file, choose a time, then
 * choose a station by name or step through the list, then ask for data. Besides the returned
 * values they look into the shared state in sncmn and zavbdta, since the calls pass the chosen row
 * and column on through it. The last group needs no file and feeds sn_mman_ plain lists of wind
 * and mandatory levels.
 */
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm_fixture.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::DmPartDesc;
using test::DmRecordDesc;
using test::dm_build;
using test::dm_real;
using test::dm_text;

constexpr float M = -9999.0f;

const DmPartDesc kSndt = {"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}};

// Rows of two times; stations OUN, ABCDEFGH and ABCDXXXX (STD2 only with
// std2), the second without position or elevation.
DmFileDesc sounding_file(std::vector<DmPartDesc> parts, bool std2 = true) {
  DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT", "COUN"};
  if (std2) d.col_keys.push_back("STD2");
  // Dates and times are whole numbers: 990504 with 0 is selected as "990504/0000", and 1200 makes
  // the second row.
  d.rows = {{0, {990504, 0}}, {0, {990504, 1200}}};
  // Latitude and longitude are stored in hundredths, so 3512 is read back as 35.12, while the
  // elevation is stored as it is. -9999 marks a missing value.
  const auto station = [&](const char* id, const char* id2, int stnm, int lat, int lon, int elv) {
    test::DmHeaderDesc h{0, {dm_text(id), stnm, lat, lon, elv, dm_text("OK"), dm_text("US")}};
    // Goes last because STD2 was appended last to col_keys; header values are matched to the keys
    // by position.
    if (std2) h.keys.push_back(dm_text(id2));
    return h;
  };
  d.cols = {station("OUN", "", 72357, 3512, -9744, 357), station("ABCD", "EFGH", 12345, -9999, -9999, -9999),
            station("ABCD", "XXXX", 22222, 4000, -10000, 1)};
  d.parts = std::move(parts);
  return d;
}

// Row, column and part count from 1, the part in the order of the file's part list: rec(1, 2, 2)
// is the first time, the second station and the second part.
DmRecordDesc rec(int row, int col, int part, std::vector<float> v) {
  DmRecordDesc r;
  r.row = row;
  r.col = col;
  r.part = part;
  r.header = {1200};
  for (float x : v) r.data.push_back(dm_real(x));
  return r;
}

class Sn : public test::DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    reset_sn_state();
    // The tests bring their own message texts, so printed output can be compared exactly. !AS
    // takes the string of the message: status -25 for TMPC prints as "[SN -25] no vertical
    // coordinate TMPC". Both tables use -25, with different meanings.
    td.write("SN.ERR", "-2 !cannot open !AS\n-7 !no sounding file !AS\n-24 !blank name !AS\n-25 !no vertical coordinate !AS\n");
    td.write("DM.ERR", "-27 !bad time keys !AS\n-25 !bad station keys !AS\n");
  }
  void TearDown() override {
    reset_sn_state();
    DmTest::TearDown();
  }
  // Opens a file; its number, or 0 with the status in iret (output in out).
  int open_sn(const DmFileDesc& d, int& iret, std::string* out = nullptr) {
    const std::string path = save(dm_build(d));
    const std::string o = test::capture_stdout([&] {
      sn_opnf_(path, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
    });
    if (out) *out = o;
    return iret == 0 ? isnfln : 0;
  }
  // Looks at both layers: no sounding slot may hold a file number, and the file layer must have
  // nothing open. This catches an open that fails halfway and keeps its file.
  static bool slot_free() {
    for (int f : zavbdta.isndfn)
      if (f != -1) return false;
    return all_closed();
  }
  struct Station {
    std::string stid = std::string(8, ' ');
    int stnm = 0;
    float lat = 0, lon = 0, elv = 0;
  };
  // This and the two helpers below work on file number 1, so they need the test's file in the
  // first slot. That is why tests assert that open_sn returned 1.
  static int select(const std::string& stn, Station& s) {
    int iret = 0;
    sn_sstn_(1, stn, s.stid, s.stnm, s.lat, s.lon, s.elv, iret);
    return iret;
  }
  static int next(Station& s) {
    int iret = 0;
    sn_snxt_(1, s.stid, s.stnm, s.lat, s.lon, s.elv, iret);
    return iret;
  }
  static bool has_data() {
    // Starts as true, so a false result must have been written by the call.
    bool d = true;
    int iret = 0;
    sn_qdat_(1, d, iret);
    EXPECT_EQ(iret, 0);
    return d;
  }

  int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0;
  bool mrgdat = false;
  std::vector<std::string> parms = fields(44, 4);
};

TEST_F(Sn, MergedFileOpensWithItsCoordinate) {
  struct Case {
    const char* first;
    int ivert, status;
  };
  // The first parameter alone decides the coordinate: pressure gives 1, THTA gives 2, both height
  // names give 3, and TMPC is refused. For a refused file the ivert of the case is not compared.
  for (const Case c : {Case{"PRES", 1, 0}, Case{"THTA", 2, 0}, Case{"MHGT", 3, 0}, Case{"DHGT", 3, 0},
                       Case{"TMPC", 0, SN_BAD_COORD}}) {
    DmPartDesc p = kSndt;
    p.params[0] = c.first;
    int iret = 0;
    std::string out;
    open_sn(sounding_file({p}), iret, &out);
    EXPECT_EQ(iret, c.status) << c.first;
    if (c.status == 0) {
      EXPECT_EQ(ivert, c.ivert);
      EXPECT_TRUE(mrgdat);
      EXPECT_EQ(nparm, 6);
      EXPECT_EQ(parms[5], "HGHT");
      EXPECT_EQ(sncmn.kparm[0], 6);
      EXPECT_EQ(zavbdta.isndfn[0], 1);
      // STD2 is the eighth of the column keys, counted from 1.
      EXPECT_EQ(sncmn.kstd2[0], 8);
      EXPECT_EQ(sncmn.dttype[0], "ROW ");
      int ier = 0;
      sn_clos_(1, ier);
      EXPECT_EQ(ier, 0);
    } else {
      EXPECT_EQ(out, " [SN -25] no vertical coordinate TMPC\n");
    }
    // Holds for the refused file too, where the test calls no sn_clos_: the failed open has to
    // give back its slot itself.
    EXPECT_TRUE(slot_free());
  }
}

TEST_F(Sn, UnmergedPartsAreRecognisedByTheirExactLists) {
  const DmPartDesc ppbb = {"PPBB", 1, 1, {"HGHT", "DRCT", "SPED"}, {}, {}, {}};
  const DmPartDesc trpa = {"TRPA", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED"}, {}, {}, {}};
  const DmPartDesc mxwa = {"MXWA", 1, 1, {"PRES", "DRCT", "SPED"}, {}, {}, {}};
  // The six right names followed by a seventh, which is enough for the part not to count as TTAA.
  const DmPartDesc ttaa_more = {"TTAA", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT", "OMEG"}, {}, {}, {}};
  const DmPartDesc ttbb_order = {"TTBB", 1, 1, {"PRES", "DWPT", "TEMP"}, {}, {}, {}};
  const DmPartDesc ppaa = {"PPAA", 1, 1, {"PRES", "DRCT", "SPED"}, {}, {}, {}};
  const DmPartDesc ttdd = {"TTDD", 1, 1, {"PRES", "TEMP", "DWPT"}, {}, {}, {}};

  int iret = 0;
  DmFileDesc only_ppbb = sounding_file({ppbb});
  // The leading negative value gives the level by pressure, although the part's first parameter is
  // called HGHT.
  only_ppbb.records = {rec(1, 1, 1, {-850, 180, 10})};
  ASSERT_EQ(open_sn(only_ppbb, iret), 1);
  EXPECT_FALSE(mrgdat);
  // An unmerged file reports the coordinate and the six parameters of the merged result, not those
  // stored in its parts: PPBB has three, starts with HGHT, and still gives 1 and 6.
  EXPECT_EQ(ivert, 1);
  EXPECT_EQ(nparm, 6);
  EXPECT_EQ(parms[1], "TEMP");
  EXPECT_TRUE(sncmn.pbflg[0]);
  EXPECT_EQ(sncmn.imrtyp[0], 3);
  EXPECT_EQ(sncmn.kparm[0], 6);
  sn_stim_(1, "990504/0000", iret);
  Station s;
  int stations = 0;
  // OUN does have a PPBB record, yet the query says no: significant winds by themselves do not
  // count as data. Stations without data are still stepped through, so the loop sees three.
  for (; next(s) == 0; ++stations) EXPECT_FALSE(has_data()) << s.stid;
  EXPECT_EQ(stations, 3);
  sn_clos_(1, iret);

  DmFileDesc tm = sounding_file({trpa, mxwa, ppaa});
  tm.records = {rec(1, 1, 1, {200, -55, -70, 270, 40})};
  ASSERT_EQ(open_sn(tm, iret), 1);
  EXPECT_TRUE(sncmn.taflg[0]);
  EXPECT_FALSE(sncmn.tcflg[0]);
  EXPECT_TRUE(sncmn.paflg[0]);
  sn_stim_(1, "990504/0000", iret);
  ASSERT_EQ(select("OUN", s), 0);
  // The same goes for a tropopause record: TRPA is recognised and present at OUN, but does not
  // make the station one with data.
  EXPECT_FALSE(has_data());
  sn_clos_(1, iret);

  // One parameter too many, or another order: not the part.
  for (const DmPartDesc& p : {ttaa_more, ttbb_order}) {
    std::string out;
    EXPECT_EQ(open_sn(sounding_file({p}), iret, &out), 0) << p.name;
    EXPECT_EQ(iret, SN_NOT_SOUNDING);
    EXPECT_NE(out.find("[SN -7]"), std::string::npos);
    EXPECT_TRUE(slot_free());
  }
  // One recognised part is enough to open the file. The overlong TTAA is passed over and leaves
  // its flag off, while TTDD sets its own.
  ASSERT_EQ(open_sn(sounding_file({ttaa_more, ttdd}), iret), 1);
  EXPECT_FALSE(sncmn.taflg[0]);
  EXPECT_TRUE(sncmn.tdflg[0]);
}

TEST_F(Sn, DataQueryAsksThePartsInOrder) {
  const DmPartDesc ttaa = {"TTAA", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}};
  const DmPartDesc ppcc = {"PPCC", 1, 1, {"PRES", "DRCT", "SPED"}, {}, {}, {}};
  DmFileDesc d = sounding_file({ttaa, ppcc});
  // OUN has just TTAA, the second station just PPCC and the third nothing, so the expected answers
  // are true, true, false. The second shows that the query goes on to later parts when the first
  // has no record.
  d.records = {rec(1, 1, 1, {1000, 20, 15, 180, 5, 100}), rec(1, 2, 2, {70, 270, 30})};
  int iret = 0;
  ASSERT_EQ(open_sn(d, iret), 1);
  sn_stim_(1, "990504/0000", iret);
  Station s;
  std::vector<bool> got;
  while (next(s) == 0) got.push_back(has_data());
  EXPECT_EQ(got, (std::vector<bool>{true, true, false}));
}

TEST_F(Sn, StationsByNumberOrIdentifier) {
  for (bool std2 : {true, false}) {
    SCOPED_TRACE(std2 ? "with STD2" : "without STD2");
    // The file of the first pass is never closed, so both layers are reset here; otherwise the
    // second open would not find the first slot free.
    reset_sn_state();
    reset_dm_state();
    int iret = 0;
    ASSERT_EQ(open_sn(sounding_file({kSndt}, std2), iret), 1);
    Station s;
    // A station can be chosen only once a time is set.
    EXPECT_EQ(select("OUN", s), SN_NO_TIME_SET);
    sn_stim_(1, "990504/1200", iret);
    ASSERT_EQ(iret, 0);
    struct Case {
      const char* stn;
      int col;
      const char* stid;
    };
    // Without STD2 the file keeps four characters of a name, so ABCDXXXX is looked up as ABCD and
    // finds column 2, the first with that name. Asking by number still tells the two apart: 22222
    // gives column 3 either way.
    const Case cases[] = {
        {"72357", 1, "OUN     "},
        {"oun", 1, "OUN     "},
        {"22222", 3, std2 ? "ABCDXXXX" : "ABCD    "},
        {"ABCDXXXX", std2 ? 3 : 2, std2 ? "ABCDXXXX" : "ABCD    "},
        {"abcdefgh", 2, std2 ? "ABCDEFGH" : "ABCD    "},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(select(c.stn, s), 0) << c.stn;
      EXPECT_EQ(sncmn.kcol[0], c.col) << c.stn;
      EXPECT_EQ(sncmn.krow[0], 2) << c.stn;
      EXPECT_EQ(s.stid, c.stid) << c.stn;
    }
    EXPECT_EQ(select("99999", s), SN_NO_STATION);
    // A failed selection also drops the station chosen before, leaving row and column at 0.
    EXPECT_EQ(std::make_pair(sncmn.krow[0], sncmn.kcol[0]), std::make_pair(0, 0));
    EXPECT_EQ(select("XYZ", s), SN_NO_STATION);
    EXPECT_EQ(dmsrch[0].nsrch, 0);  // the station search is removed again
  }
}

TEST_F(Sn, StationHeaderValues) {
  int iret = 0;
  ASSERT_EQ(open_sn(sounding_file({kSndt}), iret), 1);
  sn_stim_(1, "990504/0000", iret);
  Station s;
  ASSERT_EQ(next(s), 0);
  EXPECT_EQ(s.stnm, 72357);
  EXPECT_EQ(s.lat, 35.12f);
  EXPECT_EQ(s.lon, -97.44f);
  EXPECT_EQ(s.elv, 357.0f);
  EXPECT_EQ(sncmn.shght[0], 357.0f);
  ASSERT_EQ(next(s), 0);
  // Missing values must come back as exactly -9999; scaling them like real positions would give
  // -99.99. The elevation kept in sncmn follows the returned one.
  EXPECT_EQ(std::vector<float>({s.lat, s.lon, s.elv, sncmn.shght[0]}), std::vector<float>({M, M, M, M}));
  ASSERT_EQ(next(s), 0);
  // The end of the list: the station goes, the time stays.
  EXPECT_EQ(next(s), SN_NO_MORE);
  // Asking again past the end gives the same status and does not start the list over.
  EXPECT_EQ(next(s), SN_NO_MORE);
  bool d = true;
  sn_qdat_(1, d, iret);
  EXPECT_EQ(iret, SN_NO_STATION_SET);
  EXPECT_FALSE(d);
  EXPECT_TRUE(sncmn.timset[0]);
  // Rewinds the station list without touching the time, so the next call delivers the first
  // station at once.
  sn_begs_(1, iret);
  ASSERT_EQ(next(s), 0);
  EXPECT_EQ(s.stnm, 72357);
}

TEST_F(Sn, TimeSelection) {
  int iret = 0;
  ASSERT_EQ(open_sn(sounding_file({kSndt}), iret), 1);
  Station s;
  EXPECT_EQ(next(s), SN_NO_TIME_SET);
  sn_stim_(1, "990504/1200", iret);
  ASSERT_EQ(iret, 0);
  ASSERT_EQ(select("ABCDEFGH", s), 0);
  // An hour not in the file, a day not in the file and text that is no time at all are refused
  // alike. Each must leave the earlier choice standing: time 1200, row 2, column 2.
  for (const char* t : {"990504/0600", "990505/0000", "garbage"}) {
    sn_stim_(1, t, iret);
    EXPECT_EQ(iret, SN_NO_TIME) << t;
    EXPECT_EQ(fsig(sncmn.curtim[0]), "990504/1200");
    EXPECT_EQ(std::make_pair(sncmn.krow[0], sncmn.kcol[0]), std::make_pair(2, 2));
  }
  bool found = false;
  sn_ctim_(1, 990504, 0, found, iret);
  EXPECT_TRUE(found);
  // A time that is not there is an answer and not an error: found is false while the status stays
  // 0.
  sn_ctim_(1, 990504, 1, found, iret);
  EXPECT_FALSE(found);
  EXPECT_EQ(iret, 0);
  std::vector<std::string> times = fields(200, 20);
  int n = 0;
  sn_gtim_(1, 200, n, times, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fsig(times[1]), "990504/1200");
  // Room for one time where the file has two, which is reported through the status.
  sn_gtim_(1, 1, n, times, iret);
  EXPECT_EQ(iret, SN_TIME_LIST);
}

TEST_F(Sn, FilesThatAreNoSoundingFiles) {
  int iret = 0;
  std::string out;
  DmFileDesc surface = sounding_file({kSndt});
  surface.ftype = 1;
  EXPECT_EQ(open_sn(surface, iret, &out), 0);
  EXPECT_EQ(iret, SN_NOT_SOUNDING);
  EXPECT_NE(out.find("[SN -7] no sounding file"), std::string::npos);
  EXPECT_TRUE(slot_free());

  DmFileDesc times = sounding_file({kSndt});
  // With a wrong time key both layers report, DM with -27 and then SN with -7. The wrong station
  // key below yields the DM message alone, though the returned status is the same.
  times.row_keys = {"DATE", "HOUR"};
  EXPECT_EQ(open_sn(times, iret, &out), 0);
  EXPECT_EQ(iret, SN_NOT_SOUNDING);
  EXPECT_NE(out.find("[DM -27] bad time keys"), std::string::npos);
  EXPECT_NE(out.find("[SN -7]"), std::string::npos);

  DmFileDesc stations = sounding_file({kSndt});
  stations.col_keys[2] = "XLAT";
  EXPECT_EQ(open_sn(stations, iret, &out), 0);
  EXPECT_EQ(iret, SN_NOT_SOUNDING);
  EXPECT_NE(out.find("[DM -25] bad station keys"), std::string::npos);
  EXPECT_EQ(out.find("[SN"), std::string::npos);
  EXPECT_TRUE(slot_free());

  out = test::capture_stdout([&] { sn_opnf_("   ", false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret); });
  EXPECT_EQ(iret, SN_BLANK_NAME);
  EXPECT_NE(out.find("[SN -24]"), std::string::npos);
  out = test::capture_stdout([&] { sn_opnf_(td.file("none"), false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret); });
  EXPECT_EQ(iret, SN_OPEN_FAILED);
  EXPECT_NE(out.find("[SN -2] cannot open"), std::string::npos);

  // Number 1 would be the first slot, but none of the opens above succeeded, so it is as invalid
  // as the others.
  for (int bad : {0, 1, 4}) {
    sn_chkf_(bad, iret);
    EXPECT_EQ(iret, SN_NOT_OPEN);
    sn_clos_(bad, iret);
    EXPECT_EQ(iret, SN_NOT_OPEN);
  }
}

TEST_F(Sn, ParameterLists) {
  std::vector<std::string> a = fields(6, 4), b = fields(3, 4), c = fields(3, 4), d = fields(5, 4), e = fields(3, 4);
  int iret = 9;
  sn_mspm_(a, b, c, d, e, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(a, (std::vector<std::string>{"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}));
  EXPECT_EQ(c, (std::vector<std::string>{"HGHT", "DRCT", "SPED"}));
  EXPECT_EQ(d[4], "SPED");
  EXPECT_EQ(e, (std::vector<std::string>{"PRES", "DRCT", "SPED"}));
}

// ---- Mandatory levels only ---------------------------------------------

using Levels = std::vector<std::vector<float>>;

// Flattens the lists into the layout sn_mman_ takes, three values per wind level and six per
// mandatory level. The levels in start are laid down first and stand for those already merged
// below jlev, which counts from 1. The returned count includes them.
Levels merged(bool above, int jlev, const Levels& pp, const Levels& tt, Levels start = {}) {
  std::vector<float> ppw, ttw, man(6 * kSnMaxLevels, 0.0f);
  for (const auto& l : pp) ppw.insert(ppw.end(), l.begin(), l.end());
  for (const auto& l : tt) ttw.insert(ttw.end(), l.begin(), l.end());
  for (std::size_t i = 0; i < start.size(); ++i) std::copy(start[i].begin(), start[i].end(), man.begin() + 6 * i);
  int nlev = 0, iret = 9;
  sn_mman_(above, jlev, ppw, static_cast<int>(pp.size()), ttw, static_cast<int>(tt.size()), man, nlev, iret);
  EXPECT_EQ(iret, 0);
  Levels out;
  for (int l = 0; l < nlev; ++l) out.emplace_back(man.begin() + 6 * l, man.begin() + 6 * l + 6);
  return out;
}

// At 1000 and 850 mb the missing winds are filled in, while 700 mb keeps its own 220/19 against
// the offered 180/4. The 925 mb wind has no mandatory level to go to and is dropped. Beyond the
// last mandatory level, 400 and 300 mb are appended with temperature, dew point and height
// missing.
TEST(SnMandatoryMerge, WindsFillMandatoryLevels) {
  const Levels ttaa = {{965, 22, 19, 160, 9, 357}, {1000, M, M, M, M, 36}, {850, 17, 12, M, M, 1397},
                       {700, 7, -10, 220, 19, 3028}};
  const Levels ppaa = {{1000, 150, 5}, {925, 165, 20}, {850, 195, 19}, {700, 180, 4}, {400, 235, 21}, {300, 240, 25}};
  const Levels got = merged(false, 1, ppaa, ttaa);
  const Levels want = {{965, 22, 19, 160, 9, 357},   {1000, M, M, 150, 5, 36},  {850, 17, 12, 195, 19, 1397},
                       {700, 7, -10, 220, 19, 3028}, {400, M, M, 235, 21, M},   {300, M, M, 240, 25, M}};
  EXPECT_EQ(got, want);
}

TEST(SnMandatoryMerge, EdgesOfTheLists) {
  // No mandatory levels below 100 mb: a missing surface first.
  EXPECT_EQ(merged(false, 1, {{850, 200, 10}}, {}), (Levels{{M, M, M, M, M, M}, {850, M, M, 200, 10, M}}));
  // No winds: only the copy.
  EXPECT_EQ(merged(false, 1, {}, {{1000, 1, 2, 3, 4, 5}}), (Levels{{1000, 1, 2, 3, 4, 5}}));
  // Above 100 mb from level jlev on; the first level takes winds too.
  const Levels below = {{1000, 1, 1, 1, 1, 1}, {850, 2, 2, 2, 2, 2}};
  // Starting at level 3, the 70 mb wind fills the first new level and 50 mb becomes level 4; the
  // two levels below come through unchanged.
  const Levels got = merged(true, 3, {{70, 250, 30}, {50, 260, 35}}, {{70, -60, M, M, M, 18500}}, below);
  EXPECT_EQ(got, (Levels{{1000, 1, 1, 1, 1, 1}, {850, 2, 2, 2, 2, 2}, {70, -60, M, 250, 30, 18500}, {50, M, M, 260, 35, M}}));
  // A wind below the surface pressure of the mandatory list is dropped.
  EXPECT_EQ(merged(false, 1, {{1013, 90, 3}}, {{1000, 1, 1, M, M, 1}, {925, 1, 1, M, M, 2}}),
            (Levels{{1000, 1, 1, M, M, 1}, {925, 1, 1, M, M, 2}}));
}

TEST(SnMandatoryMerge, StopsAtFiveHundredLevels) {
  Levels pp;
  // Pressures fall from 900 to 301 mb, so none of the 600 levels would be turned away for its
  // value and the cap alone ends the list.
  for (int i = 0; i < 600; ++i) pp.push_back({900.0f - i, 180, 10});
  EXPECT_EQ(merged(true, 1, pp, {}).size(), static_cast<std::size_t>(kSnMaxLevels));
  // The output array limits the merge as well: 24 values hold four levels of six, so ten winds
  // yield 4.
  std::vector<float> ppw(3 * 10, 500.0f), small(6 * 4);
  int nlev = 0, iret = 0;
  sn_mman_(true, 1, ppw, 10, {}, 0, small, nlev, iret);
  EXPECT_EQ(nlev, 4);
}

}  // namespace
}  // namespace broma
