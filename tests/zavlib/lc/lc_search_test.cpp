// Area texts as the searches of an open DM file.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm_fixture.h"
#include "zavlib/lc/lc.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::dm_real;
using test::dm_text;

// Columns STID STNM SLAT SLON SELV STAT COUN (STD2); OUN, ABQ, YYC report
// at the first time, DRT does not.
DmFileDesc stations_file(bool std2 = true) {
  DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT", "COUN"};
  // STD2 is optional because station lists search it when the file has it. The lambda below tests
  // the same flag, so that a header carries one value for each key.
  if (std2) d.col_keys.push_back("STD2");
  d.rows = {{0, {990504, 0}}, {0, {990504, 1200}}};
  const auto station = [&](const char* id, int stnm, int lat, int lon, int elv, const char* st, const char* co) {
    // Latitude and longitude are in hundredths of a degree, so 3518 and -9744 stand for 35.18 and
    // -97.44.
    test::DmHeaderDesc h{0, {dm_text(id), stnm, lat, lon, elv, dm_text(st), dm_text(co)}};
    if (std2) h.keys.push_back(dm_text(""));
    return h;
  };
  d.cols = {station("OUN", 72357, 3518, -9744, 357, "OK", "US"), station("ABQ", 72365, 3505, -10662, 1619, "NM", "US"),
            station("YYC", 71877, 5110, -11402, 1084, "AB", "CN"), station("DRT", 72261, 2937, -10092, 313, "TX", "US")};
  d.parts = {{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}};
  // Columns count from 1 and the loop stops at 3, which leaves DRT, the fourth, without data.
  for (int c = 1; c <= 3; ++c) {
    test::DmRecordDesc r;
    r.row = 1;
    r.col = c;
    r.header = {0};
    for (float v : {1000.0f, 20.0f, 10.0f, 180.0f, 5.0f, 100.0f}) r.data.push_back(dm_real(v));
    d.records.push_back(r);
  }
  return d;
}

// Keys whose integer value is really four packed characters; the values of other keys print as
// numbers.
bool text_key(const std::string& k) { return k == "STID" || k == "STD2" || k == "STAT" || k == "COUN"; }

// Prints one limit of a condition. INT_MIN as the lower limit or INT_MAX as the upper one means an
// open end and prints as "*", so "SELV::1500" reads back as "SELV:*..1500". Text is copied byte
// for byte out of the integer and loses its padding, so a blank STD2 prints as nothing after the
// equals sign.
std::string value(const std::string& key, int v, bool low) {
  if (v == (low ? INT_MIN : INT_MAX)) return "*";
  if (!text_key(key)) return std::to_string(v);
  char b[4];
  std::memcpy(b, &v, 4);
  return std::string(fsig(std::string_view(b, 4)));
}

// The conditional searches of file 1: "+KEY=v,KEY:lo..hi;-...".
std::string searches() {
  const DmSrch& st = dmsrch[0];
  std::string out;
  for (int s = 1; s <= st.nsrch; ++s) {
    // Searches count from 1 here, while their add-or-remove flags in kaddsr count from 0.
    const DmSearch& q = st.search[s];
    out += (s > 1 ? ";" : "") + std::string(st.kaddsr[s - 1] ? "+" : "-");
    const auto conds = [&](int n, const auto& loc, const auto& lo, const auto& hi, const auto& names) {
      for (int i = 0; i < n; ++i) {
        // The stored key positions count from 1, hence the subtraction.
        const std::string key(fsig(names[loc[i] - 1]));
        const std::string a = value(key, lo[i], true), b = value(key, hi[i], false);
        // No comma goes directly after the sign that opens a search. Equal limits print as
        // "KEY=v", others as "KEY:lo..hi".
        out += (out.back() == '+' || out.back() == '-' ? "" : ",") + key + (lo[i] == hi[i] ? "=" + a : ":" + a + ".." + b);
      }
    };
    // Row conditions come before column conditions, so the expected strings in the tests rely on
    // this order.
    conds(q.ksnrow, q.kslrow, q.ksrlov, q.ksrhiv, dmkeys[0].kkrow);
    conds(q.ksncol, q.kslcol, q.ksclov, q.kschiv, dmkeys[0].kkcol);
  }
  return out;
}

