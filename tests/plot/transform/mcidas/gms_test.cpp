/*
 * Tests the GMS navigation code from its number formats up to whole image-to-earth conversions.
 * The first group calls the byte decoders, table builder, vector routines and interpolation
 * directly. The second starts the model on a synthetic stationary block, converts points with
 * mgivsr, and then goes through the gmsx entry points that wrap it. Decoded data sits in the
 * globals mmap1 and nav1, so a block must be decoded or started before its results are read, and a
 * later decode overwrites them. The chosen coordinate form is kept in gmsnavcom and outlives a
 * restart.
 */
#include "plot/transform/mcidas/gms5_nav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/gms_block.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::NavTest;
// About 6e-10 short of pi, so results built on it are compared within a tolerance, not exactly.
constexpr double kPi = 3.141592653;

// Takes ints because std::byte has no implicit conversion from an integer literal.
std::vector<std::byte> bytes(std::initializer_list<int> v) {
  std::vector<std::byte> b;
  for (int x : v) b.push_back(static_cast<std::byte>(x));
  return b;
}

class GmsCodes : public NavTest {};

// Packed numbers are sign and magnitude, not two's complement. The top bit of the first byte is
// the sign, the remaining bits are a big-endian integer, and the value is that integer divided by
// ten to the exponent.
TEST_F(GmsCodes, PackedNumbers) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Row {
    std::vector<std::byte> c;
    int size, exponent;
    double value;
  };
  // 80 00 01 00 with exponent 2 is -(256 / 100) = -2.56, and six FF bytes are -(2^47 - 1). The
  // last two rows show that sizes other than 4 and 6, here 5 and 2, give 0 instead of a partial
  // number.
  const std::vector<Row> rows = {
      {bytes({0x80, 0x00, 0x01, 0x00}), 4, 2, -2.56},
      {bytes({0x00, 0x00, 0x01, 0x00}), 4, 0, 256.0},
      {bytes({0x00, 0x00, 0x00, 0x01, 0x00, 0x00}), 6, 3, 65.536},
      {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 6, 0, -140737488355327.0},
      {bytes({0x00, 0x00, 0x01, 0x00, 0x00}), 5, 0, 0.0},
      {bytes({0x01, 0x02}), 2, 0, 0.0},
  };
  for (const Row& r : rows) {
    float r4 = 9;
    double r8 = 9;
    sv0100(r.size, r.exponent, r.c, r4, r8);
    EXPECT_DOUBLE_EQ(r8, r.value) << r.size << " " << r.exponent;
    EXPECT_FLOAT_EQ(r4, static_cast<float>(r.value));
  }
  // Packed and read back, to the exponent's resolution.
  for (double v : {-2.56, 140.0, 3.5e-4, 0.0, -0.7071}) {
    // encode_real8 takes its value by reference and leaves the scaled, truncated magnitude in it:
    // 140.0 comes back as 14000000000, and a negative input loses its sign. That is why a copy of
    // v is passed. It also prints six lines while tracing, so its output is captured.
    std::vector<std::byte> c4(4), c6(6);
    ASSERT_EQ(encode_real4(static_cast<float>(v), 4, c4), 0) << v;
    double r8 = v;
    int status = 9;
    const std::string out = test::capture_stdout([&] { status = encode_real8(r8, 8, c6); });
    ASSERT_EQ(status, 0) << v;
    EXPECT_EQ(r8, std::trunc(std::fabs(v) * 1e8));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6);
    float a = 0, b = 0;
    double a8 = 0, b8 = 0;
    sv0100(4, 4, c4, a, a8);
    sv0100(6, 8, c6, b, b8);
    EXPECT_NEAR(a8, v, 2e-4) << v;  // a float, truncated
    EXPECT_NEAR(b8, v, 1e-8) << v;
  }
  std::vector<std::byte> c4(4, std::byte{7});
  // The largest 4-byte magnitude is 2147483647, so 21.4 still fits as 2140000000. A refused value
  // leaves the buffer as it was, which the filler byte 7 shows.
  EXPECT_EQ(encode_real4(21.5f, 8, c4), MG_DOES_NOT_FIT);  // 2150000000 needs the sign bit
  EXPECT_EQ(c4[0], std::byte{7});
  EXPECT_EQ(encode_real4(21.4f, 8, c4), 0);
  std::vector<std::byte> c6(6);
  double big = 1.5e6;
  // 1.5e6 scales to 1.5e14, above the 47-bit limit of about 1.407e14.
  EXPECT_EQ(encode_real8(big, 8, c6), MG_DOES_NOT_FIT);
  int i4 = 9;
  // Plain integers are big-endian, with 2 and 4 bytes read here. A size of 3 gives 0.
  sv0110(2, bytes({0x12, 0x34}), i4);
  EXPECT_EQ(i4, 0x1234);
  sv0110(4, bytes({0x7F, 0xFF, 0xFF, 0xFE}), i4);
  EXPECT_EQ(i4, 0x7FFFFFFE);
  sv0110(3, bytes({1, 2, 3}), i4);
  EXPECT_EQ(i4, 0);
  // Differs from std::floor on negative whole numbers: these also drop by one, so -3 gives -4
  // while 3 stays 3.
  for (auto [x, f] : std::vector<std::pair<double, double>>{{2.5, 2}, {-2.5, -3}, {-3, -4}, {0, 0}, {3, 3}})
    EXPECT_EQ(ffloor(x), f) << x;
}

