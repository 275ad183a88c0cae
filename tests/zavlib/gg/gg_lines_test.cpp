#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/attribute/attribute.h"
#include "plot/color/color.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "plot/map/outline.h"
#include "plot/plot/plot.h"
#include "support/files.h"
#include "plot/transform/gtrans.h"
#include "gg_fixture.h"
#include "support/outline_writer.h"
#include "zavlib/gg/gg.h"

namespace broma {
namespace {

using Points = std::vector<std::array<int, 2>>;

class GgLines : public test::GgTest {
 protected:
  void SetUp() override {
    GgTest::SetUp();
    // A large device, so that densified points stay apart after rounding.
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 100000, 50000), 0);
    // The driver's own text and line types, so labels show as texts and
    // every line as one polyline.
    devreq.ktxhw = 2;
    devreq.klthw = 2;
    int ir = 0;
    gsattr(ir);
    gsmode(1, ir);
    gsmmap("CED", 20, -130, 60, -60, ir);
    ASSERT_EQ(ir, 0);
    // The bounds as written, not as sampled from the plane.
    mxydef.blats = 20, mxydef.blonw = -130, mxydef.blatn = 60, mxydef.blone = -60;
    outline("a.map", 30);
    outline("b.map", 50);
    rec.clear();
  }
  // A file with one straight line at a latitude, of many points.
  void outline(const std::string& name, float lat) {
    test::OutlineSegment s;
    for (int i = 0; i <= 50; ++i) {
      s.lat.push_back(lat);
      s.lon.push_back(-120.0f + static_cast<float>(i));
    }
    ASSERT_TRUE(test::save_outline(td.file(name), test::outline_words({s})));
  }
  void mapfil(const std::string& value) {
    td.write("ZAVGLB.NTS", "$MAPFIL " + value + "\n");
    load_parameters();
  }
  std::vector<Points> lines() const {
    std::vector<Points> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      const auto n = static_cast<std::size_t>(c.args[0]);
      Points p;
      for (std::size_t i = 0; i < n; ++i)
        p.push_back({static_cast<int>(c.args[1 + i]), static_cast<int>(c.args[1 + n + i])});
      out.push_back(p);
    }
    return out;
  }
  static int device_y(float lat) {
    std::array<float, 1> x{lat}, y{-100};
    int ier = 0;
    gtrans("M", "D", 1, x, y, x, y, ier);
    return static_cast<int>(std::lround(y[0]));
  }
  // The latitudes of the horizontal lines and the longitudes of the vertical ones.
  std::vector<float> horizontal_lats() const {
    std::vector<float> out;
    for (const Points& p : lines()) {
      if (p.size() < 2 || p.front()[1] != p.back()[1] || p.front()[0] == p.back()[0]) continue;
      std::array<float, 1> x{static_cast<float>(p[0][0])}, y{static_cast<float>(p[0][1])};
      int ier = 0;
      gtrans("D", "M", 1, x, y, x, y, ier);
      out.push_back(std::round(x[0] * 10.0f) / 10.0f);
    }
    return out;
  }
  std::vector<float> vertical_lons() const {
    std::vector<float> out;
    for (const Points& p : lines()) {
      if (p.size() < 2 || p.front()[0] != p.back()[0] || p.front()[1] == p.back()[1]) continue;
      std::array<float, 1> x{static_cast<float>(p[0][0])}, y{static_cast<float>(p[0][1])};
      int ier = 0;
      gtrans("D", "M", 1, x, y, x, y, ier);
      out.push_back(std::round(y[0] * 10.0f) / 10.0f);
    }
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const HCall& c : rec.calls())
      if (c.entry == "htext") out.push_back(c.text);
    return out;
  }

  test::ScopedEnv own_maps{"ZAVMAPS", td.path()};
  test::ScopedEnv own_nts{"ZAVNTS", td.path()};
  test::HRecorder rec;
};

TEST_F(GgLines, OneEntryServesEveryFile) {
  mapfil("a.map+b.map");
  int ir = 0;
  gsline(3, 0, 4, 0, ir);
  gscolr(5, ir);
  gline("N", 2, std::vector<float>{0, 1}, std::vector<float>{0, 1}, ir);
  rec.clear();
  int iret = 99;
  gg_map("1", iret);
  EXPECT_EQ(iret, 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0][0][1], device_y(30));
  EXPECT_EQ(l[1][0][1], device_y(50));
  // Both drawn in line type 1, width 1 and colour 1; the type and width put back.
  const std::vector<std::string> types{"hsltyp 1", "hsltyp 3", "hsltyp 1", "hsltyp 3"};
  const std::vector<std::string> widths{"hslwid 1", "hslwid 4", "hslwid 1", "hslwid 4"};
  EXPECT_EQ(rec.lines("hsltyp"), types);  // set for each file, put back after it
  EXPECT_EQ(rec.lines("hslwid"), widths);
  EXPECT_EQ(rec.lines("hscolr"), std::vector<std::string>{"hscolr 1"});
  EXPECT_EQ(fsig(mxydef.mpfil), "b.map");
}

