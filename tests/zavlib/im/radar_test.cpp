/*
 * Builds radar product and mosaic messages, saves them in either byte order and reads the headers
 * back with im_nihd and im_unhd. The results land in global records (imgdef, areafl, satdef,
 * mxydef, pxydef), so each test reads them before the next call replaces them. Most tests start
 * from a valid message and change a few 16-bit halfwords with h or 32-bit words with w, so that
 * one rule at a time decides the outcome. Mosaic corners are compared with the kilometre grid
 * functions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "im_fixture.h"
#include "plot/access/records.h"
#include "plot/map/map.h"
#include "plot/transform/mcidas/nvx.h"
#include "zavlib/im/mosaic_grid.h"

namespace broma {
namespace {

class Radar : public test::ImTest {
 protected:
  void SetUp() override {
    test::ImTest::SetUp();
    test::write_radar_tables(td, "tbl");
  }
  // Returns the reader's code; whatever it printed goes to out when a string is given. The same
  // file is overwritten by every call.
  int nids(const test::RadarMessage& m, bool little = false, std::string* out = nullptr) {
    m.save(td.file("nids"), little);
    int iret = 99;
    const std::string o = test::capture_stdout([&] { im_nihd(td.file("nids"), iret); });
    if (out) *out = o;
    return iret;
  }
  int mosaic(const test::RadarMessage& m, bool little = false, std::string* out = nullptr) {
    m.save(td.file("mosaic"), little);
    int iret = 99;
    const std::string o = test::capture_stdout([&] { im_unhd(td.file("mosaic"), iret); });
    if (out) *out = o;
    return iret;
  }
  // Returns the first n level labels without their trailing blanks, so an unused level shows as an
  // empty string.
  static std::vector<std::string> labels(int n) {
    std::vector<std::string> l;
    for (int k = 0; k < n; ++k) l.emplace_back(fsig(imgdef.cmblev[static_cast<std::size_t>(k)]));
    return l;
  }
  test::ScopedEnv root{"KZDESK", td.path() + "/tbl"};
};

const std::vector<std::string> kReflectivity{"ND", "5",  "10", "15", "20", "25", "30", "35",
                                             "40", "45", "50", "55", "60", "65", "70", "75"};

TEST_F(Radar, ARadialProductInEitherByteOrder) {
  for (const bool little : {false, true}) {
    ASSERT_EQ(nids(test::nids_message(19), little), 0) << little;
    const ImgDef& d = imgdef;
    // The test machine is little-endian.
    EXPECT_EQ(d.imbswp, little ? 0 : 1);
    EXPECT_EQ(d.immode, 2);
    EXPECT_EQ((std::array<int, 4>{d.imnpix, d.imnlin, d.imrdfl, d.imdpth}), (std::array<int, 4>{460, 460, 1, 1}));
    // The header is 60 halfwords, 120 bytes, and 28 more bytes precede the radial data, so it
    // starts at 148. The data length is the layer's 1000 bytes less 14.
    EXPECT_EQ(d.imdoff, 2 * 60 + 28);
    EXPECT_EQ(d.imldat, 1000 - 14);
    EXPECT_EQ((std::array<int, 3>{d.imsorc, d.imtype, d.imradf}), (std::array<int, 3>{7, 19, 1}));
    EXPECT_EQ(d.imdate, 20050515);
    EXPECT_EQ(d.imtime, 120000);
    EXPECT_FLOAT_EQ(d.rmbelv, 0.5f);
    EXPECT_EQ(fsig(d.cmcalb), "RAW");
    EXPECT_EQ(fsig(d.cmbunt), "DBZ");
    EXPECT_EQ(d.imndlv, 16);
    EXPECT_EQ(labels(16), kReflectivity);
    EXPECT_EQ((std::array<int, 4>{d.imleft, d.imtop, d.imrght, d.imbot}), (std::array<int, 4>{1, 1, 460, 460}));
    // The radar-centred navigation block, and the radar's map.
    const auto& nav = areafl.ianav;
    EXPECT_EQ(std::memcmp(nav.data(), "RADR", 4), 0);
    // The site is pixel 230, 230 of the 460 square. Its position is packed as degrees, minutes and
    // seconds: 353000 is 35 30 00, or 35.5 degrees, and 971500 is 97 15 00, or 97.25 degrees, with
    // west positive.
    EXPECT_EQ((std::vector<int>(nav.begin() + 1, nav.begin() + 8)),
              (std::vector<int>{230, 230, 353000, 971500, 1000, 0, 0}));
    EXPECT_EQ(fsig(satdef.nvtypa), "MCRADR");
    EXPECT_EQ(mxydef.mtype, 3);
    EXPECT_EQ((std::array<int, 4>{areafl.iadir[5], areafl.iadir[6], areafl.iadir[11], areafl.iadir[12]}),
              (std::array<int, 4>{1, 1, 1, 1}));
  }
  // A navigation that cannot be set up (no map mode).
  int ier = 0;
  gsmode(2, ier);
  EXPECT_EQ(nids(test::nids_message(19)), IM_BAD_PROJECTION);
}

struct LimitCase {
  const char* what;
  int code;
  bool raster;
  int halfword, value;
  int iret;
};

TEST_F(Radar, CountsPacketsAndModes) {
  // Limits are tested on both sides: 460 bins for product 19, 1838 for product 94 and 464 rows for
  // a raster, with one more refused each time. The accepted packet depends on the product, as
  // 0x0010 is refused for 19 and 0xAF1F for 94.
  const std::vector<LimitCase> cases = {
      {"460 bins", 19, false, 71, 460, 0},         {"461 bins", 19, false, 71, 461, IM_BAD_HEADER},
      {"no bins", 19, false, 71, 0, IM_BAD_HEADER}, {"464 rows", 19, true, 78, 464, 0},
      {"465 rows", 19, true, 78, 465, IM_BAD_HEADER}, {"no rows", 19, true, 78, 0, IM_BAD_HEADER},
      {"another packet", 19, false, 69, 0x0010, IM_BAD_HEADER},
      {"raster flags", 19, true, 70, 0x4000, IM_BAD_HEADER},
      {"1838 bins", 94, false, 71, 1838, 0},       {"1839 bins", 94, false, 71, 1839, IM_BAD_HEADER},
      {"digital packet only", 94, false, 69, 0xAF1F, IM_BAD_HEADER},
      {"maintenance mode", 134, false, 17, 0, IM_BAD_HEADER},
      {"a layer shorter than its header", 19, false, 68, 10, IM_BAD_HEADER},
  };
  for (const LimitCase& c : cases) {
    test::RadarMessage m = test::nids_message(c.code, c.raster);
    // The layer length is a 32-bit word over halfwords 67 and 68, so it is written as a whole. A
    // length of 10 is less than the 14 bytes that are taken off it.
    if (c.halfword == 68) m.w(67, c.value);
    else m.h(c.halfword, c.value);
    EXPECT_EQ(nids(m), c.iret) << c.what;
  }
  // A product the table does not know: its "TB" message.
  std::string out;
  EXPECT_EQ(nids(test::nids_message(27), false, &out), IM_BAD_HEADER);
  EXPECT_NE(out.find("[TB 3]"), std::string::npos) << out;
  // Nor a header that cannot be read.
  int iret = 0;
  im_nihd(td.file("none"), iret);
  EXPECT_EQ(iret, IM_HEADER_UNREADABLE);
}

TEST_F(Radar, DatesAndTimes) {
  struct DateCase {
    int day, seconds, imdate, imtime;
  };
  // Day 1 is 1 January 1970, so one is subtracted before counting: day 366 is 1 January 1971.
  // 45296 seconds are 12 hours, 34 minutes and 56 seconds.
  for (const DateCase c : {DateCase{1, 0, 19700101, 0}, DateCase{366, 86399, 19710101, 235959},
                           DateCase{731, 3661, 19720101, 10101}, DateCase{12919, 45296, 20050515, 123456}}) {
    test::RadarMessage m = test::nids_message(19);
    m.h(21, c.day);
    // The seconds need a full word, since 86399 does not fit in 16 bits.
    m.w(22, c.seconds);
    ASSERT_EQ(nids(m, true), 0);
    EXPECT_EQ(imgdef.imdate, c.imdate) << c.day;
    EXPECT_EQ(imgdef.imtime, c.imtime) << c.seconds;
  }
}

TEST_F(Radar, ThresholdLabels) {
  struct LabelCase {
    int word;
    const char* label;
  };
  // With the top bit set, the low byte picks a fixed name, and code 4 has none. Otherwise the low
  // byte is a number and the bits above it add to it: 0x0100 a minus, 0x0200 a plus, 0x0400 "<",
  // 0x0800 ">", 0x1000 division by 10 and 0x2000 by 20. So 0x2000 + 100 is 5.0, and 0x1F00 + 255
  // is all four signs before 25.5.
  const std::vector<LabelCase> cases = {
      {0x8000, "BLANK"}, {0x8001, "TH"},       {0x8002, "ND"},  {0x8003, "RF"},
      {0x8004, ""},      {0x1000 + 25, "2.5"}, {0x2000 + 100, "5.0"}, {0x0800 + 50, ">50"},
      {0x0400 + 7, "<7"}, {0x0200 + 3, "+3"},  {0x0100 + 5, "-5"}, {0x0900 + 5, "->5"},
      {0x0F00 + 255, "-+<>255"}, {0x1F00 + 255, "-+<>25.5"}, {0, "0"},
  };
  test::RadarMessage m = test::nids_message(19);
  // The 16 thresholds start at halfword 31; the 15 cases fill 31 to 45.
  for (std::size_t k = 0; k < cases.size(); ++k) m.h(31 + static_cast<int>(k), cases[k].word);
  ASSERT_EQ(nids(m), 0);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(fsig(imgdef.cmblev[k]), cases[k].label) << std::hex << cases[k].word;
  }
  // Levels beyond the 16 thresholds stay blank.
  test::RadarMessage many = test::nids_message(78);
  ASSERT_EQ(nids(many), 0);
  EXPECT_EQ(imgdef.imndlv, 20);
  EXPECT_EQ(labels(16), kReflectivity);
  for (int k = 16; k < 20; ++k) EXPECT_EQ(fsig(imgdef.cmblev[static_cast<std::size_t>(k)]), "") << k;
}

TEST_F(Radar, HighResolutionLevelsByMode) {
  struct ModeCase {
    int code, mode;
    std::vector<std::string> labels;
  };
  // The same product gets different labels in different modes. For 94 in mode 2 the step of 5
  // gives 5 to 75, while mode 1 runs from -28 to +28 by 4. Product 135 in mode 3 has the same
  // values but no plus signs.
  const std::vector<ModeCase> cases = {
      {99, 2, {"ND", "-64", "-50", "-36", "-26", "-20", "-10", "-1", "0", "+10", "+20", "+26", "+36", "+50", "+64", "RF"}},
      {99, 1, {"ND", "-28", "-24", "-20", "-16", "-12", "-8", "-4", "0", "+4", "+8", "+12", "+16", "+20", "+24", "+28"}},
      {94, 2, {"ND", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70", "75"}},
      {94, 1, {"ND", "-28", "-24", "-20", "-16", "-12", "-8", "-4", "0", "+4", "+8", "+12", "+16", "+20", "+24", "+28"}},
      {134, 2, {"ND", "1", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70"}},
      {135, 2, {"ND", "0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70"}},
      {135, 3, {"ND", "-28", "-24", "-20", "-16", "-12", "-8", "-4", "0", "4", "8", "12", "16", "20", "24", "28"}},
  };
  for (const ModeCase& c : cases) {
    test::RadarMessage m = test::nids_message(c.code);
    // Halfword 17 is the operating mode; 0x8002 in the first threshold is the code for "ND".
    m.h(17, c.mode);
    m.h(31, 0x8002);
    m.h(32, 5);  // the level step of 94 and 99 in precipitation mode
    ASSERT_EQ(nids(m), 0) << c.code << " " << c.mode;
    EXPECT_EQ(labels(16), c.labels) << c.code << " mode " << c.mode;
    EXPECT_EQ((std::array<int, 2>{imgdef.imnpix, imgdef.imrdfl}), (std::array<int, 2>{460, 1}));
    EXPECT_FLOAT_EQ(imgdef.rmbelv, 0.5f);
  }
}

TEST_F(Radar, ACrossSectionIsAGraph) {
  test::RadarMessage m = test::nids_message(50, true);
  m.h(47, 0), m.h(48, 100), m.h(49, 900), m.h(50, 100);  // 0 deg 10 nm to 90 deg 10 nm
  m.h(74, 3), m.h(76, 2);
  ASSERT_EQ(nids(m), 0);
  const ImgDef& d = imgdef;
  // 14.14 / 0.54 is 26.19, and only whole columns count.
  EXPECT_EQ(d.imnpix, 26);  // 14.14 nm of 0.54 nm columns
  EXPECT_EQ(d.imnlin, 464);
  EXPECT_EQ(d.imrdfl, 0);
  // A raster has six more bytes than a radial layer before its data, so both numbers move by six:
  // the offset to 154 and the length to 980.
  EXPECT_EQ(d.imdoff, 2 * 60 + 34);
  EXPECT_EQ(d.imldat, 1000 - 20);
  // The ratio of the x scale 3 to the y scale 2, which is why a y scale of zero is refused below.
  EXPECT_FLOAT_EQ(d.rmxysc, 1.5f);
  EXPECT_EQ(d.rmbelv, -9999.0f);
  EXPECT_EQ(pxydef.igmode, 2);
  EXPECT_EQ((std::array<float, 4>{pxydef.xlgmgn, pxydef.ybgmgn, pxydef.xrgmgn, pxydef.ytgmgn}),
            (std::array<float, 4>{0, 4, 0, 1}));
  // The two end points follow the 16 level labels as azimuth and range in whole units: 0 and 10,
  // then 90 and 10.
  const std::vector<std::string> all = labels(20);
  EXPECT_EQ((std::vector<std::string>{all.begin() + 16, all.end()}),
            (std::vector<std::string>{"0", "10", "90", "10"}));
  EXPECT_FALSE(mxydef.mset);  // no navigation

  // No y scale, no columns, or no room for the four labels.
  m.h(76, 0);
  EXPECT_EQ(nids(m), IM_BAD_HEADER);
  m.h(76, 2);
  // Both ends now lie at azimuth 0 and range 10, so the section has no length and no columns.
  m.h(49, 0);
  EXPECT_EQ(nids(m), IM_BAD_HEADER);
  test::RadarMessage crowded = test::nids_message(50, true);
  // This line gives the product 253 levels, so the four end point labels no longer fit behind
  // them.
  td.write("tbl/rad/nidprd.tbl", "LOCAL      XREF     50   253  DBZ      0.5   CROSS_SECT_REFL\n");
  // Drops the product table read by the earlier calls, so that the new line takes effect.
  reset_tb_state();
  crowded.h(47, 0), crowded.h(48, 100), crowded.h(49, 900), crowded.h(50, 100);
  EXPECT_EQ(nids(crowded), IM_BAD_HEADER);
}

TEST_F(Radar, TheSitePixelLandsOnTheRadar) {
  ASSERT_EQ(nids(test::nids_message(19)), 0);
  float lat = 0, lon = 0, z = 0;
  // Uses the navigation that the header read has just set up, so it must come after nids.
  ASSERT_EQ(nvxsae_(230, 230, 0, lat, lon, z), 0);
  EXPECT_NEAR(lat, 35.5, 1e-4);
  EXPECT_NEAR(lon, 97.25, 1e-4);  // west positive
}

// ---- Mosaics ----

struct DomainCase {
  // x0 and y0 give the centre of the domain in kilometres from the origin of its grid.
  int source, imsorc;
  const char* proj;
  std::array<float, 3> angles;
  double x0, y0;
};

TEST_F(Radar, MosaicDomainsOnTheirKilometreGrids) {
  const std::vector<DomainCase> cases = {
      {10000, 8, "LCC", {33, -98, 45}, 0, 0},
      {10001, 9, "LCC", {33, -98, 45}, 1284.3016, 892.5908},
      {10004, 9, "LCC", {33, -98, 45}, 0, -901.25055},
      {10005, 9, "LCC", {33, -98, 45}, 0, 0},
      {10007, 9, "LCC", {33, -98, 45}, -1281.7928, -898.50006},
      {10051, 6, "STR", {60, -155, 0}, 153.98262, -2938.1633},
      {10052, 5, "STR", {90, -157.5, 0}, 0, -8201.576},
  };
  for (const DomainCase& c : cases) {
    ASSERT_EQ(mosaic(test::mosaic_message(c.source, 400, 300)), 0) << c.source;
    // Sources 10000, 10051 and 10052 have pixels of 2 km, the regional ones of 1 km.
    const double res = c.source == 10000 || c.source > 10050 ? 2.0 : 1.0;
    // Step 9 worked here: the corner pixels' kilometres from the centre.
    const double xl = (1 - 200) * res + c.x0, yl = (1 - 150) * res + c.y0;
    // Pixels count from 1 and the centre is pixel 200, 150, so the range is not symmetric: for
    // source 10000, x runs from -398 to 400 km and y from -298 to 300.
    const double xu = (400 - 200) * res + c.x0, yu = (300 - 150) * res + c.y0;
    std::array<double, 4> want{};
    if (c.source == 10051) {
      psn_km_to_latlon_alaska(xl, yl, want[0], want[1]);
      psn_km_to_latlon_alaska(xu, yu, want[2], want[3]);
    } else if (c.source == 10052) {
      psn_km_to_latlon_hawaii(xl, yl, want[0], want[1]);
      psn_km_to_latlon_hawaii(xu, yu, want[2], want[3]);
    } else {
      lc_km_to_latlon(xl, yl, want[0], want[1]);
      lc_km_to_latlon(xu, yu, want[2], want[3]);
    }
    std::string name(4, ' ');
    std::array<float, 3> a{};
    std::array<float, 4> k{};
    int ier = 0;
    gqmprj(name, a[0], a[1], a[2], k[0], k[1], k[2], k[3], ier);
    ASSERT_EQ(ier, 0) << c.source;
    EXPECT_EQ(fsig(name), c.proj) << c.source;
    EXPECT_EQ(a, c.angles) << c.source;
    // The match is exact, so the reader has to compute the corners in double precision and narrow
    // them to float only at the end.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(k[i], static_cast<float>(want[i])) << c.source << " " << i;
    EXPECT_EQ(imgdef.imsorc, c.imsorc) << c.source;
    EXPECT_EQ(imgdef.rmxres, static_cast<float>(res)) << c.source;
  }
}

TEST_F(Radar, MosaicHeader) {
  for (const bool little : {false, true}) {
    ASSERT_EQ(mosaic(test::mosaic_message(10003), little), 0);
    const ImgDef& d = imgdef;
    EXPECT_EQ(d.imbswp, little ? 0 : 1);
    EXPECT_EQ((std::array<int, 4>{d.imtype, d.imnpix, d.imnlin, d.imdoff}), (std::array<int, 4>{30, 400, 300, 154}));
    EXPECT_EQ(d.imdate, 20050515);
    EXPECT_EQ(d.imtime, 120000);
    EXPECT_EQ(d.imldat, 5000);
    EXPECT_EQ((std::array<int, 3>{d.imradf, d.imrdfl, d.imdpth}), (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(fsig(d.cmcalb), "RAW");
    EXPECT_EQ(labels(16), kReflectivity);
  }
  for (const auto& [day, date] : std::array<std::pair<int, int>, 2>{{{1, 19700101}, {366, 19710101}}}) {
    test::RadarMessage m = test::mosaic_message(10003);
    // A mosaic keeps its day count in halfword 2, with day 1 again being 1 January 1970.
    m.h(2, day);
    ASSERT_EQ(mosaic(m), 0);
    EXPECT_EQ(imgdef.imdate, date);
  }
  // A 20-level product keeps levels 17 to 20 blank.
  ASSERT_EQ(mosaic(test::mosaic_message(10000)), 0);
  EXPECT_EQ(imgdef.imndlv, 20);
  for (int k = 16; k < 20; ++k) EXPECT_EQ(fsig(imgdef.cmblev[static_cast<std::size_t>(k)]), "") << k;
}

TEST_F(Radar, MosaicsThatCannotBeUsed) {
  std::string out;
  EXPECT_EQ(mosaic(test::mosaic_message(10050), false, &out), IM_BAD_HEADER);
  EXPECT_NE(out.find("[TB -14]"), std::string::npos) << out;
  test::RadarMessage m = test::mosaic_message(10000);
  // The product code stands in halfwords 1 and 16, so both are changed to 31, which the product
  // table does not know.
  m.h(1, 31), m.h(16, 31);
  EXPECT_EQ(mosaic(m, false, &out), IM_BAD_HEADER);
  EXPECT_NE(out.find("[TB 3]"), std::string::npos) << out;
  EXPECT_EQ(mosaic(test::mosaic_message(10000, 0, 300)), IM_BAD_HEADER);
  EXPECT_EQ(mosaic(test::mosaic_message(10000, 400, 0)), IM_BAD_HEADER);
  int iret = 0;
  im_unhd(td.file("none"), iret);
  EXPECT_EQ(iret, IM_HEADER_UNREADABLE);
}

}  // namespace
}  // namespace broma