TEST_F(GmsCodes, LineElementTable) {
  // 625 entries of four bytes, with the second index running fastest: entry (2, 3) is number (2 -
  // 1) * 25 + (3 - 1) = 27 counted from zero, and 27 * 4 = 108 is its offset.
  std::vector<std::byte> t(2500);
  // Entry (2, 3): bytes 109 to 112.
  t[108] = std::byte{1}, t[109] = std::byte{2}, t[110] = std::byte{3}, t[111] = std::byte{4};
  // The first half of the last entry, at 624 * 4 = 2496. All ones must read as 65535, not -1, so
  // the halves are unsigned.
  t[2496] = std::byte{0xFF}, t[2497] = std::byte{0xFF};
  std::vector<int> ismt(2500, -1);
  sv0200(t, ismt);
  // The decoded table is laid out the other way round from the bytes: the first index runs
  // fastest, then the second, then the plane. Planes 3 and 4 hold an entry's two 16-bit halves,
  // planes 1 and 2 its grid coordinates.
  const auto at = [&](int i, int j, int k) { return ismt[(k - 1) * 625 + (j - 1) * 25 + i - 1]; };
  EXPECT_EQ(at(2, 3, 1), 55);
  EXPECT_EQ(at(2, 3, 2), 90);
  EXPECT_EQ(at(2, 3, 3), 0x0102);
  EXPECT_EQ(at(2, 3, 4), 0x0304);
  EXPECT_EQ(at(25, 25, 3), 0xFFFF);
  EXPECT_EQ(at(25, 25, 1), -60);
  EXPECT_EQ(at(1, 1, 4), 0);
}

TEST_F(GmsCodes, MisalignmentCorrection) {
  test::ScopedTrace tracing;  // the test reads trace lines
  mmap1.reslin[1] = 1.4e-4f;
  mmap1.reselm[1] = 5.6e-5f;
  mmap1.vmis = {0.001f, 0.002f, -0.003f};
  // The line shift lowers the second angle and the element shift raises the third: 0.002 - 2 *
  // 1.4e-4 = 0.00172 and -0.003 + 3 * 5.6e-5 = -0.002832.
  const std::string out = test::capture_stdout([] { sv0400(2.0f, 3.0f); });
  EXPECT_FLOAT_EQ(mmap1.vmis[1], 0.002f - 2.0f * 1.4e-4f);
  EXPECT_FLOAT_EQ(mmap1.vmis[2], -0.003f + 3.0f * 5.6e-5f);
  EXPECT_EQ(out.find(" CORRECT Y-MIS :"), 0u);
  EXPECT_NE(out.find("\n CORRECT Z-MIS :"), std::string::npos);
  // The matrix rebuilt from the new angles must still be a rotation: its columns have unit length
  // and are perpendicular to each other.
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 3; ++b) {
      double d = 0;
      for (int r = 1; r <= 3; ++r) d += mmap1.mis(r, a) * mmap1.mis(r, b);
      EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-6) << a << " " << b;
    }
  }
  // Written back into the block with the header's exponents.
  std::vector<std::byte> oa(kOaBytes);
  encode_oa_block(oa);
  // decode_oa_block overwrites mmap1, so the values are copied before the block is read back. The
  // diagonal gets a looser tolerance because it is stored with exponent 7: an element near 1
  // scaled by 1e10 would not fit in 4 bytes.
  const MMap1 kept = mmap1;
  decode_oa_block(oa, "short");
  EXPECT_NEAR(mmap1.vmis[1], kept.vmis[1], 1e-9);
  EXPECT_NEAR(mmap1.mis(1, 1), kept.mis(1, 1), 1e-7);
  EXPECT_NEAR(mmap1.mis(2, 1), kept.mis(2, 1), 1e-9);
}

