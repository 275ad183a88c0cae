#include <vector>

#include "diaglib/dg/dg_hilo.h"
#include "support/diag_grids.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr int kKx = 12, kKy = 10;

// The search on grids of its own, over an internal grid of the same size
// set up by one request.
class Search : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    test::ced_map(0.0f);
    navigation(test::ced_nav(kKx, kKy, 20, -110, 29, -99));
    field("F", {0.0f});
    eval("F");
  }
  std::vector<float> grid = std::vector<float>(kKx * kKy, 0.0f);
  void set(int i, int j, float v) { grid[static_cast<std::size_t>((j - 1) * kKx + i - 1)] = v; }

  struct Found {
    int nmax = 0, nmin = 0, iret = 0;
    std::vector<float> xmax = std::vector<float>(8), ymax = xmax, vmax = xmax, xmin = xmax, ymin = xmax,
                       vmin = xmax;
  };
  Found search(int radius, int intflg, int nmax, int nmin, float lomax = 0, float himax = 0, float lomin = 0,
               float himin = 0, int kx = kKx) {
    Found f;
    dg_hilo_(grid, kx, kKy, radius, intflg, nmax, nmin, lomax, himax, lomin, himin, f.nmax, f.xmax, f.ymax, f.vmax,
             f.nmin, f.xmin, f.ymin, f.vmin, f.iret);
    return f;
  }
};

TEST_F(Search, TheParabolaThroughTheDirectNeighbours) {
  set(6, 5, 10.0f);
  set(5, 5, 8.0f), set(7, 5, 9.0f), set(6, 4, 7.0f), set(6, 6, 7.0f);
  const Found f = search(2, 1, 5, 0);
  ASSERT_EQ(f.iret, 0);
  ASSERT_EQ(f.nmax, 1);
  // gx 0.5 over gxx -3 moves a sixth east; no slope north and south.
  EXPECT_FLOAT_EQ(f.xmax[0], 6.0f + 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(f.ymax[0], 5.0f);
  EXPECT_FLOAT_EQ(f.vmax[0], 10.0f + 0.5f / 6.0f);
  // Without the flag the point itself.
  const Found plain = search(2, 0, 5, 0);
  EXPECT_EQ(plain.xmax[0], 6.0f);
  EXPECT_EQ(plain.vmax[0], 10.0f);
}

TEST_F(Search, BoundsLimitsAndBothKinds) {
  set(3, 3, 10.0f), set(9, 3, 6.0f), set(6, 8, 8.0f), set(9, 7, -4.0f);
  struct Case {
    const char* what;
    float lomax, himax;
    int nmax;
    std::vector<float> values;
  };
  const std::vector<Case> cases = {
      // The ring about the trough is a maximum of 0 too.
      {"no bounds, strongest first", 0, 0, 5, {10.0f, 8.0f, 6.0f, 0.0f}},
      {"equal bounds are none", 7, 7, 5, {10.0f, 8.0f, 6.0f, 0.0f}},
      {"bounds inclusive", 6, 8, 5, {8.0f, 6.0f}},
      {"the two strongest", 0, 0, 2, {10.0f, 8.0f}},
  };
  for (const Case& c : cases) {
    const Found f = search(2, 0, c.nmax, 1, c.lomax, c.himax);
    ASSERT_EQ(f.iret, 0) << c.what;
    EXPECT_EQ(std::vector<float>(f.vmax.begin(), f.vmax.begin() + f.nmax), c.values) << c.what;
    ASSERT_EQ(f.nmin, 1) << c.what;
    EXPECT_EQ(f.vmin[0], -4.0f) << c.what;
  }
}

TEST_F(Search, OverflowOfBothTablesAndAFailedProbe) {
  // Spikes at every second point: over 256 candidates of each kind on a
  // larger internal grid.
  navigation(test::ced_nav(50, 30, -20, -120, 9, -71));
  field("F", {0.0f});
  eval("F");
  std::vector<float> spiky(50 * 30, 0.0f);
  for (int j = 2; j <= 30; j += 2)
    for (int i = 2; i <= 50; i += 2) spiky[static_cast<std::size_t>((j - 1) * 50 + i - 1)] = 1.0f;
  std::vector<float> out(400);
  int nmax = 0, nmin = 0, iret = 0;
  dg_hilo_(spiky, 50, 30, 1, 0, 400, 400, 0, 0, 0, 0, nmax, out, out, out, nmin, out, out, out, iret);
  EXPECT_EQ(iret, DG_HILO_BOTH_FULL);
  EXPECT_EQ(nmax, 256);
  dg_hilo_(spiky, 50, 30, 1, 0, 0, 400, 0, 0, 0, 0, nmax, out, out, out, nmin, out, out, out, iret);
  EXPECT_EQ(iret, DG_HILO_MINIMA_FULL);
  // A grid of another size than the grid projection's.
  dg_hilo_(spiky, 49, 30, 1, 0, 400, 400, 0, 0, 0, 0, nmax, out, out, out, nmin, out, out, out, iret);
  EXPECT_EQ(iret, DG_HILO_NO_PROBE);
  EXPECT_EQ(nmax, 0);
  EXPECT_EQ(nmin, 0);
}

}  // namespace
}  // namespace broma
