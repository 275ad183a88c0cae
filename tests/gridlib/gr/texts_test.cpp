/*
 * Checks how texts typed for a grid become numbers: level pairs, time ranges and point locations.
 * Tables pair a text with its expected outputs and status, and the outputs are compared for bad
 * texts too. The point cases need a grid projection set first, and one test leaves it out on
 * purpose.
 */
#include <string>

#include "common/field.h"
#include "gr_fixture.h"
#include "gridlib/gr/gr.h"
#include "support/test_util.h"

namespace broma {
namespace {

TEST(LevelTexts, Cases) {
  const struct Case {
    const char* text;
    int l1, l2, iret;
  } cases[] = {
      {"500", 500, -1, 0},        {"1000:500", 1000, 500, 0}, {":500", -1, 500, GR_BAD_LEVEL},
      {"850:abc", 850, -1, GR_BAD_LEVEL}, {"850:", 850, -1, 0}, {"", -1, -1, GR_BAD_LEVEL},
      {"abc", -1, -1, GR_BAD_LEVEL}, {" 700 : 300 ", 700, 300, 0},
      // Only the first 24 characters are read.
      {"                      12:5", 12, -1, 0},
  };
  for (const Case& c : cases) {
    // No case expects a level of 9, so an output left unwritten shows up. In the last case 22
    // blanks and the 12 use up the 24 characters, which drops ":5" and gives -1 with status 0.
    int l1 = 9, l2 = 9, iret = 9;
    gr_levl_(c.text, l1, l2, iret);
    EXPECT_EQ(l1, c.l1) << c.text;
    EXPECT_EQ(l2, c.l2) << c.text;
    EXPECT_EQ(iret, c.iret) << c.text;
  }
}

TEST(GridTimeTexts, Cases) {
  const std::string first = field("240101/0000", 20), last = field("240102/1200F006", 20);
  const struct Case {
    const char* text;
    const char* t1;
    const char* t2;
    int iret;
  } cases[] = {
      {"240101/0000", "240101/0000", "", 0},
      {"LAST", "240102/1200F006", "", 0},
      {"FIRST:LAST", "240101/0000", "240102/1200F006", 0},
      {"xyz", "", "", GR_BAD_TIME},
      {"xyz:FIRST", "", "240101/0000", GR_BAD_TIME},
  };
  for (const Case& c : cases) {
    // Asterisks reveal an output not overwritten over its full 20 characters. In "xyz:FIRST" the
    // bad first half does not stop the second from being resolved.
    std::string t1(20, '*'), t2(20, '*');
    int iret = 9;
    gr_gtim_(c.text, first, last, t1, t2, iret);
    EXPECT_EQ(t1, field(c.t1, 20)) << c.text;
    EXPECT_EQ(t2, field(c.t2, 20)) << c.text;
    EXPECT_EQ(iret, c.iret) << c.text;
  }
}

using PointLocation = test::GrTest;

TEST_F(PointLocation, Cases) {
  // One degree a column; OUN (35.18, -97.44) sits at column 0.996.
  grid("CED", 0, 0, 0, 20, 10, 30, -97.436f, 39, -78.436f);
  const struct Case {
    const char* text;
    int iret;
    float gx, gy;
  } cases[] = {
      {"@10;20", GR_BAD_POINT, 10, 20},  // beyond ky 10
      {"@10;5", 0, 10, 5},
      {"@10/5.5", 0, 10, 5.5f},
      {" @3;4", 0, 3, 4},
      {"@10", GR_BAD_POINT, 0, 0},
      {"@10;", GR_BAD_POINT, 10, 0},
      {"OUN", 0, 1, 6.18f},
      {"35.18;-97.44", 0, 1, 6.18f},
      {"39.0/-78.44", 0, 20, 10},
      {"NOSUCH", GR_BAD_POINT, 0, 0},
      {"50;-90", GR_BAD_POINT, 8.436f, 21},
  };
  // The column is lon + 98.436 and the row lat - 29, so "50;-90" returns 8.436 and 21 although it
  // lies outside. Longitude -78.44 works out at 19.996 but is wanted as 20.
  for (const Case& c : cases) {
    float gx = -1, gy = -1, lat = 0, lon = 0;
    int iret = 9;
    test::capture_stdout([&] { gr_ploc_(c.text, gx, gy, lat, lon, iret); });
    EXPECT_EQ(iret, c.iret) << c.text;
    EXPECT_NEAR(gx, c.gx, 1e-3) << c.text;
    EXPECT_NEAR(gy, c.gy, 1e-3) << c.text;
  }
  float gx = 0, gy = 0, lat = 0, lon = 0;
  int iret = 0;
  // Row 3 is two degrees north of 30, column 2 one degree east of -97.436.
  gr_ploc_("@2;3", gx, gy, lat, lon, iret);
  EXPECT_NEAR(lat, 32.0f, 1e-3);
  EXPECT_NEAR(lon, -96.436f, 1e-3);
}

// No grid is set here; gx starts at 5 to show that the failure resets it to 0.
TEST_F(PointLocation, WithoutAGridProjection) {
  float gx = 5, gy = 5, lat = 0, lon = 0;
  int iret = 0;
  const std::string out = test::capture_stdout([&] { gr_ploc_("@1;1", gx, gy, lat, lon, iret); });
  EXPECT_EQ(iret, GR_NO_GRID_PROJ);
  EXPECT_NE(out.find("[VUDERE -15]"), std::string::npos) << out;
  EXPECT_EQ(gx, 0.0f);
}

}  // namespace
}  // namespace broma