TEST_F(GmsCodes, HeaderFields) {
  struct Row {
    std::size_t at;
    int size, exponent;
    double value;
    // The readers are lambdas without captures, so they convert to plain function pointers. They
    // read the globals when called, which must be after the decode.
    double (*get)();
  };
  const std::vector<Row> rows = {
      {1, 6, 8, 51000.25, [] { return mmap1.dtims; }},
      {7, 4, 8, 1.4e-5, [] { return double(mmap1.reslin[0]); }},
      {11, 4, 8, 5.6e-5, [] { return double(mmap1.reslin[3]); }},
      {15, 4, 10, 1.5e-5, [] { return double(mmap1.reselm[0]); }},
      {19, 4, 10, 5.5e-5, [] { return double(mmap1.reselm[2]); }},
      {23, 4, 4, 1001.5, [] { return double(mmap1.rlic[0]); }},
      {27, 4, 4, 1002.5, [] { return double(mmap1.rlic[1]); }},
      {111, 4, 4, 1003.5, [] { return double(mmap1.rlic[2]); }},
      {115, 4, 4, 1004.5, [] { return double(mmap1.rlic[3]); }},
      {31, 4, 4, 2001.5, [] { return double(mmap1.relmfc[0]); }},
      {35, 4, 4, 2002.5, [] { return double(mmap1.relmfc[1]); }},
      {119, 4, 4, 2003.5, [] { return double(mmap1.relmfc[2]); }},
      {123, 4, 4, 2004.5, [] { return double(mmap1.relmfc[3]); }},
      {39, 4, 0, 4, [] { return double(mmap1.senssu[0]); }},
      {43, 4, 0, 1, [] { return double(mmap1.senssu[1]); }},
      {47, 4, 0, 10000, [] { return double(mmap1.rline[0]); }},
      {51, 4, 0, 2500, [] { return double(mmap1.rline[3]); }},
      {55, 4, 0, 9000, [] { return double(mmap1.relmnt[0]); }},
      {59, 4, 0, 2300, [] { return double(mmap1.relmnt[2]); }},
      {63, 4, 10, 1e-4, [] { return double(mmap1.vmis[0]); }},
      {67, 4, 10, -2e-4, [] { return double(mmap1.vmis[1]); }},
      {71, 4, 10, 3e-4, [] { return double(mmap1.vmis[2]); }},
      {75, 4, 7, 0.9999, [] { return double(mmap1.mis(1, 1)); }},
      {79, 4, 10, 0.01, [] { return double(mmap1.mis(2, 1)); }},
      {83, 4, 10, 0.02, [] { return double(mmap1.mis(3, 1)); }},
      {87, 4, 10, 0.03, [] { return double(mmap1.mis(1, 2)); }},
      {91, 4, 7, 0.9998, [] { return double(mmap1.mis(2, 2)); }},
      {95, 4, 10, 0.04, [] { return double(mmap1.mis(3, 2)); }},
      {99, 4, 10, 0.05, [] { return double(mmap1.mis(1, 3)); }},
      {103, 4, 10, 0.06, [] { return double(mmap1.mis(2, 3)); }},
      {107, 4, 7, 0.9997, [] { return double(mmap1.mis(3, 3)); }},
      {199, 6, 6, 140.25, [] { return double(nav1.sublon); }},
      {205, 6, 6, -0.5, [] { return double(nav1.sublat); }},
      {241, 6, 8, 99.75, [] { return mmap1.dspin; }},
  };
  test::GmsOaWriter w;
  for (const Row& r : rows) w.put(r.at, r.size, r.exponent, r.value);
  mmap1.atit[3][7] = 5;  // cleared first
  decode_oa_block(w.bytes(), "short");
  // The tolerance is relative because the fields range from about 1e-5 to 51000. 1e-7 leaves room
  // for the rounding of a float, about 6e-8.
  for (const Row& r : rows) EXPECT_NEAR(r.get(), r.value, std::fabs(r.value) * 1e-7) << "byte " << r.at;
  // Sensors 2 to 4 share one stored field, which is copied to each of their slots. The rows above
  // check just one slot of such a group.
  EXPECT_EQ(mmap1.reslin[1], mmap1.reslin[3]);
  EXPECT_EQ(mmap1.senssu[1], mmap1.senssu[3]);
  EXPECT_EQ(mmap1.atit[3][7], 0.0);
}

