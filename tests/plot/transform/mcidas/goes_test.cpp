#include "plot/transform/mcidas/nvxgoes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/nav_blocks.h"

namespace broma {
namespace {

// The shared geostationary block, words counted from 1.
struct GoesBlock {
  test::NavBlock w;
  explicit GoesBlock(int picture_time = 120000, float sub_lon_east = -75.0f)
      : w(test::goes_block(picture_time, sub_lon_east)) {}
  int& operator()(int n) { return w[static_cast<size_t>(n - 1)]; }
};

class Goes : public ::testing::Test {
 protected:
  void SetUp() override { reset_nvx_state(); }
  void TearDown() override { reset_nvx_state(); }
};

TEST(GoesDates, Icon1AndEpoch) {
  struct Case {
    int yymmdd, yyddd;
  };
  for (const Case& c : {Case{990301, 99060}, Case{960301, 96061}, Case{301, 61}, Case{991301, 99001},
                        Case{990101, 99001}, Case{991231, 99365}}) {
    EXPECT_EQ(icon1_(c.yymmdd), c.yyddd) << c.yymmdd;
  }
  // A mean anomaly putting perigee 30 hours before the epoch: 18:00:00 two
  // days earlier, across the turn of the century within two digits.
  const float semima = 42164.17f;
  const float root = std::sqrt(6378.388f / semima);
  const float xmmc = 0.07436574f * root * root * root;
  const float anomaly = 30.0f * 60.0f * xmmc / 0.017453292f;
  struct EpochCase {
    int day, expect_day;
  };
  for (const EpochCase& c : {EpochCase{1, 99364}, EpochCase{99100, 99098}, EpochCase{96001, 95364},
                             EpochCase{97001, 96365}}) {
    int d = c.day, t = 0;
    epoch_(d, t, semima, 0.0f, anomaly);
    EXPECT_EQ(d, c.expect_day) << c.day;
    EXPECT_EQ(t, 180000) << c.day;
  }
  // A day forward past the end of 99 is day 1 of 00.
  int d = 99365, t = 230000;
  epoch_(d, t, semima, 0.0f, -2.0f * 60.0f * xmmc / 0.017453292f);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(t, 10000);
}

TEST(GoesDates, RightAscensionRoundTrip) {
  const float ra = raerac_(99100, 120000, -75.0f);
  EXPECT_GE(ra, 0.0f);
  EXPECT_LT(ra, 360.0f);
  EXPECT_NEAR(racrae_(99100, 120000, ra), 285.0f, 1e-3f);
  // A sidereal day later the same longitude has the same right ascension.
  EXPECT_NEAR(raerac_(99101, 0, 10.0f), std::fmod(raerac_(99100, 0, 10.0f) + 0.9856473f, 360.0f), 2e-3f);
}

TEST_F(Goes, BlockDecoding) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  EXPECT_EQ(goes_navcom.navday, 99100);
  EXPECT_FLOAT_EQ(goes_navcom.piclin, 7284.5f);
  EXPECT_FLOAT_EQ(goes_navcom.spinra, 600.0f);
  EXPECT_EQ(goes_navini.numsen, 8);
  EXPECT_FLOAT_EQ(goes_navini.totlin, 14568.0f);
  EXPECT_FLOAT_EQ(goes_navini.picele, 7500.5f);
  // Computed scan timing: scan 1 at the picture start, the last scan a
  // spin per scan later.
  EXPECT_FLOAT_EQ(goes_vascom.scan1, 1.0f);
  EXPECT_FLOAT_EQ(goes_vascom.time1, 12.0f);
  EXPECT_FLOAT_EQ(goes_vascom.scan2, 1821.0f);
  EXPECT_FLOAT_EQ(goes_vascom.time2, 12.0f + 1821.0f * 600.0f / 3600000.0f);

