/*
 * Writes small NOWrad and netCDF images, reads their headers with im_nohd and im_ncdf, and checks
 * two results: the fields left in the global imgdef and the map projection left in the plotting
 * state. The projection is fetched with current_map, which therefore has to follow a successful
 * read. Expected corners are worked out here from the projection formulas instead of being taken
 * from the reader. Further tests remove or spoil one part of a good file at a time, or switch to
 * graph mode, where the map is refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/field.h"
#include "im_fixture.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/map/map.h"

namespace broma {
namespace {

constexpr double kK = test::kTestR2d;

// Holds what gqmprj returns: the projection name in a blank-filled field of four, the three
// angles, then latitude and longitude of the lower left and of the upper right corner.
struct Map {
  std::string name = std::string(4, ' ');
  std::array<float, 3> a{};
  std::array<float, 4> c{};
};

Map current_map() {
  Map m;
  int ier = 0;
  gqmprj(m.name, m.a[0], m.a[1], m.a[2], m.c[0], m.c[1], m.c[2], m.c[3], ier);
  EXPECT_EQ(ier, 0);
  return m;
}

class Nowrad : public test::ImTest {
 protected:
  int read(const test::NowradWriter& w) {
    w.save(td.file("nowrad"));
    int iret = 99;
    im_nohd(td.file("nowrad"), iret);
    return iret;
  }
  // Segment 1 carries the label. It is padded or cut to 80 characters, so the segments after it
  // keep their offsets whatever text a test uses.
  static test::NowradWriter with_label(std::string label) {
    test::NowradWriter w = test::nowrad_lambert();
    label.resize(80, ' ');
    w.segments[1].second = label;
    return w;
  }
};

TEST_F(Nowrad, TheLambertMosaic) {
  ASSERT_EQ(read(test::nowrad_lambert()), 0);
  const ImgDef& d = imgdef;
  EXPECT_EQ((std::array<int, 3>{d.imnlin, d.imnpix, d.imdpth}), (std::array<int, 3>{480, 640, 1}));
  EXPECT_EQ(d.imdate, 20050112);
  EXPECT_EQ(d.imtime, 183000);
  EXPECT_EQ(d.imtype, 1);  // "USRAD" before "NOWrad"
  EXPECT_EQ(d.rmxres, 8.0f);
  EXPECT_EQ((std::array<int, 2>{d.imsorc, d.imradf}), (std::array<int, 2>{7, 1}));
  EXPECT_EQ(d.rmbelv, -9999.0f);
  EXPECT_EQ(d.imldat, -9999);
  EXPECT_EQ(fsig(d.cmcalb), "RAW");
  EXPECT_EQ(fsig(d.cmbunt), "DBZ");
  EXPECT_EQ(d.imndlv, 16);
  EXPECT_EQ(fsig(d.cmblev[0]), "ND");
  EXPECT_EQ(fsig(d.cmblev[15]), "75");
  EXPECT_FLOAT_EQ(d.rmxysc, 0.8333333f);
  EXPECT_EQ((std::array<int, 4>{d.imleft, d.imtop, d.imrght, d.imbot}), (std::array<int, 4>{1, 1, 640, 480}));
  // The first line: the offset of its segment's first byte.
  const std::vector<unsigned char> b = test::nowrad_lambert().bytes();
  // A segment starts with three bytes, 0, 0xF0 and its code, and code 0x0C marks an image line.
  // The search has no end test, so the written file must contain such a segment.
  std::size_t at = 0;
  while (!(b[at] == 0 && b[at + 1] == 0xF0 && b[at + 2] == 0x0C)) ++at;
  EXPECT_EQ(d.imdoff, static_cast<int>(at));

  // The corners on the fixed grid, worked out here.
  auto corner = [](double x, double y) {
    // c is used twice: its inverse is the exponent that turns a radius into a colatitude, and it
    // divides the angle around the pole. With x = 0 the angle is 0 and the longitude is -95.
    const double c = 0.5897149, r = 0.017453292;
    return std::array<double, 2>{90 - 2 * std::atan(std::pow(std::hypot(x, y), 1 / c)) / r,
                                 -(95 - std::atan2(x, y) / c / r)};
  };
  const auto ll = corner(-389.61203 / 1783.9174, (479 + 731.4652) / 1498.4181);
  const auto ur = corner((639 - 389.61203) / 1783.9174, 731.4652 / 1498.4181);
  const Map m = current_map();
  EXPECT_EQ(fsig(m.name), "LCC");
  EXPECT_NEAR(m.a[0], 30, 1e-4);
  EXPECT_NEAR(m.a[1], -95, 1e-4);
  EXPECT_NEAR(m.a[2], 45, 1e-4);
  EXPECT_NEAR(m.c[0], ll[0], 1e-3);
  EXPECT_NEAR(m.c[1], ll[1], 1e-3);
  EXPECT_NEAR(m.c[2], ur[0], 1e-3);
  EXPECT_NEAR(m.c[3], ur[1], 1e-3);
}

TEST_F(Nowrad, TheCylindricalMosaic) {
  test::NowradWriter w = test::nowrad_lambert();
  // Centre longitude -95, top 50, half width 30 and 0.02 degrees a line, in radians.
  w.segments[3].second = "C -1.6580628 0.8726646 -0.5235988 0.00034906585 0.00069813170";
  ASSERT_EQ(read(w), 0);
  const Map m = current_map();
  EXPECT_EQ(fsig(m.name), "MCD");
  EXPECT_NEAR(m.a[0], 2, 1e-5);
  // 480 lines are 479 steps apart, so the bottom is 50 - 9.58 = 40.42 degrees. The sides are -95
  // less and plus the half width of 30, which gives -125 and -65.
  EXPECT_NEAR(m.c[0], 50 - 479 * 0.02, 1e-3);
  EXPECT_NEAR(m.c[1], -125, 1e-3);
  EXPECT_NEAR(m.c[2], 50, 1e-3);
  EXPECT_NEAR(m.c[3], -65, 1e-3);
  EXPECT_EQ(imgdef.rmxysc, 1.0f);
}

TEST_F(Nowrad, Labels) {
  struct LabelCase {
    const char* label;
    int imdate, imtime, imtype;
    float res;
  };
  // Two-digit years 69 and 98 fall in the 1900s, while 05, 20 and 21 fall in the 2000s. Times gain
  // zero seconds, so 00:05 is 000500, stored as 500. The last two labels differ only in their
  // first word, which alone changes type and resolution from 2 and 2 to 1 and 8.
  const std::vector<LabelCase> cases = {
      {"NOWrad 12-Jan-05 18:30", 20050112, 183000, 2, 2},
      {"NOWrad 01-Dec-98 00:05", 19981201, 500, 2, 2},
      {"NOWrad 29-Feb-20 23:59", 20200229, 235900, 2, 2},
      {"NOWrad 31-Mar-21 12:00", 20210331, 120000, 2, 2},
      {"NOWrad 04-Jul-69 07:45", 19690704, 74500, 2, 2},
      {"USRAD 04-Jul-69 07:45", 19690704, 74500, 1, 8},
  };
  for (const LabelCase& c : cases) {
    // Without the reset a value left by the previous case could pass for one read from this label.
    imgdef = ImgDef{};
    ASSERT_EQ(read(with_label(c.label)), 0) << c.label;
    EXPECT_EQ(imgdef.imdate, c.imdate) << c.label;
    EXPECT_EQ(imgdef.imtime, c.imtime) << c.label;
    EXPECT_EQ(imgdef.imtype, c.imtype) << c.label;
    EXPECT_EQ(imgdef.rmxres, c.res) << c.label;
  }
  // A label of no kind, date or time leaves them.
  imgdef = ImgDef{};
  // Starting from 7 tells a date that was left alone from one that was set to zero.
  imgdef.imdate = 7;
  ASSERT_EQ(read(with_label("nothing here")), 0);
  EXPECT_EQ(imgdef.imdate, 7);
  EXPECT_EQ(imgdef.imtype, 0);

  // A label at the header's end is read only as far as the header goes.
  test::NowradWriter w;
  // These four segments come first so that the label can be added last and end exactly where the
  // 300-byte header ends.
  w.add(0x09, std::string(180, 'N')).add(0x0A, "480 640").add(0x0C, "");
  w.add(0x0B, "L 0.5235988 0.7853982 0.0 -1.6580628 0 0 0 0");
  std::size_t used = 0;
  for (const auto& seg : w.segments) used += 3 + seg.second.size();
  // The four segments take 12 bytes of markers and 231 of text, 243 in all. With 3 more for the
  // label's own marker, 54 bytes remain, fewer than the 80 of a full label.
  const std::size_t room = 300 - used - 3;  // the label's bytes inside the header
  ASSERT_LT(room, 80u);
  for (const auto& [date, want] : std::array<std::pair<const char*, int>, 2>{{{"12-Jan-05", 20050112}, {"  12-Jan-", 0}}}) {
    // Blanks push the nine characters of the date against the end of the header. In the second
    // case the same nine places end at "Jan-", so the year is cut off and no date may be set.
    std::string label(room - 9, ' ');
    label += date;
    // Drops the label added by the previous pass; otherwise the file would grow beyond 300 bytes.
    w.segments.resize(4);
    w.add(0x03, label);
    ASSERT_EQ(w.bytes().size(), 300u);
    imgdef = ImgDef{};
    ASSERT_EQ(read(w), 0);
    EXPECT_EQ(imgdef.imdate, want) << date;
  }
}

TEST_F(Nowrad, SegmentsThatAreMissing) {
  // A null replace erases the segment, which moves the later ones down by one. Otherwise only the
  // text changes and the segment keeps its code.
  struct MissCase {
    const char* what;
    int drop;  // index of the segment left out
    const char* replace;
  };
  // Indexes refer to the segments of nowrad_lambert: 2 is the size, 3 the projection and 4 the
  // first image line. A fresh writer for each case keeps the faults from adding up.
  for (const MissCase& c : {MissCase{"size", 2, nullptr}, MissCase{"first line", 4, nullptr},
                            MissCase{"projection", 3, nullptr}, MissCase{"letter", 3, "X 1 2 3 4 5"},
                            MissCase{"too few numbers", 3, "C 1 2 3"}, MissCase{"zero sizes", 2, "0 640"},
                            MissCase{"no numbers", 3, "L a b c d e f g h"},
                            MissCase{"corners not finite", 3, "C 0 0 0 0 1"}}) {
    test::NowradWriter w = test::nowrad_lambert();
    if (c.replace) {
      w.segments[static_cast<std::size_t>(c.drop)].second = c.replace;
    } else {
      w.segments.erase(w.segments.begin() + c.drop);
    }
    EXPECT_EQ(read(w), IM_BAD_HEADER) << c.what;
  }
  // A map the set-up refuses: the rest is still set.
  int ier = 0;
  gsmode(2, ier);
  EXPECT_EQ(read(test::nowrad_lambert()), IM_BAD_PROJECTION);
  EXPECT_EQ(imgdef.imndlv, 16);
  // Shorter than the header.
  test::save_bytes(td.file("short"), std::vector<unsigned char>(200, 0));
  // Starting from 0 means that the error code can only have come from the call.
  int iret = 0;
  im_nohd(td.file("short"), iret);
  EXPECT_EQ(iret, IM_HEADER_UNREADABLE);
}

// ---- netCDF ----

class Netcdf : public test::ImTest {
 protected:
  void SetUp() override {
    test::ImTest::SetUp();
    test::write_radar_tables(td, "tbl");
  }
  // Messages go to standard output, so the call runs under capture; the text is handed back only
  // to callers that pass a string.
  int read(const test::NetcdfWriter& w, std::string* out = nullptr) {
    EXPECT_TRUE(w.save(td.file("image.nc")));
    int iret = 99;
    const std::string o = test::capture_stdout([&] { im_ncdf(td.file("image.nc"), iret); });
    if (out) *out = o;
    return iret;
  }
  test::ScopedEnv root{"KZDESK", td.path() + "/tbl"};
};

TEST_F(Netcdf, AStereographicImage) {
  test::NetcdfWriter w;
  w.xmin = 0, w.ymin = -1, w.xmax = 0.2f, w.ymax = -0.3f;
  ASSERT_EQ(read(w), 0);
  const ImgDef& d = imgdef;
  // 30 columns by 20 lines at one byte a pixel make the 600 bytes of data.
  EXPECT_EQ((std::array<int, 3>{d.imnpix, d.imnlin, d.imldat}), (std::array<int, 3>{30, 20, 600}));
  EXPECT_EQ((std::array<int, 2>{d.imsorc, d.imtype}), (std::array<int, 2>{70, 8}));
  EXPECT_EQ(d.imdate, 20050517);
  EXPECT_EQ(d.imtime, 120000);
  EXPECT_EQ((std::array<int, 3>{d.imdpth, d.imradf, d.imrght}), (std::array<int, 3>{1, 0, 30}));
  const Map m = current_map();
  EXPECT_EQ(fsig(m.name), "STR");
  EXPECT_EQ(m.a, (std::array<float, 3>{90, -75, 0}));
  // (0, -1) lies on the equator at the central longitude.
  EXPECT_NEAR(m.c[0], 0, 1e-4);
  EXPECT_NEAR(m.c[1], -75, 1e-4);
  // The corner is in units of the earth's radius, and the distance from the pole is 2 atan(r). For
  // (0.2, -0.3), r is 0.3606, which gives latitude 50.35; the angle of 33.69 degrees from the
  // central longitude gives -41.31.
  EXPECT_NEAR(m.c[2], kK * (M_PI / 2 - 2 * std::atan(std::hypot(0.2, 0.3))), 1e-3);
  EXPECT_NEAR(m.c[3], kK * std::atan2(0.2, 0.3) - 75, 1e-3);
}

TEST_F(Netcdf, LambertImagesNorthAndSouth) {
  for (const float clat : {25.0f, -35.0f}) {
    test::NetcdfWriter w;
    w.proj = 3;
    w.clat = clat;
    w.clon = -105;
    const float s = clat > 0 ? 1 : -1;
    w.xmin = -0.1f, w.xmax = 0.1f, w.ymin = -1.0f * s, w.ymax = -0.8f * s;
    // Changing the signs for the south turns -1.0 and -0.8 into 1.0 and 0.8, which puts the larger
    // value in ymin. The swap restores the order.
    if (s < 0) std::swap(w.ymin, w.ymax);
    ASSERT_EQ(read(w), 0) << clat;
    // psi is the distance of the standard parallel from its pole and c the cone constant: 65
    // degrees and 0.4226 for 25 north, 55 degrees and 0.5736 for 35 south.
    const double psi = (90 - std::fabs(clat)) * test::kTestD2r, c = std::cos(psi);
    auto corner = [&](double x, double y) {
      return std::array<double, 2>{(M_PI / 2 - 2 * std::atan(std::pow(std::hypot(x, y), 1 / c))) * s * kK,
                                   test::wrap_lon(std::atan2(x, -s * y) / c * kK - 105)};
    };
    const auto ll = corner(*w.xmin, *w.ymin), ur = corner(*w.xmax, *w.ymax);
    const Map m = current_map();
    EXPECT_EQ(fsig(m.name), s > 0 ? "LCC" : "SCC");
    EXPECT_EQ(m.a, (std::array<float, 3>{clat, -105, clat}));
    EXPECT_NEAR(m.c[0], ll[0], 1e-3) << clat;
    EXPECT_NEAR(m.c[1], ll[1], 1e-3) << clat;
    EXPECT_NEAR(m.c[2], ur[0], 1e-3) << clat;
    EXPECT_NEAR(m.c[3], ur[1], 1e-3) << clat;
    EXPECT_EQ(imgdef.imsorc, 72);
  }
}

TEST_F(Netcdf, TimeSourceAndChannel) {
  struct Case {
    double time;
    float clon;
    const char* channel;
    int idate, itime, isorc, itype;
  };
  const std::string hundred = "Imager Visible" + std::string(86, 'x');
  // 86399.9 seconds must be cut to 23:59:59, as rounding would carry it into the next day. A
  // central longitude of -75 selects source 70, while -100 and -105 both select 72. Blanks after
  // the channel name do not matter.
  const std::vector<Case> cases = {
      {0, -75, "Imager Visible", 19700101, 0, 70, 1},
      {86399.9, -105, "Imager Visible   ", 19700101, 235959, 72, 1},
      {1116331200, -100, "Imager 11 micron IR", 20050517, 120000, 72, 8},
  };
  for (const Case& c : cases) {
    test::NetcdfWriter w;
    w.time = c.time;
    w.clon = c.clon;
    w.channel = c.channel;
    ASSERT_EQ(read(w), 0) << c.channel;
    EXPECT_EQ(imgdef.imdate, c.idate);
    EXPECT_EQ(imgdef.imtime, c.itime);
    EXPECT_EQ(imgdef.imsorc, c.isorc);
    EXPECT_EQ(imgdef.imtype, c.itype);
  }
  // A channel of 100 characters is cut at 80 before the lookup.
  td.write("tbl/sat/channel.tbl", hundred.substr(0, 60) + " 16\n");
  test::NetcdfWriter w;
  w.channel = hundred;
  EXPECT_EQ(read(w), IM_HEADER_UNREADABLE);  // 80 characters are not the table's 60
  td.write("tbl/sat/channel.tbl", std::string(80, 'c').substr(0, 60) + " 16\n");
  // Sixty characters equal the whole name in the table, so this one is found. The table was
  // rewritten just before and is picked up without any reset.
  w.channel = std::string(60, 'c');
  EXPECT_EQ(read(w), 0);
  EXPECT_EQ(imgdef.imtype, 16);
}

TEST_F(Netcdf, HeadersThatDoNotRead) {
  std::string out;
  test::NetcdfWriter w;
  w.channel = "Imager 99 micron IR";
  EXPECT_EQ(read(w, &out), IM_HEADER_UNREADABLE);
  EXPECT_NE(out.find("[IM 4]"), std::string::npos) << out;
  int itype = 0, iret = 0;
  // Called directly, the lookup returns its own code together with type 2, whereas im_ncdf reports
  // the same failure as an unreadable header.
  im_chtb("Imager 99 micron IR", itype, iret);
  EXPECT_EQ((std::array<int, 2>{itype, iret}), (std::array<int, 2>{2, IM_CHANNEL_NOT_FOUND}));

  // Each patch spoils one item of an otherwise good file. The lambdas capture nothing, so they
  // convert to plain function pointers.
  struct Bad {
    const char* what;
    void (*patch)(test::NetcdfWriter&);
  };
  const std::vector<Bad> cases = {
      {"no channel", [](test::NetcdfWriter& x) { x.channel.reset(); }},
      {"no projIndex", [](test::NetcdfWriter& x) { x.proj.reset(); }},
      {"no centralLat", [](test::NetcdfWriter& x) { x.clat.reset(); }},
      {"no yMax", [](test::NetcdfWriter& x) { x.ymax.reset(); }},
      {"no time", [](test::NetcdfWriter& x) { x.with_time = false; }},
      {"time not a number", [](test::NetcdfWriter& x) { x.time = std::nan(""); }},
      {"projIndex 2", [](test::NetcdfWriter& x) { x.proj = 2; }},
  };
  for (const Bad& c : cases) {
    test::NetcdfWriter x;
    c.patch(x);
    EXPECT_EQ(read(x), IM_HEADER_UNREADABLE) << c.what;
  }
  // Not a netCDF file, or no channel table.
  td.write("plain", "CDF\x01 but nothing more");
  int r = 0;
  im_ncdf(td.file("plain"), r);
  EXPECT_EQ(r, IM_HEADER_UNREADABLE);
  std::filesystem::remove(td.file("tbl/sat/channel.tbl"));
  // Removing the file under KZDESK leaves ZAVTBL as another place to look, so that is pointed at a
  // directory that does not exist.
  test::ScopedEnv none{"ZAVTBL", td.path() + "/none"};
  im_chtb("Imager Visible", itype, iret);
  EXPECT_EQ(iret, IM_NO_CHANNEL_TABLE);
}

TEST_F(Netcdf, InGraphModeTheMapIsRefused) {
  int ier = 0;
  gsmode(2, ier);
  EXPECT_EQ(read(test::NetcdfWriter{}), IM_BAD_PROJECTION);
  // The size is set even though the map was refused, so a caller sees a filled record along with
  // the error.
  EXPECT_EQ(imgdef.imnpix, 30);
}

}  // namespace
}  // namespace broma
