#include "plot/map/outline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"
#include "support/files.h"
#include "support/outline_writer.h"
#include "support/plot_world.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

using test::OutlineSegment;
using Points = std::vector<std::pair<int, int>>;

OutlineSegment seg(std::vector<float> lat, std::vector<float> lon) { return {std::move(lat), std::move(lon)}; }

class Outlines : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    reset_fl_state();
    // A large device, so densified points stay apart after rounding.
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 100000, 50000), 0);
    int ir = 0;
    gsmode(1, ir);
    rec.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(test::lun_pool_free());
    reset_fl_state();
    PlotTest::TearDown();
  }

  void file(const std::string& name, const std::vector<OutlineSegment>& s) {
    ASSERT_TRUE(test::save_outline(dir.file(name), test::outline_words(s)));
  }
  void raw(const std::string& name, const std::vector<std::uint32_t>& w) {
    ASSERT_TRUE(test::save_outline(dir.file(name), w));
  }
  int draw() {
    rec.clear();
    int ir = 99;
    gdrmap(ir);
    return ir;
  }
  std::vector<Points> lines() const {
    std::vector<Points> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      const auto n = static_cast<std::size_t>(c.args[0]);
      Points p;
      for (std::size_t i = 0; i < n; ++i)
        p.emplace_back(static_cast<int>(c.args[1 + i]), static_cast<int>(c.args[1 + n + i]));
      out.push_back(p);
    }
    return out;
  }
  // The map's bounds as the set-up would leave them, on a CED map.
  void ced(float clon, float lats, float lonw, float latn, float lone) {
    test::ced_map(clon);
    mxydef.blats = lats, mxydef.blonw = lonw, mxydef.blatn = latn, mxydef.blone = lone;
  }

  test::TempDir dir;
  test::ScopedEnv maps{"ZAVMAPS", dir.path()};
  test::HRecorder rec;
};

TEST_F(Outlines, QuadrantFiles) {
  // Each file holds one line across the globe at a latitude of its own.
  const struct {
    const char* name;
    float lat;
  } files[] = {{"hipowo.cia", 35}, {"hiponw.cia", 30}, {"hipone.cia", 31},
               {"hiposw.cia", -30}, {"hipose.cia", -31}};
  for (const auto& f : files) file(f.name, {seg({f.lat, f.lat}, {-179, 179})});
  const struct {
    float lats, lonw, latn, lone;
    float lat;  // that of the file read
  } rows[] = {{20, -130, 50, -60, 30},  {20, 60, 50, 130, 31}, {-50, -130, -20, -60, -30},
              {-50, 60, -20, 130, -31}, {-20, -130, 50, -60, 35}, {20, -30, 50, 30, 35},
              {20, 170, 50, 190, 31}};
  for (const auto& r : rows) {
    ced(0, r.lats, r.lonw, r.latn, r.lone);
    EXPECT_EQ(draw(), 0) << r.lats << " " << r.lonw;
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    float lat = r.lat, lon = 0;
    int ir = 0;
    gtrans("M", "D", 1, std::span<float>(&lat, 1), std::span<float>(&lon, 1),
           std::span<float>(&lat, 1), std::span<float>(&lon, 1), ir);
    EXPECT_NEAR(l[0][0].second, lon, 1.0f) << r.lats << " " << r.lonw;
  }
  EXPECT_EQ(fsig(mxydef.mpfil), "hipowo.cia");  // the current name stays
}

TEST_F(Outlines, DateLineMapRejectsNoSegmentByLongitude) {
  file("hipone.cia", {seg({30, 35}, {-175, -172})});
  ced(180, 20, 170, 50, 190);
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(lines().size(), 1u);
  // Without the date line, the same bounds test rejects it.
  ced(0, 20, 60, 50, 130);
  file("hipone.cia", {seg({30, 35}, {-175, -172})});
  EXPECT_EQ(draw(), PLOT_NO_SEGMENT);
}

TEST_F(Outlines, Densified) {
  file("hipowo.cia", {seg({60, 60}, {0, 10})});
  int ir = 0;
  gsmprj("STR", 90, 5, 0, 10, -40, 10, 140, ir);
  ASSERT_EQ(ir, 0);
  EXPECT_EQ(draw(), 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].size(), 7u);  // 10/6 degree apart

  // On a satellite map the latitude steps count as well.
  mxydef.mtype = 3;
  file("hipowo.cia", {seg({40, 60}, {5, 5.5f})});
  EXPECT_EQ(draw(), 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].size(), 12u);
}