// Attitude and orbit record i at either form's offsets; the long form
// reaches past the block's bytes, which read as 0.
TEST_F(GmsCodes, RecordsAtBothOffsets) {
  // Values depend on the record number, so a record read at a neighbour's offset or with the wrong
  // stride would show up.
  for (bool long_form : {false, true}) {
    test::GmsOaWriter w(3000, long_form);
    for (int i = 1; i <= 10; ++i) w.attitude(i, 100 + i, 0.1 * i, 0.001 * i, 0.2 * i, 0.3 * i);
    for (int i = 1; i <= 8; ++i)
      w.orbit(i, 200 + i, {1e6 * i, -2e6 * i, 3e6 * i}, 10.0 * i, 20.0 * i, -3.0 * i,
              {1, 0.01 * i, 0.02 * i, 0.03 * i, 1, 0.0004 * i, 0.005, 0.0006 * i, 1});
    decode_oa_block(w.bytes(), long_form ? "long " : "short");
    const MMap1& m = mmap1;
    for (int i = 1; i <= 10; ++i) {
      const auto& a = m.atit[i - 1];
      EXPECT_DOUBLE_EQ(a[0], 100 + i) << long_form << " attitude " << i;
      EXPECT_NEAR(a[2], 0.1 * i, 1e-9);
      EXPECT_NEAR(a[3], 0.001 * i, 1e-12);
      EXPECT_NEAR(a[4], 0.2 * i, 1e-9);
      EXPECT_NEAR(a[5], 0.3 * i, 1e-9);
    }
    for (int i = 1; i <= 8; ++i) {
      // Slot 0 is the time, 8 to 10 the position, 14, 17 and 18 the angles, and 19 to 27 the nine
      // matrix elements in the order written: slot 24 is the sixth, 0.0004 * i.
      const auto& o = m.orbt1[i - 1];
      EXPECT_DOUBLE_EQ(o[0], 200 + i) << long_form << " orbit " << i;
      EXPECT_DOUBLE_EQ(o[8], 1e6 * i);
      EXPECT_DOUBLE_EQ(o[9], -2e6 * i);
      EXPECT_DOUBLE_EQ(o[10], 3e6 * i);
      EXPECT_NEAR(o[14], 10.0 * i, 1e-8);
      EXPECT_NEAR(o[17], 20.0 * i, 1e-8);
      EXPECT_NEAR(o[18], -3.0 * i, 1e-8);
      EXPECT_NEAR(o[20], 0.01 * i, 1e-13);
      EXPECT_NEAR(o[24], 0.0004 * i, 1e-15);
      EXPECT_NEAR(o[25], 0.005, 1e-15);
      EXPECT_DOUBLE_EQ(o[27], 1.0);
    }
  }
  // The long form from the block's own 2536 bytes: the last orbit lies
  // beyond them.
  test::GmsOaWriter w(3000, true);
  // A time of 208 really is in the buffer, so reading 0 below proves that the decoder stops at the
  // end of the span it was given.
  w.orbit(8, 208, {1, 2, 3}, 0, 0, 0);
  decode_oa_block(std::span(w.bytes()).first(kOaBytes), "long ");
  EXPECT_EQ(mmap1.orbt1[7][0], 0.0);
}

TEST_F(GmsCodes, VectorRoutines) {
  // The routines treat degenerate input differently. mg1200 and mg1230 leave their output
  // untouched for a zero vector, while mg1220 writes a zero vector for parallel inputs. The odd
  // starting values tell the two apart.
  Vec3 u{7, 7, 7};
  mg1200({0, 0, 0}, u);
  EXPECT_EQ(u, (Vec3{7, 7, 7}));
  mg1200({3, 0, 4}, u);
  EXPECT_EQ(u, (Vec3{0.6, 0, 0.8}));
  Vec3 c{};
  mg1210({1, 0, 0}, {0, 1, 0}, c);
  EXPECT_EQ(c, (Vec3{0, 0, 1}));
  mg1220({2, 0, 0}, {0, 3, 0}, c);
  EXPECT_EQ(c, (Vec3{0, 0, 1}));
  c = {5, 5, 5};
  mg1220({1, 0, 0}, {2, 0, 0}, c);  // parallel: no direction
  EXPECT_EQ(c, (Vec3{0, 0, 0}));
  double a = 9;
  mg1230({0, 0, 0}, {1, 0, 0}, a);
  EXPECT_EQ(a, 9.0);
  mg1230({1, 0, 0}, {1, 1, 0}, a);
  EXPECT_NEAR(a, std::atan(1.0), 1e-12);
  mg1230({1, 1e-9, 0}, {1, 0, 0}, a);  // a cosine rounded past 1
  EXPECT_FALSE(std::isnan(a));
  // Azimuths on the equator at longitude 0: north 0, east 90, south 180,
  // west 270.
  struct Dir {
    Vec3 v;
    double deg;
  };
  // The angle between two directions is 90 degrees for both east and west. The full turn passed in
  // lets the west side come out as 360 - 90 = 270.
  for (const Dir& d : std::vector<Dir>{{{0, 0, 1}, 0}, {{0, 1, 0}, 90}, {{0, 0, -1}, 180}, {{0, -1, 0}, 270}}) {
    double azi = 0;
    mg1240(d.v, {1, 0, 0}, {0, 0, 1}, 2 * kPi, azi);
    EXPECT_NEAR(azi * 180 / kPi, d.deg, 1e-6) << d.deg;
  }
}

