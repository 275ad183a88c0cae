// The DM operations on a database pseudo-file, answered by the fake data
// server, and the files beside it that still read their records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "czavlib/clo/clo.h"
#include "dm_fixture.h"
#include "plot/access/startup.h"
#include "plot/grid/grid.h"
#include "plot/transform/gtrans.h"
#include "support/data_server.h"
#include "support/plot_world.h"
#include "zavlib/db/db.h"
#include "zavlib/tg/tg.h"

namespace broma {
namespace {

using test::DmTest;

// Each of these names picks which reply of the fake server a test sets, through items() or
// reply(). A test sets up replies only for the queries it expects to make.
constexpr const char* kNav = "TirvexGridNavigationRequest";
constexpr const char* kTimes = "TirvexCatalogTimeQuery";
constexpr const char* kUri = "TirvexDataURIRequest";
constexpr const char* kLink = "TirvexGridLinkRequest";

// A 93 x 65 Lambert conformal grid over North America: standard latitude 25,
// central longitude -95, 81.2705 km apart.
constexpr const char* kLccNav = "LCC;93;65;121900;-1334590;250000;0;-950000;812705;812705";

// The last field does not have to be a file name. The metar test passes a semicolon-separated
// parameter list there.
std::string pseudo(const std::string& source, const std::string& file) {
  return "TIRVEX V2 DATABASE INTERFACE|SOURCE:" + source + "|PARMS:kzgrib|FILE:" + file;
}

// Thirty analysis times, one a day at 12 UTC from 1 May 2010.
std::vector<std::string> thirty_times() {
  std::vector<std::string> t;
  // The zero-padded day keeps every time the same width, so day 1 gives "100501/1200" and the list
  // is in time order as text too.
  for (int d = 1; d <= 30; ++d) t.push_back(strformat("1005%02d/1200", d));
  return t;
}

class DmDatabase : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    // The fixture's working directory is td, so these message texts lie in the current directory
    // while a test runs. The station search test looks for number -3 in the printed output.
    td.write("DB.ERR", "-3 !no script !AS\n-4 !query failed !AS\n-14 !no item !AS\n");
  }

  // Opens a pseudo-file of that source under the name; its file number.
  int open_pseudo(const std::string& source, const std::string& name, int& iftype,
                  const std::string& file = "pack.tbl") {
    // The saved name matters as well as the content: for a grid source, "ETA_2010.dat" makes ETA
    // the model that later queries carry.
    save(test::dm_pseudo_file(pseudo(source, file)), name);
    int iflno = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
    dm_open_(name, false, false, iflno, iftype, ifs, nr, nc, np, nf, iret);
    EXPECT_EQ(iret, 0);
    return iflno;
  }

  // The buffer always has 256 words. mxword is only the room reported to dm_rfhr_, so a test can
  // pass 255 to provoke the refusal without a short buffer. The -1 fill makes words that were
  // never written stand out from zeros. The word count is checked on success only, and the caller
  // judges iret.
  std::vector<float> navb(int iflno, int& iret, int mxword = 256) {
    std::vector<float> b(256, -1.0f);
    int nword = 0;
    dm_rfhr_(iflno, "NAVB", mxword, b, nword, iret);
    if (iret == 0) {
      EXPECT_EQ(nword, 256);
    }
    return b;
  }

  // Members are built in this order and destroyed in reverse, so the server goes first and the
  // working directory is restored last. td belongs to the base class and therefore exists before
  // cwd needs its path.
  test::ScopedCwd cwd{td.path()};
  test::ScopedEnv desk{"KZDESK", std::nullopt};
  test::ScopedEnv site{"KZSITE", std::nullopt};
  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  test::FakeDataServer server;
};

// What dm_part_ says of a part.
struct Part {
  // The status starts at 99, so a call that never sets it cannot pass for a success.
  int lenhdr = 0, ityprt = 0, nparms = 0, iret = 99;
  std::vector<std::string> names = fields(44, 4);
  std::vector<int> sc = std::vector<int>(44, 9), of = sc, nb = sc;
  // The clamp keeps a wrong count from running past the 44 names. A count of 6 gives the first
  // six.
  std::vector<std::string> parms() const { return {names.begin(), names.begin() + std::clamp(nparms, 0, 44)}; }
};

