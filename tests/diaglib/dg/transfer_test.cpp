// File grids of another navigation onto the internal grid, and winds
// turned between the frames, on the plotting package's projections.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/dg/dg_rotate.h"
#include "diaglib/dg/dg_t2ig.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_reads.h"
#include "gridlib/gd/gd.h"
#include "igrid_fixture.h"
#include "plot/transform/gtrans.h"
#include "support/test_util.h"
#include "zavlib/dm/dm.h"

namespace broma {
namespace {

using test::GridNav;

constexpr double kDeg = 0.0174532925;

// The grid projection as the plotting package holds it.
struct Projection {
  std::string name = std::string(8, ' ');
  float a1 = 0, a2 = 0, a3 = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int kx = 0, ky = 0;
  static Projection now() {
    Projection p;
    int ir = 0;
    gqgprj(p.name, p.a1, p.a2, p.a3, p.kx, p.ky, p.lat1, p.lon1, p.lat2, p.lon2, ir);
    return p;
  }
  bool operator==(const Projection&) const = default;
};

class Transfer : public test::IgridTest {
 protected:
  // The internal grid's latitude and longitude (degrees) of point k.
  static void latlon(std::size_t k, double& lat, double& lon) {
    int ir = 0;
    dg_ltln(ir);
    ASSERT_EQ(ir, 0);
    lat = dg_detail::slot_span(_dgfile.idglat)[k] * 57.29577957855229;
    lon = dg_detail::slot_span(_dgfile.idglon)[k] * 57.29577957855229;
  }
  // A file grid of nav with values f(i, j), transferred with rule.
  static int transfer(const GridNav& nav, const std::function<float(int, int)>& f, std::vector<float>& out,
                      int rule = 2, int direction = 0) {
    std::vector<float> tgrid;
    for (int j = 1; j <= nav.ky; ++j)
      for (int i = 1; i <= nav.kx; ++i) tgrid.push_back(f(i, j));
    tgrid.resize(static_cast<std::size_t>((nav.kx + 1) * nav.ky));
    out.assign(static_cast<std::size_t>(_dgfile.kxyd), 42.0f);
    const std::vector<int> ighd{rule, direction};
    int igx = 0, igy = 0, iret = 0;
    dg_t2ig(test::nav_block(nav), ighd, tgrid, out, igx, igy, iret);
    return iret;
  }
  static bool named(std::string_view name) {
    for (int i = 0; i < _dggrid.maxdgg; ++i)
      if (_dggrid.gparmd[static_cast<std::size_t>(i)] == name) return true;
    return false;
  }
};

// A field linear in the indices of a one-degree CED grid comes back
// exactly by bilinear transfer; internal points off the file grid are
// missing.
TEST_F(Transfer, LinearFieldOntoConicAndPolarGrids) {
  const GridNav file = test::ced_nav(51, 41, 20, -125, 60, -75);
  const GridNav internals[] = {test::lcc_nav(12, 9, 22, -120, 48, -68, 25, -95, 25),
                               test::str_nav(12, 9, 15, -125, 50, -60, -100)};
  for (const GridNav& in : internals) {
    adopt(in);
    const Projection before = Projection::now();
    std::vector<float> out;
    ASSERT_EQ(transfer(file, [](int i, int j) { return static_cast<float>(i + 100 * j); }, out), 0) << in.proj;
    EXPECT_EQ(Projection::now(), before) << in.proj;
    EXPECT_EQ(_hintrp.didint, 1);
    EXPECT_EQ(_hintrp.wndrot, 1);
    int inside = 0, outside = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
      double lat = 0, lon = 0;
      latlon(k, lat, lon);
      const double x = lon + 126, y = lat - 19;
      if (x >= 1 && x <= 51 && y >= 1 && y <= 41) {
        EXPECT_NEAR(out[k], x + 100 * y, 0.02) << in.proj << " " << k;
        ++inside;
      } else if (x < 0.99 || x > 51.01 || y < 0.99 || y > 41.01) {
        EXPECT_EQ(out[k], RMISSD) << in.proj << " " << k;
        ++outside;
      }
    }
    EXPECT_GT(inside, 50) << in.proj;
    EXPECT_GT(outside, 0) << in.proj;
    // The position grids are kept for the navigation and used again.
    const int px = _hintrp.igrxig;
    ASSERT_EQ(transfer(file, [](int, int) { return 1.0f; }, out), 0);
    EXPECT_EQ(_hintrp.igrxig, px);
    EXPECT_TRUE(named("TG_IGRXIG"));
  }
}

TEST_F(Transfer, DirectionsThroughSineAndCosine) {
  adopt(test::ced_nav(3, 2, 0.5f, 0.5f, 1.5f, 2.5f));
  const GridNav file = test::ced_nav(4, 3, 0, 0, 2, 3);
  std::vector<float> out;
  // 350 and 10 meet at 0; a missing direction makes its cells missing.
  ASSERT_EQ(transfer(file, [](int i, int j) { return i == 1 ? 350.0f : i == 4 && j == 3 ? RMISSD : 10.0f; }, out, 2, 1),
            0);
  EXPECT_GE(out[0], 0.0f);
  EXPECT_LT(out[0], 360.0f);
  EXPECT_NEAR(std::min(out[0], 360.0f - out[0]), 0.0f, 1e-3f);
  EXPECT_NEAR(out[1], 10.0f, 1e-3f);
  EXPECT_EQ(out[5], RMISSD);
}

// A projection the plotting package refuses ends the transfer; nothing
// made on the way stays named and the internal grid's projection is back.
TEST_F(Transfer, RefusedProjectionEndsTheTransfer) {
  adopt(test::ced_nav(5, 4, 30, -100, 33, -96));
  const Projection before = Projection::now();
  GridNav bad = test::ced_nav(5, 4, 30, -100, 33, -96);
  bad.proj = "XYZ";
  std::vector<float> out;
  EXPECT_EQ(transfer(bad, [](int, int) { return 1.0f; }, out), DG_NO_TRANSFER);
  EXPECT_EQ(Projection::now(), before);
  EXPECT_FALSE(named("TG_IGRXIG"));
  EXPECT_FALSE(named("TG_IGRYIG"));
}

// ---- Rotation ----

struct Wind {
  std::vector<float> u, v;
};

Wind turned(const Wind& in, bool to_grid, int& iret) {
  Wind out{std::vector<float>(in.u.size()), std::vector<float>(in.v.size())};
  if (to_grid)
    dg_grel_(in.u, in.v, out.u, out.v, iret);
  else
    dg_nrel_(in.u, in.v, out.u, out.v, iret);
  return out;
}

Wind uniform(float u, float v) {
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  return {std::vector<float>(n, u), std::vector<float>(n, v)};
}

TEST_F(Transfer, UnrotatedCylindersTurnNothing) {
  for (const GridNav& nav : {test::ced_nav(6, 5, 10, -100, 50, -60), test::mer_nav(6, 5, 10, -100, 50, -60)}) {
    adopt(nav);
    int iret = 0;
    const Wind w = turned(uniform(3, -4), true, iret);
    ASSERT_EQ(iret, 0) << nav.proj;
    EXPECT_EQ(w.u, std::vector<float>(w.u.size(), 3.0f)) << nav.proj;
    EXPECT_EQ(w.v, std::vector<float>(w.v.size(), -4.0f)) << nav.proj;
  }
}

// Polar stereographic grids centred on the pole, central longitude -100:
// the middle row's last point lies at -10, where north points along -x
// (+x on the south polar grid).
TEST_F(Transfer, PolarStereographicTurnsByTheLongitude) {
  const struct {
    float a1, lat, lon1, lon2, sign;
  } cases[] = {{90, 60, -145, 35, 1}, {-90, -60, 125, -55, -1}};
  for (const auto& c : cases) {
    GridNav nav = test::str_nav(5, 5, c.lat, c.lon1, c.lat, c.lon2, -100);
    nav.a1 = c.a1;
    adopt(nav);
    int iret = 0;
    const Wind w = turned(uniform(0, 1), true, iret);
    ASSERT_EQ(iret, 0);
    for (std::size_t k = 0; k < w.u.size(); ++k) {
      double lat = 0, lon = 0;
      latlon(k, lat, lon);
      if (std::fabs(lat) > 89.99) continue;
      const double theta = c.sign * (lon + 100) * kDeg;
      EXPECT_NEAR(w.u[k], -std::sin(theta), 1e-5) << c.a1 << " " << k;
      EXPECT_NEAR(w.v[k], std::cos(theta), 1e-5) << c.a1 << " " << k;
    }
    double lat = 0, lon = 0;
    latlon(14, lat, lon);
    EXPECT_NEAR(lon, -10, 1e-3);
    EXPECT_NEAR(w.u[14], -c.sign, 1e-5) << c.a1;
    EXPECT_NEAR(w.v[14], 0, 1e-5) << c.a1;
  }
}

// A conic grid takes the numerical case: the angle equals the cone
// constant times the longitude from the central meridian, also where the
// step north would pass the pole.
TEST_F(Transfer, ConicGridTurnsByTheConeAngle) {
  const GridNav grids[] = {test::lcc_nav(9, 7, 32, -108, 42, -80, 25, -95, 25),
                           test::lcc_nav(9, 7, 25, -120, 50, -70, 25, -95, 25),
                           test::lcc_nav(6, 6, 89.97f, -35, 80, 55, 60, -95, 60)};
  for (const GridNav& nav : grids) {
    adopt(nav);
    int iret = 0;
    dg_grot(iret);
    ASSERT_EQ(iret, 0);
    const std::span<float> c = dg_detail::slot_span(_dgrtwd.irtcos), s = dg_detail::slot_span(_dgrtwd.irtsin);
    int checked = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      double lat = 0, lon = 0;
      latlon(k, lat, lon);
      if (lat == RMISSD || lon == RMISSD) continue;
      double d = lon + 95;
      if (d > 180) d -= 360;
      if (d < -180) d += 360;
      const double theta = _dgfile.concon * d * kDeg;
      // Across the pole lies the cone's cut, where the plane has no earth.
      if (std::fabs(theta) > 2.0) continue;
      EXPECT_NEAR(std::atan2(s[k], c[k]), theta, 1e-4) << nav.lat1 << " " << k;
      ++checked;
    }
    EXPECT_GE(checked, 10);
    // Turned to the grid and back gives the wind again.
    const Wind in = uniform(5, -2);
    const Wind back = turned(turned(in, true, iret), false, iret);
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (c[k] == RMISSD) continue;
      EXPECT_NEAR(back.u[k], 5, 1e-5);
      EXPECT_NEAR(back.v[k], -2, 1e-5);
    }
  }
}