  struct Case {
    int word, value;
    float GoesNavCom::*member;
    float expect;
  };
  for (const Case& c : {Case{15, 999999, &GoesNavCom::piclin, 999999.0f},
                        Case{15, 5000000, &GoesNavCom::piclin, 500.0f},
                        Case{16, 100000, &GoesNavCom::spinra, 600.0f},
                        Case{29, static_cast<int>(0x80808080u), &GoesNavCom::skew, 0.0f},
                        Case{29, 250, &GoesNavCom::skew, 0.0025f}}) {
    GoesBlock v;
    v(c.word) = c.value;
    v(3) = 120001;  // a new picture, read again
    reset_nvx_state();
    ASSERT_EQ(gosini_(1, v.w), 0) << c.word;
    EXPECT_FLOAT_EQ(goes_navcom.*c.member, c.expect) << c.word << " " << c.value;
  }
  GoesBlock one;
  one(18) = 1821;
  reset_nvx_state();
  ASSERT_EQ(gosini_(1, one.w), 0);
  EXPECT_EQ(goes_navini.numsen, 1);
}

TEST_F(Goes, ReferenceScansOfLaterSatellites) {
  GoesBlock b;
  b(2) = 32 * 100000 + 99100;
  b(31) = 10;
  b(32) = 120100;
  b(35) = 1500;
  b(36) = 121500;
  ASSERT_EQ(gosini_(1, b.w), 0);
  EXPECT_FLOAT_EQ(goes_vascom.scan1, 10.0f);
  EXPECT_NEAR(goes_vascom.time1, 12.0f + 1.0f / 60.0f, 1e-6f);
  EXPECT_FLOAT_EQ(goes_vascom.scan2, 1500.0f);
  // Satellite 25 or below, or no first scan, computes the timing.
  for (int sat : {25, 32}) {
    GoesBlock c;
    c(2) = sat * 100000 + 99100;
    c(31) = sat == 25 ? 10 : 0;
    reset_nvx_state();
    ASSERT_EQ(gosini_(1, c.w), 0);
    EXPECT_FLOAT_EQ(goes_vascom.scan1, 1.0f) << sat;
  }
}

TEST_F(Goes, RefusedBlocks) {
  struct Case {
    const char* why;
    std::vector<std::pair<int, int>> words;
  };
  const std::vector<Case> cases = {
      {"another type", {{1, lit("GVAR")}}},
      {"no positive orbital element", {{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}},
      {"no epoch date", {{5, 0}}},
      {"no inclination", {{9, 0}}},
      {"no spin axis", {{13, 0}, {14, 0}, {15, 0}}},
      {"no spin", {{16, 0}}},
      {"semi-major axis not above 0", {{7, -4216417}}},
      {"one line", {{18, 1}}},
      {"one element", {{20, 1}}},
      {"coinciding reference scans", {{2, 3299100}, {31, 7}, {35, 7}}},
  };
  for (const Case& c : cases) {
    GoesBlock b;
    for (auto [n, v] : c.words) b(n) = v;
    reset_nvx_state();
    EXPECT_EQ(gosini_(1, b.w), NVX_NOT_NAVIGATED) << c.why;
    // A refused block is read again next time.
    GoesBlock good;
    EXPECT_EQ(gosini_(1, good.w), 0) << c.why;
  }
}

TEST_F(Goes, SamePictureIsNotReadAgain) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  GoesBlock other;
  other(15) = 5000000;
  ASSERT_EQ(gosini_(1, other.w), 0);
  EXPECT_FLOAT_EQ(goes_navcom.piclin, 7284.5f);
}

TEST_F(Goes, OutputFormOption) {
  GoesBlock b;
  std::vector<int> xy{lit("XY  ")}, ll{lit("LL  ")}, other{lit("ZZ  ")};
  EXPECT_EQ(gosini_(2, xy), 0);
  EXPECT_EQ(goes_nvunit.llsw, 1);
  EXPECT_EQ(gosini_(2, other), 0);
  EXPECT_EQ(goes_nvunit.llsw, 1);
  // A block initialisation leaves the form alone.
  ASSERT_EQ(gosini_(1, b.w), 0);
  EXPECT_EQ(goes_nvunit.llsw, 1);
  EXPECT_EQ(gosini_(2, ll), 0);
  EXPECT_EQ(goes_nvunit.llsw, 0);
}

TEST_F(Goes, CircularOrbit) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  for (float t : {0.0f, 6.0f, 12.5f, 23.9f}) {
    float x, y, z;
    satvec_(t, x, y, z);
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 42164.17f, 0.05f) << t;
  }
  // satpos: the flag is set on the first call; reusing it gives the same
  // position.
  int flag = 0;
  float x1, y1, z1, x2, y2, z2;
  satpos_(flag, 120000, x1, y1, z1);
  EXPECT_EQ(flag, 1);
  satpos_(flag, 120000, x2, y2, z2);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(y1, y2);
  EXPECT_EQ(z1, z2);
  float lat, lon;
  nxyzll(x1, y1, z1, lat, lon);
  EXPECT_NEAR(lat, 0.0f, 0.11f);
  EXPECT_NEAR(lon, 75.0f, 0.05f);
}

