// The coded-bulletin decoder: single groups, the three parts, the merge, the
// station file and a real bulletin (OUN, 20 January 2013, 12 UTC).
#include "app/input/bulletin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/history.h"
#include "app/input/text_sounding.h"
#include "app/state/raob_title.h"
#include "common/strformat.h"
#include "common/workdir.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

// Decoded levels mark a missing value with this constant, -999 in the expected texts below. The
// installed sounding uses -9999 instead, so a comparison between the two has to convert.
constexpr float M = kDecoderMissing;

// The decoders read their groups from these globals, and the count must match the list because
// they use it to know where the message ends.
void set_groups(const std::vector<std::string>& g) {
  ttxx = g;
  numttxx = static_cast<short>(g.size());
}

DecodedLevel level(float p, float h, float t = M, float td = M, float d = M, float s = M) {
  DecodedLevel l;
  l.pres = p;
  l.hght = h;
  l.temp = t;
  l.dwpt = td;
  l.drct = d;
  l.sped = s;
  return l;
}

// Levels are compared as text with one decimal, the precision of the code, so float noise does not
// matter and a failure prints all six values at once.
std::string text(const DecodedLevel& l) {
  return strformat("%.1f %.1f %.1f %.1f %.1f %.1f", l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
}

class Bulletin : public ::testing::Test {
 protected:
  // The decoder works on globals, so each test starts by resetting them. The elevation is set
  // after the resets; 345 is the height expected for surface groups in the tests that call the
  // group decoders directly.
  void SetUp() override {
    reset_bulletin_state();
    reset_core_state();
    reset_history_state();
    reset_raob_title_state();
    reset_text_sounding_state();
    sfcelev = 345;
  }
  void TearDown() override {
    reset_bulletin_state();
    reset_history_state();
    reset_core_state();
    reset_raob_title_state();
    reset_text_sounding_state();
  }

  // A file of the given lines in the working directory.
  std::string file(const std::string& name, const std::string& contents) { return dir.write(name, contents); }

  // The order of these two members matters: cwd is built from dir, and being declared last it is
  // destroyed first, so the process leaves the directory before dir goes away.
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
};

// top is the value given to lvltop, the lowest pressure that still has a wind group. used is the
// number of groups the level takes up; if it were wrong, the caller would start the next level in
// the middle of this one.
struct ManCase {
  const char* what;
  std::vector<std::string> groups;
  short top;
  short used;
  DecodedLevel want;
};

// Heights are coded without their leading figures, and the pressure decides how to restore them.
// At 700 mb, 499 becomes 3499 but 500 becomes 2500. At 300 mb the figures are decametres, so 299
// is 2990 + 10000 = 12990 and 300 is 3000. At 1000 mb figures above 500 lie below sea level: 507
// is 500 - 507 = -7. The paired cases sit on either side of each switch.
TEST_F(Bulletin, StandardLevelGroups) {
  // In a temperature group an odd tenths figure means below zero: 153 is -15.3 and 152 is 15.2.
  // The last two figures are the dew-point depression, in tenths up to 50 and in whole degrees
  // plus 50 from 56: 08 is 0.8, 64 is 14. In a wind group the direction is rounded to 5 degrees
  // and what is left over counts hundreds of speed, so 27115 is 270 degrees at 115.
  const std::vector<ManCase> cases = {
      {"700 mb figures 499", {"70499", "00256", "28031"}, 100, 3, level(700, 3499, 0.2f, -5.8f, 280, 31)},
      {"700 mb figures 500", {"70500", "00256", "28031"}, 100, 3, level(700, 2500, 0.2f, -5.8f, 280, 31)},
      {"300 mb figures 299", {"30299", "43564", "29564"}, 100, 3, level(300, 12990, -43.5f, -57.5f, 295, 64)},
      {"300 mb figures 300", {"30300", "43564", "29564"}, 100, 3, level(300, 3000, -43.5f, -57.5f, 295, 64)},
      {"850 mb adds 1000 m", {"85478", "01324", "36047"}, 100, 3, level(850, 1478, -1.3f, -3.7f, 360, 47)},
      {"925 mb as it stands", {"92798", "03456", "34032"}, 100, 3, level(925, 798, 3.4f, -2.6f, 340, 32)},
      {"500 mb in decametres", {"50568", "15964", "29044"}, 100, 3, level(500, 5680, -15.9f, -29.9f, 290, 44)},
      {"250 mb adds 10000 m", {"25049", "49765", "28585"}, 100, 3, level(250, 10490, -49.7f, -64.7f, 285, 85)},
      {"surface figures 299", {"99299", "07857", "32514"}, 100, 3, level(1299, 345, 7.8f, 0.8f, 325, 14)},
      {"surface figures 300", {"99300", "07857", "32514"}, 100, 3, level(300, 345, 7.8f, 0.8f, 325, 14)},
      {"temperature 15356", {"50568", "15356", "29044"}, 100, 3, level(500, 5680, -15.3f, -21.3f, 290, 44)},
      {"temperature 15208", {"50568", "15208", "29044"}, 100, 3, level(500, 5680, 15.2f, 14.4f, 290, 44)},
      {"wind figures 271", {"50568", "15964", "27115"}, 100, 3, level(500, 5680, -15.9f, -29.9f, 270, 115)},
      {"wind figures 270", {"50568", "15964", "27015"}, 100, 3, level(500, 5680, -15.9f, -29.9f, 270, 15)},
      {"wind figures 361", {"50568", "15964", "36115"}, 100, 3, level(500, 5680, -15.9f, -29.9f, 360, 115)},
      {"wind figures 365: no direction", {"50568", "15964", "36515"}, 100, 3, level(500, 5680, -15.9f, -29.9f, M, 15)},
      {"wind figures 995: no direction", {"50568", "15964", "99515"}, 100, 3, level(500, 5680, -15.9f, -29.9f, M, 15)},
      {"missing figures", {"50568", "///64", "290//"}, 100, 3, level(500, 5680, M, M, 290, M)},
      {"missing depression", {"50568", "159//", "/////"}, 100, 3, level(500, 5680, -15.9f, M, M, M)},
      {"no tropopause", {"88999", "77999"}, 100, 1, level(M, M)},
      {"no maximum wind", {"77999", "31313"}, 100, 1, level(M, M)},
      {"tropopause", {"88212", "50565", "28083"}, 100, 3, level(212, M, -50.5f, -65.5f, 280, 83)},
      {"maximum wind and its shear group", {"77244", "28091", "41311"}, 100, 3, level(244, M, M, M, 280, 91)},
      {"66 is a maximum wind too", {"66244", "28091", "41311"}, 100, 3, level(244, M, M, M, 280, 91)},
      {"maximum wind without shear group", {"77244", "28091", "31313"}, 100, 2, level(244, M, M, M, 280, 91)},
      {"not a level", {"12345", "15964"}, 100, 1, level(M, M)},
      {"1000 mb below sea level", {"00507", "/////", "/////"}, 100, 3, level(1000, -7)},
      {"1000 mb figures 500", {"00500", "/////", "/////"}, 100, 3, level(1000, 500)},
      {"missing height", {"92///", "03456", "34032"}, 100, 3, level(925, M, 3.4f, -2.6f, 340, 32)},
      {"Id 0: winds up to 1000 mb only", {"85478", "01324", "36047"}, 1000, 2, level(850, 1478, -1.3f, -3.7f)},
      {"Id 0: 1000 mb has its wind", {"00507", "/////", "/////"}, 1000, 3, level(1000, -7)},
      {"Id /: no standard-level wind", {"92798", "03456", "34032"}, -999, 2, level(925, 798, 3.4f, -2.6f)},
      {"Id /: the surface keeps its wind", {"99978", "07857", "32514"}, -999, 3, level(978, 345, 7.8f, 0.8f, 325, 14)},
      {"above the top wind level", {"50568", "15964", "29044"}, 700, 2, level(500, 5680, -15.9f, -29.9f)},
      {"message cut short", {"50568"}, 100, 3, level(500, 5680)},
  };
  for (const ManCase& c : cases) {
    SCOPED_TRACE(c.what);
    set_groups(c.groups);
    lvltop = c.top;
    short used = 0;
    DecodedLevel l;
    // Decoding starts at group 0. The number of groups used depends on the message: a standard
    // level takes two without a wind and three with one, and a maximum wind takes a third only
    // when a shear group beginning with 4 follows.
    lvl_man(0, used, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(text(l), text(c.want));
  }
}

TEST_F(Bulletin, SignificantAndWindGroups) {
  struct Case {
    std::vector<std::string> groups;
    DecodedLevel want;
  };
  // The first two figures only number the level and the last three are its pressure, so 11971 is
  // 971 mb and 00012 is 1012 mb, while 100 stays 100. A level without a readable pressure still
  // yields its temperature, and a last level without a second group yields only its pressure.
  const std::vector<Case> cases = {
      {{"11971", "07257"}, level(971, M, 7.2f, 0.2f)},
      {{"00012", "15208"}, level(1012, M, 15.2f, 14.4f)},  // 1000 mb and up lose their thousands
      {{"22///", "15208"}, level(M, M, 15.2f, 14.4f)},
      {{"33100"}, level(100, M)},
  };
  for (const Case& c : cases) {
    set_groups(c.groups);
    DecodedLevel l;
    lvl_sig(0, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
    EXPECT_EQ(text(l), text(c.want)) << c.groups[0];
  }
  set_groups({"27115"});
  DecodedLevel l;
  lvl_wnd(0, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
  EXPECT_EQ(text(l), text(level(M, M, M, M, 270, 115)));
}

TEST_F(Bulletin, PartDecoding) {
  auto decoded = [] {
    std::string s;
    for (const DecodedLevel& l : ualevels) s += (s.empty() ? "" : " | ") + text(l);
    return s;
  };
  // The decoders print as they go, so the steps run inside the capture. An ASSERT in here leaves
  // only the lambda, not the whole test.
  test::capture_stdout([&] {
    // Day figures below 50: the day stands and the speeds are m/s.
    set_groups({"72357", "TTAA", "20121", "72357", "99978", "07857", "32514", "51515", "10164"});
    // 20121 reads as day 20, hour 12 and top figure 1, which means winds up to 100 mb. The 14 m/s
    // come out as 14 / 0.51479 = 27.2 knots, and 51515 ends the levels after the surface.
    decode_ttaa();
    EXPECT_EQ(wmo_day, 20);
    EXPECT_EQ(wmo_hour, 12);
    EXPECT_EQ(lvltop, 100);
    EXPECT_EQ(wmo_id, 72357);
    ASSERT_EQ(ualevels.size(), 1u);
    EXPECT_NEAR(ualevels[0].sped, 14 / 0.51479f, 1e-3);

    // Knots: day figures 50 and up.
    ualevels.clear();
    set_groups({"72357", "TTAA", "70120", "72357", "99978", "07857", "32514", "00507", "/////", "/////", "92798",
                "03456", "31313", "58708"});
    // 70120 is day 70 - 50 = 20, with a top figure of 0. Therefore 925 mb has no wind group and
    // 31313 follows it directly; taking three groups there would swallow the end marker.
    decode_ttaa();
    EXPECT_EQ(lvltop, 1000);
    EXPECT_EQ(sfcelev, 300);  // no station file here
    EXPECT_EQ(decoded(), "978.0 300.0 7.8 0.8 325.0 14.0 | 1000.0 -7.0 -999.0 -999.0 -999.0 -999.0 | "
                         "925.0 798.0 3.4 -2.6 -999.0 -999.0");

    // TTBB takes its heights from the levels before; 21212 ends it.
    set_groups({"72357", "TTBB", "70120", "72357", "11944", "05057", "22850", "01324", "21212", "00978", "32514"});
    EXPECT_EQ(decode_ttbb(), BULLETIN_OK);
    ASSERT_EQ(ualevels.size(), 5u);
    // 944 mb lies between the surface at 978 mb and 300 m and the 925 mb level at 798 m.
    // Interpolating in ln p puts it 0.635 of the way up, at about 616 m. The 1000 mb level lies
    // below both and plays no part.
    EXPECT_NEAR(ualevels[3].hght, 300 + (798 - 300) * std::log(978.0 / 944) / std::log(978.0 / 925), 0.01);
    EXPECT_EQ(ualevels[4].hght, M);  // above the highest height: none

    // Another hour: refused, nothing added.
    set_groups({"72357", "TTBB", "70000", "72357", "11944", "05057"});
    EXPECT_EQ(decode_ttbb(), BULLETIN_FAILED);
    // Here the hour agrees but 71 means the 21st, so the day alone is enough to refuse the part.
    set_groups({"PPBB", "71120", "72357", "90012", "32514"});
    EXPECT_EQ(decode_ppbb(), BULLETIN_FAILED);
    EXPECT_EQ(ualevels.size(), 5u);

    // PPBB heights in thousands of feet; the first 0 is the station.
    sfcelev = 345;
    // decode_ttaa replaced the elevation with 300, so it is set again for the surface wind. These
    // two levels are all PPBB has for turning its heights into pressures.
    ualevels = {level(1000, 0), level(500, 5500)};
    // 90135 announces winds at 1, 3 and 5 thousand feet, and the three groups after it belong to
    // them in that order. 9002/ announces the surface and 2000 ft, with the slash standing for no
    // third wind.
    set_groups({"PPBB", "70120", "72357", "90135", "27010", "28020", "29030", "9002/", "32514", "33526", "9/1//",
                "30010", "8////", "27010"});
    EXPECT_EQ(decode_ppbb(), BULLETIN_OK);
    ASSERT_EQ(ualevels.size(), 7u);
    EXPECT_NEAR(ualevels[2].hght, 304.8f, 0.05);
    EXPECT_NEAR(ualevels[3].hght, 914.4f, 0.05);
    EXPECT_NEAR(ualevels[4].hght, 1523.9f, 0.05);
    EXPECT_EQ(ualevels[4].drct, 290);
    // 304.8 m is 0.0554 of the way from 0 to 5500 m, which in ln p gives about 962 mb.
    EXPECT_NEAR(ualevels[2].pres, 1000 * std::exp(304.8 / 5500 * std::log(0.5)), 0.01);
    EXPECT_EQ(ualevels[5].hght, 345);  // "9002/": the surface, then 2000 ft
    EXPECT_NEAR(ualevels[6].hght, 609.6f, 0.05);
    // "9/1//" has no tens figure: its wind group is passed over, and "8////" ends the scan.

    // A wind group past the end of the message makes no level.
    ualevels = {level(1000, 0), level(500, 5500)};
    // Three heights are announced but only one wind follows, so just one level joins the two
    // already there.
    set_groups({"PPBB", "70120", "72357", "90135", "27010"});
    decode_ppbb();
    EXPECT_EQ(ualevels.size(), 3u);
  });
}

TEST_F(Bulletin, Interpolation) {
  // The levels without a height or without a pressure must be skipped; the values below come from
  // the 1000 and 500 mb levels alone.
  ualevels = {level(1000, 100), level(850, M), level(500, 5500), level(M, 3000)};
  EXPECT_NEAR(i_h(700), 100 + 5400 * std::log(1000.0 / 700) / std::log(2.0), 0.01);
  // A height at a known level is returned exactly, and a pressure outside the range gives missing,
  // since neither function extrapolates.
  EXPECT_EQ(i_h(500), 5500);
  EXPECT_EQ(i_h(400), M);
  EXPECT_EQ(i_h(1100), M);
  // 2800 m is halfway between 100 and 5500 m, so the pressure is the geometric mean of 1000 and
  // 500 mb, about 707 mb.
  EXPECT_NEAR(i_p(2800), 1000 * std::exp(2700.0 / 5400 * std::log(0.5)), 0.01);
  EXPECT_EQ(i_p(100), 1000);
  EXPECT_EQ(i_p(6000), M);
  EXPECT_EQ(i_p(M), M);
}

TEST_F(Bulletin, Merge) {
  // The input is out of order and repeats 850 mb three times. Levels with a missing or zero
  // pressure are dropped, and the rest come out with the highest pressure first.
  ualevels = {level(850, 1500, M, M, 250, 30), level(925, 800, 10, 5), level(850, 1490, 15, 12, 260, 40),
              level(M, 2000, 1, 1), level(0, 3000, 2, 2), level(850, 1480, 14, M)};
  test::capture_stdout([] { uasort(); });
  ASSERT_EQ(ualevels.size(), 2u);
  EXPECT_EQ(text(ualevels[0]), text(level(925, 800, 10, 5)));
  // Pressure and height from the first level, the rest from the first that has it.
  EXPECT_EQ(text(ualevels[1]), text(level(850, 1500, 15, 12, 250, 30)));

  ualevels.clear();
  // The 120 levels run from 1000 to 881 mb. Ending at 902 means the first 99 are kept and the cut
  // falls on the lowest pressures.
  for (int i = 0; i < 120; ++i) ualevels.push_back(level(1000.0f - static_cast<float>(i), static_cast<float>(i)));
  test::capture_stdout([] { uasort(); });
  ASSERT_EQ(ualevels.size(), kMaxDecodedLevels);
  EXPECT_EQ(ualevels.back().pres, 902);
}

TEST_F(Bulletin, ReadingParts) {
  // This section has 252 groups, more than the list may hold.
  std::string many = "72357 TTAA";
  for (int i = 0; i < 250; ++i) many += " 10631";
  const std::string path = file("parts.txt",
                                "x TTAA 70121 72357 99978 07857 32514=\n"
                                "00507 ///// /////\n"
                                "\n"
                                "72357 TTBB 70120 72357 00978 07857\n"
                                "11971 07257 TTBB 22944 05057\n"   // a second identifier in the section stops it
                                "33906 02047\n"
                                "=\n"
                                "72357 TTBB 70120 72357 44841 01919=\n"  // a later section is appended
                                "\n" +
                                    many + "\n");
  test::capture_stdout([&] {
    EXPECT_EQ(read_ttbb(path), BULLETIN_OK);
    // The line with the second TTBB is dropped as a whole, including the two groups in front of
    // it. The later section is appended with its own station and date groups, which makes 12 in
    // all.
    EXPECT_EQ(std::vector<std::string>(ttxx.begin(), ttxx.end()),
              (std::vector<std::string>{"72357", "TTBB", "70120", "72357", "00978", "07857", "72357", "TTBB",
                                        "70120", "72357", "44841", "01919"}));
    // Every token of a line; 6 characters cut to 5; at most 200 groups.
    EXPECT_EQ(read_ttaa(path), BULLETIN_OK);
    EXPECT_EQ(numttxx, 200);
    EXPECT_EQ(ttxx[6], "32514");
    EXPECT_EQ(ttxx[7], "00507");
    EXPECT_EQ(ttxx[199], "10631");
    // The file has no PPBB section. The call fails and also empties the list, so the 200 groups of
    // the part read before cannot be taken for this one.
    EXPECT_EQ(read_ppbb(path), BULLETIN_FAILED);
    EXPECT_EQ(numttxx, 0);
    EXPECT_EQ(read_ttaa(dir.file("absent")), BULLETIN_FAILED);
  });
}

TEST_F(Bulletin, StationFileAndTitle) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // Without a station file the elevation falls back to 300 m and the name to the identifier
  // itself; neither call fails.
  std::string out = test::capture_stdout([] { EXPECT_EQ(get_sfc_elev(72357), 300); });
  EXPECT_EQ(out, "\aLOCATION.DAT file not found...assuming a 300m station elevation\n");
  out = test::capture_stdout([] { EXPECT_EQ(get_stn_name("OUN"), "OUN"); });
  EXPECT_EQ(out, "LOCATION.DAT file not found\n");

  // The first two lines are too short to hold an elevation. Station 72451 is therefore reported as
  // not found although its number is there, and the complete lines after them are still read.
  file("LOCATION.DAT",
       "72\n"
       "72451, DDC\n"
       "72357, OUN,NORMAN OK        ,345,\n"
       "72440, SGF,SPRINGFIELD MO   ,394,\n");
  out = test::capture_stdout([] { EXPECT_EQ(get_sfc_elev(72357), 345); });
  EXPECT_EQ(out, "STATION: 72357  OUN  ELEV=345\n");
  EXPECT_EQ(sfcelev, 345);
  out = test::capture_stdout([] { EXPECT_EQ(get_sfc_elev(72451), 300); });
  EXPECT_EQ(out, "\aSTATION: 72451  not found in LOCATION.DAT file...assuming 300m Elevation\n");
  out = test::capture_stdout([] { EXPECT_EQ(get_stn_name("SGF"), "SPRINGFIELD MO"); });
  EXPECT_EQ(out, "STATION: 72440  SPRINGFIELD MO\n");
  EXPECT_EQ(get_stn_name("XYZ"), "XYZ");

  struct Case {
    const char* path;
    std::string title;
  };
  // The title comes from the file name alone: month letters, then two figures each for day, year
  // and hour, and the station as the extension. Lower case is accepted, an unknown month or
  // station stands as written, and missing figures become 00.
  const std::vector<Case> cases = {
      {"/data/JA201312.OUN", "20 JAN 13     12 UTC     NORMAN OK"},
      {"mr150500.SGF", "15 MAR 05     00 UTC     SPRINGFIELD MO"},
      {"XX010203.ABC", "01 XX 02     03 UTC     ABC"},
      {"JA2", "00 JAN 00     00 UTC     "},
      {"", "00  00     00 UTC     "},
  };
  for (const Case& c : cases) {
    std::string t;
    test::capture_stdout([&] { t = get_title(c.path); });
    EXPECT_EQ(t, c.title) << c.path;
  }
}

// LOCATION.DAT first, then the installation's station tables by number;
// 300 m only for a station none of them knows.
TEST_F(Bulletin, StationElevationFromTheStationTables) {
  // The tables are written once and stay for all cases; only LOCATION.DAT changes. Its 345 m
  // differs from the table's 357 m for the same station, so the third case shows which source
  // wins.
  file("snstns.tbl", "! upper-air stations\nOUN       72357 NORMAN                           OK US  3518  -9744   357  0\n");
  file("sfstns.tbl", "! surface stations\nDDC       72451 DODGE CITY                       KS US  3777  -9997   790  0\n");
  struct Case {
    long station;
    const char* location_dat;  // null: no file
    float elevation;
    const char* says;
  };
  const Case cases[] = {
      {72357, nullptr, 357, "STATION: 72357  OUN  ELEV=357 (snstns.tbl)\n"},
      {72451, nullptr, 790, "STATION: 72451  DDC  ELEV=790 (sfstns.tbl)\n"},
      {72357, "72357, OUN,NORMAN OK        ,345,\n", 345, "STATION: 72357  OUN  ELEV=345\n"},
      {72440, "72357, OUN,NORMAN OK        ,345,\n", 300,
       "\aSTATION: 72440  not found in LOCATION.DAT file...assuming 300m Elevation\n"},
      {72440, nullptr, 300, "\aLOCATION.DAT file not found...assuming a 300m station elevation\n"},
  };
  const test::ScopedTrace traced;  // the lines are traces
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    // Clears the file left by the case before, or the last case would not see it as absent.
    std::filesystem::remove(dir.file("LOCATION.DAT"));
    if (c.location_dat) file("LOCATION.DAT", c.location_dat);
    float got = 0;
    const std::string out = test::capture_stdout([&] { got = get_sfc_elev(c.station); });
    EXPECT_EQ(got, c.elevation);
    // The global takes the returned value in each case, the 300 m default included.
    EXPECT_EQ(sfcelev, c.elevation);
    EXPECT_EQ(out, c.says);
  }
}

TEST_F(Bulletin, HourMismatchFailsTheDecoding) {
  const std::string path = file("JA201312.OUN",
                                "72357 TTAA 70121 72357 99978 07857 32514=\n\n"
                                "72357 TTBB 70118 72357 00978 07857=\n");
  raobtitle = "KEPT";
  // Removed beforehand so that the check at the end can only find a file written by this decoding.
  std::filesystem::remove(work_path(kDecoderFile));
  short rc = 0;
  // TTAA is for 12 UTC and TTBB, with 70118, for 11 UTC. The refused part fails the whole message:
  // no sounding is installed, the title stays and no archive file is written.
  test::capture_stdout([&] { rc = decode_sounding(path); });
  EXPECT_EQ(rc, BULLETIN_FAILED);
  EXPECT_EQ(getGlobalSounding(), nullptr);
  EXPECT_EQ(raobtitle.view(), "KEPT");
  EXPECT_FALSE(std::filesystem::exists(work_path(kDecoderFile)));
  test::capture_stdout([&] { rc = decode_sounding(dir.file("absent")); });
  EXPECT_EQ(rc, BULLETIN_FAILED);
}

TEST_F(Bulletin, SchemeInterfaceRecords) {
  auto rec = test::install_sounding("PRES;TEMP;DWPT;DRCT;SPED;OMEG", {{1000, 25, 20, 270, 10, -0.5f}, {850, 15, 12, 180, 20, 0.25f}});
  float v[2][6] = {};
  float untouched = 42;
  // Each record points to pressure, temperature, mixing ratio, the two wind components and OMEG,
  // in that order. There is one record more than the sounding has levels, and the second has a
  // null pointer for its u wind.
  const KfRecord records[3] = {{&v[0][0], &v[0][1], &v[0][2], &v[0][3], &v[0][4], &v[0][5]},
                               {&v[1][0], &v[1][1], &v[1][2], nullptr, &v[1][4], &v[1][5]},
                               {&untouched, &untouched, &untouched, &untouched, &untouched, &untouched}};
  kainfritsch(records);
  EXPECT_EQ(v[0][0], 1000);
  EXPECT_EQ(v[0][1], 25);
  EXPECT_FLOAT_EQ(v[0][2], mixratio(1000, 20));
  EXPECT_NEAR(v[0][3], 10 * 0.51479f, 1e-4);  // from the west: u positive, in m/s
  EXPECT_NEAR(v[1][4], 20 * 0.51479f, 1e-4);  // from the south
  EXPECT_EQ(v[1][3], 0);                     // no pointer: not written
  EXPECT_EQ(v[1][5], 0.25f);
  EXPECT_EQ(untouched, 42);  // only as many records as levels
}

// The real bulletin against the sounding it was coded from.
class RealBulletin : public Bulletin {
 protected:
  // The base class resets the globals first, then the bulletin is copied in and named in config.
  // The relative name works because the test runs inside dir. A failed ASSERT in SetUp keeps the
  // test body from running.
  void SetUp() override {
    Bulletin::SetUp();
    std::filesystem::copy_file(test::data_path("bulletins/JA201312.OUN"), dir.file("JA201312.OUN"));
    config.sndgfile = "JA201312.OUN";
    ASSERT_TRUE(test::read_sounding_rows(test::data_path("soundings/OUN_2013012012.txt"), observed));
  }

  // Copies the levels out of the global list, which the next decoding overwrites.
  std::vector<TextRow> decoded() const {
    std::vector<TextRow> rows;
    for (const DecodedLevel& l : ualevels) rows.push_back({l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped});
    return rows;
  }

  std::vector<std::vector<float>> observed;
};

// Exact comparison is enough because these pressures are whole numbers, which float holds without
// error.
bool mandatory(float p) {
  for (float m : {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100})
    if (p == m) return true;
  return false;
}

TEST_F(RealBulletin, DecodesToTheObservedLevels) {
  test::ScopedTrace tracing;  // the test reads trace lines
  file("LOCATION.DAT", "72357, OUN,NORMAN OK        ,345,\n");
  std::string out;
  short rc = -1;
  out = test::capture_stdout([&] { rc = get_sndg(); });
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Stn=72357   Day=20   Hour=12   Top=100\n"), std::string::npos);
  EXPECT_EQ(raobtitle.view(), "20 JAN 13     12 UTC     NORMAN OK");

  const Sounding* s = getGlobalSounding();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->data_type, 5);
  EXPECT_EQ(s->stid.view(), "ARCH");
  // The history's first entry must be the very sounding that is now global, not a copy of it.
  EXPECT_EQ(history_data(history_first(&hist)), s);

  // One decoded level for every observed one, in the same order.
  ASSERT_EQ(static_cast<std::size_t>(numlvl), observed.size());
  const int pres = getParmIndex("PRES"), hght = getParmIndex("HGHT"), temp = getParmIndex("TEMP"),
            dwpt = getParmIndex("DWPT"), drct = getParmIndex("DRCT"), sped = getParmIndex("SPED");
  for (int i = 0; i < numlvl; ++i) {
    const std::vector<float>& o = observed[static_cast<std::size_t>(i)];
    SCOPED_TRACE(strformat("level %d, observed %.1f mb", i, o[0]));
    const float p = sndg_value(i, pres), h = sndg_value(i, hght);
    // Levels of TTAA and TTBB carry a temperature (1000 mb lies below ground).
    const bool coded_pressure = sndg_value(i, temp) != -9999.0f || p == 1000;
    if (coded_pressure) {
      EXPECT_EQ(p, o[0]);
      // TTAA and TTBB levels: temperatures to the tenth, standard heights as coded;
      // significant-level heights come from the standard ones in ln p.
      EXPECT_NEAR(sndg_value(i, temp), o[2], 0.051);
      EXPECT_NEAR(sndg_value(i, dwpt), o[3], 0.051);
      // Standard levels and the first two, 1000 mb and the surface, carry coded heights and must
      // agree within 0.5 m. The others are interpolated and may be off by up to 25 m.
      EXPECT_NEAR(h, o[1], mandatory(p) || i <= 1 ? 0.5 : 25.0);
    } else {
      // PPBB levels: heights from whole thousands of feet, pressures from them.
      EXPECT_NEAR(h, o[1], 2.0);
      EXPECT_NEAR(p, o[0], 2.0);
    }
    const float d = sndg_value(i, drct);
    if (d == -9999.0f) continue;  // significant levels carry no wind
    // The decoder gives 360 for north where the observed list has 0, and fmod maps one to the
    // other.
    EXPECT_EQ(std::fmod(d, 360.0f), o[4]);  // north is coded 360
    EXPECT_NEAR(sndg_value(i, sped), o[5], 0.01);
  }

  // The decoder's archive file reads back to the same levels.
  const std::vector<TextRow> before = decoded();
  config.sndgfile = work_path(kDecoderFile);
  test::capture_stdout([&] { rc = get_sndg(); });
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(numlvl, static_cast<short>(before.size()));
  for (int i = 0; i < numlvl; ++i) {
    const TextRow& b = before[static_cast<std::size_t>(i)];
    const int cols[6] = {pres, hght, temp, dwpt, drct, sped};
    for (int c = 0; c < 6; ++c) {
      // Turns the decoder's missing value into the sounding's, so that a gap has to come back as a
      // gap.
      const float want = b[static_cast<std::size_t>(c)] == M ? -9999.0f : b[static_cast<std::size_t>(c)];
      EXPECT_NEAR(sndg_value(i, cols[c]), want, 0.005) << i << " " << c;
    }
  }
}

TEST_F(RealBulletin, WithoutTheStationFile) {
  test::ScopedTrace tracing;  // the test reads trace lines
  std::string out;
  short rc = -1;
  out = test::capture_stdout([&] { rc = get_sndg(); });
  ASSERT_EQ(rc, 0);
  EXPECT_NE(out.find("\aLOCATION.DAT file not found...assuming a 300m station elevation\n"), std::string::npos);
  EXPECT_EQ(raobtitle.view(), "20 JAN 13     12 UTC     OUN");
  // Row 0 is the 1000 mb level below ground, so the surface is row 1, here at the default 300 m.
  EXPECT_EQ(sndg_value(1, getParmIndex("PRES")), 978);
  EXPECT_EQ(sndg_value(1, getParmIndex("HGHT")), 300);
}

}  // namespace
}  // namespace broma