// The point-reduction filter active at each polyline, as a driver of the
// test's device sees it.
std::vector<float> filters;
const DriverEntries kFilterDriver{
    .line = [](int, std::span<const int>, std::span<const int>, int&) { filters.push_back(devact.trfilt); },
};

TEST_F(GgLines, EntriesOfTheirOwn) {
  mapfil("a.map+b.map");
  filters.clear();
  add_driver("PLOTTEST", &kFilterDriver);
  int iret = 99;
  gg_map("1+2/3/2/y", iret);
  remove_driver(&kFilterDriver);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(filters, (std::vector<float>{0.0f, 0.05f}));
  EXPECT_EQ(devact.trfilt, 0.0f);  // reduction off again
  EXPECT_EQ(devreq.rrfilt, 0.0f);
  EXPECT_EQ(devreq.kcolr, 2);      // the colour stays
  EXPECT_EQ(rec.lines("hsltyp"), (std::vector<std::string>{"hsltyp 3", "hsltyp 1"}));
  EXPECT_EQ(rec.lines("hslwid"), (std::vector<std::string>{"hslwid 2", "hslwid 1"}));

  // Colour 0 makes the file current and draws nothing; a blank entry
  // repeats the one before.
  rec.clear();
  gg_map("2+0", iret);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(fsig(mxydef.mpfil), "b.map");
  rec.clear();
  gg_map("0+", iret);
  EXPECT_TRUE(lines().empty());
}

TEST_F(GgLines, FilesAndAliases) {
  // A blank "$MAPFIL" draws the current file.
  mapfil("");
  int iret = 99, ir = 0;
  gsmfil("b.map", ir);
  gg_map("1", iret);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0][0][1], device_y(50));

  // An alias is looked up lower-cased; the rest of the line is its file.
  td.write("mapfil.tbl",
           "! aliases\n"
           "coast        Test coastline           a.map\n"
           "short        No file\n");
  rec.clear();
  gg_dmap("COAST", 1, 0, 0, 0, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0][0][1], device_y(30));
  EXPECT_TRUE(test::lun_pool_free());

  // An alias without a file draws the current one.
  rec.clear();
  gg_dmap("short", 1, 0, 0, 0, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0][0][1], device_y(30));

  // A file that is not there is reported and the default drawn instead;
  // an area without outlines fails the drawing.
  rec.clear();
  std::string out = test::capture_stdout([&] { gg_dmap("NoSuch", 1, 0, 0, 0, iret); });
  EXPECT_NE(out.find("[VUDERE -5]"), std::string::npos) << out;
  EXPECT_NE(out.find("NoSuch"), std::string::npos) << out;
  EXPECT_EQ(fsig(mxydef.mpfil), "hipowo.cia");
  EXPECT_EQ(iret, GG_OUTLINE_FAILED);  // no default file under this ZAVMAPS
  EXPECT_NE(out.find("[GG -7]"), std::string::npos) << out;
  outline("south.map", -40);
  out = test::capture_stdout([&] { gg_dmap("south.map", 1, 0, 0, 0, iret); });
  EXPECT_EQ(iret, GG_OUTLINE_FAILED);
  EXPECT_NE(out.find("[VUDERE -33]"), std::string::npos) << out;
}

