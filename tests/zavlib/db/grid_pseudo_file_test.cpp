// A database pseudo-file opened and read through the grid files, on the DM
// layer, on the back end, against the fake server; a grid file opened
// after it still reads from disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "czavlib/clo/clo.h"
#include "db_fixture.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gr/gr.h"
#include "plot/access/startup.h"
#include "plot/transform/gtrans.h"
#include "support/dm_writer.h"
#include "support/grid_writer.h"
#include "support/plot_world.h"
#include "zavlib/dm/dm.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"

namespace broma {
namespace {

// The request classes that the scripts import. The fake server picks its answer by these names,
// and the tests search the logged scripts for them.
constexpr const char* kNav = "TirvexGridNavigationRequest";
constexpr const char* kTimes = "TirvexCatalogTimeQuery";
constexpr const char* kUri = "TirvexDataURIRequest";
constexpr const char* kLink = "TirvexGridLinkRequest";
// The second and third items are the grid size, 93 by 65. The last two are the spacing in tenths,
// so 812705 stands for the 81270.5 that the test expects.
constexpr const char* kLcc = "LCC;93;65;121900;-1334590;250000;0;-950000;812705;812705";
constexpr const char* kStr = "STR;30;40;500000;-1200000;600000;0;-1050000;500000;500000";

// Adds a plot device and the grid file layers to the database fixture, because the navigation is
// checked by sending points through the real transforms.
class GridPseudoFile : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    reset();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
    int ir = 0;
    gsmode(1, ir);
    std::vector<std::string> times;
    // Thirty times, 100501/1200 to 100530/1200, which is more than an open file keeps.
    for (int d = 1; d <= 30; ++d) times.push_back(strformat("1005%02d/1200", d));
    server.items(kTimes, times);
    // Saved in the temporary directory, which is also the working directory, so the tests can open
    // it by its bare name.
    ASSERT_TRUE(test::dm_pseudo_file("TIRVEX V2 DATABASE INTERFACE|SOURCE:grid|PARMS:kzgrib|FILE:pack.tbl")
                    .save(td.file("ETA_2010.dat")));
  }
  void TearDown() override {
    reset();
    test::reset_plot_world();
    DbTest::TearDown();
  }
  // These layers keep open files in global state. Clearing them before and after each test keeps
  // file numbers and cached records from carrying over.
  static void reset() {
    reset_gd_state();
    reset_dm_state();
    reset_fl_state();
    int ier = 0;
    in_bdta_(ier);
  }

  // Opens read-only, fills the anl and nav members and returns the file number. The printed output
  // is captured only to keep it out of the test log.
  int open(const std::string& name) {
    int iacss = 0, mxgrd = 0, iret = 99;
    test::capture_stdout([&] { gd_open_(name, false, kAnlWords, kNavWords, iacss, anl, nav, mxgrd, iret); });
    EXPECT_EQ(iret, 0);
    return iacss;
  }

  // Grid (x, y) on the map.
  static void to_map(float x, float y, float& lat, float& lon) {
    int ir = 0;
    gtrans("G", "M", 1, std::span(&x, 1), std::span(&y, 1), std::span(&lat, 1), std::span(&lon, 1), ir);
    EXPECT_EQ(ir, 0);
  }

  // Filled with -1 so that zeros found after an open were written by it.
  std::vector<float> anl = std::vector<float>(kAnlWords, -1.0f), nav = std::vector<float>(kNavWords, -1.0f);
};