Part part_of(int iflno, std::string_view name) {
  Part p;
  dm_part_(iflno, name, p.lenhdr, p.ityprt, p.nparms, p.names, p.sc, p.of, p.nb, p.iret);
  return p;
}

// Some header words hold four characters instead of a number. Copying the bytes keeps them as they
// are, where a conversion of the float would not: the projection word gives "LCC ".
std::string text_of(float word) {
  char c[4];
  std::memcpy(c, &word, 4);
  return std::string(c, 4);
}

TEST_F(DmDatabase, AGridPseudoFileLooksLikeAGridFile) {
  int ift = 0;
  const int f = open_pseudo("grid", "ETA_2010.dat", ift);
  // The type follows the source: 3 for grid here, and in the later tests 2 for bufrua, 1 for metar
  // and 0 for a source of no known kind.
  EXPECT_EQ(ift, 3);
  EXPECT_EQ(fsig(dbset.dbmodel), "ETA");
  // One row key and the ten grid column keys, as a grid file has.
  int nr = 0, nc = 0, iret = 0;
  // There is room for twelve names against one row key and ten column keys, so the counts must
  // come from the call and not from the size of the lists.
  std::vector<std::string> rows = fields(12, 4), cols = fields(12, 4);
  dm_keys_(f, nr, rows, nc, cols, iret);
  EXPECT_EQ(nr, 1);
  ASSERT_EQ(nc, 10);
  EXPECT_EQ(std::vector<std::string>(cols.begin(), cols.begin() + 10),
            (std::vector<std::string>{"GDT1", "GTM1", "GDT2", "GTM2", "GLV1", "GLV2", "GVCD", "GPM1", "GPM2", "GPM3"}));
  const Part p = part_of(f, "GRID");
  EXPECT_EQ(std::vector<int>({p.lenhdr, p.ityprt, p.nparms, p.iret}), std::vector<int>({128, 5, 1, 0}));
  EXPECT_EQ(p.names[0], "GRID");
  EXPECT_TRUE(dbset.gridtmdb);
  // Opening the file, listing its keys and describing its part all happen without a query.
  EXPECT_TRUE(server.calls("qturbo").empty());
}

TEST_F(DmDatabase, GridTimesAreTheLatestTwentyFiveFetchedOnce) {
  // Thirty times go in and twenty-five come out. The first five days are dropped, which leaves 6
  // May to 30 May.
  server.items(kTimes, thirty_times());
  int ift = 0;
  const int f = open_pseudo("grid", "ETA_2010.dat", ift);
  part_of(f, "GRID");
  int iret = 0;
  std::vector<std::vector<int>> headers;
  // The loop ends on the first status other than 0 from dm_next_, and iret keeps that status for
  // the check after it. A failing header read ends the test at once.
  for (;;) {
    int irow = 0, icol = 0;
    dm_next_(f, irow, icol, iret);
    if (iret != 0) break;
    std::vector<int> h(10, 7);
    dm_rclh_(f, icol, h, iret);
    ASSERT_EQ(iret, 0);
    headers.push_back({h[0], h[1]});
  }
  EXPECT_EQ(iret, DM_NO_CELL);
  ASSERT_EQ(headers.size(), 25u);
  // The grid time in its two-word file form.
  EXPECT_EQ(headers.front(), (std::vector<int>{100506, 1200}));
  EXPECT_EQ(headers.back(), (std::vector<int>{100530, 1200}));
  const auto calls = server.calls("qturbo");
  // One query has served all twenty-five steps and their headers. The calls were collected before
  // dm_gtim_ is used below.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].input.find("query.setParameters(\"ETA\");"), std::string::npos);

  // The time list: the same times, bounded by the caller's room.
  std::vector<std::string> list = fields(40, 20);
  int ntime = 0;
  dm_gtim_(f, 40, ntime, list, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ntime, 25);
  EXPECT_EQ(fsig(list[0]), "100506/1200");
  // With room for three, the list holds the earliest three of the kept times, 6 to 8 May, and the
  // status still reports that there were more.
  dm_gtim_(f, 3, ntime, list, iret);
  EXPECT_EQ(iret, DM_TOO_MANY_TIMES);
  EXPECT_EQ(ntime, 3);
  EXPECT_EQ(fsig(list[2]), "100508/1200");
}