TEST_F(Transfer, MissingLongitudeGivesMissingWinds) {
  adopt(test::lcc_nav(9, 7, 25, -120, 50, -70, 25, -95, 25));
  int iret = 0;
  dg_ltln(iret);
  dg_detail::slot_span(_dgfile.idglon)[10] = RMISSD;
  const Wind w = turned(uniform(1, 1), true, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(dg_detail::slot_span(_dgrtwd.irtcos)[10], RMISSD);
  EXPECT_EQ(w.u[10], RMISSD);
  EXPECT_EQ(w.v[10], RMISSD);
  EXPECT_NE(w.u[11], RMISSD);
}

// Winds from a conic file grid onto an unrotated CED grid: the file's
// grid-relative components turn into north-relative ones; nothing turns
// after a copy or between grids of one projection.
TEST_F(Transfer, FileWindsTurnedOntoTheInternalGrid) {
  adopt(test::ced_nav(6, 5, 30, -110, 42, -80));
  const Projection before = Projection::now();
  const GridNav file = test::lcc_nav(40, 30, 20, -130, 55, -60, 25, -95, 25);
  int iret = 0;
  std::vector<float> u, v;
  ASSERT_EQ(transfer(file, [](int, int) { return 0.0f; }, u), 0);
  ASSERT_EQ(transfer(file, [](int, int) { return 1.0f; }, v), 0);
  dg_trig(u, v, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(Projection::now(), before);
  const float n = std::sin(25 * 0.0174532925f);
  for (std::size_t k = 0; k < u.size(); ++k) {
    double lat = 0, lon = 0;
    latlon(k, lat, lon);
    // A file wind pointing along +y is the wind blowing toward the file
    // grid's north turned by the cone angle.
    const double theta = n * (lon + 95) * kDeg;
    EXPECT_NEAR(u[k], std::sin(theta), 1e-4) << k;
    EXPECT_NEAR(v[k], std::cos(theta), 1e-4) << k;
  }

  // A copy, and a file grid of the same projection: left as read.
  std::vector<float> cu(u.size(), 0.0f), cv(v.size(), 1.0f);
  ASSERT_EQ(transfer(test::ced_nav(6, 5, 30, -110, 42, -80), [](int, int) { return 0.0f; }, cu), 0);
  EXPECT_EQ(_hintrp.didint, 0);
  std::vector<float> want = cv;
  dg_trig(cu, cv, iret);
  EXPECT_EQ(cv, want);
  ASSERT_EQ(transfer(test::ced_nav(10, 8, 28, -112, 44, -76), [](int, int) { return 1.0f; }, cv), 0);
  EXPECT_EQ(_hintrp.wndrot, 0);
  want = cv;
  dg_trig(cu, cv, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(cv, want);
}

// Only projections with map factors can be turned from.
TEST_F(Transfer, FileGridWithoutMapFactorsCannotBeTurned) {
  adopt(test::ced_nav(6, 5, 30, -110, 42, -80));
  const Projection before = Projection::now();
  GridNav mcd = test::ced_nav(20, 15, 20, -130, 55, -60);
  mcd.proj = "MCD";
  std::vector<float> u, v;
  ASSERT_EQ(transfer(mcd, [](int, int) { return 1.0f; }, u), 0);
  ASSERT_EQ(transfer(mcd, [](int, int) { return 1.0f; }, v), 0);
  ASSERT_EQ(_hintrp.wndrot, 1);
  int iret = 0;
  dg_trig(u, v, iret);
  EXPECT_EQ(iret, DG_NO_GEOMETRY);
  EXPECT_EQ(_dgerr.errst.view(), "MCD");
  EXPECT_EQ(Projection::now(), before);
  EXPECT_FALSE(named("TG_ICSROT"));
}

// ---- Through the fetch ----

// A uniform wind of 10 m/s from the west on a conic file grid, read onto a
// CED internal grid: as direction and speed in knots, and as the conic
// grid's own grid-relative components.
TEST_F(Transfer, ObservedWindFromAConicFile) {
  test::TempDir td;
  const GridNav ced = test::ced_nav(6, 5, 30, -110, 42, -80);
  const GridNav lcc = test::lcc_nav(40, 30, 20, -130, 55, -60, 25, -95, 25);
  // The conic grid's own angle at each of its points.
  std::vector<float> gi, gj, la, lo;
  for (int j = 1; j <= lcc.ky; ++j)
    for (int i = 1; i <= lcc.kx; ++i) {
      gi.push_back(static_cast<float>(i));
      gj.push_back(static_cast<float>(j));
    }
  la.resize(gi.size());
  lo.resize(gi.size());
  int iret = 0;
  grc_snav(kDgNavWords, test::nav_block(lcc), iret);
  ASSERT_EQ(iret, 0);
  gtrans("G", "M", static_cast<int>(gi.size()), gi, gj, la, lo, iret);
  ASSERT_EQ(iret, 0);
  const double n = std::sin(25 * kDeg);
  std::vector<float> urel, vrel;
  for (const float lon : lo) {
    const double theta = n * (lon + 95) * kDeg;
    urel.push_back(static_cast<float>(10 * std::cos(theta)));
    vrel.push_back(static_cast<float>(10 * std::sin(theta)));
  }
  const auto save = [&](const std::string& name, const GridNav& nav,
                        std::vector<std::pair<std::string, std::vector<float>>> grids) {
    test::GridFileDesc f;
    f.nav = nav;
    for (auto& [parm, values] : grids) {
      test::GridRecord r;
      r.time1 = "230101/0000F000";
      r.parm = parm;
      r.kx = nav.kx;
      r.ky = nav.ky;
      r.values = values;
      f.grids.push_back(r);
    }
    td.write(name, "");
    ASSERT_TRUE(test::grid_file(f).save(td.path() + "/" + name));
  };
  const std::size_t np = static_cast<std::size_t>(lcc.kx * lcc.ky);
  save("ced.grd", ced, {{"TMPK", std::vector<float>(30, 250.0f)}});
  save("spd.grd", lcc, {{"DRCT", std::vector<float>(np, 270.0f)}, {"SKNT", std::vector<float>(np, 19.438445f)}});
  save("rel.grd", lcc, {{"UREL", urel}, {"VREL", vrel}});
  std::string t1, t2;
  int nxtok = 0;
  test::capture_stdout([&] {
    test::capture_stderr([&] {
      dgc_nfil_(td.path() + "/ced.grd+" + td.path() + "/spd.grd+" + td.path() + "/rel.grd", "", iret);
    });
  });
  ASSERT_EQ(iret, 0);
  dgc_ndtm_("230101/0000F000", iret);
  ASSERT_EQ(iret, 0);
  test::capture_stdout([&] { dgc_ntim_(0, 0, t1, t2, nxtok, iret); });
  ASSERT_EQ(iret, 0);
  const Projection before = Projection::now();

  std::vector<float> speed(30, 0.0f);
  std::string pfunc, r1, r2, parm;
  int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0;
  dgc_grid_(t1, "500", "PRES", "MAG(WND+2)", pfunc, speed, igx, igy, r1, r2, l1, l2, vc, parm, iret);
  ASSERT_EQ(iret, 0) << _dgerr.errst.view();
  // The engine's knot makes 19.438 knots a hair over 10 m/s.
  for (const float v : speed) EXPECT_NEAR(v, 10.0f, 0.01f);
  EXPECT_EQ(Projection::now(), before);

  for (const int file : {2, 3}) {
    _dgfile.idlun = file;
    dg_ssub(iret);
    int u = 0, v = 0;
    dg_gobs(t1, "", 500, -1, 1, u, v, iret);
    ASSERT_EQ(iret, 0) << file;
    EXPECT_EQ(_dggrid.gparmd[static_cast<std::size_t>(u - 1)].view(), "UOBS");
    const std::span<float> us = dg_detail::slot_span(u), vs = dg_detail::slot_span(v);
    for (std::size_t k = 0; k < us.size(); ++k) {
      EXPECT_NEAR(us[k], 10.0f, 0.02f) << file << " " << k;
      EXPECT_NEAR(vs[k], 0.0f, 0.02f) << file << " " << k;
    }
    EXPECT_EQ(Projection::now(), before);
    dg_esub(0, 0, 0, 0, iret);
  }
}

}  // namespace
}  // namespace broma
