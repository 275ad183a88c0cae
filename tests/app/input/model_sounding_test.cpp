// Point soundings from model grid files written with the grid writer, read
// through the diagnostics engine on the chooser's map area: the profile and
// its surface, its edge cases, the chooser's lists, and the load from file
// to current sounding.
#include "app/input/model_sounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/core/sounding.h"
#include "app/input/history.h"
#include "app/input/loader.h"
#include "common/field.h"
#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gr/gr.h"
#include "plot/access/startup.h"
#include "support/diag_grids.h"
#include "support/model_grids.h"
#include "support/plot_world.h"
#include "zavlib/gg/gg.h"

namespace broma {
namespace {

using test::ModelGrid;
constexpr float M = -9999.0f;
constexpr std::string_view kColumns = "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";
constexpr std::size_t kCols = 7;

void reset_engine() {
  test::reset_diag_engine();
  reset_history_state();
  reset_core_state();
}

// What one read gave.
struct Profile {
  int ier = 0, numlev = 0;
  std::vector<float> rdata = std::vector<float>(8192, 0.0f);
  float sfcpres = 0, sfct = 0, sfctd = 0, sfch = 0, sdir = 0, sspd = 0;
  std::string out;
  float at(int level, std::size_t col, std::size_t ncol = kCols) const {
    return rdata.at(static_cast<std::size_t>(level) * ncol + col);
  }
};

bool near(float got, float want) { return std::fabs(got - want) <= 1e-4f * std::max(1.0f, std::fabs(want)); }

class ModelSounding : public test::PlotDriverTest {
 protected:
  void SetUp() override {
    test::PlotDriverTest::SetUp();
    reset_engine();
    plot_as_the_chooser_leaves_it();
    ASSERT_TRUE(test::write_station_table({{"BTW", 35.3f, -97.7f}, {"ONP", 35.0f, -98.5f}, {"FAR", -40.0f, 20.0f}},
                                          td.file("sfstns.tbl")));
  }
  void TearDown() override {
    reset_engine();
    test::PlotDriverTest::TearDown();
  }

  // The chooser's map on a device of its own.
  static void plot_as_the_chooser_leaves_it() {
    ASSERT_EQ(test::start_plot_device("MDLTEST", test::DeviceTable::ps, 0, 0, 900, 750), 0);
    int ier = 0, flag = 0;
    gsmode(1, ier);
    gg_maps(kChooserMapProj, kChooserMapArea, " ", flag, ier);
    ASSERT_EQ(ier, 0);
  }

  std::string grid(const ModelGrid& m, const std::string& name = "model.grd") {
    const std::string path = td.file(name);
    EXPECT_TRUE(test::write_model_grid(m, path));
    return path;
  }

  Profile read(const std::string& file, std::string_view point, std::string_view columns = kColumns,
               std::string_view time = test::kModelTime) {
    Profile p;
    p.out = test::capture_stdout([&] {
      get_mdl_snd_(file, columns, time, point, p.rdata, p.numlev, p.sfcpres, p.sfct, p.sfctd, p.sfch, p.sdir,
                   p.sspd, p.ier);
    });
    return p;
  }

