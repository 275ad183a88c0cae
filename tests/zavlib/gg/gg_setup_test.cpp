/*
 * Checks how a projection text and an area text become a map or a graph. gg_proj splits the
 * projection text into name, angles and margins; gg_maps takes the same kind of text with an area,
 * sets the mode, the margins and the projection, and hands back a flag and a status. The results
 * are read from the package's global records and query calls, so the state is reset before a row
 * that must not inherit it. Error lines go to standard output, which is captured around the call.
 */
#include "zavlib/gg/gg.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "gg_fixture.h"

namespace broma {
namespace {

using Margins = std::array<float, 4>;
using Angles = std::array<float, 3>;

// The angles are compared where angflg is true; in the other rows their zeros have no meaning.
struct ProjCase {
  const char* proj;
  const char* name;
  Angles angles;
  bool angflg;
  Margins margins;
};

TEST(GgProj, FieldsInAnyOrder) {
  // The count of numbers decides what a field is: three are angles, four are margins. The word nm
  // sets the margins to 0, and other fields are passed over, so mer/1;2 keeps the default 0, 3, 0,
  // 0. A number left out among three becomes -9999, as in 30;;60. The name is turned to upper case
  // and cut to four characters.
  const std::vector<ProjCase> cases = {
      {"lcc/25;-95;25", "LCC", {25, -95, 25}, true, {0, 3, 0, 0}},
      {"lcc/25;-95;25/nm", "LCC", {25, -95, 25}, true, {0, 0, 0, 0}},
      {"mer/1;2;3;4", "MER", {0, 0, 0}, false, {1, 2, 3, 4}},
      {"mer/1;2", "MER", {0, 0, 0}, false, {0, 3, 0, 0}},
      {"log", "LOG", {0, 0, 0}, false, {6, 4, 4, 1}},
      {"pol//nm", "POL", {0, 0, 0}, false, {0, 0, 0, 0}},
      {"str/30;;60", "STR", {30, -9999, 60}, true, {0, 3, 0, 0}},
      {"ced/a;b;c", "CED", {0, 0, 0}, false, {0, 3, 0, 0}},
      {"ced/1;2;3;4;5", "CED", {0, 0, 0}, false, {0, 3, 0, 0}},
      {"ced/nm/1;2;3;4", "CED", {0, 0, 0}, false, {1, 2, 3, 4}},  // the later field wins
      {"lambert/nm", "LAMB", {0, 0, 0}, false, {0, 0, 0, 0}},
      {"", "", {0, 0, 0}, false, {0, 3, 0, 0}},
  };
  for (const ProjCase& c : cases) {
    std::string name(4, '?');
    Angles a{};
    Margins m{};
    bool angflg = !c.angflg;
    int iret = 99;
    gg_proj(c.proj, name, a, m, angflg, iret);
    EXPECT_EQ(iret, 0) << c.proj;
    EXPECT_EQ(fsig(name), c.name) << c.proj;
    EXPECT_EQ(angflg, c.angflg) << c.proj;
    if (c.angflg) {
      EXPECT_EQ(a, c.angles) << c.proj;
    }
    EXPECT_EQ(m, c.margins) << c.proj;
  }
}

class GgMaps : public test::GgTest {
 protected:
  int maps(const char* proj, const char* garea, int& flag, std::string* out = nullptr) {
    int iret = 99;
    const std::string text = test::capture_stdout([&] { gg_maps(proj, garea, "", flag, iret); });
    if (out) *out = text;
    return iret;
  }
  // Left, bottom, right, top, the order of the four numbers in the projection text.
  static Margins map_margins() {
    const PxyDef& p = pxydef;
    return {p.xlmmgn, p.ybmmgn, p.xrmmgn, p.ytmmgn};
  }
};

struct MapCase {
  const char* proj;
  const char* garea;
  int iret;
  int idrpfl;
  const char* message;  // a line the call writes, "" none
  const char* name;     // the map set (gqmprj), "" none
  int mtype;            // 1 simple, 2 general
  Angles angles;
  std::array<float, 4> corners;
  Margins margins;
};

TEST_F(GgMaps, ProjectionsAreasAndFlags) {
  // Without angles in the text they come from the area: -10;20;10;60 puts the central longitude at
  // (20 + 60) / 2 = 40. An area with # is a centre and its half extents, so #40;-95;10;20 spans
  // latitudes 30 to 50 and longitudes -115 to -75. The flag is 2 in the rows without an image;
  // image rows give 0 without a suffix, 1 for |d and 2 for |nd.
  const std::vector<MapCase> cases = {
      {"lcc/25;-95;25", "30;-110;50;-80", 0, 2, "", "LCC", 2, {25, -95, 25}, {30, -110, 50, -80},
       {0, 3, 0, 0}},
      {"lcc/25;-95;25/nm", "30;-110;50;-80", 0, 2, "", "LCC", 2, {25, -95, 25},
       {30, -110, 50, -80}, {0, 0, 0, 0}},
      {"mer/1;2;3;4", "-10;20;10;60", 0, 2, "", "MER", 1, {0, 40, 0}, {-10, 20, 10, 60},
       {1, 2, 3, 4}},
      {"mer/1;2", "-10;20;10;60", 0, 2, "", "MER", 1, {0, 40, 0}, {-10, 20, 10, 60}, {0, 3, 0, 0}},
      // The geographic entry brings its own projection.
      {"def", "us", 0, 2, "", "LCC", 1, {30, -92, 60}, {22, -120, 50, -64}, {0, 3, 0, 0}},
      {"", "#40;-95;10;20", 0, 2, "", "STR", 1, {90, -95, 0}, {30, -115, 50, -75}, {0, 3, 0, 0}},
      {"mer", "-10;20;10;60", 0, 2, "", "MER", 1, {0, 40, 0}, {-10, 20, 10, 60}, {0, 3, 0, 0}},
      {"sat|nd", "us", GG_NO_IMAGE, 2, "[IM -1]", "", 0, {}, {}, {0, 3, 0, 0}},
      {"sat", "us", GG_NO_IMAGE, 0, "[IM -1]", "", 0, {}, {}, {0, 3, 0, 0}},
      {"rad|d", "us", GG_NO_IMAGE, 1, "[IM -1]", "", 0, {}, {}, {0, 3, 0, 0}},
      {"xyz", "us", GG_PROJ_REFUSED, 2, "[VUDERE -15]", "", 0, {}, {}, {0, 3, 0, 0}},
      {"mer", "nowhere", GG_BAD_AREA, 2, "[GG -2]", "", 0, {}, {}, {0, 0, 0, 0}},
  };
  for (const MapCase& c : cases) {
    // Margins and mset must come from this row's call. An unknown area is refused before the
    // margins are set and leaves them at 0, while a refused projection already has its defaults.
    reset_plot_state();
    imgdef.imbank = 7;
    int flag = 99;
    std::string out;
    EXPECT_EQ(maps(c.proj, c.garea, flag, &out), c.iret) << c.proj;
    EXPECT_EQ(flag, c.idrpfl) << c.proj;
    if (*c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << c.proj << ": " << out;
    } else {
      EXPECT_EQ(out, "") << c.proj;
    }
    EXPECT_EQ(pxydef.igmode, kPlotModeMap) << c.proj;
    // Identification names the bank before it looks for the file.
    const std::string_view proj(c.proj);
    EXPECT_EQ(imgdef.imbank, proj.starts_with("sat") ? 1 : proj.starts_with("rad") ? 2 : 0) << c.proj;
    EXPECT_EQ(map_margins(), c.margins) << c.proj;
    EXPECT_EQ(mxydef.mset, *c.name != 0) << c.proj;
    if (!*c.name) continue;
    std::string name(4, ' ');
    Angles a{};
    std::array<float, 4> k{};
    int ier = 0;
    gqmprj(name, a[0], a[1], a[2], k[0], k[1], k[2], k[3], ier);
    EXPECT_EQ(fsig(name), c.name) << c.proj;
    EXPECT_EQ(mxydef.mtype, c.mtype) << c.proj;
    EXPECT_EQ(a, c.angles) << c.proj;
    EXPECT_EQ(k, c.corners) << c.proj;
  }
}

// A repeated call must skip the set-up, which would overwrite the -1 planted in ueps. The last
// area differs from the corners of us by 0.00001 at -64, about one step of a float there (2^-17,
// or 0.0000076). That is enough to set the map again, so the corners are compared exactly.
TEST_F(GgMaps, TheSameMapIsSetOnce) {
  for (const char* proj : {"nps", "lcc/25;-95;25"}) {
    reset_plot_state();
    int flag = 0;
    ASSERT_EQ(maps(proj, "us", flag), 0) << proj;
    // Every set-up rebuilds the step limits of the map's plane.
    lxydef.ueps = -1.0f;
    ASSERT_EQ(maps(proj, "us", flag), 0) << proj;
    EXPECT_EQ(lxydef.ueps, -1.0f) << proj;
    // Another area, or corners off in the last bit, set it again.
    ASSERT_EQ(maps(proj, "22;-120;50;-64.00001", flag), 0) << proj;
    EXPECT_NE(lxydef.ueps, -1.0f) << proj;
  }
}

TEST_F(GgMaps, Graphs) {
  int flag = 0;
  // For a graph the area text gives left, bottom, right and top in that order, and the bottom
  // value 1050 may exceed the top value 100.
  ASSERT_EQ(maps("log", "-40;1050;50;100;0", flag), 0);
  EXPECT_EQ(flag, 2);
  int xt = 0, yt = 0, ier = 0;
  float ratio = -1, xl = 0, yb = 0, xr = 0, ytop = 0;
  gqgraf(xt, yt, ratio, xl, yb, xr, ytop, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ((std::array<int, 2>{xt, yt}), (std::array<int, 2>{1, 2}));
  EXPECT_EQ((std::array<float, 5>{ratio, xl, yb, xr, ytop}),
            (std::array<float, 5>{0, -40, 1050, 50, 100}));
  // A reference into the global record, so the later check through p sees the margins of the later
  // call.
  const PxyDef& p = pxydef;
  EXPECT_EQ((Margins{p.xlgmgn, p.ybgmgn, p.xrgmgn, p.ytgmgn}), (Margins{6, 4, 4, 1}));

  // Missing bounds are 0: a linear graph needs two different ones.
  std::string out;
  EXPECT_EQ(maps("lin", "0;0;10", flag, &out), GG_GRAPH_REFUSED);
  EXPECT_NE(out.find("[VUDERE -13]"), std::string::npos) << out;
  ASSERT_EQ(maps("pol/nm", "5", flag), 0);
  gqgraf(xt, yt, ratio, xl, yb, xr, ytop, ier);
  EXPECT_EQ((std::array<int, 2>{xt, yt}), (std::array<int, 2>{5, 5}));
  EXPECT_EQ((Margins{p.xlgmgn, p.ybgmgn, p.xrgmgn, p.ytgmgn}), (Margins{0, 0, 0, 0}));

  int iret = 0;
  // Called directly with a name that is no graph projection, gg_sgrf writes a GG line of its own,
  // where the refused linear graph above wrote a VUDERE one.
  out = test::capture_stdout([&] { gg_sgrf("ced", "0;0;1;1", iret); });
  EXPECT_EQ(iret, GG_PROJ_REFUSED);
  EXPECT_NE(out.find("[GG -5]"), std::string::npos) << out;
}

}  // namespace
}  // namespace broma