// The orbit's sidereal angle only grows, the sun's right ascension only
// falls, beta only falls; npa is record i's.
TEST_F(GmsCodes, InterpolationWraps) {
  std::array<std::array<double, 35>, 2> o{};
  o[0][0] = 10, o[1][0] = 11;
  o[0][14] = 350, o[1][14] = 10;
  o[0][17] = 10, o[1][17] = 350;
  o[0][18] = 5, o[1][18] = 7;
  o[0][8] = 100, o[1][8] = 200;
  for (std::size_t k = 0; k < 9; ++k) o[0][19 + k] = k, o[1][19 + k] = 100 + k;
  Vec3 sat{};
  double g = 0, sa = 0, sd = 0;
  std::array<double, 9> npa{};
  const double cdr = kPi / 180;
  // Halfway between the records, 350 to 10 is taken as 350 to 370 and gives 360, while 10 to 350
  // is taken as 10 to -10 and gives 0. A plain average would give 180 for both. The matrix is not
  // interpolated, so its elements stay k, not 50 + k.
  mg1110(1, 10.5, cdr, o, o, sat, g, sa, sd, npa);
  EXPECT_NEAR(g, 360 * cdr, 1e-12);
  EXPECT_NEAR(sa, 0.0, 1e-12);
  EXPECT_NEAR(sd, 6 * cdr, 1e-12);
  EXPECT_DOUBLE_EQ(sat[0], 150);
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(npa[k], static_cast<double>(k));
  // Beta through the attitude records.
  test::GmsOaWriter w = test::stationary_gms();
  w.attitude(2, 51000.5 - 0.3, kPi, 0, 0.1);
  w.attitude(3, 51000.5 - 0.1, kPi, 0, 0.3);
  decode_oa_block(w.bytes(), "short");
  Vec3 sp{}, ss{};
  double beta = 0;
  // The time lies midway between records 2 and 3. Beta goes from 0.1 to 0.3, but since it may only
  // fall, the end is taken as 0.3 - 2 pi, giving about -2.94.
  ASSERT_TRUE(mg1100(51000.5 - 0.2, cdr, sat, sp, ss, beta));
  EXPECT_NEAR(beta, 0.1 + (0.2 - 2 * kPi) / 2, 1e-9);
  EXPECT_NEAR(sp[2], -1.0, 1e-9);
  EXPECT_FALSE(mg1100(51000.5 - 0.6, cdr, sat, sp, ss, beta));  // before the records
  EXPECT_FALSE(mg1100(51000.5 + 1.3, cdr, sat, sp, ss, beta));  // after the last
}

// The model on the stationary block.
class GmsModel : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a block that
    // was refused. Tests that need other data call start again with their own block.
    ASSERT_EQ(start(test::stationary_gms().nav_block()), 0);
  }
  // Earth to image, with modes 1 to 4 choosing the sensor. mgivsr takes element before line and
  // longitude before latitude, the reverse of this helper. The status starts at -1 so that one
  // left unset cannot pass for success.
  static int forward(int mode, float lat, float lon, float& line, float& elem, std::array<float, 8>& rinf) {
    double dsct = 0;
    int irtn = -1;
    mgivsr(mode, elem, line, lon, lat, 0.0f, rinf, dsct, irtn);
    return irtn;
  }
  // Image to earth, selected by the negative of the sensor's mode. The same mgivsr arguments now
  // serve the other way round, with line and element as input.
  static int inverse(int mode, float line, float elem, float& lat, float& lon) {
    std::array<float, 8> rinf{};
    double dsct = 0;
    int irtn = -1;
    mgivsr(mode, elem, line, lon, lat, 0.0f, rinf, dsct, irtn);
    return irtn;
  }
};