  // Every grid file the engine or the lists opened is closed again.
  static bool all_closed() {
    for (int a : grdcmn.iflacc)
      if (a != 0) return false;
    return true;
  }

  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
  test::ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
};

// The bottom of the profile follows the model surface; levels above 100 mb
// and levels without a temperature are left out.
TEST_F(ModelSounding, TheProfileStartsAtTheSurfaceAndEndsAt100Mb) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* what;
    std::optional<float> surface;
    std::optional<int> no_temperature;
    float first;
    int numlev;
    const char* message;  // on standard output
  };
  const Case cases[] = {
      {"surface between levels", 965.0f, std::nullopt, 975.0f, 36, nullptr},
      {"surface on a level", 950.0f, std::nullopt, 950.0f, 35, nullptr},
      {"surface below every level", 1013.0f, std::nullopt, 1000.0f, 37, nullptr},
      {"no surface grids", std::nullopt, std::nullopt, 975.0f, 36, "GDPGTS"},
      {"a level without temperature", 965.0f, 500, 975.0f, 35, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelGrid m;
    m.surface_pressure = c.surface;
    m.no_temperature = c.no_temperature;
    const Profile p = read(grid(m), "@5;5");
    ASSERT_EQ(p.ier, 0) << p.out;
    EXPECT_EQ(p.numlev, c.numlev);
    EXPECT_EQ(p.at(0, 0), c.first);
    EXPECT_EQ(p.at(p.numlev - 1, 0), 100.0f);
    EXPECT_EQ(p.at(p.numlev, 0), M);  // 50 mb is not counted
    for (int k = 0; k < p.numlev; ++k) {
      EXPECT_NE(p.at(k, 0), 50.0f);
      if (c.no_temperature) {
        EXPECT_NE(p.at(k, 0), static_cast<float>(*c.no_temperature));
      }
    }
    EXPECT_NE(p.out.find(" ier from GDUDTA was 0\n"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find(" ier from DG_NEND was 0\n"), std::string::npos) << p.out;
    if (c.message) {
      EXPECT_NE(p.out.find(c.message), std::string::npos) << p.out;
      for (float v : {p.sfcpres, p.sfct, p.sfctd, p.sfch, p.sdir, p.sspd}) EXPECT_EQ(v, M);
    } else {
      EXPECT_EQ(p.sfcpres, *c.surface);
    }
    EXPECT_TRUE(all_closed());
  }
}

TEST_F(ModelSounding, FailuresGiveTheirStatusAndNoLevels) {
  const std::string file = grid(ModelGrid{});
  ModelGrid europe;
  europe.lat1 = 40.0f, europe.lon1 = 0.0f, europe.lat2 = 60.0f, europe.lon2 = 30.0f;
  const std::string off_area = grid(europe, "europe.grd");
  ModelGrid high;
  high.levels = {75, 50};
  high.surface_pressure.reset();
  const std::string above = grid(high, "high.grd");
  struct Case {
    const char* what;
    std::string file;
    std::string point;
    std::string time;
    int ier;
    const char* message;
  };
  const Case cases[] = {
      {"a point outside the internal grid", file, "@500;5", std::string(test::kModelTime), GR_BAD_POINT, "GR"},
      {"a station outside", file, "FAR", std::string(test::kModelTime), GR_BAD_POINT, "GR"},
      {"a file that does not exist", td.file("none.grd"), "BTW", std::string(test::kModelTime), 0, nullptr},
      {"a time without levels", file, "BTW", "230102/0000", MDL_NO_LEVELS, "TAMBRO"},
      // The plot area misses the grid: the subgrid fails.
      {"no grid under the plot area", off_area, "@2;2", std::string(test::kModelTime), DG_BAD_AREA, "DG"},
      {"no level at or below 100 mb", above, "BTW", std::string(test::kModelTime), MDL_NONE_KEPT, "TAMBRO -11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Profile p = read(c.file, c.point, kColumns, c.time);
    if (c.ier != 0) {
      EXPECT_EQ(p.ier, c.ier) << p.out;
    } else {
      EXPECT_NE(p.ier, 0) << p.out;
    }
    EXPECT_EQ(p.numlev, 0);
    if (c.message) {
      EXPECT_NE(p.out.find(std::string("[") + c.message), std::string::npos) << p.out;
    }
    EXPECT_TRUE(all_closed());
  }
}

TEST_F(ModelSounding, MoreThanFortyNamesAreCutToForty) {
  std::string columns(kColumns);
  for (int i = 0; i < 33; ++i) columns += ";T";
  columns += ";OMEG";  // the 41st
  const Profile p = read(grid(ModelGrid{}), "@5;5", columns);
  ASSERT_EQ(p.ier, 0) << p.out;
  EXPECT_EQ(p.numlev, 36);
  // Rows of forty values: the second level's pressure at word 40.
  EXPECT_EQ(p.at(1, 0, 40), 950.0f);
  EXPECT_EQ(p.at(0, 39, 40), M);  // an unknown name

}

// Two models on different grids, one after the other: each load starts the
// engine afresh, so the second is neither refused nor read onto the first
// grid.
TEST_F(ModelSounding, LoadsOfFilesOnDifferentGridsBothSucceed) {
  ModelGrid coarse, fine;
  fine.kx = 31, fine.ky = 26, fine.lat1 = 20.0f, fine.lon1 = -120.0f, fine.lat2 = 45.0f, fine.lon2 = -90.0f;
  const std::string a = grid(coarse, "coarse.grd"), b = grid(fine, "fine.grd");
  for (const auto& [file, m] : {std::pair{a, coarse}, std::pair{b, fine}, std::pair{a, coarse}}) {
    const Profile p = read(file, "BTW");
    ASSERT_EQ(p.ier, 0) << p.out;
    const float i = test::model_column(m, -97.7f), j = test::model_row(m, 35.3f);
    EXPECT_TRUE(near(p.at(0, 1), test::model_value("HGHT", i, j, 975.0f))) << p.at(0, 1);
  }
}

// A station between grid points: every column as the grid has it there.
TEST_F(ModelSounding, LoadingGivesTheGridAtThePointWithTheModelSurface) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const ModelGrid m;
  const std::string file = grid(m);
  std::string out;
  int st = 0;
  out = test::capture_stdout([&] { st = load_sounding2(file.c_str(), std::string(test::kModelTime).c_str(), "BTW", 2); });
  ASSERT_EQ(st, 0) << out;
  const Sounding* s = getGlobalSounding();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->nlev, 36);
  EXPECT_EQ(s->lat, M);
  EXPECT_EQ(s->lon, M);
  EXPECT_EQ(s->data, s->orig);
  const float i = test::model_column(m, -97.7f), j = test::model_row(m, 35.3f);
  const float kt = 0.51479f;
  for (int k = 1; k < s->nlev; ++k) {
    SCOPED_TRACE(k);
    const std::vector<float>& row = s->data[static_cast<std::size_t>(k)];
    const float pres = 975.0f - 25.0f * static_cast<float>(k);
    EXPECT_EQ(row[0], pres);
    EXPECT_TRUE(near(row[1], test::model_value("HGHT", i, j, pres))) << row[1];
    EXPECT_TRUE(near(row[2], test::model_value("TMPC", i, j, pres))) << row[2];
    EXPECT_TRUE(near(row[3], test::model_value("DWPC", i, j, pres))) << row[3];
    EXPECT_TRUE(near(row[4], test::model_value("DRCT", i, j, pres))) << row[4];
    EXPECT_TRUE(near(row[5] * kt, test::model_value("SPED", i, j, pres))) << row[5];
    EXPECT_TRUE(near(row[6], test::model_value("OMEG", i, j, pres))) << row[6];
  }
  const std::vector<float>& sfc = s->data[0];
  EXPECT_EQ(sfc[0], 965.0f);
  EXPECT_TRUE(near(sfc[1], test::model_surface_value(m, "HGHT", i, j)));
  EXPECT_TRUE(near(sfc[2], test::model_surface_value(m, "TMPC", i, j)));
  EXPECT_TRUE(near(sfc[3], test::model_surface_value(m, "DWPC", i, j)));
  EXPECT_TRUE(near(sfc[4], test::model_surface_value(m, "DRCT", i, j)));
  EXPECT_TRUE(near(sfc[5] * kt, test::model_surface_value(m, "SPED", i, j)));
  EXPECT_TRUE(near(sfc[6], test::model_value("OMEG", i, j, 975.0f)));
  EXPECT_NE(out.find("MDL  SFC = 965.0"), std::string::npos) << out;
  EXPECT_EQ(history_size(&hist), 1);
}

// Temperature and dew point derived by the engine from what the file has,
// at a station on a grid point (ONP: column 8, row 6).
TEST_F(ModelSounding, TemperatureAndDewPointComeFromKelvinAndHumidity) {
  ModelGrid m;
  m.tmpk_relh = true;
  ASSERT_EQ(test::model_column(m, -98.5f), 8.0f);
  ASSERT_EQ(test::model_row(m, 35.0f), 6.0f);
  const Profile p = read(grid(m), "ONP");
  ASSERT_EQ(p.ier, 0) << p.out;
  ASSERT_EQ(p.numlev, 36);
  for (int k = 0; k < p.numlev; ++k) {
    const float pres = p.at(k, 0);
    EXPECT_NEAR(p.at(k, 2), test::model_value("TMPC", 8, 6, pres), 1e-3f) << pres;
    EXPECT_NEAR(p.at(k, 3), test::model_value("DWPC", 8, 6, pres), 0.05f) << pres;
  }
}

TEST_F(ModelSounding, TheTimeListHoldsAtMost200Times) {
  ModelGrid m;
  m.levels = {500};
  m.surface_pressure.reset();
  m.times.clear();
  for (int d = 0; d < 250; ++d) m.times.push_back(strformat("23%02d%02d/0000", 1 + d / 28, 1 + d % 28));
  const std::string file = grid(m);
  std::vector<std::string> times = fields(300, 16);
  int n = -1;
  get_mdl_times_(file, times, n);
  EXPECT_EQ(n, 200);
  EXPECT_EQ(times[0], field("230101/0000", 16));
  EXPECT_EQ(times[199], field(m.times[199], 16));
  EXPECT_EQ(times[200], std::string(16, ' '));
  EXPECT_TRUE(all_closed());

  n = -1;
  get_mdl_times_(td.file("none.grd"), times, n);
  EXPECT_EQ(n, 0);
}

TEST_F(ModelSounding, TheStationListComesFromTheTable) {
  std::vector<test::ModelStation> many;
  for (int k = 0; k < 2001; ++k)
    many.push_back({strformat("S%04d", k), 30.0f + static_cast<float>(k % 100) * 0.1f, -100.0f - static_cast<float>(k / 100)});
  ASSERT_TRUE(test::write_station_table(many, td.file("sfstns.tbl")));
  std::vector<std::string> ids = fields(2100, 18);
  std::vector<float> lat(2100, 0.0f), lon(2100, 0.0f);
  int maxstn = 2100, n = 0;
  get_mdl_stns_(maxstn, ids, lat, lon, n);
  EXPECT_EQ(maxstn, 2000);
  ASSERT_EQ(n, 2000);
  EXPECT_EQ(ids[0], field("S0000", 18));
  EXPECT_EQ(ids[1999], field("S1999", 18));
  EXPECT_FLOAT_EQ(lat[1999], 39.9f);
  EXPECT_FLOAT_EQ(lon[1999], -119.0f);
  EXPECT_EQ(ids[2000], std::string(18, ' '));

  // Without a table: the "FL" message and no stations.
  std::filesystem::remove(td.file("sfstns.tbl"));
  test::ScopedEnv tables{"ZAVTBL", td.file("no-tables")};
  maxstn = 2000;
  const std::string out = test::capture_stdout([&] { get_mdl_stns_(maxstn, ids, lat, lon, n); });
  EXPECT_EQ(n, 0);
  EXPECT_NE(out.find("[FL"), std::string::npos) << out;
}

// A Lambert conic model whose winds are grid-relative, so that DRCT and
// SPED turn them with the rotation grids; every field curves, so that any
// stencil cut short at the edge of the rows evaluated would show.
test::GridFileDesc lambert_model(int kx, int ky) {
  test::GridFileDesc f;
  f.nav = test::lcc_nav(kx, ky, 15.0f, -125.0f, 50.0f, -60.0f, 25, -95, 25);
  using Fn = float (*)(float i, float j, float d);
  const std::pair<const char*, Fn> upper[] = {
      {"HGHT", [](float i, float j, float d) { return 110 + 12 * i + 7 * j + 9.5f * d + 30 * std::sin(0.3f * i) * std::cos(0.2f * j); }},
      {"TMPC", [](float i, float j, float d) { return 28 - 0.15f * i - 0.3f * j - 0.075f * d + 2 * std::sin(0.25f * j + 0.1f * i); }},
      {"DWPC", [](float i, float j, float d) { return 22 - 0.2f * i - 0.3f * j - 0.08f * d + std::cos(0.3f * i); }},
      {"UREL", [](float i, float j, float d) { return 5 + 0.4f * j - 0.2f * i + 0.01f * d + 3 * std::sin(0.2f * i); }},
      {"VREL", [](float i, float j, float d) { return -2 + 0.3f * i + 2 * std::cos(0.3f * j) - 0.005f * d; }},
      {"OMEG", [](float i, float j, float d) { return -2 + 0.05f * i + 0.1f * j + 0.002f * d; }}};
  const auto record = [&](const char* parm, int level, int vcord, auto fn) {
    test::GridRecord g;
    g.time1 = std::string(test::kModelTime);
    g.parm = parm;
    g.level1 = level;
    g.vcord = vcord;
    g.kx = kx;
    g.ky = ky;
    for (int j = 1; j <= ky; ++j)
      for (int i = 1; i <= kx; ++i) g.values.push_back(fn(static_cast<float>(i), static_cast<float>(j)));
    f.grids.push_back(std::move(g));
  };
  for (int p : {1000, 925, 850, 700, 500, 400, 300, 200, 100, 50})
    for (const auto& field : upper) {
      const Fn fn = field.second;
      const float d = 1000.0f - static_cast<float>(p);
      record(field.first, p, 1, [fn, d](float i, float j) { return fn(i, j, d); });
    }
  record("PRES", 0, 0, [](float i, float j) { return 965 + 0.5f * i - 0.3f * j; });
  record("HGHT", 0, 0, [](float i, float j) { return 300 + 2 * i + j; });
  record("TMPC", 2, 3, [](float i, float j) { return 30 - 0.1f * i - 0.1f * j; });
  record("DWPC", 2, 3, [](float i, float) { return 20 - 0.1f * i; });
  record("UREL", 10, 3, [](float i, float j) { return 4 + 0.1f * i - 0.05f * j; });
  record("VREL", 10, 3, [](float i, float j) { return -1 + 0.2f * j + std::sin(0.1f * i); });
  return f;
}

// Evaluated on the whole internal grid for the scope.
struct WholeGrid {
  WholeGrid() { mdl_whole_grid = true; }
  ~WholeGrid() { mdl_whole_grid = false; }
  WholeGrid(const WholeGrid&) = delete;
  WholeGrid& operator=(const WholeGrid&) = delete;
};

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The grids of a file packed another way and written in another byte
// order, with a reference and scale that hold every value.
test::GridFileDesc repacked(test::GridFileDesc d, int machine, int packing) {
  d.machine = machine;
  for (test::GridRecord& g : d.grids) {
    float lo = std::numeric_limits<float>::max(), hi = -lo, dlo = lo, dhi = -lo;
    for (std::size_t k = 0; k < g.values.size(); ++k) {
      lo = std::min(lo, g.values[k]);
      hi = std::max(hi, g.values[k]);
      for (const std::size_t back : {std::size_t{1}, static_cast<std::size_t>(g.kx)}) {
        if (k < back) continue;
        dlo = std::min(dlo, g.values[k] - g.values[k - back]);
        dhi = std::max(dhi, g.values[k] - g.values[k - back]);
      }
    }
    g.packing = packing;
    g.nbits = packing == 2 ? 16 : 22;
    const float span = packing == 3 ? dhi - dlo + 2 : hi - lo + 2;
    g.scale = std::max(span / (packing == 2 ? 60000.0f : 4000000.0f), 1e-4f);
    g.ref = packing == 2 ? (lo + hi) / 2 : lo - 1;
    g.difmin = dlo - 1;
  }
  return d;
}

// Only the rows around the point are evaluated: at points inside, on the
// edge rows and columns, in the corners and outside, every value and
// status is the whole grid's, bit for bit, in every packing and byte
// order: for columns that read no neighbour (though the wind's rotation
// looks at the next row), for columns that read their neighbours, and for
// one that reads far (which takes the whole grid).
TEST_F(ModelSounding, TheRowsAroundThePointGiveWhatTheWholeGridGives) {
  ModelGrid ced;
  ced.kx = 40, ced.ky = 30;
  ced.levels = {1000, 925, 850, 700, 500, 300, 200, 100, 50};
  const std::pair<int, int> ways[] = {{11, 0}, {11, 1}, {11, 2}, {11, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  for (const auto& [machine, packing] : ways) {
    SCOPED_TRACE(testing::Message() << "machine " << machine << ", packing " << packing);
    const std::string cedf = td.file("ced.grd"), lcc = td.file("lcc.grd");
    ASSERT_TRUE(test::grid_file(repacked(test::model_grid_desc(ced), machine, packing)).save(cedf));
    ASSERT_TRUE(test::grid_file(repacked(lambert_model(36, 30), machine, packing)).save(lcc));
    const std::pair<std::string, std::string_view> files[] = {
        {cedf, "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG;LAP(HGHT);SM9S(TMPC);DDY(HGHT)"},
        {lcc, "PRES;HGHT;TEMP;DWPT;DRCT;SPED;VOR(WND);UN(WND);LAP(DWPC);SM9S(TMPC)"},
        {lcc, "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG"},
        {lcc, "PRES;HGHT;TEMP;GWFS(HGHT,4)"}};
    for (const auto& [file, columns] : files) {
      SCOPED_TRACE(std::string(file) + " " + std::string(columns));
      ASSERT_EQ(read(file, "BTW", columns).ier, 0);
      const float kx = static_cast<float>(_dgfile.kxd), ky = static_cast<float>(_dgfile.kyd);
      ASSERT_GT(ky, 8.0f);
      const std::pair<float, float> at[] = {{12.3f, 9.7f}, {kx / 2, 1}, {kx / 2 + 0.25f, ky}, {1, ky / 2 + 0.5f},
                                            {kx, ky / 2}, {1, 1}, {kx, ky}, {1, ky}, {kx, 1}, {2.5f, 1.5f},
                                            {kx - 0.5f, ky - 1.5f}, {0.5f, 5}, {5, ky + 0.5f}};
      for (const auto& [i, j] : at) {
        const std::string point = strformat("@%.2f;%.2f", i, j);
        SCOPED_TRACE(point);
        Profile whole;
        {
          const WholeGrid reference;
          whole = read(file, point, columns);
        }
        const Profile band = read(file, point, columns);
        EXPECT_EQ(band.ier, whole.ier);
        EXPECT_EQ(band.numlev, whole.numlev);
        EXPECT_TRUE(same_bits(band.rdata, whole.rdata));
        EXPECT_TRUE(same_bits({band.sfcpres, band.sfct, band.sfctd, band.sfch, band.sdir, band.sspd},
                              {whole.sfcpres, whole.sfct, whole.sfctd, whole.sfch, whole.sdir, whole.sspd}));
      }
    }
  }
}

// The automatic mode has no chooser map: the load sets up the chooser's
// default area itself.
TEST_F(ModelSounding, WithoutAPlotAreaTheDefaultAreaIsUsed) {
  test::reset_plot_world();
  ginit();
  int ier = 0;
  gsmode(1, ier);
  const Profile p = read(grid(ModelGrid{}), "BTW");
  ASSERT_EQ(p.ier, 0) << p.out;
  EXPECT_EQ(p.numlev, 36);
}

// A file whose navigation claims more rows than its grids hold loads
// nothing (not a profile of zeros) and fails with the engine's status, and
// one claiming a billion rows is refused by the time step before its
// points are looked at: no load of either leaves a sounding.
TEST_F(ModelSounding, AFileWhoseNavigationClaimsOtherGridsLoadsNothing) {
  const struct Case {
    int rows, ier;
    const char* message;
  } cases[] = {{30, DG_NOT_FOUND, "[DG -7]"}, {1000000000, DG_TOO_LARGE, "[DG -47]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    reset_engine();
    test::GridFileDesc d = test::model_grid_desc(ModelGrid{});
    d.nav.ky = c.rows;
    const std::string path = td.file("claims.grd");
    ASSERT_TRUE(test::grid_file(d).save(path));
    const Profile p = read(path, "BTW");
    EXPECT_EQ(p.numlev, 0);
    EXPECT_EQ(p.ier, c.ier) << p.out;
    EXPECT_NE(p.out.find(c.message), std::string::npos) << p.out;
    EXPECT_TRUE(all_closed());
    int status = 0;
    test::capture_stdout([&] { status = load_sounding2(path.c_str(), std::string(test::kModelTime).c_str(), "BTW", 2); });
    EXPECT_EQ(status, c.ier);
    EXPECT_EQ(sndg, nullptr);
  }
}

}  // namespace
}  // namespace broma