TEST_F(Goes, SubSatellitePointOption) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  std::vector<float> in(4, 0.0f), out(4, -1.0f);
  ASSERT_EQ(gosopt_(lit("SPOS"), in, out), 0);
  EXPECT_NEAR(out[0], 0.0f, 0.11f);
  EXPECT_NEAR(out[1], 75.0f, 0.05f);
  // An hour later the satellite has not moved.
  GoesBlock later(130000);
  ASSERT_EQ(gosini_(1, later.w), 0);
  std::vector<float> out2(4, 0.0f);
  ASSERT_EQ(gosopt_(lit("SPOS"), in, out2), 0);
  EXPECT_LT(std::fabs(out2[1] - out[1]), 0.01f);
  std::vector<float> untouched(4, -1.0f);
  EXPECT_EQ(gosopt_(lit("ANG "), in, untouched), NVX_UNKNOWN_OPTION);
  EXPECT_EQ(untouched, std::vector<float>(4, -1.0f));
}

// Points within 75 degrees of the sub-satellite point go to the image and
// back to within 0.2 line and element.
void expect_round_trips(float sub_lon_west, float tolerance) {
  int tried = 0;
  for (float lat = -70.0f; lat <= 70.0f; lat += 10.0f) {
    for (float dlon = -70.0f; dlon <= 70.0f; dlon += 10.0f) {
      const float lon = sub_lon_west + dlon;
      const double c = std::cos(lat * 0.0174533) * std::cos(dlon * 0.0174533);
      if (std::acos(c) > 75.0 * 0.0174533) continue;
      float line = 0, elem = 0, dum = 0;
      ASSERT_EQ(goseas_(lat, lon, 0.0f, line, elem, dum), 0) << lat << " " << lon;
      float la = 0, lo = 0, z = 0;
      ASSERT_EQ(gossae_(line, elem, 0.0f, la, lo, z), 0) << lat << " " << lon;
      float line2 = 0, elem2 = 0;
      ASSERT_EQ(goseas_(la, lo, 0.0f, line2, elem2, dum), 0);
      EXPECT_NEAR(line2, line, tolerance) << lat << " " << lon;
      EXPECT_NEAR(elem2, elem, tolerance) << lat << " " << lon;
      ++tried;
    }
  }
  EXPECT_GT(tried, 100);
}

TEST_F(Goes, RoundTripsWithAttitude) {
  GoesBlock b;
  b(21) = 30;   // pitch 30 arc seconds
  b(22) = -45;  // yaw
  b(23) = 15;   // roll
  ASSERT_EQ(gosini_(1, b.w), 0);
  expect_round_trips(75.0f, 0.2f);
  // The sub-satellite point is near the picture centre.
  float line = 0, elem = 0, dum = 0;
  ASSERT_EQ(goseas_(0.0f, 75.0f, 0.0f, line, elem, dum), 0);
  EXPECT_NEAR(line, 7284.5f, 100.0f);
  EXPECT_NEAR(elem, 7500.5f, 100.0f);
}

TEST_F(Goes, RoundTripsWithOneSensorAndDrift) {
  GoesBlock b;
  b(18) = 1821;
  b(15) = 9105000;  // centre line 910.5
  b(40) = 500;      // 5 elements an hour
  ASSERT_EQ(gosini_(1, b.w), 0);
  expect_round_trips(75.0f, 0.2f);
}

TEST_F(Goes, FullDiscCornersAndHiddenPoints) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  for (auto [line, elem] : {std::pair{1.0f, 1.0f}, std::pair{1.0f, 15000.0f}, std::pair{14568.0f, 1.0f},
                            std::pair{14568.0f, 15000.0f}}) {
    float lat = 55, lon = 66, z = 77;
    EXPECT_EQ(gossae_(line, elem, 0.0f, lat, lon, z), NVX_NOT_NAVIGATED);
    EXPECT_EQ(lat, 55.0f);
    EXPECT_EQ(lon, 66.0f);
    EXPECT_EQ(z, 77.0f);
  }
  float line = 5, elem = 6, dum = 7;
  EXPECT_EQ(goseas_(91.0f, 75.0f, 0.0f, line, elem, dum), NVX_NOT_NAVIGATED);
  EXPECT_EQ(line, 5.0f);
  EXPECT_EQ(elem, 6.0f);
  EXPECT_EQ(dum, 7.0f);
  // Behind the earth: refused, line and element still written.
  EXPECT_EQ(goseas_(0.0f, 75.0f - 180.0f, 0.0f, line, elem, dum), NVX_NOT_NAVIGATED);
  EXPECT_NE(line, 5.0f);
  EXPECT_EQ(dum, 0.0f);
}