TEST_F(GgLines, ShippedAliases) {
  test::ScopedEnv shipped("ZAVMAPS", std::string(BROMA_SOURCE_DIR) + "/data/tables/maps");
  for (const auto& [alias, file] : std::map<std::string, std::string>{
           {"World", "hipowo.cia"}, {"NORTHEAST", "hipone.cia"}, {"hiposw", "hiposw.cia"}}) {
    int iret = 99;
    gg_dmap(alias, 0, 0, 0, 0, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(fsig(mxydef.mpfil), file) << alias;
  }
  EXPECT_TRUE(lines().empty());
}

struct LatlonCase {
  const char* latlon;
  std::vector<float> lats, lons;
  std::vector<std::string> labels;
};

TEST_F(GgLines, LatlonTexts) {
  int ir = 0;
  gsline(2, 0, 3, 0, ir);
  const std::vector<LatlonCase> cases = {
      // Labels on the map's edges (60 north, 60 west) are not written.
      {"1//1/2/5",
       {25, 30, 35, 40, 45, 50, 55, 60},
       {-120, -110, -100, -90, -80, -70, -60},
       {"25", "35", "45", "55", "-120", "-100", "-80"}},
      {"1",
       {30, 40, 50, 60},
       {-120, -110, -100, -90, -80, -70, -60},
       {"30", "40", "50", "-120", "-110", "-100", "-90", "-80", "-70"}},
      {"1/2/2/1/40;30/25;-125/2", {40}, {-90, -60}, {"40N", "90W"}},
  };
  for (const LatlonCase& c : cases) {
    rec.clear();
    int iret = 99;
    gg_ltln(c.latlon, iret);
    EXPECT_EQ(iret, 0) << c.latlon;
    EXPECT_EQ(horizontal_lats(), c.lats) << c.latlon;
    EXPECT_EQ(vertical_lons(), c.lons) << c.latlon;
    EXPECT_EQ(texts(), c.labels) << c.latlon;
  }
  // "1//1/2/5" kept the line type and drew in width 1.
  EXPECT_EQ(devreq.kltyp, 2);
  EXPECT_EQ(devreq.klwid, 3);

  // A spacing of 0 is 1 degree; colour 0 draws nothing.
  rec.clear();
  int iret = 99;
  gg_ltln("1//1/1/0;0", iret);
  EXPECT_EQ(horizontal_lats().size(), 40u);
  EXPECT_EQ(vertical_lons().size(), 70u);
  rec.clear();
  gg_ltln("0/1/1/1/1", iret);
  gg_ltln("", iret);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(GgLines, LatlonFailures) {
  int iret = 0;
  std::string out = test::capture_stdout([&] {
    reset_plot_state();
    gg_ltln("1", iret);
  });
  EXPECT_EQ(iret, 0);
  EXPECT_NE(out.find("[VUDERE -2]"), std::string::npos) << out;
  EXPECT_NE(out.find("invalid mode"), std::string::npos) << out;
  int ir = 0;
  gsmode(1, ir);  // no map
  out = test::capture_stdout([&] { gg_ltln("1", iret); });
  EXPECT_EQ(iret, GG_LATLON_FAILED);
  EXPECT_NE(out.find("[VUDERE -15]"), std::string::npos) << out;
  EXPECT_NE(out.find("[GG -13]"), std::string::npos) << out;
}

class GgAxes : public GgLines {
 protected:
  void SetUp() override {
    GgLines::SetUp();
    int ir = 0;
    gsmode(2, ir);
    gsgraf(1, 1, 0, 0, 0, 100, 100, ir);
    ASSERT_EQ(ir, 0);
    rec.clear();
  }
  // Labels by axis: those below the axis (offset -3) and left of it (0).
  std::map<int, std::vector<std::string>> labels_by_offset() const {
    std::map<int, std::vector<std::string>> out;
    for (const HCall& c : rec.calls())
      if (c.entry == "htext") out[static_cast<int>(c.args[4])].push_back(c.text);
    return out;
  }
};

TEST_F(GgAxes, ElevenValuesAndAtMost64) {
  int iret = 99;
  gg_ltln("1//1/1/10;20", iret);
  EXPECT_EQ(iret, 0);
  auto l = labels_by_offset();
  EXPECT_EQ(l[-3], (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80",
                                             "90", "100"}));
  EXPECT_EQ(l[0], (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));

  rec.clear();
  gg_ltln("1//1/1/0.1", iret);
  l = labels_by_offset();
  ASSERT_EQ(l[-3].size(), 64u);  // 0, 0.1, ... 6.3: the first 64 of 1001
  EXPECT_EQ(l[0].size(), 11u);

  // A polar graph in its circle form: radii out to the circle, angles all round.
  int ir = 0;
  gsgraf(5, 5, 0, 10, 0, 0, 0, ir);
  ASSERT_EQ(ir, 0);
  rec.clear();
  gg_ltln("1//1/1/5;90", iret);
  l = labels_by_offset();
  std::vector<std::string> all;
  for (const auto& [off, t] : l) all.insert(all.end(), t.begin(), t.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"0", "0", "10", "180", "270", "5", "90"}));
}

}  // namespace
}  // namespace broma