TEST_F(DmDatabase, NavigationFromTheServersText) {
  int ift = 0;
  std::filesystem::create_directories(td.file("models"));
  const int f = open_pseudo("grid", "models/ETA_2010.dat", ift);
  // The check below sends the navigation block through the plotting package, which needs an open
  // device. That state outlives the test body, so reset_plot_world clears it at the end.
  ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
  int ir = 0;
  gsmode(1, ir);
  struct Case {
    const char* text;
    const char* proj;
    float true_lat;  // where the spacing holds
    float spacing;   // metres
  };
  // The server's text holds scaled integers: 812705 is 81270.5 metres, so distances are in tenths
  // of a metre, and 121900 is 12.19 degrees, so angles are in ten-thousandths.
  const Case cases[] = {
      {kLccNav, "LCC", 25.0f, 81270.5f},
      {"STR;30;40;500000;-1200000;600000;0;-1050000;500000;500000", "STR", 60.0f, 50000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proj);
    server.items(kNav, {c.text});
    int iret = 99;
    const std::vector<float> b = navb(f, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(b[0], 2.0f);
    EXPECT_EQ(text_of(b[1]), std::string(c.proj) + " ");
    // Only the first thirteen words carry navigation. Since navb fills its buffer with -1, zeros
    // here prove that the rest of the block was written too.
    EXPECT_TRUE(std::all_of(b.begin() + 13, b.end(), [](float v) { return v == 0.0f; }));
    const int kx = static_cast<int>(b[4]), ky = static_cast<int>(b[5]);
    // The grid size also stays in the shared dbset, where a later grid read depends on it.
    EXPECT_EQ(dbset.dimx, kx);
    EXPECT_EQ(dbset.dimy, ky);
    // Installed as the grid projection, the block's corners come back.
    gsgprj(c.proj, b[10], b[11], b[12], kx, ky, b[6], b[7], b[8], b[9], ir);
    ASSERT_EQ(ir, 0);
    std::vector<float> gx(static_cast<std::size_t>(ky)), gy(gx.size()), lat(gx.size()), lon(gx.size());
    for (int j = 0; j < ky; ++j) {
      // The sample points run up the middle of the grid, one for each row. Grid coordinates count
      // from 1, so 93 columns give x = 46.5 and the rows run from 1 to 65.
      gx[j] = static_cast<float>(kx) / 2.0f;
      gy[j] = static_cast<float>(j + 1);
    }
    gtrans("G", "M", ky, gx, gy, lat, lon, ir);
    ASSERT_EQ(ir, 0);
    // The neighbours nearest the true latitude lie the spacing apart.
    std::size_t best = 0;
    // The map scale changes with latitude, so the stated spacing equals the ground distance only
    // near the true latitude. This picks the row closest to it, and the test stops if that row is
    // a degree or more away.
    for (std::size_t j = 1; j + 1 < lat.size(); ++j)
      if (std::fabs(lat[j] - c.true_lat) < std::fabs(lat[best] - c.true_lat)) best = j;
    ASSERT_LT(std::fabs(lat[best] - c.true_lat), 1.0f);
    float east_lat = 0, east_lon = 0;
    // The second point lies one grid unit along the same row, so its distance from the first is
    // the spacing in x.
    const float ex = gx[best] + 1.0f, ey = gy[best];
    gtrans("G", "M", 1, std::span(&ex, 1), std::span(&ey, 1), std::span(&east_lat, 1), std::span(&east_lon, 1), ir);
    float d = 0;
    clo_dist_(lat[best], lon[best], 1, std::span(&east_lat, 1), std::span(&east_lon, 1), std::span(&d, 1), ir);
    // The tolerance is one part in a thousand, about 81 metres for the first grid and 50 for the
    // second.
    EXPECT_NEAR(d / c.spacing, 1.0f, 0.001f) << d;
  }
  // The far corner of that grid, known from its geometry.
  server.items(kNav, {kLccNav});
  // The loop left the block of its last case, so the first grid has to be read again. Its first
  // corner comes straight from the text, while the far corner has to be computed from size and
  // spacing.
  int iret = 0;
  const std::vector<float> b = navb(f, iret);
  EXPECT_NEAR(b[6], 12.19f, 1e-4);
  EXPECT_NEAR(b[7], -133.459f, 1e-4);
  EXPECT_NEAR(b[8], 57.29f, 0.01);
  EXPECT_NEAR(b[9], -49.385f, 0.01);
  EXPECT_EQ(std::vector<float>(b.begin() + 10, b.begin() + 13), (std::vector<float>{25.0f, -95.0f, 25.0f}));
  test::reset_plot_world();
}

TEST_F(DmDatabase, CylindricalNavigationAndItsFailures) {
  int ift = 0;
  const int f = open_pseudo("grid", "GFS_x", ift);
  struct Case {
    const char* text;
    int status;
    std::vector<float> words;  // 7 to 13
  };
  // In the second case the text gives the points (60, 200) and (-30, -100). Each latitude keeps
  // its longitude when the corners change places, and 200 becomes -160. The failing texts have an
  // unknown projection, too few fields, a field that is no number, a zero dimension, and a size of
  // 100000 x 100000, whose product does not fit a 32-bit integer.
  const Case cases[] = {
      {"CED;360;181;900000;-1800000;-900000;1790000", 0, {-90, -180, 90, 179, 0, 0, 0}},
      // The corner of the smaller latitude first; longitudes into -180..180.
      {"MER;100;50;600000;2000000;0;-300000;-1000000", 0, {-30, -100, 60, -160, 0, 0, 0}},
      {"POL;10;10;1;2;3;4;5;6;7", DM_READ_FAILED, {}},
      {"LCC;93;65;121900;-1334590", DM_READ_FAILED, {}},
      {"LCC;93;x;121900;-1334590;250000;0;-950000;812705;812705", DM_READ_FAILED, {}},
      {"CED;0;181;900000;-1800000;-900000;1790000", DM_READ_FAILED, {}},
      {"CED;100000;100000;900000;-1800000;-900000;1790000", DM_READ_FAILED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    server.items(kNav, {c.text});
    int iret = 99;
    const std::vector<float> b = navb(f, iret);
    EXPECT_EQ(iret, c.status);
    if (c.status == 0) {
      EXPECT_EQ(std::vector<float>(b.begin() + 6, b.begin() + 13), c.words);
    }
  }
  // The analysis block is zeros; the caller's room holds.
  std::vector<float> a(128, 5.0f);
  int nword = 0, iret = 99;
  dm_rfhr_(f, "ANLB", 128, a, nword, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nword, 128);
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float v) { return v == 0.0f; }));
  // One word too few is refused outright with a count of 0; the block is not cut to fit.
  dm_rfhr_(f, "ANLB", 127, a, nword, iret);
  EXPECT_EQ(iret, DM_HEADER_TOO_LONG);
  EXPECT_EQ(nword, 0);
  navb(f, iret, 255);
  EXPECT_EQ(iret, DM_HEADER_TOO_LONG);
  dm_rfhr_(f, "XXXX", 256, a, nword, iret);
  EXPECT_EQ(iret, DM_NO_FILE_HEADER);
}

