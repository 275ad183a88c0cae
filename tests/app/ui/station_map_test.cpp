// The station map: its bounds, marks, picks and zoom on a device no driver
// answers to (the calls read back at the device layer), then on the
// chooser's map window under Xvfb with the pointer played by XTest.
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/extensions/Xfixes.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/input/datatype.h"
#include "app/ui/chooser.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/station_map.h"
#include "common/field.h"
#include "common/strformat.h"
#include "device/device.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xwp/hentry.h"
#include "gridlib/gd/gd.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/map/map.h"
#include "plot/map/outline.h"
#include "plot/transform/gtrans.h"
#include "roqlib/cursor.h"
#include "support/hrecorder.h"
#include "support/outline_writer.h"
#include "support/plot_world.h"
#include "support/xpointer.h"
#include "zavlib/in/user_input.h"

namespace broma {
namespace {

// Written as lat;lon;lat;lon, lower left corner first. mapBnd holds the same numbers as lat, lat,
// lon, lon: 13.1, 43.1, -124.6, -46.7.
constexpr std::string_view kDefaultArea = "13.10;-124.6;43.10;-46.70";
constexpr std::string_view kDefaultProj = "STR/90;-105;0/nm";

// A mark as the device layer saw it: its colour and the centre of its
// strokes, in device pixels.
struct Mark {
  int colour;
  int x, y;
  bool operator==(const Mark&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Mark& m) {
  return os << "{" << m.colour << " @" << m.x << "," << m.y << "}";
}

// The marks among the recorded calls; the strokes of one marker make one.
std::vector<Mark> marks_of(const std::vector<HCall>& calls) {
  std::vector<Mark> out;
  // Stays -1 for strokes drawn before a colour was set.
  int colour = -1;
  for (const HCall& c : calls) {
    if (c.entry == "hscolr") colour = static_cast<int>(c.args[0]);
    if (c.entry != "hline") continue;
    // The arguments of hline are the number of points n, then n x values, then n y values.
    const auto n = static_cast<std::size_t>(c.args[0]);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (std::size_t i = 0; i < n; ++i) {
      x0 = std::min(x0, c.args[1 + i]), x1 = std::max(x1, c.args[1 + i]);
      y0 = std::min(y0, c.args[1 + n + i]), y1 = std::max(y1, c.args[1 + n + i]);
    }
    // The middle of the stroke's extremes: x from 10 to 14 gives 12. Strokes that cross in their
    // middles therefore share a centre.
    const Mark m{colour, static_cast<int>(std::lround((x0 + x1) / 2)), static_cast<int>(std::lround((y0 + y1) / 2))};
    // Only neighbours are compared, so a station marked again later counts anew, while two at the
    // same pixel and colour drawn one after the other count as one.
    if (out.empty() || !(out.back() == m)) out.push_back(m);
  }
  return out;
}

// The device point of a latitude and longitude.
std::pair<float, float> device_point(float lat, float lon) {
  // Needs a map already drawn, since gtrans works with the projection then in force. The expected
  // places come from it, not from fixed numbers.
  float x = 0, y = 0;
  int ir = 0;
  gtrans("M", "D", 1, std::span<const float>(&lat, 1), std::span<const float>(&lon, 1), std::span<float>(&x, 1),
         std::span<float>(&y, 1), ir);
  EXPECT_EQ(ir, 0);
  return {x, y};
}

Mark mark_at(int colour, float lat, float lon) {
  const auto [x, y] = device_point(lat, lon);
  return {colour, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

void list_stations(const std::vector<std::tuple<const char*, float, float>>& rows) {
  stnList.stations.clear();
  for (const auto& [text, lat, lon] : rows) stnList.stations.push_back({FixedText<33>(text), lat, lon});
  // The list keeps its count beside the vector, so both are set together; an empty rows gives an
  // empty list.
  stnList.count = static_cast<int>(stnList.stations.size());
}

XEvent release_at(int x, int y, unsigned button = Button1) {
  XEvent e{};
  e.type = ButtonRelease;
  e.xbutton.button = button;
  e.xbutton.x = x;
  e.xbutton.y = y;
  return e;
}

void default_entry() {
  map_info[0].name = "US";
  map_info[0].proj = kDefaultProj;
  map_info[0].garea = kDefaultArea;
}

// A tiny outline file of our own under the shipped name, and under the
// name of the quadrant the map lies in, which is what is read.
bool write_outline(const test::TempDir& dir) {
  // Latitudes first, then longitudes: one line at 30 from -110 to -80, one at 40 from -100 to -90.
  const std::vector<std::uint32_t> words =
      test::outline_words({{{30, 30}, {-110, -80}}, {{40, 40}, {-100, -90}}});
  return test::save_outline(dir.file("hipowo.cia"), words) && test::save_outline(dir.file("hiponw.cia"), words);
}

// ---- On a device no driver answers to ---------------------------------------

class MapOnDevice : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    reset_state();
    ASSERT_TRUE(write_outline(td));
    // As an X window of the chooser's map: y grows downward.
    ASSERT_EQ(test::start_plot_device("MAPTEST", test::DeviceTable::xw, 0, 749, 899, 0), 0);
    devchr.evtflg = true;  // takes pointer input, as the X window does
    default_entry();
    plotData.enabled = 1;
    // Last, so that the calls made while the device starts are not counted in a test.
    rec.clear();
  }
  void TearDown() override {
    reset_state();
    PlotTest::TearDown();
  }
  static void reset_state() {
    reset_station_map_state();
    reset_loading_state();
    reset_datatype_state();
    hgtpnt_script = nullptr;  // the recorder keeps its seam
  }

  int draw(int zoom = 0) {
    // 99 is no status the tests expect, so a call that leaves ir alone shows up.
    int ir = 99;
    test::capture_stdout([&] { drawmap(0, map_info, zoom, mapBnd, ir); });
    return ir;
  }
  // A negative n means as many points as lat holds; another n lets a test announce more than there
  // are.
  int mark(const std::vector<float>& lat, const std::vector<float>& lon, const std::vector<int>& values, int ncolor,
           const std::vector<int>& breaks, const std::vector<int>& colours, int plot_values, int position,
           int n = -1) {
    int ir = 99;
    mapmark_(n < 0 ? static_cast<int>(lat.size()) : n, lat, lon, values, ncolor, breaks, colours, 6, 0.5f, 2,
             plot_values, position, ir);
    return ir;
  }
  void pick(int x, int y, unsigned button = Button1) {
    // The handler is called straight with a made-up release, without a widget or an event loop.
    XEvent e = release_at(x, y, button);
    Boolean go_on = True;
    test::capture_stdout([&] { mapw_pickstnCb(nullptr, nullptr, &e, &go_on); });
  }
  std::vector<Mark> marks() const { return marks_of(rec.calls()); }
  int count(std::string_view entry) const {
    int n = 0;
    for (const HCall& c : rec.calls()) n += c.entry == entry;
    return n;
  }

  // The order counts: cwd and maps take their path from td, and being destroyed before it they let
  // go of the directory while it still exists.
  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
  test::ScopedEnv maps{"ZAVMAPS", td.path()};
  test::HRecorder rec;
};

TEST_F(MapOnDevice, BoundsFromTheGraphicsArea) {
  struct Case {
    const char* area;
    MapBounds bounds;
    bool drawn;
  };
  // Values none of the areas gives, so that kept bounds can be told from newly read ones.
  const MapBounds before{1, 2, 3, 4};
  // A leading # gives the centre and the half extents: 35;-97;10;20 becomes 35 - 10 to 35 + 10 and
  // -97 - 20 to -97 + 20. The other form names two corners as lat;lon;lat;lon.
  for (const Case& c : std::vector<Case>{
           {"13.10;-124.6;43.10;-46.70", {13.1f, 43.1f, -124.6f, -46.7f}, true},
           {"#35;-97;10;20", {25, 45, -117, -77}, true},
           {"30;-100;40;-90 and more", {30, 40, -100, -90}, false},  // the fourth ends at a blank
           {"40;-90;30;-100", {40, 30, -90, -100}, false},            // as written, not sorted
           {"30;-100;40", before, false},                             // does not read: kept
           {"30;x;40;-90", before, false},
       }) {
    map_info[0].garea = c.area;
    mapBnd = before;
    rec.clear();
    const int ir = draw();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(mapBnd[i], c.bounds[i], 1e-4f) << c.area << " " << i;
    // The other rows check the bounds alone; what drawmap returns for them is not compared.
    if (c.drawn) {
      EXPECT_EQ(ir, 0) << c.area;
      EXPECT_EQ(count("hclear"), 1) << c.area;
      EXPECT_EQ(fsig(mxydef.prjnam), "STR") << c.area;
    }
  }
  // A rejected area draws nothing.
  map_info[0].garea = "30;-100;40";
  rec.clear();
  EXPECT_NE(draw(), 0);
  EXPECT_EQ(count("hclear"), 0);

  int ir = 0;
  // The entries are counted from 0, so kMapTableSize is the first index outside the table.
  drawmap(kMapTableSize, map_info, 0, mapBnd, ir);
  EXPECT_EQ(ir, MAPW_BAD_ENTRY);
}

TEST_F(MapOnDevice, WithoutItsOutlineFileTheMapIsDrawnAfterTheMessage) {
  // Another file current, then neither to be found.
  ASSERT_TRUE(write_outline(td));
  // gsmfil has to find other.cia to make it current, so the file is removed only afterwards;
  // drawmap then meets a current file that is gone and a hipowo.cia that was renamed away.
  std::filesystem::rename(td.file("hipowo.cia"), td.file("other.cia"));
  int ir = 0;
  gsmfil("other.cia", ir);
  ASSERT_EQ(ir, 0);
  std::filesystem::remove(td.file("other.cia"));
  rec.clear();
  std::string out = test::capture_stdout([&] { drawmap(0, map_info, 0, mapBnd, ir); });
  EXPECT_EQ(ir, 0);
  EXPECT_NE(out.find("hipowo.cia"), std::string::npos) << out;
  EXPECT_EQ(count("hmesg"), 1);
}

TEST_F(MapOnDevice, AZoomedMapKeepsTheProjectionOfTheMapBefore) {
  map_info[0].proj = "LCC/30;-100;60/nm";
  ASSERT_EQ(draw(), 0);
  map_info[0].proj = kDefaultProj;  // not the map drawn before
  // The order is lat, lat, lon, lon, whereas gqmprj below returns corner by corner: 30, -110, 45,
  // -85.
  mapBnd = {30, 45, -110, -85};
  ASSERT_EQ(draw(1), 0);
  // Four characters wide; the name comes back padded, hence LCC with a blank.
  std::string proj(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int ir = 0;
  gqmprj(proj, a1, a2, a3, lat1, lon1, lat2, lon2, ir);
  EXPECT_EQ(proj, "LCC ");
  EXPECT_EQ(std::vector<float>({a1, a2, a3}), std::vector<float>({30, -100, 60}));
  EXPECT_EQ(std::vector<float>({lat1, lon1, lat2, lon2}), std::vector<float>({30, -110, 45, -85}));
  EXPECT_EQ(mapBnd, (MapBounds{30, 45, -110, -85}));  // the bounds are the area
}

TEST_F(MapOnDevice, OneColourMarks) {
  ASSERT_EQ(draw(), 0);
  rec.clear();
  int ir = 99;
  const std::vector<float> lat = {35, 40}, lon = {-97, -89};
  draw_stnmark(2, lat, lon, 2, 6, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(marks(), (std::vector<Mark>{mark_at(2, 35, -97), mark_at(2, 40, -89)}));
  EXPECT_EQ(count("heplot"), 1);
  rec.clear();
  // With no stations nothing reaches the device, not even the single heplot counted for the two
  // marks above; the status is still 0.
  draw_stnmark(0, lat, lon, 2, 6, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(MapOnDevice, ColoursByBreaksAndMissingValuesSkipped) {
  ASSERT_EQ(draw(), 0);
  rec.clear();
  const std::vector<float> lat = {30, 32, 34, 36, 38, 40}, lon = {-100, -100, -100, -100, -100, -100};
  // colours[j] when breaks[j - 1] < value: the break itself keeps the colour below.
  EXPECT_EQ(mark(lat, lon, {5, 10, 11, 20, 21, -9999}, 3, {10, 20}, {4, 5, 6}, 0, 0), 0);
  EXPECT_EQ(marks(), (std::vector<Mark>{mark_at(4, 30, -100), mark_at(4, 32, -100), mark_at(5, 34, -100),
                                        mark_at(5, 36, -100), mark_at(6, 38, -100)}));
}

TEST_F(MapOnDevice, ValueLabelOffsetsByPosition) {
  ASSERT_EQ(draw(), 0);  // hardware text, so the offsets reach the device
  struct Case {
    int position, xoff1, xoff3, yoff;  // x offsets for 1 and 3 characters
  };
  // At 1, 2 and 5 the x offset is -2 for each character: -2 for one, -6 for three. From 7 to 10 it
  // is 1 minus the length, 0 and -2, which centres the label. Outside 1 to 10 there is no offset.
  for (const Case& c : std::vector<Case>{{1, -2, -6, 2},
                                         {2, -2, -6, 0},
                                         {3, 2, 2, 2},
                                         {4, 2, 2, 0},
                                         {5, -2, -6, -2},
                                         {6, 2, 2, -2},
                                         {7, 0, -2, 4},
                                         {8, 0, -2, -4},
                                         {9, 0, -2, 2},
                                         {10, 0, -2, -2},
                                         {0, 0, 0, 0},
                                         {11, 0, 0, 0}}) {
    rec.clear();
    EXPECT_EQ(mark({35, 36, 37}, {-97, -97, -97}, {7, -9999, 123}, 1, {}, {3}, 1, c.position), 0);
    // Collected as text, x offset, y offset, such as 123 -6 2. The -9999 in the middle must give
    // no entry.
    std::vector<std::string> texts;
    for (const HCall& call : rec.calls())
      if (call.entry == "htext")
        texts.push_back(call.text + " " + std::to_string(static_cast<int>(call.args[3])) + " " +
                        std::to_string(static_cast<int>(call.args[4])));
    const std::string y = std::to_string(c.yoff);
    EXPECT_EQ(texts, (std::vector<std::string>{"7 " + std::to_string(c.xoff1) + " " + y,
                                               "123 " + std::to_string(c.xoff3) + " " + y}))
        << c.position;
  }
}

TEST_F(MapOnDevice, CountsBeyondTheArraysDrawNothing) {
  ASSERT_EQ(draw(), 0);
  const std::vector<float> big(kStationPlotRoom + 1, 35.0f);
  struct Case {
    const char* what;
    int ir;
  };
  rec.clear();
  // The calls run while the table is built, after the clear above, so the check for an empty
  // record after the loop covers all six. Three colours need two breaks and as many colours as
  // announced.
  for (const Case& c : std::vector<Case>{
           {"n beyond the points", mark({35}, {-97}, {}, 1, {}, {2}, 0, 0, 2)},
           {"n beyond the room", mark(big, big, {}, 1, {}, {2}, 0, 0)},
           {"no colour", mark({35}, {-97}, {}, 1, {}, {}, 0, 0)},
           {"ncolor beyond the colours", mark({35}, {-97}, {1}, 3, {1, 2}, {2, 3}, 0, 0)},
           {"values short", mark({35, 36}, {-97, -97}, {1}, 1, {}, {2}, 1, 1)},
           {"breaks short", mark({35}, {-97}, {1}, 3, {1}, {2, 3, 4}, 0, 0)},
       })
    EXPECT_EQ(c.ir, MAPW_BAD_COUNT) << c.what;
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(MapOnDevice, ThePickTakesTheNearestStationHoweverFar) {
  ASSERT_EQ(draw(), 0);
  list_stations({{"AAA  72357", 35, -97}, {"BBB  74560", 40, -89}, {"CCC  72376", 35, -111}});
  const float by = device_point(40, -89).second;
  rec.clear();
  // There is no limit on the distance, so a click at the edge still takes BBB. The identifier ends
  // at the first blank of the list text, so the number after it is left out.
  pick(899, static_cast<int>(by));  // at the far right edge
  EXPECT_EQ(sta_id.view(), "BBB");
  EXPECT_EQ(plotData.stations.count, 1);
  EXPECT_EQ(plotData.stations.lat[0], 40.0f);
  EXPECT_EQ(plotData.stations.lon[0], -89.0f);
  // No pick before: all stations, then the pick.
  EXPECT_EQ(marks(), (std::vector<Mark>{mark_at(2, 35, -97), mark_at(2, 40, -89), mark_at(2, 35, -111),
                                        mark_at(3, 40, -89)}));

  // The second pick draws over the first mark before it marks the new one.
  const auto [cx, cy] = device_point(35, -111);
  rec.clear();
  // 300 pixels left of CCC and 200 below it, as y grows downward.
  pick(static_cast<int>(cx) - 300, static_cast<int>(cy) + 200);
  EXPECT_EQ(sta_id.view(), "CCC");
  // Colour 32 covers the old pick at BBB, colour 2 marks all stations again and colour 3 the new
  // pick last, so that it stays on top.
  EXPECT_EQ(marks(), (std::vector<Mark>{mark_at(32, 40, -89), mark_at(2, 35, -97), mark_at(2, 40, -89),
                                        mark_at(2, 35, -111), mark_at(3, 35, -111)}));
}

TEST_F(MapOnDevice, OfTwoAtTheSameDistanceTheFirstIsPicked) {
  ASSERT_EQ(draw(), 0);
  list_stations({{"AAA", 30, -100}, {"BBB", 38, -95}, {"CCC", 38, -95}});
  const auto [x, y] = device_point(38, -95);
  // BBB and CCC share one point, so a click 40 pixels beside it is equally far from both; the
  // later one must not replace the earlier.
  pick(static_cast<int>(x) + 40, static_cast<int>(y));
  EXPECT_EQ(sta_id.view(), "BBB");
}

TEST_F(MapOnDevice, WhatIsNoPick) {
  ASSERT_EQ(draw(), 0);
  list_stations({{"AAA", 35, -97}});
  const auto [x, y] = device_point(35, -97);
  struct Case {
    const char* what;
    int enabled;
    unsigned button;
    bool stations;
  };
  for (const Case& c : std::vector<Case>{{"button 2", 1, Button2, true},
                                         {"button 3", 3, Button3, true},
                                         {"not enabled", 0, Button1, true},
                                         {"enabled is 1 only", 2, Button1, true},
                                         {"no station", 1, Button1, false}}) {
    plotData.enabled = c.enabled;
    // The list is not filled again, so the row without stations has to stay the last; the -1 of
    // _fnd_closestn below relies on it as well.
    if (!c.stations) list_stations({});
    rec.clear();
    pick(static_cast<int>(x), static_cast<int>(y), c.button);
    EXPECT_TRUE(rec.calls().empty()) << c.what;
    EXPECT_EQ(plotData.stations.count, 0) << c.what;
    EXPECT_TRUE(sta_id.empty()) << c.what;
  }
  EXPECT_EQ(_fnd_closestn(x, y), -1);
  Boolean go_on = True;
  mapw_pickstnCb(nullptr, nullptr, nullptr, &go_on);  // no event
}

TEST_F(MapOnDevice, TwoThousandStationsAreMarkedAndPicked) {
  ASSERT_EQ(draw(), 0);
  std::vector<std::tuple<const char*, float, float>> rows;
  std::vector<std::string> names;
  // All names are made before a pointer to one is taken: a growing vector would move the strings
  // and leave the c_str pointers dangling.
  for (int i = 0; i < kStnListMax; ++i) names.push_back(strformat("S%04d", i));
  // A grid of 50 stations to a row; i / 50 is an integer division. Station 1234 is in row 24,
  // column 34: latitude 31, longitude -82.8.
  for (int i = 0; i < kStnListMax; ++i)
    rows.emplace_back(names[static_cast<std::size_t>(i)].c_str(), 25.0f + 0.25f * static_cast<float>(i / 50),
                      -110.0f + 0.8f * static_cast<float>(i % 50));
  list_stations(rows);
  std::vector<float> lat, lon;
  for (const auto& s : stnList.stations) lat.push_back(s.lat), lon.push_back(s.lon);
  rec.clear();
  int ir = 99;
  draw_stnmark(kStnListMax, lat, lon, 2, 6, ir);
  EXPECT_EQ(ir, 0);
  // marks_of joins equal neighbours, so this count also shows that consecutive stations fall on
  // different pixels.
  EXPECT_EQ(marks().size(), static_cast<std::size_t>(kStnListMax));
  const std::size_t k = 1234;
  const auto [x, y] = device_point(lat[k], lon[k]);
  EXPECT_EQ(_fnd_closestn(x, y), static_cast<int>(k));
  pick(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  EXPECT_EQ(sta_id.view(), names[k].substr(0, 5));
}

// The box comes from a script of the user's pointer.
std::array<int, 4> script_box;
int script_status = 0;
void box_script(int, std::span<int> ix, std::span<int> iy, int& iret) {
  // The box is two corners in device pixels: x and y of the first, then of the second.
  ix[0] = script_box[0], iy[0] = script_box[1], ix[1] = script_box[2], iy[1] = script_box[3];
  iret = script_status;
}

TEST_F(MapOnDevice, ZoomBoundsWestToEastWhicheverCornerComesFirst) {
  hgtpnt_script = box_script;
  script_status = 0;
  ASSERT_EQ(draw(), 0);
  const auto [x0, y0] = device_point(30, -110);
  const auto [x1, y1] = device_point(45, -85);
  // y grows downward, so the top is the smaller y.
  const int l = static_cast<int>(std::min(x0, x1)), r = static_cast<int>(std::max(x0, x1));
  const int t = static_cast<int>(std::min(y0, y1)), b = static_cast<int>(std::max(y0, y1));
  const auto zoom_to = [&](const std::array<int, 4>& box) {
    // A zoom overwrites the entry's area and the map drawn, so each box has to start from the
    // default map again; the same pixels would mean other places on a zoomed one.
    default_entry();
    EXPECT_EQ(draw(), 0);
    script_box = box;
    const std::string err =
        test::capture_stderr([] { test::capture_stdout([] { mapw_zoomCb(nullptr, nullptr, nullptr); }); });
    EXPECT_EQ(err, "");
    // The entry takes the new bounds back in lat;lon;lat;lon order, hence the indices 0, 2, 1, 3.
    EXPECT_EQ(map_info[0].garea.view(), strformat("%f;%f;%f;%f", mapBnd[0], mapBnd[2], mapBnd[1], mapBnd[3]));
    return mapBnd;
  };
  // Each diagonal in both orders: the east corner first must not turn the
  // area round the globe.
  const MapBounds lower_left = zoom_to({l, b, r, t});
  EXPECT_EQ(zoom_to({r, t, l, b}), lower_left);
  // The two diagonals are not compared with each other: on a polar stereographic map the opposite
  // corners of one pixel box need not give the same latitudes and longitudes.
  const MapBounds upper_left = zoom_to({l, t, r, b});
  EXPECT_EQ(zoom_to({r, b, l, t}), upper_left);

  std::array<float, 2> x = {static_cast<float>(l), static_cast<float>(r)};
  std::array<float, 2> y = {static_cast<float>(b), static_cast<float>(t)}, lat{}, lon{};
  int ir = 0;
  // gtrans has to work with the map the box was drawn on, not the zoomed one.
  default_entry();
  ASSERT_EQ(draw(), 0);
  gtrans("D", "M", 2, x, y, lat, lon, ir);
  EXPECT_EQ(lower_left, (MapBounds{lat[0], lat[1], lon[0], lon[1]}));
  EXPECT_LT(upper_left[2], upper_left[3]);
}

TEST_F(MapOnDevice, ASmallBoxOrAFailedReadKeepsTheBounds) {
  hgtpnt_script = box_script;
  struct Case {
    std::array<int, 4> box;
    int status;
    const char* message;
  };
  // The first box is 20 pixels wide, the second 20 high, both too small although the read gave 0.
  // In the third the box is large enough, and the status -1 from the device arrives as -41.
  for (const Case& c : std::vector<Case>{{{100, 500, 120, 300}, 0, "iret from ggtpnt was 0\n"},
                                         {{100, 500, 400, 480}, 0, "iret from ggtpnt was 0\n"},
                                         {{100, 500, 400, 300}, -1, "iret from ggtpnt was -41\n"}}) {
    default_entry();
    ASSERT_EQ(draw(), 0);
    const MapBounds before = mapBnd;
    script_box = c.box;
    script_status = c.status;
    rec.clear();
    std::string err = test::capture_stderr([] { test::capture_stdout([] { mapw_zoomCb(nullptr, nullptr, nullptr); }); });
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(mapBnd, before);
    EXPECT_EQ(count("hclear"), 1);  // drawn again at the old bounds
  }
}

TEST_F(MapOnDevice, LabelledLines) {
  ASSERT_EQ(draw(), 0);
  ContourPlot plot;
  plot.lines.resize(2);
  plot.lines[0].label = "570";
  plot.lines[0].npts = 2;
  plot.lines[0].lat[0] = 30, plot.lines[0].lon[0] = -100, plot.lines[0].lat[1] = 35, plot.lines[0].lon[1] = -90;
  plot.lines[0].colour = 4;
  plot.lines[1].label = "576";
  plot.lines[1].npts = 1000;  // only the 100 points the line holds
  for (std::size_t i = 0; i < kContourPoints; ++i)
    plot.lines[1].lat[i] = 40, plot.lines[1].lon[i] = -110 + 0.1f * static_cast<float>(i);
  plot.lines[1].colour = 5;
  // count decides, not the size of lines: two are filled in, yet 0 draws nothing.
  plot.count = 0;
  rec.clear();
  draw_cntr(plot);
  EXPECT_TRUE(rec.calls().empty());

  plot.count = 5;  // only the lines the record holds
  rec.clear();
  draw_cntr(plot);
  std::vector<std::string> seen;
  for (const HCall& c : rec.calls())
    if (c.entry == "hscolr" || c.entry == "htext") seen.push_back(c.entry + " " + (c.entry == "htext" ? c.text : std::to_string(static_cast<int>(c.args[0]))));
  EXPECT_EQ(seen, (std::vector<std::string>{"hscolr 4", "htext 570", "hscolr 5", "htext 576"}));
  EXPECT_EQ(count("heplot"), 1);
}

TEST_F(MapOnDevice, AStationPlotRecordWithItsSettings) {
  ASSERT_EQ(draw(), 0);
  StationPlot p;
  p.count = 2;
  p.lat[0] = 35, p.lon[0] = -97, p.lat[1] = 40, p.lon[1] = -89;
  // With the single break 5, value 1 takes colour 4 and value 9 colour 7.
  p.value[0] = 1, p.value[1] = 9;
  p.ncolor = 2;
  p.breaks[0] = 5;
  p.colour[0] = 4, p.colour[1] = 7;
  p.marker = 1, p.size = 1.0f, p.width = 1;
  rec.clear();
  draw_value(p);
  EXPECT_EQ(marks(), (std::vector<Mark>{mark_at(4, 35, -97), mark_at(7, 40, -89)}));
}

TEST_F(MapOnDevice, WithoutTheMapWindowTheStartFails) {
  test::ScopedEnv nts{"ZAVNTS", std::string(BROMA_SOURCE_DIR) + "/data/nts"};
  int ir = 0;
  // Left-over values the start has to replace: nflnum goes from 9 to 3 and the name is emptied,
  // even though the start fails for lack of a window.
  grdcmn.nflnum = 9;
  grdcmn.gdflnm[1] = "left.grd";
  const std::string out = test::capture_stdout([&] { mmap_init_(ir); });
  EXPECT_EQ(ir, MAPW_NO_WINDOW);
  EXPECT_EQ(grdcmn.nflnum, 3);  // the grid tables start again
  EXPECT_TRUE(grdcmn.gdflnm[1].empty());
  EXPECT_NE(out.find("VUDERE"), std::string::npos) << out;
  EXPECT_EQ(mapw_rgstr(nullptr), XW_NO_DISPLAY);
}

// ---- The chooser's map window under Xvfb -----------------------------------

// The map as the chooser builds it: one data type, the tiny outline file.
class MapWindow : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    // The base may have skipped the test, and a skip there does not end this function.
    if (IsSkipped()) return;
    reset_plot_state();
    ASSERT_TRUE(write_outline(td));
    // One data type, its file and its kind between bars. The line has to be on disk before
    // readconfigfile, and the configuration read before the chooser is shown.
    std::ofstream(td.file("virdelconf")) << "Observed|" << td.file("none.snd") << "|VIRDEL_OBS|\n";
    ASSERT_EQ(readconfigfile(), CONFIG_READ);
    test::capture_stderr([] { test::capture_stdout([] { showdatachooser(0); }); });
    map = find("datamap");
    zoom_button = find("Zoom");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(zoom_button, nullptr);
    pump();
  }
  void TearDown() override {
    reset_plot_state();
    test::MainWindowTest::TearDown();
  }

  void pump() const {
    // XSync makes the server handle all earlier requests, so the events they cause are queued
    // before the loop looks. The loop takes X events only, not timers, and stops after 1000 in
    // case events keep causing others.
    XSync(XtDisplay(toplevel), False);
    for (int i = 0; i < 1000 && (XtAppPending(app) & XtIMXEvent); ++i) XtAppProcessEvent(app, XtIMXEvent);
  }
  int slot_of_map() const {
    for (std::size_t i = 0; i < zavwindow.size(); ++i)
      if (zavwindow[i].name.view() == kMapWindowName) return static_cast<int>(i);
    return -1;
  }
  // The map's current frame, colour numbers of bank 0 per pixel (-1: none).
  std::vector<int> frame_colours() const {
    const Window_str& w = zavwindow[static_cast<std::size_t>(slot_of_map())];
    // A window keeps pixmaps per loop and frame: curr_loop chooses the loop, curpxm the frame in
    // it.
    const Pixmap frame = w.pxms[static_cast<std::size_t>(w.curr_loop)][static_cast<std::size_t>(w.curpxm[static_cast<std::size_t>(w.curr_loop)])];
    return colours_of(frame, w.width, w.height);
  }
  // What reached the window, left of the screen's right edge.
  std::vector<int> window_colours(int width, int height) const { return colours_of(XtWindow(map), width, height); }
  static std::vector<int> colours_of(Drawable d, int width, int height) {
    XImage* im = XGetImage(zavdisplay, d, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                           ZPixmap);
    // Row by row, all -1 at first; a failed XGetImage returns them so, and no colour is found in
    // them.
    std::vector<int> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), -1);
    if (!im) return out;
    const std::vector<unsigned long>& bank = ColorBanks.colrs[0];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(im, x, y);
        for (std::size_t c = 0; c < bank.size(); ++c)
          if (bank[c] == p) {
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<int>(c);
            break;
          }
      }
    XDestroyImage(im);
    return out;
  }
  static long count_of(const std::vector<int>& colours, int c) { return std::count(colours.begin(), colours.end(), c); }


 public:
  // The cursor shown with the pointer inside the map.
  std::vector<unsigned long> cursor_shown() const {
    // Public because the cursor test calls it through a MapWindow pointer, which a class derived
    // from it may not do with a protected member.
    Display* d = XtDisplay(map);
    // 450, 375 is the middle of the 900 by 750 map. The cursor image belongs to the pointer's
    // place, so the warp must be carried out first, hence the XSync.
    XWarpPointer(d, None, XtWindow(map), 0, 0, 0, 0, 450, 375);
    XSync(d, False);
    std::vector<unsigned long> argb;
    if (XFixesCursorImage* im = XFixesGetCursorImage(d)) {
      argb.push_back(static_cast<unsigned long>(im->width));
      argb.push_back(static_cast<unsigned long>(im->xhot));
      // XFixes stores each 32-bit pixel in an unsigned long, which may be 64 bits wide; the mask
      // keeps the image alone.
      for (std::size_t i = 0; i < static_cast<std::size_t>(im->width) * im->height; ++i)
        argb.push_back(im->pixels[i] & 0xffffffffUL);
      XFree(im);
    }
    return argb;
  }

 protected:
  Pixel foreground() const {
    Pixel p = 0;
    XtVaGetValues(zoom_button, XmNforeground, &p, nullptr);
    return p;
  }
  std::pair<int, int> pixel_of(float lat, float lon) const {
    const auto [x, y] = device_point(lat, lon);
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  // Drags a box with the pointer while the zoom waits for it.
  std::string zoom_by_drag(int x0, int y0, int x1, int y1, std::function<void()> during = {}) {
    test::XPointer user;
    EXPECT_TRUE(user.ok());
    // mapw_zoomCb does not return until it has a box, so the drag has to be arranged beforehand
    // and played from inside the call. during runs before the drag, while the zoom is still
    // waiting.
    const auto hook = test::DuringRequest::at_start([&] {
      if (during) during();
      user.drag(x0, y0, x1, y1);
    });
    std::string err;
    // Only stderr is returned, where the zoom reports a box it did not take; empty means it went
    // through.
    test::capture_stdout([&] { err = test::capture_stderr([&] { mapw_zoomCb(zoom_button, map, nullptr); }); });
    return err;
  }
  void default_map() {
    resetmapinfo(0);
    int ir = 0;
    test::capture_stdout([&] { drawmap(0, map_info, 0, mapBnd, ir); });
    ASSERT_EQ(ir, 0);
  }

  test::ScopedEnv maps{"ZAVMAPS", td.path()};
  // Cursor themes replace the font glyphs by images that take no colour.
  test::ScopedEnv core_cursors{"XCURSOR_CORE", "1"};
  Widget map = nullptr, zoom_button = nullptr;
};

TEST_P(MapWindow, SetUpRegistersTheMapAndDrawsItsOutlines) {
  const int slot = slot_of_map();
  ASSERT_GE(slot, 0);
  const Window_str& w = zavwindow[static_cast<std::size_t>(slot)];
  EXPECT_EQ(w.window, XtWindow(map));
  EXPECT_EQ(w.width, 900);
  EXPECT_EQ(w.height, 750);
  EXPECT_EQ(w.depth, GetParam());
  EXPECT_EQ(current_window, slot);
  EXPECT_EQ(fsig(devname_view(devchr.ddev)), "XWP");
  EXPECT_EQ(fsig(mxydef.prjnam), "STR");
  EXPECT_EQ(mapBnd, (MapBounds{13.1f, 43.1f, -124.6f, -46.7f}));
  // The two outline segments in colour 8, nothing in any other colour.
  const std::vector<int> frame = frame_colours();
  EXPECT_GT(count_of(frame, 8), 50);
  // Pixels that match no colour of the bank are -1 and would break this sum as well.
  EXPECT_EQ(count_of(frame, 0) + count_of(frame, 8), static_cast<long>(frame.size()));
  const auto [x, y] = pixel_of(30, -95);
  // Row y starts at y * 900. The point lies on the first outline, at latitude 30 between -110 and
  // -80.
  EXPECT_EQ(frame[static_cast<std::size_t>(y) * 900 + static_cast<std::size_t>(x)], 8);

  // An expose copies the frame to the window.
  XClearWindow(XtDisplay(map), XtWindow(map));
  mapw_exposeCb(map, nullptr, nullptr);
  const int width = 800, height = 700;
  std::vector<int> part;
  // Cuts the left 800 pixels out of each 900 wide row, to match what is read from the window.
  for (int row = 0; row < height; ++row)
    part.insert(part.end(), frame.begin() + row * 900, frame.begin() + row * 900 + width);
  EXPECT_EQ(window_colours(width, height), part);
}

TEST_P(MapWindow, AResizeIsTakenUpByTheNextClear) {
  XtVaSetValues(map, XmNwidth, 600, XmNheight, 500, nullptr);
  pump();
  // The last pixel, counted from 0: 600 wide gives 599, 500 high gives 499.
  EXPECT_EQ(devchr.iright, 599);
  EXPECT_EQ(devchr.ibot, 499);
}

TEST_P(MapWindow, PicksThroughThePointerAreMarkedOnTheMap) {
  list_stations({{"AAA  72357", 35, -97}, {"BBB  74560", 40, -89}});
  std::vector<float> lat = {35, 40}, lon = {-97, -89};
  int ir = 0;
  draw_stnmark(2, lat, lon, 2, 6, ir);
  const auto [ax, ay] = pixel_of(35, -97);
  const auto [bx, by] = pixel_of(40, -89);
  test::XPointer user;
  ASSERT_TRUE(user.ok());
  const auto click = [&](int x, int y, int button) {
    // The sync gets the click to the server before pump asks for the events it causes.
    user.click(x, y, button);
    user.sync();
    test::capture_stdout([&] { pump(); });
  };
  click(ax + 3, ay + 2, 3);  // not button 3
  EXPECT_TRUE(sta_id.empty());
  click(ax + 3, ay + 2, 1);
  EXPECT_EQ(sta_id.view(), "AAA");
  // Number of pixels of one pick mark. It must be the same after the second pick, which shows that
  // nothing of the first mark is left in colour 3.
  const long one_mark = count_of(frame_colours(), 3);
  EXPECT_GT(one_mark, 0);
  click(bx - 5, by + 4, 1);
  EXPECT_EQ(sta_id.view(), "BBB");
  // Only the new pick in colour 3, the stations in colour 2 again.
  const std::vector<int> frame = frame_colours();
  const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * 900 + static_cast<std::size_t>(x)]; };
  EXPECT_EQ(at(bx, by), 3);
  EXPECT_NE(at(ax, ay), 3);
  EXPECT_EQ(count_of(frame, 3), one_mark);
  EXPECT_GT(count_of(frame, 2), 0);
}

TEST_P(MapWindow, ZoomThroughTheRubberBandWhicheverWayItIsDragged) {
  const auto [l, b] = pixel_of(30, -110);
  const auto [r, t] = pixel_of(45, -85);
  const Pixel before = foreground();
  XColor red{}, exact{};
  ASSERT_TRUE(XAllocNamedColor(zavdisplay, zavmap, "red", &red, &exact));
  const std::vector<std::array<int, 4>> drags = {{l, t, r, b}, {l, b, r, t}, {r, t, l, b}, {r, b, l, t}};
  std::vector<MapBounds> got;
  for (const std::array<int, 4>& d : drags) {
    default_map();
    // If the hook did not run, during would keep the normal colour and fail the comparison with
    // red.
    Pixel during = before;
    EXPECT_EQ(zoom_by_drag(d[0], d[1], d[2], d[3], [&] { during = foreground(); }), "");
    EXPECT_EQ(during, red.pixel) << "the Zoom button is red while it zooms";
    EXPECT_EQ(foreground(), before);
    got.push_back(mapBnd);
  }
  for (const MapBounds& g : got) EXPECT_EQ(g, got[0]);
  EXPECT_NEAR(got[0][0], 30, 0.5f);
  EXPECT_NEAR(got[0][1], 45, 0.5f);
  EXPECT_NEAR(got[0][2], -110, 0.5f);
  EXPECT_NEAR(got[0][3], -85, 0.5f);
  // The zoomed map is drawn in the projection before it, with those corners.
  EXPECT_EQ(fsig(mxydef.prjnam), "STR");
  EXPECT_EQ(mxydef.angle2, -105.0f);
  EXPECT_EQ(map_info[0].garea.view(), strformat("%f;%f;%f;%f", got[0][0], got[0][2], got[0][1], got[0][3]));
}

TEST_P(MapWindow, ASmallBoxKeepsTheBoundsAndAReleaseDuringTheZoomPicksNothing) {
  list_stations({{"AAA", 35, -97}});
  const auto [x, y] = pixel_of(35, -97);
  const MapBounds before = mapBnd;
  // 20 pixels wide, too small to zoom. The release ends near AAA, and a pick has no distance
  // limit, so the empty identifier shows that the release was not taken for a pick.
  EXPECT_EQ(zoom_by_drag(x - 10, y - 10, x + 10, y + 40), "iret from ggtpnt was 0\n");
  EXPECT_EQ(mapBnd, before);
  test::capture_stdout([&] { pump(); });
  EXPECT_TRUE(sta_id.empty());
  EXPECT_EQ(plotData.stations.count, 0);
  // After the zoom the release picks again.
  test::XPointer user;
  user.click(x, y, 1);
  user.sync();
  test::capture_stdout([&] { pump(); });
  EXPECT_EQ(sta_id.view(), "AAA");
}

TEST_P(MapWindow, CursorOneWhileZoomingThenZero) {
  const std::vector<unsigned long> normal = cursor_shown();
  RoqCursor_setCursor(map, 1);
  const std::vector<unsigned long> zooming = cursor_shown();
  RoqCursor_setCursor(map, 0);
  // Unless the two cursors look different, the comparisons below would prove nothing.
  ASSERT_NE(normal, zooming);
  ASSERT_EQ(cursor_shown(), normal);

  // The user's box from a script, so the map's own cursor shows meanwhile.
  test::fake_device("MAPTEST", test::DeviceTable::xw, 0, 749, 899, 0);
  devchr.evtflg = true;
  // Static because the lambda captures nothing. They outlive one run, and the test runs once for
  // each depth, so both are set anew.
  static std::vector<unsigned long> seen;
  static const MapWindow* self = nullptr;
  seen.clear();
  self = this;
  hgtpnt_script = [](int, std::span<int> ix, std::span<int> iy, int& iret) {
    seen = self->cursor_shown();
    ix[0] = 100, iy[0] = 600, ix[1] = 500, iy[1] = 200;
    iret = 0;
  };
  test::capture_stderr([&] { test::capture_stdout([&] { mapw_zoomCb(zoom_button, map, nullptr); }); });
  hgtpnt_script = nullptr;
  EXPECT_EQ(seen, zooming);
  EXPECT_EQ(cursor_shown(), normal);
}

TEST_P(MapWindow, TheStandAloneWindow) {
  test::ScopedEnv help{"MORLIX_HELP", td.path()};
  kebTable.nmaps = 2;
  kebTable.maps[0].name = "US";
  kebTable.maps[1].name = "Europe";
  kebTable.zoom = 1;
  Widget shell = mapw_create(toplevel);
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(XtIsRealized(shell));
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "keb");
  for (const char* name : {"mapform", "topmenubar", "mapcanv", "Data", "Map", "Zoom", "Exit", "Help"})
    EXPECT_NE(XtNameToWidget(shell, (std::string("*") + name).c_str()), nullptr) << name;
  Widget menubar = XtNameToWidget(shell, "*topmenubar");
  Widget help_widget = nullptr;
  XtVaGetValues(menubar, XmNmenuHelpWidget, &help_widget, nullptr);
  EXPECT_EQ(help_widget, XtNameToWidget(shell, "*Help"));
  Widget europe = XtNameToWidget(shell, "*Europe");
  ASSERT_NE(europe, nullptr);
  // Runs the callbacks of the menu entry as choosing it would; map becomes 1, the index of Europe
  // in maps, and the zoom set above is cleared.
  XtCallCallbacks(europe, XmNactivateCallback, nullptr);
  EXPECT_EQ(kebTable.map, 1);
  EXPECT_EQ(kebTable.zoom, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, MapWindow, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

TEST(StationMapQuit, EndsTheProcessWithStatusZero) {
  // EXPECT_EXIT runs the callback in a child process, so its exit does not end the test program.
  EXPECT_EXIT(_quitKebOK_cb(nullptr, nullptr, nullptr), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace broma