TEST_F(GridPseudoFile, OpensWithTheServersNavigationAndTimes) {
  const struct {
    const char* text;
    float true_lat, spacing;
  } cases[] = {{kLcc, 25.0f, 81270.5f}, {kStr, 60.0f, 50000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    server.items(kNav, {c.text});
    const int iacss = open("ETA_2010.dat");
    // The second file gets 5 although the first was closed, so numbers are not reused at once. The
    // pointer difference is the row's index.
    EXPECT_EQ(iacss, 4 + static_cast<int>(&c - cases));
    EXPECT_EQ(fsig(dbset.dbmodel), "ETA");
    EXPECT_TRUE(std::all_of(anl.begin(), anl.end(), [](float v) { return v == 0.0f; }));
    // Installed, the block's corners come back through the transforms.
    int ir = 0;
    // The block must be installed before to_map is called, since the transforms work on the
    // current navigation. Items 4 and 5 hold the grid size, 6 and 7 the first corner, 8 and 9 the
    // opposite one.
    gr_snav_(kNavWords, nav, ir);
    ASSERT_EQ(ir, 0);
    const float kx = nav[4], ky = nav[5];
    float lat = 0, lon = 0;
    to_map(1, 1, lat, lon);
    EXPECT_NEAR(lat, nav[6], 1e-3);
    EXPECT_NEAR(lon, nav[7], 1e-3);
    to_map(kx, ky, lat, lon);
    EXPECT_NEAR(lat, nav[8], 1e-3);
    EXPECT_NEAR(lon, nav[9], 1e-3);
    // Neighbours at the true latitude lie the spacing apart.
    float best_y = 1, best = 1000;
    // Walks up the middle column for the row nearest the true latitude, because the spacing holds
    // only there; elsewhere the projection stretches distances.
    for (float y = 1; y <= ky; ++y) {
      to_map(kx / 2, y, lat, lon);
      if (std::fabs(lat - c.true_lat) < best) {
        best = std::fabs(lat - c.true_lat);
        best_y = y;
      }
    }
    ASSERT_LT(best, 1.0f);
    float lat2 = 0, lon2 = 0, d = 0;
    to_map(kx / 2, best_y, lat, lon);
    to_map(kx / 2 + 1, best_y, lat2, lon2);
    clo_dist_(lat, lon, 1, std::span(&lat2, 1), std::span(&lon2, 1), std::span(&d, 1), ir);
    EXPECT_NEAR(d / c.spacing, 1.0f, 0.001f);
    // The last 25 of the server's 30 times.
    std::vector<std::string> times = fields(40, 20);
    int ntimes = 0, iret = 0;
    gd_gtim_(iacss, 40, times, ntimes, iret);
    EXPECT_EQ(iret, 0);
    ASSERT_EQ(ntimes, 25);
    EXPECT_EQ(fsig(times[0]), "100506/1200");
    EXPECT_EQ(fsig(times[24]), "100530/1200");
    gd_clos_(iacss, iret);
    EXPECT_EQ(iret, 0);
  }
  // One time query per open.
  std::size_t time_queries = 0;
  // Adds 1 for each script that names the time query. Two opens give two, so gd_gtim_ answers from
  // what the open stored.
  for (const auto& call : server.calls("qturbo")) time_queries += call.input.find(kTimes) != std::string::npos;
  EXPECT_EQ(time_queries, 2u);
}

TEST_F(GridPseudoFile, AGridComesFromTheServerAndAGridFileFromDisk) {
  server.items(kNav, {kLcc});
  server.items(kUri, {"/grid/2010-05-12/ETA/TMPC/500"});
  server.items(kLink, {"data.example|eta_tmpc_500.txt"});
  std::vector<float> values(93 * 65);
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Steps of a quarter from -40 to 59.75 are exact both as floats and with two decimals, so the
    // values can be compared for equality after the trip through text.
    values[i] = -40.0f + static_cast<float>(i % 400) * 0.25f;
    text += strformat(i == 0 ? "%.2f" : ";%.2f", values[i]);
  }
  server.data("eta_tmpc_500.txt", text + "\n");
  const int iacss = open("ETA_2010.dat");
  const std::vector<std::string> gdattm = {field("100512/1200", 20), field("", 20)};
  const std::vector<int> level = {500, -1};
  std::vector<float> grid(93 * 65 + 10, 1.0f);
  std::vector<int> ighdr(128, 0);
  int igx = 0, igy = 0, iret = 99;
  test::capture_stdout([&] { gd_rdat_(iacss, gdattm, level, 1, "TMPC", grid, igx, igy, ighdr, iret); });
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(igx, 93);
  EXPECT_EQ(igy, 65);
  EXPECT_EQ(std::vector<float>(grid.begin(), grid.begin() + 93 * 65), values);
  bool asked = false;
  for (const auto& call : server.calls("qturbo"))
    asked = asked || call.input.find("query.setDataParms(\"datauri!ETA|100512/1200|PRES|500|TMPC\");") != std::string::npos;
  EXPECT_TRUE(asked);

  // A grid file opened after it reads its own records.
  test::GridFileDesc f;
  f.nav = test::ced_nav(3, 2, 30, -100, 31, -98);
  f.anl = std::vector<float>(3, 0.5f);
  test::GridRecord g;
  g.time1 = "100512/1200";
  g.kx = 3;
  g.ky = 2;
  g.values = test::ramp(3, 2, 10.0f);
  f.grids = {g};
  ASSERT_TRUE(test::grid_file(f).save(td.file("disk.grd")));
  // Taken after the server's grid was read. If these counts rise during the second read, the disk
  // file was wrongly sent to the database.
  const std::size_t queries = server.calls("qturbo").size(), fetches = server.calls("curl").size();
  const int disk = open(td.file("disk.grd"));
  EXPECT_NE(disk, iacss);
  test::capture_stdout([&] { gd_rdat_(disk, gdattm, level, 1, "TMPC", grid, igx, igy, ighdr, iret); });
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(igx, 3);
  EXPECT_EQ(std::vector<float>(grid.begin(), grid.begin() + 6), test::ramp(3, 2, 10.0f));
  // The second open overwrote the shared navigation block, which now holds the width of the disk
  // file.
  EXPECT_EQ(nav[4], 3.0f);
  EXPECT_EQ(server.calls("qturbo").size(), queries);
  EXPECT_EQ(server.calls("curl").size(), fetches);
}

}  // namespace
}  // namespace broma