// Adds to the DM fixture the sounding and plot state, a small table tree under ZAVTBL and the
// shipped message texts. The tests set searches through an area text, then read them back with
// searches() or see their effect with stepped().
class AreaSearch : public test::DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    reset_sn_state();
    reset_plot_state();
    // OUN is the one station an area name can find here, so a name such as NOWHERE fails in both
    // tables.
    td.write("tbl/stns/sfstns.tbl",
             strformat("%-8s %6d %-32s OK US %5d %6d   357  0\n", "OUN", 72357, "NORMAN", 3518, -9744));
    td.write("tbl/stns/geog.tbl", strformat("%-8s%-18s%-49s%s\n", "ZZ", "ZZ LAND", "1 1 0 0 2 2", "MER"));
  }
  void TearDown() override {
    reset_sn_state();
    reset_plot_state();
    DmTest::TearDown();
  }
  int open_stations(bool std2 = true) {
    int iret = 0;
    const int n = open(save(test::dm_build(stations_file(std2))), iret);
    EXPECT_EQ(iret, 0);
    return n;
  }
  // Opens the file as a sounding file with the first time selected.
  void open_sounding() {
    int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, iret = 0;
    bool mrgdat = false;
    std::vector<std::string> parms = fields(44, 4);
    sn_opnf_(save(test::dm_build(stations_file())), false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
    ASSERT_EQ(iret, 0);
    // The stations are stepped through for a selected time, so this must come before stepped().
    sn_stim_(1, "990504/0000", iret);
    ASSERT_EQ(iret, 0);
  }
  // The stations sn_snxt_ steps through, those with data marked "*".
  static std::string stepped() {
    std::string out, stid(8, ' ');
    int stnm = 0, iret = 0;
    float lat = 0, lon = 0, elv = 0;
    for (;;) {
      // Steps to the next station that the current searches let through; a status other than 0
      // ends the list.
      sn_snxt_(1, stid, stnm, lat, lon, elv, iret);
      if (iret != 0) break;
      bool has = false;
      sn_qdat_(1, has, iret);
      out += std::string(fsig(stid)) + (has ? "* " : " ");
    }
    return out;
  }

  test::TempDir cwd_dir;
  test::ScopedCwd cwd{cwd_dir.path()};
  test::ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  test::ScopedEnv root{"ZAVTBL", td.path() + "/tbl"};
  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

TEST_F(AreaSearch, ElementsBecomeSearches) {
  // Without its blanks the text has 36 + 1 + 36 = 73 characters, one more than the 72 that the
  // area fields in these tests hold.
  const std::string long_area = std::string(36, 'A') + " / " + std::string(36, 'B');  // 73 without blanks
  // Limits are hundredths of a degree with further digits cut off, not rounded: 40.005 gives 4000,
  // 10.999 gives 1099 and -25.125 gives -2512. A station name becomes a box of 4 degrees of
  // latitude and 7 of longitude either way, so OUN at 35.18, -97.44 gives 3118..3918 and
  // -10444..-9044. Elements between slashes become searches in turn, and a leading minus makes one
  // that removes.
  const struct {
    std::string area;
    int iret;
    // The searches left after the call, also when it fails. A blank or overlong text is refused
    // before the old search is cleared, so "+SELV=7" remains. A bad element later in the text
    // leaves the searches of those before it, as "@OK/NOWHERE" does.
    const char* searches;
    // An empty string together with a failing status means that the exact message is not compared;
    // the check for "[LC " below still applies.
    const char* out;
    const char* stn;
  } cases[] = {
      {"dset", 0, "", "", ""},
      {"DS", 0, "", "", ""},
      {"25.5;-125.0;50.25;-65.5", 0, "+SLAT:2550..5025,SLON:-12500..-6550", "", ""},
      {"33.33; -100; 40.005; -90", 0, "+SLAT:3333..4000,SLON:-10000..-9000", "", ""},
      {"-25.125;10.999;-20;20", 0, "+SLAT:-2512..-2000,SLON:1099..2000", "", ""},
      {"OUN", 0, "+SLAT:3118..3918,SLON:-10444..-9044", "", "OUN"},
      {"SELV:0:1500", 0, "+SELV:0..1500", "", ""},
      {"SELV:1:2:3", 0, "+SELV:1..2", "", ""},
      {"SELV:", 0, "", "", ""},
      {"stnm:72357", 0, "+STNM=72357", "", ""},
      {"SELV::1500", 0, "+SELV:*..1500", "", ""},
      {"SELV:100:", 0, "+SELV:100..*", "", ""},
      {"@OK", 0, "+STAT=OK", "", ""},
      {"@us", 0, "+COUN=US", "", ""},
      {"@AB:C", 0, "+COUN=AB", "", ""},
      {"@OUN;72365", 0, "+STID=OUN,STD2=;+STNM=72365", "", ""},
      {"@US/-@NM/+SELV:0:100", 0, "+COUN=US;-STAT=NM;+SELV:0..100", "", ""},
      {"DSET/-SELV:1000:2000", 0, "-SELV:1000..2000", "", ""},
      {"@OK/NOWHERE", LC_NOT_AREA, "+STAT=OK", " [LC -1]  Area not usable: NOWHERE\n", ""},
      {"FOO:1", LC_NOT_AREA, "", " [DM -14]  Key not in the DM file\n [LC -1]  Area not usable: FOO:1\n", ""},
      {"SELV:1:abc", LC_NOT_AREA, "", " [LC -1]  Area not usable: SELV:1:ABC\n", ""},
      {"  ", LC_NOT_AREA, "+SELV=7", " [LC -1]  Area not usable:\n", ""},
      {long_area, LC_NOT_AREA, "+SELV=7", "", ""},
      {"garea", PLOT_NO_BOUNDS, "", " [LC -34]  No current graphics area for GAREA\n", ""},
  };
  const int n = open_stations();
  ASSERT_EQ(n, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    // Searches set before are replaced.
    int iret = 99;
    dm_dcsr_(1, iret);
    const std::vector<std::string> k = {"SELV"};
    const std::vector<int> v = {7};
    // The same vector serves as lower and upper limit, so this marker search reads back as
    // "+SELV=7".
    dm_csrc_(1, true, 1, k, v, v, iret);
    // The filler shows that the station name is written in every case: it comes back blank unless
    // the area is a single station.
    std::string stn(8, '#');
    const std::string out = test::capture_stdout([&] { lc_sare_(c.area, 1, stn, iret); });
    EXPECT_EQ(iret, c.iret);
    EXPECT_EQ(searches(), c.searches);
    if (*c.out != '\0' || c.iret == 0) {
      EXPECT_EQ(out, c.out);
    }
    if (c.iret != 0) {
      EXPECT_NE(out.find("[LC "), std::string::npos);
    }
    EXPECT_EQ(fsig(stn), c.stn);
  }
}

TEST_F(AreaSearch, StationListsWithoutSecondIdentifierWord) {
  ASSERT_EQ(open_stations(false), 1);
  std::string stn(8, ' ');
  int iret = 99;
  // Without STD2 in the file, an identifier gives the STID condition alone instead of
  // "STID=OUN,STD2=". The number 99 still goes to STNM.
  const std::string out = test::capture_stdout([&] { lc_sare_("@OUN;ABQ;99", 1, stn, iret); });
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(searches(), "+STID=OUN;+STID=ABQ;+STNM=99");
}

TEST_F(AreaSearch, UpdateOnlyWhatChanged) {
  ASSERT_EQ(open_stations(), 1);
  std::string area = field("dset", 72), arecur(72, ' '), stn(8, ' ');
  int iret = 99;
  // The second argument tells of a new file, which forces the searches to be set. The area comes
  // back in upper case and is also remembered in arecur.
  lc_uare_(area, true, 1, arecur, stn, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(fsig(area), "DSET");
  EXPECT_EQ(fsig(arecur), "DSET");

  // The same area again does nothing: a search added meanwhile stays.
  const std::vector<std::string> k = {"SELV"};
  const std::vector<int> v = {7};
  dm_csrc_(1, true, 1, k, v, v, iret);
  // Back in lower case, the text still counts as the same area as the remembered "DSET".
  area = field("dset", 72);
  lc_uare_(area, false, 1, arecur, stn, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(searches(), "+SELV=7");
  // A new file sets it again.
  lc_uare_(area, true, 1, arecur, stn, iret);
  EXPECT_EQ(searches(), "");

  // GAREA is set on every call: the second sees the map's new bounds.
  pxydef.igmode = kPlotModeMap;
  // Fills the map bounds directly instead of drawing a map. They are in degrees, so a southern
  // edge of 20 becomes the limit 2000.
  mxydef.mset = true;
  mxydef.blats = 20, mxydef.blonw = -110, mxydef.blatn = 50, mxydef.blone = -80;
  area = field("GAREA", 72);
  lc_uare_(area, false, 1, arecur, stn, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(searches(), "+SLAT:2000..5000,SLON:-11000..-8000");
  mxydef.blats = 30, mxydef.blonw = -100, mxydef.blatn = 40, mxydef.blone = -90;
  lc_uare_(area, false, 1, arecur, stn, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(searches(), "+SLAT:3000..4000,SLON:-10000..-9000");

  // A failing element keeps the earlier searches and forgets the area, so
  // the same text is tried again.
  area = field("@OK/NOWHERE", 72);
  // The second pass ends with a single "+STAT=OK" again, so the retry first clears what the failed
  // attempt left behind.
  for (int i = 0; i < 2; ++i) {
    const std::string out = test::capture_stdout([&] { lc_uare_(area, false, 1, arecur, stn, iret); });
    EXPECT_EQ(iret, LC_NOT_AREA);
    EXPECT_EQ(fsig(arecur), "");
    EXPECT_EQ(searches(), "+STAT=OK");
    EXPECT_NE(out.find("NOWHERE"), std::string::npos);
  }
}

TEST_F(AreaSearch, SoundingFileStationsOfAnArea) {
  open_sounding();
  // The box 25;-105;36;-95 takes in OUN and DRT; it leaves out ABQ, at -106.62 west of its edge,
  // and YYC, at 51.10 north of it. "@US/-@NM" first takes the three US stations and then drops
  // ABQ. DRT is listed without the mark because it has no data at this time.
  const struct {
    const char* area;
    const char* stations;
  } cases[] = {
      {"DSET", "OUN* ABQ* YYC* DRT "},
      {"25;-105;36;-95", "OUN* DRT "},
      {"@ok", "OUN* "},
      {"@US/-@NM", "OUN* DRT "},
      {"@CN:C", "YYC* "},
  };
  std::string arecur(72, ' '), stn(8, ' ');
  for (const auto& c : cases) {
    // Built anew for each case as a full 72-character field, because lc_uare_ writes the
    // upper-case text back into it.
    std::string area = field(c.area, 72);
    int iret = 99;
    lc_uare_(area, false, 1, arecur, stn, iret);
    ASSERT_EQ(iret, 0) << c.area;
    EXPECT_EQ(stepped(), c.stations) << c.area;
    sn_stim_(1, "990504/0000", iret);  // the end of the list restarts at the time
  }
}

}  // namespace
}  // namespace broma