TEST_F(DmDatabase, AGridIsFoundByItsIdentifierAndReadFromTheFetch) {
  // The 5 x 4 grid has 20 points, matching the twenty values 201 to 220 built below.
  server.items(kNav, {"LCC;5;4;121900;-1334590;250000;0;-950000;812705;812705"});
  server.items(kUri, {"/grid/2010-05-12/ETA/TMPC/500"});
  server.items(kLink, {"data.example|eta_tmpc.txt"});
  std::string values;
  for (int i = 1; i <= 20; ++i) values += (i > 1 ? ";" : "") + std::to_string(200 + i);
  server.data("eta_tmpc.txt", values);
  int ift = 0;
  const int f = open_pseudo("grid", "ETA_2010.dat", ift);
  int iret = 0;
  // This call is made for its side effect: it leaves the grid size in dbset, without which
  // dm_rdtr_ fails, as the end of this test shows.
  navb(f, iret);
  ASSERT_EQ(iret, 0);
  // The column header of 500 PRES TMPC at 100512/1200, as the grid files write it.
  std::array<int, 3> intdtf{};
  std::array<int, 2> ftime{};
  tg_ctoi_("100512/1200", intdtf, iret);
  tg_itof_(intdtf, ftime, iret);
  int parm[3];
  // A parameter name fills three integer keys of four characters each, so it is padded with blanks
  // to exactly 12 bytes.
  std::memcpy(parm, "TMPC        ", 12);
  // The values follow the column key order GDT1, GTM1, GDT2, GTM2, GLV1, GLV2, GVCD, GPM1 to GPM3.
  // The second time is 0 and the second level -1, for none, and the coordinate 1 reaches the query
  // as PRES.
  const std::vector<int> keyval = {ftime[0], ftime[1], 0, 0, 500, -1, 1, parm[0], parm[1], parm[2]};
  const std::vector<int> keyloc = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int icol = 0;
  dm_srch_(f, "COL", 10, keyloc, keyval, icol, iret);
  EXPECT_EQ(iret, 0);
  // The column number does not tell which grid was found. The identifier left in dbset.dburi does,
  // and the read below sends it to the server.
  EXPECT_EQ(icol, 1);
  EXPECT_EQ(fsig(dbset.dburi), "/grid/2010-05-12/ETA/TMPC/500");
  std::vector<int> hdr(128, -1);
  std::vector<float> grid(30, 1.0f);
  int nword = 0;
  dm_rdtr_(f, 1, icol, "GRID", hdr, grid, nword, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nword, 20);
  EXPECT_EQ(hdr[0], 5);
  EXPECT_EQ(hdr[1], 4);
  EXPECT_EQ(grid[0], 201.0f);
  EXPECT_EQ(grid[19], 220.0f);
  // The buffer is larger than the grid, and the word after the twentieth keeps its old 1, so the
  // read stops at the grid's end.
  EXPECT_EQ(grid[20], 1.0f);
  const auto calls = server.calls("qturbo");
  // The queries come in order: navigation, identifier, link. The values themselves arrive by a
  // separate curl call, whose address is put together from the host and file name in the link
  // reply.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NE(calls[1].input.find("query.setDataParms(\"datauri!ETA|100512/1200|PRES|500|TMPC\");return query.execute();"),
            std::string::npos)
      << calls[1].input;
  EXPECT_NE(calls[2].input.find("query.setDataUri(\"/grid/2010-05-12/ETA/TMPC/500\");"), std::string::npos);
  ASSERT_EQ(server.calls("curl").size(), 1u);
  EXPECT_EQ(server.calls("curl")[0].argv.back(), "http://data.example:8080/qTurboProducts/eta_tmpc.txt");

  // A short reply leaves no stale values; a grid without navigation is no grid.
  server.data("eta_tmpc.txt", "1;2;3");
  dm_rdtr_(f, 1, icol, "GRID", hdr, grid, nword, iret);
  EXPECT_EQ(nword, 3);
  // These words held 204 and 220 from the read before, so -9999 shows that the unfilled points
  // were overwritten.
  EXPECT_EQ(grid[3], -9999.0f);
  EXPECT_EQ(grid[19], -9999.0f);
  // Room for the grid, and a failing fetch.
  dm_rdtr_(f, 1, icol, "GRID", hdr, std::span(grid).first(19), nword, iret);
  EXPECT_EQ(iret, DM_TOO_LONG);
  server.data("eta_tmpc.txt", "");
  test::capture_stdout([&] { dm_rdtr_(f, 1, icol, "GRID", hdr, grid, nword, iret); });
  EXPECT_EQ(iret, DM_READ_FAILED);
  EXPECT_EQ(nword, 0);
  // Clearing the shared size puts the file in the state it has before any navigation was read.
  dbset.dimx = 0;
  dm_rdtr_(f, 1, icol, "GRID", hdr, grid, nword, iret);
  EXPECT_EQ(iret, DM_READ_FAILED);
  // A failing identifier query ends the search.
  server.reply(kUri, "<response/>");
  test::capture_stdout([&] { dm_srch_(f, "COL", 10, keyloc, keyval, icol, iret); });
  EXPECT_EQ(iret, DM_NO_CELL);
}

