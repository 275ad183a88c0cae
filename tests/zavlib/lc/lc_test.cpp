/*
 * Checks how an area text is turned into a kind, a box, a centre and a projection, and how single
 * stations and locations are looked up. The fixture writes small geographic and station tables
 * into a temporary table root, so that expected positions can be worked out from the lines given
 * here. Decoding goes from special words, boxes and "@" lists to names, which are sought in the
 * geographic table and then in the station table. Other tests cover the plotting form, which
 * accepts fewer kinds, the lookup over three station tables, and the agreement of the shipped
 * tables. Units opened on the way must be back in the pool afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "support/files.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/lc/lc.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

// The widths of 8, 18 and 49 put each part in its fixed columns. The numbers are the centre, then
// the lower left and upper right corners, each as latitude and longitude.
std::string area_line(const char* shrt, const char* lng, const char* nums, const char* proj) {
  return strformat("%-8s%-18s%-49s%s\n", shrt, lng, nums, proj);
}

// A station line in the long layout (positions in hundredths of a degree).
std::string station(const char* id, int number, const char* name, int lat, int lon) {
  return strformat("%-8s %6d %-32s OK US %5d %6d   357  0\n", id, number, name, lat, lon);
}

// The centre of OK, at -97.5, is not the middle of its box, which is -98.5, so a result shows
// whether the centre was read from the table or computed.
const std::string kGeog = "! areas\n" +
                          area_line("OK", "OKLAHOMA", "35.50 -97.50 33.00 -104.00 38.00 -93.00",
                                    "LCC") +
                          area_line("US", "CONTIGUOUS US", "38 -97 22 -120 50 -64", "STR/90;-97;0");

// The undecodable line stands before most of the stations, so finding those shows that the search
// reads on past it. 7235A and 12345 tell a lookup by identifier from one by number.
const std::string kStations = "! stations\n" + station("OUN", 72357, "NORMAN", 3518, -9744) +
                              "this line does not decode\n" +
                              station("7235A", 99999, "DIGITS AND A LETTER", 1000, 2000) +
                              station("12345", 55555, "NUMERIC IDENTIFIER", 1000, 2000) +
                              station("MCM", 89664, "MCMURDO", -7785, 16667) +
                              station("SJU", 78526, "SAN JUAN", 1843, -6600);

// Every output starts with a value that no case expects, so one that the call leaves unset shows
// up.
struct Decoded {
  int kind = 99, iret = 99, nstn = 99;
  float box[4] = {-1, -1, -1, -1};
  float cen[2] = {-1, -1};
  std::string stcn = std::string(2, '#');
  std::string proj = std::string(30, '#');
  std::vector<std::string> stn = fields(20, 8);
  std::string out;
};

// Decodes a text padded to 72 characters, with 20 station slots, and keeps whatever was printed.
Decoded decode(const std::string& text) {
  Decoded d;
  d.out = test::capture_stdout([&] {
    lc_abnd(field(text, 72), d.kind, d.box[0], d.box[1], d.box[2], d.box[3], d.stn, d.nstn,
            d.stcn, d.proj, d.cen[0], d.cen[1], d.iret);
  });
  return d;
}

class Areas : public ::testing::Test, public test::TableRoot {
 protected:
  void SetUp() override {
    reset_er_state();
    reset_fl_state();
    reset_plot_state();
    table("stns", "geog.tbl", kGeog);
    table("stns", "sfstns.tbl", kStations);
  }
  void TearDown() override {
    reset_er_state();
    reset_fl_state();
    reset_plot_state();
  }
  // With ZAVERR unset, messages keep their short form, such as " [FL -1] sfstns.tbl".
  test::ScopedEnv msgs{"ZAVERR", std::nullopt};
};

TEST_F(Areas, DecodesEveryKind) {
  const float oun_lat = 35.18f, oun_lon = -97.44f;
  // A "+" or "*" moves each side in by a quarter of the width: OK spans 33 to 38, so OK+ spans
  // 34.25 to 36.75. A "-" moves each side out by half the width: US spans 22 to 50, so US- spans 8
  // to 64. Signs apply in turn, which makes "OK*-" the plain OK box again. With "#" the numbers
  // are a centre and half widths, so 40;-95;10;20 gives 30 to 50 and -115 to -75.
  const struct {
    const char* text;
    // Kinds as the cases show them: 1 is a named area, 2 a station, 3 a box, 4 the whole data set,
    // 5 a state, 6 a station list, 7 a country, and -1 none of these.
    int kind, iret;
    float box[4], cen[2];
    // Boxes and stations get a projection from the latitude of their centre: 40 gives NPS, -30
    // gives SPS, and 5 or 18.43 gives MER. Named areas bring theirs from the table.
    const char* proj;
    std::vector<std::string> stn = {};  // the first slots
    int nstn = 0;
    // State or country code of an "@" text. The suffix ":C" makes CA a country; with another
    // suffix, as in "@CA:X", the whole text is taken as a station identifier.
    const char* stcn = "";
  } cases[] = {
      {"30;-110;50;-80", 3, 0, {30, -110, 50, -80}, {40, -95}, "NPS"},
      {"#40;-95;10;20", 3, 0, {30, -115, 50, -75}, {40, -95}, "NPS"},
      {"-40; 10; -20; 30", 3, 0, {-40, 10, -20, 30}, {-30, 20}, "SPS"},
      {"0;0;10;10", 3, 0, {0, 0, 10, 10}, {5, 5}, "MER"},
      {"10;20;30", -1, LC_NOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},  // three numbers: a name nobody has
      {"1;2;3;4;5", -1, LC_NOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},
      {"DSET", 4, 0, {-90, -180, 90, 180}, {0, 0}, ""},
      {"ds", 4, 0, {-90, -180, 90, 180}, {0, 0}, ""},
      {"ok", 1, 0, {33, -104, 38, -93}, {35.5f, -97.5f}, "LCC"},
      {"OKLAHOMA", 1, 0, {33, -104, 38, -93}, {35.5f, -97.5f}, "LCC"},
      {"OK+", 1, 0, {34.25f, -101.25f, 36.75f, -95.75f}, {35.5f, -97.5f}, "LCC"},
      {"OK*-", 1, 0, {33, -104, 38, -93}, {35.5f, -97.5f}, "LCC"},
      {"US-", 1, 0, {8, -148, 64, -36}, {38, -97}, "STR/90;-97;0"},
      {"OUN", 2, 0, {oun_lat - 4, oun_lon - 7, oun_lat + 4, oun_lon + 7}, {oun_lat, oun_lon},
       "NPS", {"OUN"}},
      {"oun**", 2, 0, {oun_lat - 1, oun_lon - 1.75f, oun_lat + 1, oun_lon + 1.75f},
       {oun_lat, oun_lon}, "NPS", {"OUN"}},
      {"OUN-", 2, 0, {oun_lat - 8, oun_lon - 14, oun_lat + 8, oun_lon + 14}, {oun_lat, oun_lon},
       "NPS", {"OUN"}},
      {"72357", 2, 0, {oun_lat - 4, oun_lon - 7, oun_lat + 4, oun_lon + 7}, {oun_lat, oun_lon},
       "NPS", {"72357"}},
      {"7235A", 2, 0, {6, 13, 14, 27}, {10, 20}, "MER", {"7235A"}},
      {"12345", -1, LC_NOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},  // a number looks for station 12345
      {"MCM", 2, 0, {-81.85f, 159.67f, -73.85f, 173.67f}, {-77.85f, 166.67f}, "SPS", {"MCM"}},
      {"SJU", 2, 0, {14.43f, -73, 22.43f, -59}, {18.43f, -66}, "MER", {"SJU"}},
      {"NOWHERE", -1, LC_NOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},
      {"", -1, LC_NOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},
      {"@ok", 5, 0, {0, 0, 0, 0}, {0, 0}, "", {}, 0, "OK"},
      {"@ca:c", 7, 0, {0, 0, 0, 0}, {0, 0}, "", {}, 0, "CA"},
      {"@CA:X", 6, 0, {0, 0, 0, 0}, {0, 0}, "", {"CA:X"}, 1},
      {"@72;74", 6, 0, {0, 0, 0, 0}, {0, 0}, "", {"72", "74"}, 2},
      {"@12", 6, 0, {0, 0, 0, 0}, {0, 0}, "", {"12"}, 1},  // a number is a station
      {"@oun; dnr ;abq", 6, 0, {0, 0, 0, 0}, {0, 0}, "", {"OUN", "DNR", "ABQ"}, 3},
  };
  for (const auto& c : cases) {
    const Decoded d = decode(c.text);
    EXPECT_EQ(d.kind, c.kind) << c.text;
    EXPECT_EQ(d.iret, c.iret) << c.text;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.box[i], c.box[i], 1e-4) << c.text << " #" << i;
    EXPECT_NEAR(d.cen[0], c.cen[0], 1e-4) << c.text;
    EXPECT_NEAR(d.cen[1], c.cen[1], 1e-4) << c.text;
    EXPECT_EQ(d.proj, field(c.proj, 30)) << c.text;
    EXPECT_EQ(d.stcn, field(c.stcn, 2)) << c.text;
    EXPECT_EQ(d.nstn, c.nstn) << c.text;
    // The first slot is compared in every case, so it must come back blank when no station is
    // expected.
    EXPECT_EQ(d.stn[0], field(c.stn.empty() ? "" : c.stn[0], 8)) << c.text;
    for (std::size_t i = 1; i < c.stn.size(); ++i) EXPECT_EQ(d.stn[i], field(c.stn[i], 8)) << c.text;
    EXPECT_EQ(d.out, "") << c.text;
    // Each unit opened for a table must have been given back, also when the name was not found.
    EXPECT_TRUE(test::lun_pool_free()) << c.text;
  }
}

TEST_F(Areas, StationListsStayWithinTheirSlots) {
  // No more than 20 stations, nor more than the caller's slots.
  std::string many = "@1";
  // The 25 numbers make a text of 66 characters, which fits the 72 that decode() passes, so it is
  // the limit of 20 stations that cuts the list and not the field width.
  for (int i = 2; i <= 25; ++i) many += ";" + std::to_string(i);
  EXPECT_EQ(decode(many).nstn, 20);
  Decoded d;
  // Two slots bring the limit down to 2: the smaller of 20 and the size of the vector counts.
  std::vector<std::string> two = fields(2, 8);
  lc_abnd(field(many, 132), d.kind, d.box[0], d.box[1], d.box[2], d.box[3], two, d.nstn, d.stcn,
          d.proj, d.cen[0], d.cen[1], d.iret);
  EXPECT_EQ(d.nstn, 2);
}

TEST_F(Areas, CurrentMapArea) {
  // Without a map there are no bounds: the query's status comes back.
  Decoded d = decode("garea");
  // The kind is already that of a geographic area although the bounds are missing, so a caller has
  // to look at the status as well.
  EXPECT_EQ(d.kind, kAreaGeog);
  EXPECT_EQ(d.iret, PLOT_NO_BOUNDS);
  pxydef.igmode = kPlotModeMap;
  mxydef.mset = true;
  // The bounds come back exactly as set here. The projection stays blank, as the current map
  // supplies no projection text.
  mxydef.blats = 20, mxydef.blonw = -130, mxydef.blatn = 55, mxydef.blone = -60;
  d = decode("GAREA");
  EXPECT_EQ(d.kind, 1);
  EXPECT_EQ(d.iret, 0);
  EXPECT_EQ(std::vector<float>(d.box, d.box + 4), (std::vector<float>{20, -130, 55, -60}));
  EXPECT_EQ(d.proj, std::string(30, ' '));
}

TEST_F(Areas, MissingStationTable) {
  // OUN is not in the geographic table, so decoding goes on to the station table. Its absence
  // gives a status of its own, distinct from a name that nobody has.
  std::remove((td.path() + "/tbl/stns/sfstns.tbl").c_str());
  const Decoded d = decode("OUN");
  EXPECT_EQ(d.iret, LC_NO_TABLE);
  EXPECT_EQ(d.kind, kAreaNone);
  EXPECT_EQ(d.out, " [FL -1] sfstns.tbl\n");
  // Names of the geographic table and boxes need no station table.
  EXPECT_EQ(decode("OK").iret, 0);
  EXPECT_EQ(decode("1;2;3;4").iret, 0);
}

// lc_gare gives the box, projection and centre of an area that can be plotted. Other texts end in
// the one status LC_NOT_PLOT_AREA, even GAREA without a map, for which lc_abnd passes on
// PLOT_NO_BOUNDS.
TEST_F(Areas, PlottingForm) {
  const struct {
    const char* text;
    int iret;
    float box[4], cen[2];
    const char* proj;
  } cases[] = {
      {"30;-110;50;-80", 0, {30, -110, 50, -80}, {40, -95}, "NPS"},
      {"OK", 0, {33, -104, 38, -93}, {35.5f, -97.5f}, "LCC"},
      {"OUN", 0, {31.18f, -104.44f, 39.18f, -90.44f}, {35.18f, -97.44f}, "NPS"},
      {"DSET", LC_NOT_PLOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},  // the whole data set is no plotting area
      {"@ok", LC_NOT_PLOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},
      {"@72;74", LC_NOT_PLOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},
      {"NOWHERE", LC_NOT_PLOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},
      {"GAREA", LC_NOT_PLOT_AREA, {0, 0, 0, 0}, {0, 0}, ""},  // no map
  };
  for (const auto& c : cases) {
    // The filler values show that a failing call clears its outputs. DSET gives zeros here,
    // although lc_abnd returns the whole globe for it.
    std::vector<float> box(4, -1), cen(2, -1);
    std::string proj(30, '#');
    int iret = 99;
    lc_gare(field(c.text, 72), box, proj, cen, iret);
    EXPECT_EQ(iret, c.iret) << c.text;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[static_cast<std::size_t>(i)], c.box[i], 1e-4) << c.text;
    EXPECT_NEAR(cen[0], c.cen[0], 1e-4) << c.text;
    EXPECT_NEAR(cen[1], c.cen[1], 1e-4) << c.text;
    EXPECT_EQ(proj, field(c.proj, 30)) << c.text;
  }
}

TEST_F(Areas, StationLookup) {
  // A text made up of digits is compared with station numbers alone. The table has a station with
  // identifier 12345 and number 55555, so "55555" finds it and "12345" does not.
  const struct {
    const char* table;
    const char* stn;
    int iret;
    float lat, lon;
  } cases[] = {
      {"sfstns.tbl", "OUN", 0, 35.18f, -97.44f},
      {"sfstns.tbl", "72357", 0, 35.18f, -97.44f},      // by number
      {"sfstns.tbl", "7235A", 0, 10, 20},               // digits and a letter: by identifier
      {"sfstns.tbl", "12345", LC_NOT_FOUND, 0, 0},      // by number only
      {"sfstns.tbl", "55555", 0, 10, 20},
      {"sfstns.tbl", "oun", LC_NOT_FOUND, 0, 0},        // identifiers as written
      {"sfstns.tbl", "OUN     X", LC_NOT_FOUND, 0, 0},  // beyond the 8th character
      {"sfstns.tbl", "SJU", 0, 18.43f, -66},            // after a line that does not decode
      {"nosuch.tbl", "OUN", LC_NO_TABLE, 0, 0},
  };
  for (const auto& c : cases) {
    // A failed lookup must set both to 0, so they start at 99.
    float lat = 99, lon = 99;
    int iret = 99;
    const std::string out = test::capture_stdout([&] { lc_fstn(c.table, c.stn, lat, lon, iret); });
    EXPECT_EQ(iret, c.iret) << c.stn;
    EXPECT_FLOAT_EQ(lat, c.lat) << c.stn;
    EXPECT_FLOAT_EQ(lon, c.lon) << c.stn;
    EXPECT_EQ(out, c.iret == LC_NO_TABLE ? " [FL -1] nosuch.tbl\n" : "") << c.stn;
    EXPECT_TRUE(test::lun_pool_free());
  }
}

// The shipped station table holds every upper-air site of snstns.tbl at the
// same position, and GAREA names them.
TEST(ShippedTables, EveryUpperAirSiteIsAnArea) {
  // This test does not use the fixture, so it clears the unit state itself before opening a table.
  reset_fl_state();
  test::ScopedEnv root("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  test::ScopedEnv desk("KZDESK", std::nullopt), site("KZSITE", std::nullopt);
  test::TempDir cwd_dir;
  test::ScopedCwd cwd(cwd_dir.path());
  int lun = 0, ier = 0, sites = 0;
  // This table stays open during the loop while the lookups open others, so they must manage with
  // the units that are left.
  fl_tbop_("snstns.tbl", "stns", lun, ier);
  ASSERT_EQ(ier, 0);
  std::string stid(8, ' '), name(32, ' '), stat(2, ' '), coun(2, ' '), extra(20, ' ');
  for (;;) {
    int istnm = 0, ispri = 0;
    float slat = 0, slon = 0, selv = 0;
    tb_rstn_(lun, stid, name, istnm, stat, coun, slat, slon, selv, ispri, extra, ier);
    // Any status other than 0 ends the loop, not just the end of the table; the minimum count
    // checked below catches a loop that stopped too soon.
    if (ier != 0) break;
    ++sites;
    float lat = 0, lon = 0;
    int iret = 99;
    lc_fstn("sfstns.tbl", stid, lat, lon, iret);
    EXPECT_EQ(iret, 0) << stid;
    // Compared exactly, without a tolerance: both tables must decode to the same value.
    EXPECT_EQ(lat, slat) << stid;
    EXPECT_EQ(lon, slon) << stid;
    std::vector<float> box(4), cen(2);
    std::string proj(30, ' ');
    lc_gare(stid, box, proj, cen, iret);
    EXPECT_EQ(iret, 0) << stid;
    EXPECT_EQ(cen[0], slat) << stid;
  }
  fl_clos_(lun, ier);
  EXPECT_GE(sites, 14);
  EXPECT_TRUE(test::lun_pool_free());
}

TEST_F(Areas, Locations) {
  // Stations are searched in three tables in turn, the first that has one
  // giving its position.
  table("stns", "snstns.tbl", "! upper air\n" + station("DEN", 72469, "DENVER", 3977, -10488) +
                                  station("OUN", 72357, "UPPER AIR NORMAN", 3500, -9700));
  // With this, each table has a station the others lack. OUN is in two of them, at 35.18 in
  // sfstns.tbl and at 35.00 in snstns.tbl, so the expected 35.18 shows which is read first.
  table("stns", "snworld.tbl", "! world\n" + station("LFPW", 7145, "TRAPPES", 4877, 201));
  // A pair may be split by ";" or "/". If one half is not a number, it becomes -9999 while the
  // good half keeps its value, and the status is LC_NOT_FOUND. A name that no table has gives 0
  // for both.
  const struct {
    const char* text;
    int iret;
    float lat, lon;
  } cases[] = {
      {"40.5;-75.25", 0, 40.5f, -75.25f},
      {"40.5/-75.25", 0, 40.5f, -75.25f},
      {"40.5/", LC_NOT_FOUND, 40.5f, -9999},
      {"north/-75", LC_NOT_FOUND, -9999, -75},
      {"oun", 0, 35.18f, -97.44f},   // found first in sfstns.tbl
      {"den", 0, 39.77f, -104.88f},  // only in snstns.tbl
      {"LFPW", 0, 48.77f, 2.01f},    // only in snworld.tbl
      {"72469", 0, 39.77f, -104.88f},  // by station number
      {"NOWHERE", LC_NOT_FOUND, 0, 0},
      {"", LC_NOT_FOUND, 0, 0},
  };
  for (const auto& c : cases) {
    float lat = -1, lon = -1;
    int iret = 99;
    lc_floc_(field(c.text, 24), lat, lon, iret);
    EXPECT_EQ(iret, c.iret) << c.text;
    EXPECT_NEAR(lat, c.lat, 1e-4) << c.text;
    EXPECT_NEAR(lon, c.lon, 1e-4) << c.text;
  }
  // A table that is missing counts as not found, after its message.
  std::remove((td.path() + "/tbl/stns/snworld.tbl").c_str());
  float lat = -1, lon = -1;
  int iret = 0;
  // LFPW was found in snworld.tbl above. With that table gone the status is LC_NOT_FOUND, whereas
  // lc_fstn returns LC_NO_TABLE for a missing table.
  const std::string out = test::capture_stdout([&] { lc_floc_("LFPW", lat, lon, iret); });
  EXPECT_EQ(iret, LC_NOT_FOUND);
  EXPECT_EQ(out, " [FL -1] snworld.tbl\n");
}

TEST(Countries, SixCodes) {
  // Codes must be in upper case, and state codes such as TX are no countries. The status is 0
  // either way, so the answer is in the flag alone.
  const struct {
    const char* code;
    bool country;
  } cases[] = {{"US", true}, {"CN", true}, {"MX", true}, {"BW", true}, {"CI", true},
               {"AU", true}, {"TX", false}, {"OK", false}, {"us", false}, {"", false}};
  for (const auto& c : cases) {
    bool flag = !c.country;
    int iret = 99;
    lc_coun(field(c.code, 2), flag, iret);
    EXPECT_EQ(flag, c.country) << c.code;
    EXPECT_EQ(iret, 0);
  }
}

}  // namespace
}  // namespace broma