TEST_F(GmsModel, SubSatellitePointAtTheCentre) {
  std::array<float, 8> rinf{};
  float line = 0, elem = 0;
  ASSERT_EQ(forward(1, 0.0f, 140.0f, line, elem, rinf), 0);
  EXPECT_NEAR(line, 5000.5f, 1.0f);
  EXPECT_NEAR(elem, 5000.5f, 1.0f);
  EXPECT_LT(rinf[0], 0.1f);
  // The orbit radius less the earth's equatorial radius, 35785864 metres. Floats of this size are
  // 4 apart, so a tolerance of 1 accepts just that one value.
  EXPECT_NEAR(rinf[5], 42164000.0f - 6378136.0f, 1.0f);
  EXPECT_GT(rinf[6], 1.4e8f);
  float lat = 9, lon = 9;
  ASSERT_EQ(inverse(-1, 5000.5f, 5000.5f, lat, lon), 0);
  EXPECT_NEAR(lat, 0.0f, 1e-3);
  EXPECT_NEAR(lon, 140.0f, 1e-3);
  // North lies up, east to the right.
  ASSERT_EQ(forward(1, 10.0f, 150.0f, line, elem, rinf), 0);
  EXPECT_LT(line, 5000.0f);
  EXPECT_GT(elem, 5001.0f);
}

TEST_F(GmsModel, Statuses) {
  std::array<float, 8> rinf{};
  float line = 0, elem = 0, lat = 0, lon = 0;
  EXPECT_EQ(forward(0, 0, 140, line, elem, rinf), MG_BAD_MODE);
  EXPECT_EQ(forward(5, 0, 140, line, elem, rinf), MG_BAD_MODE);
  EXPECT_EQ(inverse(-5, 1, 1, lat, lon), MG_BAD_MODE);
  EXPECT_EQ(forward(1, 91, 140, line, elem, rinf), MG_BAD_LATITUDE);
  EXPECT_EQ(inverse(-1, 1, 1, lat, lon), MG_MISSES_EARTH);          // space beyond the limb
  EXPECT_EQ(forward(1, 0, -40, line, elem, rinf), MG_NOT_VISIBLE);  // the far side
  // The angle is filled in even though the point is refused. It is near 0 below the satellite and
  // passes 90 beyond the horizon.
  EXPECT_GT(rinf[0], 90.0f);
}

TEST_F(GmsModel, FrameBoundsElementWins) {
  test::GmsOaWriter w = test::stationary_gms();
  for (std::size_t at : {51, 59}) w.put(at, 4, 0, 6000);  // sensors 2-4: 6000 lines and elements
  w.put(111, 4, 4, 9000.5);  // sensor 3's centre line beyond its frame
  w.put(115, 4, 4, 9000.5);  // sensor 4's centre line and element too
  w.put(123, 4, 4, 9000.5);
  ASSERT_EQ(start(w.nav_block()), 0);
  std::array<float, 8> rinf{};
  float line = 0, elem = 0;
  // Sensor 2 has the same 6000 line frame, but its centre was left alone, so the smaller frame by
  // itself causes no error.
  EXPECT_EQ(forward(2, 0, 140, line, elem, rinf), 0);
  EXPECT_EQ(forward(3, 0, 140, line, elem, rinf), 4);
  EXPECT_NEAR(line, 9000.5f, 1.0f);  // computed all the same
  EXPECT_LT(rinf[0], 0.1f);
  // Line and element are both outside here. Status 4 reports the line and 5 the element, and the
  // element's status is the one returned.
  EXPECT_EQ(forward(4, 0, 140, line, elem, rinf), 5);
}

TEST_F(GmsModel, ScanTimeOutsideTheRecords) {
  test::GmsOaWriter w = test::stationary_gms();
  w.put(1, 6, 8, 51003.0);  // the image long after its records
  ASSERT_EQ(start(w.nav_block()), 0);
  std::array<float, 8> rinf{};
  float line = 0, elem = 0, lat = 0, lon = 0;
  EXPECT_EQ(forward(1, 0, 140, line, elem, rinf), MG_OUTSIDE_RECORDS);
  EXPECT_EQ(inverse(-1, 5000, 5000, lat, lon), MG_OUTSIDE_RECORDS);
  // The entry points fold the model's separate statuses into one. They also count longitude
  // positive to the west, so the model's 140 is -140 here.
  EXPECT_EQ(gmsxsae_(5000, 5000, 0, lat, lon, rinf[0]), NVX_NOT_NAVIGATED);
  EXPECT_EQ(gmsxeas_(0, -140, 0, line, elem, rinf[0]), NVX_NOT_NAVIGATED);
}

