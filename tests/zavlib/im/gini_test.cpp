/*
 * Writes small GINI images, reads their headers through im_gi2gm and compares the navigation
 * block, the image record and the map projection left in force with values worked out here. Each
 * test starts from a valid header, changes a few bytes by offset and hands it to the fixture's
 * read, which saves the file and returns the status. The results come back through hdr and nav in
 * the fixture and through the global imgdef and map state, so they have to be checked before the
 * next read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gr/gr_nav.h"
#include "im_fixture.h"
#include "plot/map/map.h"

namespace broma {
namespace {

constexpr double kD2r = test::kTestD2r;
constexpr double kR2d = test::kTestR2d;
constexpr double kRe = 6371200;


// The far corner of a plane whose first point is (lat1, lon1), nx - 1
// pixels of dx right and ny - 1 of dy up; cone 1 is the stereographic plane.
std::array<double, 2> far_corner(double lat1, double lon1, double clon, double stdlat, double dx,
                                 double dy, int nx, int ny, double s, bool stereographic) {
  // psi is the colatitude of the standard parallel and c the cone constant. For 25 N psi is 65
  // degrees and c = cos 65 = 0.4226. The stereographic plane fixes c at 1 and never uses psi.
  const double psi = (90 - std::fabs(stdlat)) * kD2r;
  const double c = stereographic ? 1 : std::cos(psi);
  const double r = kRe / c;
  const double a = (lon1 - clon) * kD2r * c;
  // The distance from the pole on a unit plane: the tangent of half the colatitude, raised to c
  // for the cone. At 20 N the colatitude is 70 degrees and the tangent 0.700.
  const double t = stereographic ? std::tan(M_PI / 4 - s * lat1 * kD2r / 2)
                                 : std::pow(std::tan((M_PI / 2 - s * lat1 * kD2r) / 2), c);
  const double x1 = r * t * std::sin(a), y1 = -r * t * std::cos(a) * s;
  // Pixel lengths are true at 60 degrees on the stereographic plane and at stdlat on the cone.
  // Dividing by the scale brings them to the plane of x1 and y1; for the stereographic case it is
  // 1.866.
  const double scale = stereographic ? 1 + std::sin(60 * kD2r) : std::sin(psi) / std::pow(std::tan(psi / 2), c);
  const double x2 = (nx - 1) * dx / scale + x1, y2 = (ny - 1) * dy / scale * s + y1;
  const double h = std::hypot(x2, y2);
  // The projection run backwards. s turns the colatitude into a latitude of the right hemisphere,
  // and the angle is divided by c because the cone squeezes longitudes by that factor.
  const double colat = stereographic ? 2 * std::atan2(h, kRe) : 2 * std::atan(std::pow(h / r, 1 / c));
  return {(M_PI / 2 - colat) * s * kR2d, test::wrap_lon((std::atan2(x2, -y2 * s) / c) * kR2d + clon)};
}

class Gini : public test::ImTest {
 protected:
  int read(const test::GiniWriter& g) {
    g.save(td.file("gini"));
    // hdr is cleared so that bytes of an earlier file cannot pass for this one's; the 99 shows up
    // if the reader never sets its status.
    hdr.fill(0);
    int iret = 99;
    im_gi2gm(td.file("gini"), hdr, nav, iret);
    return iret;
  }
  struct Map {
    std::string name = std::string(4, ' ');
    std::array<float, 3> a{};
    std::array<float, 4> c{};
  };
  static Map map() {
    Map m;
    int ier = 0;
    gqmprj(m.name, m.a[0], m.a[1], m.a[2], m.c[0], m.c[1], m.c[2], m.c[3], ier);
    EXPECT_EQ(ier, 0);
    return m;
  }
  // A plane grid starting at 20 N, 120 W, oriented at 95 W, with 10 km
  // pixels (5 and 6 km when south).
  static test::GiniWriter plane(int proj, bool south = false) {
    test::GiniWriter g(proj, 40, 30);
    // Latitudes and longitudes are stored as degrees times 10000 and pixel lengths in 0.1 m, so
    // 200000 is 20 N and 100000 is 10 km. The 25 degrees at byte 38 show up only in the LCC
    // angles.
    g.s24(20, south ? -600000 : 200000);
    g.s24(23, -1200000);
    g.s24(27, -950000);
    g.s24(30, south ? 50000 : 100000);
    g.s24(33, south ? 60000 : 100000);
    g.s24(38, 250000);
    g.byte(36, south ? 1 : 0);
    return g;
  }
  std::array<unsigned char, kGiniHeaderBytes> hdr{};
  std::array<float, kGridNavWords> nav{};
};

TEST_F(Gini, PlaneCornersAgainstTheirFormulas) {
  struct PlaneCase {
    const char* what;
    int proj;
    bool south;
    const char* name;
    std::array<double, 2> ur;
    std::array<float, 3> angles;
  };
  const std::vector<PlaneCase> cases = {
      {"STR", 5, false, "STR", far_corner(20, -120, -95, 0, 10000, 10000, 40, 30, 1, true), {90, -95, 0}},
      {"STR south", 5, true, "STR", far_corner(-60, -120, -95, 0, 5000, 6000, 40, 30, -1, true), {-90, -95, 0}},
      {"LCC", 3, false, "LCC", far_corner(20, -120, -95, 25, 10000, 10000, 40, 30, 1, false), {25, -95, 25}},
  };
  for (const PlaneCase& c : cases) {
    // The status is checked last, because the navigation block is filled in even when the map
    // set-up refuses the projection.
    const int st = read(plane(c.proj, c.south));
    // The block holds the corners and angles worked out for the image.
    EXPECT_EQ(nav[0], 2.0f) << c.what;
    EXPECT_EQ((std::array<float, 2>{nav[4], nav[5]}), (std::array<float, 2>{40, 30})) << c.what;
    EXPECT_EQ(nav[6], c.south ? -60.0f : 20.0f) << c.what;
    EXPECT_EQ(nav[7], -120.0f) << c.what;
    EXPECT_NEAR(nav[8], c.ur[0], 1e-3) << c.what;
    EXPECT_NEAR(nav[9], c.ur[1], 1e-3) << c.what;
    EXPECT_EQ((std::array<float, 3>{nav[10], nav[11], nav[12]}), c.angles) << c.what;
    // The map set-up takes the northern planes as they are; it refuses the
    // southern one, whose far corner lies south of the first.
    if (c.south) {
      EXPECT_EQ(st, IM_BAD_PROJECTION) << c.what;
      continue;
    }
    ASSERT_EQ(st, 0) << c.what;
    const Map m = map();
    EXPECT_EQ(fsig(m.name), c.name) << c.what;
    EXPECT_EQ((std::array<float, 4>{nav[6], nav[7], nav[8], nav[9]}), m.c) << c.what;
    EXPECT_EQ(m.a, c.angles) << c.what;
  }
}

TEST_F(Gini, MercatorCornersInLatitudeOrder) {
  for (const bool north_first : {false, true}) {
    test::GiniWriter g(1, 40, 30);
    // For Mercator the fields at 27 and 30 hold the second corner, where the plane grids keep
    // their orientation and x pixel length.
    g.s24(20, north_first ? 400000 : 100000);
    g.s24(23, -1300000);
    g.s24(27, north_first ? 100000 : 400000);
    g.s24(30, 700000);  // positive: taken west like the first
    ASSERT_EQ(read(g), 0);
    const Map m = map();
    EXPECT_EQ(fsig(m.name), "MER");
    // Whole corners are swapped, not latitudes alone: each longitude stays with its own latitude.
    const std::array<float, 4> want = north_first ? std::array<float, 4>{10, -70, 40, -130}
                                                  : std::array<float, 4>{10, -130, 40, -70};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.c[k], want[k], 1e-4) << north_first << k;
    EXPECT_EQ((std::array<float, 3>{nav[10], nav[11], nav[12]}), (std::array<float, 3>{0, 0, 0}));
  }
}

TEST_F(Gini, TheHeaderIntoTheRecord) {
  struct HeadCase {
    int heading, year, entity, channel;
    int imdoff, imdate, imsorc, imtype;
  };
  // The data offset is the heading length plus 512, so 21 gives 533. Two-digit years from 69 on
  // belong to the 1900s and those up to 68 to the 2000s. The type depends on the entity as well as
  // the channel: channel 4 is 8 for entity 12 but 128 for entity 9. For entity 10 even the source
  // number changes with the channel.
  const std::vector<HeadCase> cases = {
      {21, 5, 12, 4, 533, 20050503, 72, 8},
      {25, 69, 10, 3, 537, 19690503, 33, 512},
      {21, 68, 10, 1, 533, 20680503, 32, 1},
      {21, 99, 9, 4, 533, 19990503, 56, 128},
      {21, 0, 9, 1, 533, 20000503, 56, 1},
      {21, 5, 19, 2, 533, 20050503, 186, 2},
      {21, 5, 16, 5, 533, 20050503, 180, 16},
      {21, 5, 11, 7, 533, 20050503, 70, 7},
  };
  for (const HeadCase& c : cases) {
    test::GiniWriter g = plane(5);
    g.heading = c.heading;
    g.byte(8, c.year);
    g.byte(1, c.entity);
    g.byte(3, c.channel);
    ASSERT_EQ(read(g), 0) << c.entity << " " << c.channel;
    const ImgDef& d = imgdef;
    EXPECT_EQ(d.imdoff, c.imdoff);
    EXPECT_EQ(d.imdate, c.imdate) << c.year;
    EXPECT_EQ(d.imtime, 123456);
    EXPECT_EQ(d.imsorc, c.imsorc) << c.entity << " " << c.channel;
    EXPECT_EQ(d.imtype, c.imtype) << c.entity << " " << c.channel;
    EXPECT_EQ((std::array<int, 7>{d.imnpix, d.imnlin, d.imdpth, d.imleft, d.imtop, d.imrght, d.imbot}),
              (std::array<int, 7>{40, 30, 1, 1, 1, 40, 30}));
    EXPECT_EQ(d.imldat, 1200);
    EXPECT_EQ(d.imradf, 0);
    EXPECT_EQ(hdr[0], 'T');
    // The heading length counts its closing line feed, so for 21 that byte is at index 20.
    EXPECT_EQ(hdr[static_cast<std::size_t>(c.heading - 1)], '\n');
  }
}

TEST_F(Gini, HeadersThatCannotBeUsed) {
  struct BadCase {
    const char* what;
    int off, value;
  };
  // One byte is spoiled at a time in a header that otherwise loads, so each refusal has a single
  // cause. Entities 9 and 19 load in the test above, which puts 8 and 20 just outside.
  const std::vector<BadCase> cases = {
      {"unknown entity", 1, 20}, {"entity 8", 1, 8},      {"channel 0", 3, 0},
      {"projection 2", 15, 2},   {"scanning mode 64", 37, 64},
  };
  for (const BadCase& c : cases) {
    test::GiniWriter g = plane(5);
    g.byte(c.off, c.value);
    EXPECT_EQ(read(g), IM_BAD_HEADER) << c.what;
  }
  for (const auto& [nx, ny] : std::array<std::pair<int, int>, 2>{{{0, 30}, {40, 0}}}) {
    test::GiniWriter g = plane(5);
    g.u16(16, nx);
    g.u16(18, ny);
    EXPECT_EQ(read(g), IM_BAD_HEADER) << nx << " " << ny;
  }
  // No line feed where the heading should end.
  test::GiniWriter g = plane(5);
  g.heading = 23;
  EXPECT_EQ(read(g), IM_BAD_HEADER);
  // Shorter than the 540 bytes read.
  g = plane(5);
  // What is left is the 21-byte heading and 512 bytes of header, 533 in all and seven too few.
  g.pixels.clear();
  EXPECT_EQ(read(g), IM_READ_FAILED);
}

}  // namespace
}  // namespace broma