TEST_F(DmDatabase, OtherFilesReadTheirRecords) {
  // Another DM file opened beside (and after) the pseudo-file answers from
  // its records, not from the server.
  int ift = 0;
  const int f = open_pseudo("grid", "ETA_2010.dat", ift);
  int iret = 0;
  const int g = open(save(test::dm_build(test::small_file(11))), iret);
  // The pseudo-file is still open as number 1, so both kinds of file are in use at once.
  ASSERT_EQ(g, 2);
  std::vector<std::string> list = fields(10, 20);
  int ntime = 0;
  dm_gtim_(g, 10, ntime, list, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ntime, 2);
  std::vector<int> hdr(4);
  std::vector<float> data(10);
  int nword = 0;
  dm_rdtr_(g, 1, 1, "SNDT", hdr, data, nword, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nword, 3);
  EXPECT_EQ(data[0], 1000.0f);
  // Closed, the pseudo-file's number reads records again too.
  dm_clos_(f, iret);
  const int h = open(save(test::dm_build(test::small_file(11)), "g.dm"), iret);
  // The new file gets the number the pseudo-file had. A database mark that outlived dm_clos_ would
  // send the read below to the server.
  ASSERT_EQ(h, 1);
  dm_rdtr_(h, 2, 2, "SNDT", hdr, data, nword, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(data[0], 850.0f);
  EXPECT_TRUE(server.calls("qturbo").empty());
}

TEST_F(DmDatabase, StationSourcesKeysPartsAndHeaders) {
  int ift = 0;
  const int f = open_pseudo("bufrua", "ua.dat", ift);
  EXPECT_EQ(ift, 2);
  // Fixed key layouts.
  std::string side(3, ' ');
  int d = 0, t = 0, iret = 99;
  dm_ltim_(f, side, d, t, iret);
  // The four results are joined into one text: side ROW, date key 1, time key 2, status 0.
  EXPECT_EQ(side + std::to_string(d) + std::to_string(t) + std::to_string(iret), "ROW120");
  int w[11] = {};
  dm_lssf_(f, side, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], iret);
  EXPECT_EQ(side, "COL");
  EXPECT_EQ(std::vector<int>(w, w + 11), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));
  dm_lstn_(f, side, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], iret);
  EXPECT_EQ(std::vector<int>(w, w + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // Upper-air parts by name.
  struct Case {
    const char* part;
    int status;
    std::vector<std::string> parms;
  };
  // Names of the same style can differ in content: TRPC lacks the height that TTAA has, and PPBB
  // has height in place of pressure. PPCA resembles the valid names but is refused, and SNDT has a
  // status of its own.
  const Case cases[] = {
      {"TTAA", 0, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}},
      {"TRPC", 0, {"PRES", "TEMP", "DWPT", "DRCT", "SPED"}},
      {"MXWA", 0, {"PRES", "DRCT", "SPED"}},
      {"PPAA", 0, {"PRES", "DRCT", "SPED"}},
      {"PPCC", 0, {"PRES", "DRCT", "SPED"}},
      {"TTDD", 0, {"PRES", "TEMP", "DWPT"}},
      {"PPBB", 0, {"HGHT", "DRCT", "SPED"}},
      {"PPCA", DM_NO_PART, {}},
      {"XXXX", DM_NO_PART, {}},
      {"SNDT", DM_NO_MERGED_PART, {}},
  };
  for (const Case& c : cases) {
    const Part p = part_of(f, c.part);
    EXPECT_EQ(p.iret, c.status) << c.part;
    if (c.status != 0) continue;
    EXPECT_EQ(p.lenhdr, 1);
    EXPECT_EQ(p.ityprt, 4);
    EXPECT_EQ(p.parms(), c.parms) << c.part;
  }

  // A row search keeps the date/time; a station source's record is its hour.
  const std::vector<int> loc = {1, 2}, val = {100512, 1230};
  int irow = 0;
  // The keys 1 and 2 are the date and time positions reported by dm_ltim_ above. The search stores
  // their values as one text in dbset, and the read below takes its hour, 1230, from there.
  dm_srch_(f, "ROW", 2, loc, val, irow, iret);
  EXPECT_EQ(irow, 1);
  EXPECT_EQ(fsig(dbset.dbdttm), "100512/1230");
  std::vector<int> hdr(2, 0);
  std::vector<float> data(4);
  int nword = 9;
  dm_rdtr_(f, 1, 1, "TTAA", hdr, data, nword, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nword, 0);
  EXPECT_EQ(hdr[0], 1230);

  // The station header of the current station: "K" dropped, the number read.
  dbset.dbstid = field("K723", 6);
  dbset.dbstlt = 3518;
  dbset.dbstln = -9744;
  dbset.dbstel = 357;
  std::vector<int> h(8, 5);
  dm_rclh_(f, 1, h, iret);
  // "K723" leaves digits once the K is dropped, so the number goes into the second word and the
  // first is marked missing with -9999. The two words still at 5 are not touched by the call.
  EXPECT_EQ(h, (std::vector<int>{-9999, 723, 3518, -9744, 357, 5, 5, -9999}));
}