TEST_F(Outlines, ConicGap) {
  int ir = 0;
  gsmprj("LCC", 30, -100, 60, 10, -100, 10, -100, ir);  // the whole cone
  ASSERT_EQ(ir, 0);
  file("hipowo.cia", {seg({50, 50}, {70, 90})});
  EXPECT_EQ(draw(), 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);  // cut at 80 east, the meridian opposite -100
  // The pieces end on either side of the gap, far from each other.
  EXPECT_GT(std::abs(l[0].back().first - l[1].front().first), 100);

  // A map centred on Greenwich is cut at the date line only.
  gsmprj("LCC", 30, 0, 60, 10, 0, 10, 0, ir);
  ASSERT_EQ(ir, 0);
  file("hipowo.cia", {seg({50, 50}, {-10, 10})});
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(lines().size(), 1u);
  file("hipowo.cia", {seg({50, 50}, {170, 179}), seg({51, 51}, {-179, -170})});
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(lines().size(), 2u);
}

TEST_F(Outlines, NothingToDraw) {
  file("hipowo.cia", {seg({60, 50}, {0, 10}), seg({45, 40}, {0, 10})});
  ced(0, -20, -30, 20, 30);  // south of every segment
  EXPECT_EQ(draw(), PLOT_NO_SEGMENT);
  ced(0, -20, 20, 80, 30);  // beside them
  EXPECT_EQ(draw(), PLOT_NO_SEGMENT);
  ced(0, -20, -30, 80, 30);
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(lines().size(), 2u);

  reset_plot_state();
  int ir = 0;
  gsmode(1, ir);
  EXPECT_EQ(draw(), PLOT_UNDEFINED);
  ced(0, -20, -30, 80, 30);
  devchr.ddev = {'V', 'G', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_EQ(draw(), 0);
  EXPECT_TRUE(lines().empty());
}

TEST_F(Outlines, FileNames) {
  file("coast.dat", {seg({30, 35}, {0, 10})});
  int ir = 99;
  gsmfil("coast.dat", ir);  // found only under ZAVMAPS
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(fsig(mxydef.mpfil), "coast.dat");
  char name[80];
  gqmfil(name, ir);
  EXPECT_EQ(fsig(std::string_view(name, 80)), "coast.dat");
  ced(0, -20, -30, 80, 30);
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(lines().size(), 1u);

  gsmfil("nosuch.dat", ir);
  EXPECT_EQ(ir, PLOT_NO_MAP_FILE);
  EXPECT_EQ(fsig(mxydef.mpfil), "hipowo.cia");
  gsmfil("coast.dat", ir);
  gsmfil("", ir);
  EXPECT_EQ(ir, PLOT_NO_MAP_FILE);
  EXPECT_EQ(fsig(mxydef.mpfil), "hipowo.cia");
  EXPECT_EQ(draw(), PLOT_NO_MAP_FILE);  // no hipowo.cia in the fixture
}

TEST_F(Outlines, CorruptFiles) {
  const std::vector<OutlineSegment> two{seg({50, 45}, {0, 10}), seg({40, 35}, {0, 10})};
  ced(0, -20, -30, 80, 30);
  const auto good = test::outline_words(two);
  const struct {
    const char* what;
    int word;
    std::uint32_t value;
    std::size_t drawn;  // what was drawn before stays
  } patches[] = {
      {"points past the block", 13, 200, 1},  // the second segment's count
      {"negative points", 13, 0xFFFFFFF0u, 1},
      {"segments past the block", 1, 50, 2},
      {"negative segments", 1, 0x80000000u, 0},
  };
  for (const auto& p : patches) {
    auto w = good;
    w[test::outline_block_word(2, p.word)] = p.value;
    raw("hipowo.cia", w);
    EXPECT_EQ(draw(), PLOT_MAP_READ_ERROR) << p.what;
    EXPECT_EQ(lines().size(), p.drawn) << p.what;
  }
  // A count above 16000 keeps only its low 16 bits.
  auto w = good;
  w[test::outline_block_word(2, 3)] |= 0x00070000u;
  raw("hipowo.cia", w);
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(lines().size(), 2u);
  // The header names a block beyond the end of the file.
  w = good;
  test::set_outline_header(w, 0, 5);
  raw("hipowo.cia", w);
  EXPECT_EQ(draw(), PLOT_MAP_READ_ERROR);
  // Too short for the header record.
  raw("hipowo.cia", std::vector<std::uint32_t>(10, 0));
  EXPECT_EQ(draw(), PLOT_MAP_READ_ERROR);
}

TEST_F(Outlines, ShippedFiles) {
  test::ScopedEnv shipped("ZAVMAPS", std::string(BROMA_SOURCE_DIR) + "/data/tables/maps");
  int ir = 0;
  gsmprj("LCC", 25, -95, 25, 23, -120, 47, -64, ir);
  ASSERT_EQ(ir, 0);
  EXPECT_EQ(draw(), 0);
  const std::size_t conus = lines().size();
  EXPECT_GT(conus, 100u);
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  ASSERT_EQ(ir, 0);
  EXPECT_EQ(draw(), 0);
  EXPECT_GT(lines().size(), conus);
}

}  // namespace
}  // namespace broma