// Visibility against the geometry: from 42,164 km the limb lies 81.3
// degrees of arc from the sub-satellite point, in every direction and at
// every scan time of the picture (the earth turns 4.5 degrees while it is
// taken). Arcs within a few tenths of the limb are left out: the earth's
// flattening moves it there.
TEST_F(Goes, VisibleUpToTheLimb) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  std::vector<float> in(4, 0.0f), spos(4, 0.0f);
  ASSERT_EQ(gosopt_(lit("SPOS"), in, spos), 0);
  constexpr double d = 3.14159265358979 / 180.0;
  const double lat0 = spos[0] * d, lon0 = -spos[1] * d;
  for (int az = 0; az < 360; az += 30) {
    for (double arc : {78.5, 80.0, 80.8, 81.8, 82.5, 84.0}) {
      const double t = az * d, a = arc * d;
      const double lat = std::asin(std::sin(lat0) * std::cos(a) + std::cos(lat0) * std::sin(a) * std::cos(t));
      const double lon = lon0 + std::atan2(std::sin(t) * std::sin(a) * std::cos(lat0),
                                           std::cos(a) - std::sin(lat0) * std::sin(lat));
      float line = 0, elem = 0, dum = 0;
      const int status = goseas_(static_cast<float>(lat / d), static_cast<float>(-lon / d), 0.0f, line, elem, dum);
      EXPECT_EQ(status, arc < 81.3 ? 0 : NVX_NOT_NAVIGATED) << "azimuth " << az << " arc " << arc;
    }
  }
}

// At 0.1 degree inclination the satellite itself moves north or south by
// up to 0.03 degree an hour, which moves a pixel's ground point ten times
// that; an orbit of 0.001 degree keeps the pixel in place.
TEST_F(Goes, SamePixelAnHourApart) {
  GoesBlock b;
  b(9) = 1;
  ASSERT_EQ(gosini_(1, b.w), 0);
  float lat1, lon1, z;
  ASSERT_EQ(gossae_(6000.0f, 8000.0f, 0.0f, lat1, lon1, z), 0);
  GoesBlock later(130000);
  later(9) = 1;
  ASSERT_EQ(gosini_(1, later.w), 0);
  float lat2, lon2;
  ASSERT_EQ(gossae_(6000.0f, 8000.0f, 0.0f, lat2, lon2, z), 0);
  EXPECT_NEAR(lat1, lat2, 0.01f);
  EXPECT_NEAR(lon1, lon2, 0.01f);
}

TEST_F(Goes, AnotherOrbitAtTheSameStartTimeIsAFreshStart) {
  GoesBlock first;
  ASSERT_EQ(gosini_(1, first.w), 0);
  float line = 0, elem = 0, dum = 0;
  ASSERT_EQ(goseas_(20.0f, 80.0f, 0.0f, line, elem, dum), 0);
  // Another satellite (word 2) at the same picture time, over 135 W.
  GoesBlock second(120000, -135.0f);
  second(2) = 9 * 100000 + 99100;
  ASSERT_EQ(gosini_(1, second.w), 0);
  float l1 = 0, e1 = 0;
  ASSERT_EQ(goseas_(20.0f, 140.0f, 0.0f, l1, e1, dum), 0);
  reset_nvx_state();
  ASSERT_EQ(gosini_(1, second.w), 0);
  float l2 = 0, e2 = 0;
  ASSERT_EQ(goseas_(20.0f, 140.0f, 0.0f, l2, e2, dum), 0);
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(e1, e2);
}

// An orbit epoch on the last day of 1999 and a picture on the first day of
// 2000 lie a day apart: the satellite is where it was, over 75 W.
TEST_F(Goes, EpochAndPictureAcrossTheCentury) {
  GoesBlock b;
  b(2) = 7 * 100000 + 1;
  b(5) = 991231;
  b(10) = static_cast<int>(std::lround(raerac_(99365, 0, -75.0f) * 1000.0f));
  ASSERT_EQ(gosini_(1, b.w), 0);
  float line = 0, elem = 0, dum = 0;
  ASSERT_EQ(goseas_(0.0f, 75.0f, 0.0f, line, elem, dum), 0);
  EXPECT_NEAR(line, 7284.5f, 100.0f);
  EXPECT_NEAR(elem, 7500.5f, 100.0f);
  std::vector<float> in(4, 0.0f), out(4, 0.0f);
  ASSERT_EQ(gosopt_(lit("SPOS"), in, out), 0);
  EXPECT_NEAR(out[1], 75.0f, 0.05f);
}

TEST_F(Goes, CartesianForm) {
  GoesBlock b;
  ASSERT_EQ(gosini_(1, b.w), 0);
  std::vector<int> xy{lit("XY  ")};
  ASSERT_EQ(gosini_(2, xy), 0);
  float x, y, z;
  ASSERT_EQ(gossae_(6000.0f, 8000.0f, 0.0f, x, y, z), 0);
  EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 6370.0f, 10.0f);
  float line = 0, elem = 0, dum = 0;
  ASSERT_EQ(goseas_(x, y, z, line, elem, dum), 0);
  EXPECT_NEAR(line, 6000.0f, 0.2f);
  EXPECT_NEAR(elem, 8000.0f, 0.2f);
}

}  // namespace
}  // namespace broma