// A satellite drifting east: the scan time matters, and the line found
// agrees with its own scan time to within the one line the iteration
// stops at.
TEST_F(GmsModel, IterationStopsWithinOneLine) {
  constexpr double dtims = 51000.5;
  test::GmsOaWriter w = test::stationary_gms(dtims);
  w.put(241, 6, 8, 2.0);  // a slow spin: the frame takes 0.87 days
  const double r = 42164000.0;
  // The satellite moves 2 degrees east every 0.25 days, 8 degrees a day, starting from 140 half a
  // day before the image time.
  for (int i = 1; i <= 8; ++i) {
    const double lon = (140.0 + 2.0 * (i - 1)) * kPi / 180.0;
    w.orbit(i, dtims - 0.5 + 0.25 * (i - 1), {r * std::cos(lon), r * std::sin(lon), 0.0}, 0.0, 0.0, 0.0);
  }
  // Beta falls 1.6 degrees every 0.2 days, also 8 degrees a day, so the scan keeps pace with the
  // changing direction of the earth.
  for (int i = 1; i <= 10; ++i) w.attitude(i, dtims - 0.5 + 0.2 * (i - 1), kPi, 0.0, (40.0 - 1.6 * (i - 1)) * kPi / 180.0);
  ASSERT_EQ(start(w.nav_block()), 0);
  std::array<float, 8> rinf{};
  float line = 0, elem = 0, lat = 0, lon = 0;
  ASSERT_EQ(forward(1, 0.05f, 140.0f, line, elem, rinf), 0);
  EXPECT_LT(elem, 4900.0f);  // seen west of the centre by then
  // The line is given in this direction, so its scan time follows at once without iteration. The
  // tolerance covers the line's remaining error from the forward search.
  ASSERT_EQ(inverse(-1, line, elem, lat, lon), 0);
  EXPECT_NEAR(lat, 0.05f, 0.1f);
  EXPECT_NEAR(lon, 140.0f, 0.1f);
}

// A spin axis rocking from record to record while a line takes long: each
// round's scan time moves the line by more than it moved, and the
// iteration gives up after its rounds.
TEST_F(GmsModel, IterationWithoutEnd) {
  constexpr double dtims = 51000.5;
  test::GmsOaWriter w = test::stationary_gms(dtims);
  w.put(39, 4, 0, 1);            // a line a spin
  w.put(241, 6, 8, 6.9444444);   // 1e-4 days a spin
  // At 1e-4 days a line the records lie 2000 lines apart, and the axis swings by 0.28 from each
  // one to the next. The 10000 lines take one day, which the attitude records cover.
  for (int i = 1; i <= 10; ++i)
    w.attitude(i, dtims - 0.5 + 0.2 * (i - 1), kPi, i % 2 == 1 ? 0.14 : -0.14, 40.0 * kPi / 180.0);
  ASSERT_EQ(start(w.nav_block()), 0);
  std::array<float, 8> rinf{};
  float line = 0, elem = 0, d = 0;
  // Like 4 and 5, this is a positive status from mgivsr, and the entry point below turns it into
  // its general refusal.
  EXPECT_EQ(forward(1, 0.0f, 140.0f, line, elem, rinf), 8);
  EXPECT_EQ(gmsxeas_(0, -140, 0, line, elem, d), NVX_NOT_NAVIGATED);
}

TEST_F(GmsModel, ModuleEntriesAndOptions) {
  for (const char* f : {"LL  ", "XY  "}) {
    ASSERT_EQ(form(f), 0);
    int tried = 0;
    for (float line = 1; line <= 10000; line += 197) {
      for (float e = 1; e <= 10000; e += 197) {
        float a = 0, b = 0, z = 0, l2 = 0, e2 = 0, d = 0, lat = 0, lon = 0;
        if (gmsxsae_(line, e, 0, a, b, z) != 0) continue;
        lat = a, lon = b;
        // cartll is needed just for the distance test. The coordinates go back to gmsxeas_ in the
        // form in which they came out.
        if (f[0] == 'X') cartll(a, b, z, lat, lon);
        // Near the limb the line of sight grazes the earth, and a tiny change in the image moves
        // the point a long way, so the round trip is checked within 75 degrees of the
        // sub-satellite point.
        if (test::arc(lat, lon, 0, -140) > 75) continue;
        ASSERT_EQ(gmsxeas_(a, b, z, l2, e2, d), 0) << f << line << " " << e;
        EXPECT_NEAR(l2, line, 0.1) << f << line << " " << e;
        EXPECT_NEAR(e2, e, 0.1) << f << line << " " << e;
        ++tried;
      }
    }
    // Points off the earth or near its edge are skipped, so without this count the loops could
    // pass having compared nothing.
    EXPECT_GT(tried, 500) << f;
  }
  ASSERT_EQ(form("LL  "), 0);
  float l = 0, e = 0, d = 0;
  EXPECT_EQ(gmsxeas_(0, 40, 0, l, e, d), NVX_NOT_NAVIGATED);    // the far side
  EXPECT_EQ(gmsxeas_(0, -235, 0, l, e, d), NVX_NOT_NAVIGATED);  // beyond 180
  EXPECT_EQ(gmsxeas_(95, -140, 0, l, e, d), NVX_NOT_NAVIGATED);
  std::vector<float> in{1.0f}, out{7.0f, 7.0f};
  EXPECT_EQ(gmsxopt_(test::nav_word("SPOS"), in, out), 0);
  EXPECT_EQ(out, (std::vector<float>{0.0f, -140.0f}));
  for (const char* k : {"ANG ", "HGT "}) {
    // These options are accepted but change nothing. The copy shows that the decoded block is
    // untouched, and the 7s that the output is not written.
    const MMap1 before = mmap1;
    out = {7.0f, 7.0f};
    EXPECT_EQ(gmsxopt_(test::nav_word(k), in, out), 0) << k;
    EXPECT_EQ(out, (std::vector<float>{7.0f, 7.0f}));
    EXPECT_TRUE(mmap1 == before);
  }
  EXPECT_EQ(gmsxopt_(test::nav_word("ORAD"), in, out), NVX_UNKNOWN_OPTION);
}