TEST_F(DmDatabase, StationSearchesAndSteps) {
  int ift = 0;
  // The packing of its parts is a list of parameters here.
  const int f = open_pseudo("metar", "sfc.dat", ift, "TMPC;DWPC");
  EXPECT_EQ(ift, 1);
  // The server has no script for station queries.
  const std::vector<std::string> keys = {"STAT"};
  const std::vector<int> lo = {0}, hi = {0};
  int iret = 0;
  // The message is printed, so the output is captured to check its number as well as the status.
  // The search fails before a query is sent.
  const std::string out = test::capture_stdout([&] { dm_csrc_(f, true, 1, keys, lo, hi, iret); });
  EXPECT_EQ(iret, DM_NO_KEY);
  EXPECT_NE(out.find("[DB -3]"), std::string::npos) << out;
  EXPECT_TRUE(server.calls("qturbo").empty());
  dm_psrc_(f, 1, keys, lo, hi, iret);
  EXPECT_EQ(iret, 0);

  // Stepping through a station list, the current station's header.
  dbset.dbstns = {field("KOUN", 6), field("ABQ", 6)};
  dbset.stnlat = {3518, 3505};
  dbset.stnlon = {-9744, -10662};
  dbset.stnelv = {357, 1619};
  dbset.ntotstn = 2;
  // The position in the station list is shared state in dbset, so it is set to the start before
  // stepping.
  dbset.stnindx = 0;
  std::vector<std::string> seen;
  int irow = 0, icol = 0;
  // dm_next_ is called once to start and again after each station. The call after the last station
  // returns DM_NO_CELL.
  for (dm_next_(f, irow, icol, iret); iret == 0; dm_next_(f, irow, icol, iret)) {
    EXPECT_EQ(irow, icol);
    std::vector<int> h(8, 5);
    dm_rclh_(f, icol, h, iret);
    char id[4];
    std::memcpy(id, &h[0], 4);
    seen.push_back(std::string(id, 4) + ":" + std::to_string(h[2]));
    EXPECT_EQ(h[1], -9999);
  }
  EXPECT_EQ(iret, DM_NO_CELL);
  // KOUN loses its K and is padded to "OUN ", while ABQ has none to lose. Both are letters, so the
  // text fills the first word and the number word stays -9999, the reverse of the K723 case.
  EXPECT_EQ(seen, (std::vector<std::string>{"OUN :3518", "ABQ :3505"}));
  // The position is back at 0 after the end, so the list can be stepped through again.
  EXPECT_EQ(dbset.stnindx, 0);

  // Metar parts come from the packing input.
  const Part p = part_of(f, "SFDT");
  EXPECT_EQ(p.iret, 0);
  EXPECT_EQ(std::vector<int>({p.lenhdr, p.ityprt}), std::vector<int>({1, 4}));
  EXPECT_EQ(p.parms(), (std::vector<std::string>{"TMPC", "DWPC"}));
}

TEST_F(DmDatabase, ASourceOfNoKindOffersNoParts) {
  // The type starts at 9 so that the 0 below must have been set by the open, which still succeeds
  // for this source.
  int ift = 9;
  const int f = open_pseudo("radar", "r.dat", ift);
  EXPECT_EQ(ift, 0);
  EXPECT_EQ(part_of(f, "GRID").iret, DM_NO_PART);
}

}  // namespace
}  // namespace broma
