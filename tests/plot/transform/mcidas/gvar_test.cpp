/*
 * Checks GVAR satellite navigation by feeding synthetic blocks to gvrini_ and comparing the
 * results with independently stated formulas and geometry. The early tests cover the building
 * blocks: packed times, word scaling, scan angles and the attitude series. The later ones run the
 * chain, where gvrini_ fills the globals gvrcom, radcom and elcomm, and gvrsae_ (image to earth),
 * gvreas_ (earth to image) and gvropt_ then work from them. A block must therefore be loaded
 * before those three are called, and what a call leaves in the globals carries over to the next.
 * Longitudes passed to and from these calls are positive to the west.
 */
#include "plot/transform/mcidas/nvxgvar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/nav_blocks.h"

namespace broma {
namespace {

// The shared GVAR block, words counted from 1.
struct GvarBlock {
  test::NavBlock w;
  explicit GvarBlock(int instr = 1, bool compensation = true) : w(test::gvar_block(instr, compensation)) {}
  // n starts at 1; a 0 would wrap to a huge index once cast to size_t.
  int& operator()(int n) { return w[static_cast<size_t>(n - 1)]; }
  void real(int n, double v) { test::gvar_real(w, n, v); }
  void with_series() { test::add_gvar_series(w); }
};

// The navigation state is global, so it is cleared on both sides of each test; otherwise a height
// or output form set in one test would change the results of the next.
class Gvar : public ::testing::Test {
 protected:
  void SetUp() override { reset_nvx_state(); }
  void TearDown() override { reset_nvx_state(); }
};

TEST(GvarTimes, TimexAndTime50) {
  // timex_ counts minutes from the start of 1950, with day 1 as the first day of the year. Day 2
  // at 01:30:30 is 1440 + 60 + 30 + 0.5 minutes.
  EXPECT_EQ(timex_(1950, 1, 0, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(timex_(1950, 2, 1, 30, 30), 1440 + 60 + 30 + 0.5);
  EXPECT_DOUBLE_EQ(timex_(1951, 1, 0, 0, 0), 365 * 1440.0);
  struct Case {
    int i1, i2, ny, nd, nh, nm;
    double s;
  };
  // The two words form one run of digits, with the hour split between them. 20012652 and 34530250
  // read as year 2001, day 265, hour 2|3, minute 45 and 30.250 seconds.
  for (const Case& c : {Case{19980010, 0, 1998, 1, 0, 0, 0}, Case{19980011, 30000000, 1998, 1, 13, 0, 0},
                        Case{20012652, 34530250, 2001, 265, 23, 45, 30.25}}) {
    const std::vector<int> i{c.i1, c.i2};
    EXPECT_NEAR(time50_(i), timex_(c.ny, c.nd, c.nh, c.nm, c.s), 1e-6) << c.i1 << " " << c.i2;
  }
}

// The converted words listed one by one, with their divisors.
std::vector<std::pair<int, float>> listed_real_words() {
  std::vector<std::pair<int, float>> out;
  // Word 369 is in neither list because it alone is divided by 1000; the test checks it
  // separately.
  const std::set<int> hundredths{15, 62, 64, 131, 186, 259, 314};
  // Both ends of a span are included. The gaps are words kept unscaled, such as 66, or words
  // listed under hundredths, such as 62 and 64.
  const std::vector<std::pair<int, int>> spans = {
      {6, 12},    {16, 61},   {63, 63},   {65, 65},   {67, 96},   {100, 102}, {105, 107}, {110, 112},
      {115, 117}, {130, 130}, {132, 132}, {134, 163}, {167, 169}, {172, 174}, {177, 179}, {182, 185},
      {187, 187}, {189, 218}, {222, 224}, {227, 229}, {232, 234}, {237, 239}, {258, 258}, {260, 260},
      {262, 291}, {295, 297}, {300, 302}, {305, 307}, {310, 313}, {315, 315}, {317, 346}, {350, 352},
      {355, 357}, {360, 362}, {365, 367}};
  for (auto [a, b] : spans) {
    for (int n = a; n <= b; ++n) out.emplace_back(n, 10000000.0f);
  }
  for (int n : hundredths) out.emplace_back(n, 100.0f);
  return out;
}

TEST(GvarCopy, BothStatementsOfTheRealWordsAgree) {
  std::vector<int> block(640);
  // Each word gets a distinct value, so a word read from the wrong place shows up. The largest,
  // 1000003 * 640 = 640,001,920, still fits in an int.
  for (int n = 1; n <= 640; ++n) block[static_cast<size_t>(n - 1)] = 1000003 * n;
  const GvarRealCopy copy = gvar_real_copy(block);
  std::set<int> converted;
  for (auto [n, divisor] : listed_real_words()) {
    converted.insert(n);
    // The comparison is exact, so the copy has to convert to float first and then divide in float,
    // in that order. The copy is indexed by word number, without the shift by one used for the
    // block.
    EXPECT_EQ(copy[static_cast<size_t>(n)], static_cast<float>(1000003 * n) / divisor) << n;
  }
  EXPECT_EQ(copy[369], static_cast<float>(1000003 * 369) / 1000.0f);
  converted.insert(369);
  // Words outside the list must be converted to float with no scaling, which catches a span that
  // runs too far in the copy.
  for (int n = 1; n <= 640; ++n) {
    if (converted.count(n) == 0) {
      EXPECT_EQ(copy[static_cast<size_t>(n)], static_cast<float>(1000003 * n)) << n;
    }
  }
}

TEST_F(Gvar, InstrumentConstants) {
  // A zero second argument keeps the built-in limits: the 5 that follows is ignored, where using
  // it would give 5 * 8.0e-6 instead of 0.220896.
  setcon_(1, 0, 5, 6, 7);
  EXPECT_EQ(instco.elvmax[0], 0.220896f);
  EXPECT_EQ(instco.scnmax[1], 0.2454375f);
  setcon_(1, 3, 1000, 4, 500);
  EXPECT_FLOAT_EQ(instco.elvmax[0], static_cast<float>(3 * 6136 + 1000) * 8.0e-6f);
  EXPECT_FLOAT_EQ(instco.scnmax[0], static_cast<float>(4 * 6136 + 500) * 16.0e-6f);
  EXPECT_EQ(instco.elvmax[1], 0.22089376f);
  setcon_(2, 3, 1000, 4, 500);
  // Instrument 2 subtracts the increments where instrument 1 adds them: 6 * 2805 - 1000 = 15830
  // steps, or 0.277025 radians.
  EXPECT_FLOAT_EQ(instco.elvmax[1], static_cast<float>(6 * 2805 - 1000) * 17.5e-6f);
  // Each call sets both instruments, so configuring instrument 2 puts instrument 1 back to its
  // default.
  EXPECT_EQ(instco.elvmax[0], 0.220896f);

  setcon_(1, 0, 0, 0, 0);
  for (int instr : {1, 2}) {
    const size_t k = static_cast<size_t>(instr - 1);
    // The fractional line at which the elevation equals elvmax. evln_ and scpx_ go from line and
    // pixel to angles, and evsc2l_ has to undo both.
    const double c = instr == 1 ? 4.5 : 2.5;
    EXPECT_DOUBLE_EQ(evln_(instr, c), static_cast<double>(instco.elvmax[k]));
    EXPECT_DOUBLE_EQ(scpx_(instr, 1), -static_cast<double>(instco.scnmax[k]));
    double rl = 0, rp = 0;
    evsc2l_(instr, instco.elvmax[k], -static_cast<double>(instco.scnmax[k]), rl, rp);
    EXPECT_NEAR(rl, c, 1e-9);
    EXPECT_NEAR(rp, 1.0, 1e-9);
  }
}

TEST_F(Gvar, AttitudeSeries) {
  GvarBlock b;
  b.with_series();
  const GvarRealCopy r = gvar_real_copy(b.w);
  // No counts and no exponential yet: just the constant.
  GvarBlock plain;
  plain.real(65, 2e-5);
  const GvarRealCopy rp = gvar_real_copy(plain.w);
  // With only word 65 set, the orbit angle 0.4 and the time -1.0 must have no effect on the
  // result.
  EXPECT_EQ(gatt_(63, rp, plain.w, 0.4, -1.0), static_cast<double>(rp[65]));
  const double wa = 0.4, te = 100.0;
  // The series starting at word 63, written out: an exponential with its amplitude in 63 and time
  // constant in 64, the constant in 65, two harmonics as amplitude and phase pairs from 67, and
  // one monomial term in 100 to 102, whose power of 2 applies to the angle measured from r[102].
  const double expect = r[65] + r[63] * std::exp(-te / r[64]) + r[67] * std::cos(wa + r[68]) +
                        r[69] * std::cos(2 * wa + r[70]) + r[100] * std::pow(wa - r[102], 2.0) * std::cos(wa + r[101]);
  EXPECT_NEAR(gatt_(63, r, b.w, wa, te), expect, 1e-15);
  EXPECT_EQ(inst2e_(0, 0, 0, GvarMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}),
            (GvarMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST_F(Gvar, InitialisationAndRefusals) {
  GvarBlock b(1, false);
  b.real(8, 0.01);
  b.real(9, 0.02);
  ASSERT_EQ(gvrini_(1, b.w), 0);
  // The expected latitude is word 8 taken through the earth's flattening, from geocentric to
  // geodetic.
  EXPECT_DOUBLE_EQ(gvrcom.sublat, std::atan(radcom.aebe2c * std::tan(static_cast<double>(gvar_real_copy(b.w)[8]))));
  const double sublon = gvrcom.sublon;
  // Without compensation the attitude series are not read.
  b.with_series();
  b.real(8, 0.01);
  b.real(9, 0.02);
  ASSERT_EQ(gvrini_(1, b.w), 0);
  EXPECT_EQ(gvrcom.sublon, sublon);
  EXPECT_EQ(elcomm.pma, 0.0f);

  struct Case {
    const char* why;
    int word, value;
  };
  // The last two counts would run beyond the 640 words: 200 pairs of harmonics from word 317 end
  // at 716, and 100 monomials of five words from word 220 end at 719.
  for (const Case& c : {Case{"another type", 1, lit("GOES")}, Case{"instrument 3", 370, 3},
                        Case{"harmonics past the block", 313 + 3, 200},
                        Case{"monomials past the block", 185 + 34, 100}}) {
    GvarBlock bad;
    bad(c.word) = c.value;
    reset_nvx_state();
    // A good block is loaded first so that there is a navigation to preserve; a refused block must
    // leave it as it was.
    GvarBlock good;
    ASSERT_EQ(gvrini_(1, good.w), 0);
    const double lon = gvrcom.sublon;
    EXPECT_EQ(gvrini_(1, bad.w), NVX_NOT_NAVIGATED) << c.why;
    EXPECT_EQ(gvrcom.sublon, lon) << c.why;
    EXPECT_EQ(radcom.aec, 6378.137) << c.why;
  }
}

TEST_F(Gvar, OutputFormAndOptions) {
  GvarBlock b;
  ASSERT_EQ(gvrini_(1, b.w), 0);
  std::vector<float> in(4, 0.0f), out(3, -1.0f);
  ASSERT_EQ(gvropt_(lit("SPOS"), in, out), 0);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
  EXPECT_NEAR(out[1], 75.0f, 1e-4f);
  std::vector<float> untouched(3, -1.0f);
  EXPECT_EQ(gvropt_(lit("ORAD"), in, untouched), NVX_NOT_NAVIGATED);
  EXPECT_EQ(untouched, std::vector<float>(3, -1.0f));

  // XY is recognised away from the start of the word. LLXY leaves the form at 2, so its leading LL
  // does not switch back to latitude and longitude.
  std::vector<int> xy{lit(" XY ")}, ll{lit("LLXY")}, none{lit("ZZZZ")};
  ASSERT_EQ(gvrini_(2, xy), 0);
  EXPECT_EQ(gvrcom.itype, 2);
  ASSERT_EQ(gvrini_(2, none), 0);
  EXPECT_EQ(gvrcom.itype, 2);
  ASSERT_EQ(gvrini_(2, ll), 0);
  EXPECT_EQ(gvrcom.itype, 2);
  // Loading a block resets the form to 1, so an option has to be set after the block and again
  // after each reload.
  ASSERT_EQ(gvrini_(1, b.w), 0);
  EXPECT_EQ(gvrcom.itype, 1);
}

TEST_F(Gvar, RaisedSurface) {
  GvarBlock b;
  ASSERT_EQ(gvrini_(1, b.w), 0);
  float lat0 = 0, lon0 = 0, z = 0;
  ASSERT_EQ(gvrsae_(5000.0f, 12000.0f, 0.0f, lat0, lon0, z), 0);
  std::vector<float> h{10.0f}, out(3);
  // The height is added to the earth's radius in km, 6378.137 + 10, and stays in force for later
  // calls until it is reset.
  ASSERT_EQ(gvropt_(lit("HGT "), h, out), 0);
  EXPECT_DOUBLE_EQ(radcom.aec, 6388.137);
  float lat1 = 0, lon1 = 0;
  ASSERT_EQ(gvrsae_(5000.0f, 12000.0f, 0.0f, lat1, lon1, z), 0);
  // A raised surface is met sooner: closer to the sub-satellite point.
  EXPECT_LT(std::hypot(lat1, lon1 - 75.0f), std::hypot(lat0, lon0 - 75.0f));
  std::vector<int> opt{lit("LL  ")};
  // The LL option also takes the surface back to sea level. The exact comparisons below show that
  // nothing of the 10 km remains.
  ASSERT_EQ(gvrini_(2, opt), 0);
  EXPECT_DOUBLE_EQ(radcom.aec, 6378.137);
  float lat2 = 0, lon2 = 0;
  ASSERT_EQ(gvrsae_(5000.0f, 12000.0f, 0.0f, lat2, lon2, z), 0);
  EXPECT_EQ(lat2, lat0);
  EXPECT_EQ(lon2, lon0);
}

TEST_F(Gvar, GrazingLineOfSight) {
  // Looking along z from below the earth: the discriminant set just under
  // zero counts as touching; further under, a miss.
  elcomm.bt = GvarMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  elcomm.xs = {0, 0, -2};
  radcom.aebe2c = 1.0067391395568848;
  const double q1 = radcom.aebe2c, q2 = radcom.aebe2c * -2.0;
  for (auto [under, hit] : {std::pair{5e-10, true}, std::pair{5e-9, false}}) {
    // Solves q2 * q2 - q1 * q3 = -under for q3, which places the discriminant a chosen distance
    // below zero. The two cases bracket the tolerance between 5e-10 and 5e-9.
    elcomm.q3 = (q2 * q2 + under) / q1;
    double lat = 0, lon = 0;
    // Starts at a value that is neither outcome, so a 0 can only have come from lpoint_.
    int ierr = -1;
    lpoint_(0.0, 0.0, lat, lon, ierr);
    EXPECT_EQ(ierr, hit ? 0 : 1) << under;
    if (!hit) {
      EXPECT_EQ(lat, 999999.0);
    }
  }
}

// Takes a grid of ground points to the image, back to the earth and to the image again. It relies
// on a block already loaded with the satellite over 75 W. A failed ASSERT leaves only this helper,
// and the calling test carries on.
void expect_round_trips(int instr, float tolerance) {
  int tried = 0;
  for (float lat = -70.0f; lat <= 70.0f; lat += 10.0f) {
    for (float dlon = -70.0f; dlon <= 70.0f; dlon += 10.0f) {
      const float lon = 75.0f + dlon;
      // Cosine of the arc from the sub-satellite point, which lies on the equator. Latitude 60
      // with dlon 60 gives 0.25, or 75.5 degrees, and is skipped.
      const double c = std::cos(lat * 0.0174533) * std::cos(dlon * 0.0174533);
      if (std::acos(c) > 75.0 * 0.0174533) continue;
      float line = 0, elem = 0, dum = 0;
      ASSERT_EQ(gvreas_(lat, lon, 0.0f, line, elem, dum), 0) << lat << " " << lon;
      float la = 0, lo = 0, z = 0;
      ASSERT_EQ(gvrsae_(line, elem, 0.0f, la, lo, z), 0) << lat << " " << lon;
      EXPECT_NEAR(la, lat, 1e-3f);
      EXPECT_NEAR(lo, lon, 1e-3f);
      float line2 = 0, elem2 = 0;
      ASSERT_EQ(gvreas_(la, lo, 0.0f, line2, elem2, dum), 0);
      EXPECT_NEAR(line2, line, tolerance) << instr << " " << lat << " " << lon;
      EXPECT_NEAR(elem2, elem, tolerance) << instr << " " << lat << " " << lon;
      ++tried;
    }
  }
  // Guards against a loop that passes because nearly all of its 225 grid points were skipped.
  EXPECT_GT(tried, 100);
}

TEST_F(Gvar, RoundTrips) {
  for (int instr : {1, 2}) {
    for (bool compensation : {false, true}) {
      GvarBlock b(instr, compensation);
      b.with_series();
      reset_nvx_state();
      ASSERT_EQ(gvrini_(1, b.w), 0);
      expect_round_trips(instr, 0.05f);
    }
  }
  // The sounder's image line 1 is its own line 1 and back.
  GvarBlock s(2);
  ASSERT_EQ(gvrini_(1, s.w), 0);
  float lat = 0, lon = 0, z = 0;
  ASSERT_EQ(gvrsae_(1.0f + 10.0f * 700.0f, 1.0f + 10.0f * 800.0f, 0.0f, lat, lon, z), 0);
  float line = 0, elem = 0, dum = 0;
  ASSERT_EQ(gvreas_(lat, lon, 0.0f, line, elem, dum), 0);
  EXPECT_NEAR(line, 7001.0f, 0.05f);
  EXPECT_NEAR(elem, 8001.0f, 0.05f);
}

TEST_F(Gvar, HiddenPointsAndTheCartesianForm) {
  GvarBlock b;
  ASSERT_EQ(gvrini_(1, b.w), 0);
  float line = 5, elem = 6, dum = 7;
  // The antipode of the sub-satellite point, and latitude 91.
  EXPECT_EQ(gvreas_(0.0f, 75.0f - 180.0f, 0.0f, line, elem, dum), NVX_NOT_NAVIGATED);
  EXPECT_EQ(gvreas_(91.0f, 75.0f, 0.0f, line, elem, dum), NVX_NOT_NAVIGATED);
  // Both refusals leave the outputs unwritten, so the starting values survive.
  EXPECT_EQ(line, 5.0f);
  EXPECT_EQ(elem, 6.0f);
  EXPECT_EQ(dum, 7.0f);
  // A corner of the scan frame misses the earth.
  float lat = 0, lon = 0, z = 0;
  EXPECT_EQ(gvrsae_(1.0f, 1.0f, 0.0f, lat, lon, z), NVX_NOT_NAVIGATED);
  // A miss from gvrsae_, by contrast, overwrites the outputs with markers of opposite sign;
  // callers should test the status before using them.
  EXPECT_EQ(lat, 999999.0f);
  EXPECT_EQ(lon, -999999.0f);

  std::vector<int> xy{lit("XY  ")};
  ASSERT_EQ(gvrini_(2, xy), 0);
  float x = 0, y = 0;
  ASSERT_EQ(gvrsae_(5000.0f, 12000.0f, 0.0f, x, y, z), 0);
  // A distance from the earth's centre in km; latitude and longitude in degrees could never reach
  // 6300.
  EXPECT_GT(std::sqrt(x * x + y * y + z * z), 6300.0f);
  ASSERT_EQ(gvreas_(x, y, z, line, elem, dum), 0);
  EXPECT_NEAR(line, 5000.0f, 0.05f);
  EXPECT_NEAR(elem, 12000.0f, 0.05f);
}

// Viewing angles against the geometry, longitudes west positive as in
// every other navigation call. The satellite is over 75 W; on the equator
// a point dlon away sees it at the zenith angle of the plane triangle of
// the earth's radius, the orbit's radius and dlon. The sun (an hour angle
// and declination of day 100 of 1998 at 18 h) is overhead near 90 W, and
// the relative azimuth is that of the great circles to the sub-solar and
// the sub-satellite points.
TEST_F(Gvar, ViewingAndSunAngles) {
  GvarBlock b;
  ASSERT_EQ(gvrini_(1, b.w), 0);
  constexpr double d = 3.14159265358979 / 180.0;
  // elcomm.xs is in units of the equatorial radius, so the product is the orbit's radius in km.
  const double rs = 6378.137 * std::sqrt(elcomm.xs[0] * elcomm.xs[0] + elcomm.xs[1] * elcomm.xs[1] +
                                         elcomm.xs[2] * elcomm.xs[2]);
  const double r = 6371.221;
  float gha = 0, dec = 0, slat = 0, slon_east = 0;
  solarp(98100, 180000, gha, dec, slat, slon_east);
  // Brings the longitude into -180 to 180, for example 270 to -90, to match the range tested next.
  if (slon_east > 180.0f) slon_east -= 360.0f;
  ASSERT_NEAR(slon_east, -90.0, 3.0);
  // Azimuth (degrees from north, east positive) from the equator at east
  // longitude lon to a point at lat2, lon2.
  const auto azimuth = [&](double lon, double lat2, double lon2) {
    const double dl = (lon2 - lon) * d;
    return std::atan2(std::sin(dl) * std::cos(lat2 * d), std::sin(lat2 * d)) / d;
  };
  for (double dlon : {0.0, 20.0, -20.0, 50.0, -50.0, 70.0, -70.0}) {
    const float lon_west = static_cast<float>(75.0 + dlon);
    // The inputs are the date as yyddd, the time in hours, the latitude and the west longitude.
    // The outputs are the satellite's zenith angle, the sun's zenith angle and the relative
    // azimuth.
    std::vector<float> in{98100.0f, 18.0f, 0.0f, lon_west}, out(3, -1.0f);
    ASSERT_EQ(gvropt_(lit("ANG "), in, out), 0);
    const double g = dlon * d;
    // With rs near 42,164 km and dlon 50, this is atan2(32300, 20731), about 57.3 degrees.
    EXPECT_NEAR(out[0], std::atan2(rs * std::sin(std::fabs(g)), rs * std::cos(g) - r) / d, 0.05) << dlon;
    if (dlon == 0.0) continue;  // the satellite overhead has no azimuth
    double rel = std::fabs(azimuth(-lon_west, dec, slon_east) - azimuth(-lon_west, 0.0, -75.0));
    // Two bearings are never more than 180 degrees apart, so a difference of 350 counts as 10.
    if (rel > 180.0) rel = 360.0 - rel;
    EXPECT_NEAR(out[2], rel, 0.5) << dlon;
  }
  // The sun overhead at its sub-solar point, below the horizon on the far
  // side of the earth.
  std::vector<float> sun{98100.0f, 18.0f, slat, -slon_east}, out(3, -1.0f);
  ASSERT_EQ(gvropt_(lit("ANG "), sun, out), 0);
  EXPECT_LT(out[1], 0.3f);
  // Moves to the antipode: half a turn in longitude here and the opposite latitude below, so the
  // sun's zenith angle must come close to 180.
  sun[3] = -slon_east - 180.0f;
  sun[2] = -slat;
  ASSERT_EQ(gvropt_(lit("ANG "), sun, out), 0);
  EXPECT_GT(out[1], 179.7f);
}

}  // namespace
}  // namespace broma