TEST_F(GmsModel, CartesianForm) {
  EXPECT_EQ(form("XY  "), 0);
  EXPECT_EQ(gmsnavcom.navtype, 1);
  float x = 0, y = 0, z = 0, line = 0, elem = 0, d = 0, lat = 0, lon = 0;
  // Above and to the right of the centre, so north and east. With west positive, east of the
  // sub-satellite point means below -140.
  ASSERT_EQ(gmsxsae_(4000, 6000, 0, x, y, z), 0);
  cartll(x, y, z, lat, lon);
  EXPECT_GT(lat, 0.0f);
  EXPECT_LT(lon, -140.0f);  // east of the sub-satellite point
  ASSERT_EQ(gmsxeas_(x, y, z, line, elem, d), 0);
  EXPECT_NEAR(line, 4000, 0.1);
  EXPECT_NEAR(elem, 6000, 0.1);
  EXPECT_EQ(form("LL  "), 0);
  EXPECT_EQ(gmsnavcom.navtype, 2);
  // A new image keeps the form.
  EXPECT_EQ(form("XY  "), 0);
  ASSERT_EQ(start(test::stationary_gms().nav_block()), 0);
  EXPECT_EQ(gmsnavcom.navtype, 1);
}

// What the model divides by, and the record spans, must be usable; the
// words between the block's pieces are not part of it.
TEST_F(GmsModel, RefusedBlocksAndSkippedWords) {
  const MMap1 good = mmap1;
  // Filling the gaps between the pieces with a nonzero pattern must decode to the same data as
  // before.
  ASSERT_EQ(start(test::stationary_gms().nav_block(0x5A5A5A5A)), 0);
  EXPECT_TRUE(mmap1 == good);
  struct Row {
    const char* what;
    void (*spoil)(test::GmsOaWriter&);
  };
  const std::vector<Row> rows = {
      {"spin", [](test::GmsOaWriter& w) { w.put(241, 6, 8, 0); }},
      {"line angle", [](test::GmsOaWriter& w) { w.put(7, 4, 8, 0); }},
      {"element angle", [](test::GmsOaWriter& w) { w.put(15, 4, 10, 0); }},
      {"lines a spin", [](test::GmsOaWriter& w) { w.put(39, 4, 0, 0); }},
      {"orbit times", [](test::GmsOaWriter& w) { w.put(w.orbit_base(5) + 1, 6, 8, 50000); }},
      {"attitude times", [](test::GmsOaWriter& w) { w.put(w.attitude_base(10) + 1, 6, 8, 50000); }},
  };
  for (const Row& r : rows) {
    // A fresh block for each row, so that a refusal can be put down to one spoiled field. The two
    // time rows set a record back to 50000, which breaks the rising order of the times.
    test::GmsOaWriter w = test::stationary_gms();
    r.spoil(w);
    EXPECT_EQ(gmsxini_(1, w.nav_block()), NVX_NOT_NAVIGATED) << r.what;
  }
  test::NavBlock other = test::stationary_gms().nav_block();
  // The remaining words are valid, so the refusal comes from the module name in the first word.
  other[0] = test::nav_word("GMSY");
  EXPECT_EQ(gmsxini_(1, other), NVX_NOT_NAVIGATED);
  EXPECT_EQ(gmsxini_(1, std::vector<int>(639, test::nav_word("GMSX"))), NVX_NOT_NAVIGATED);
}

}  // namespace
}  // namespace broma
