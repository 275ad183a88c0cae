/*
 * Checks the hail model from its single formulas up to whole runs. The first tests call the
 * growth, fall-speed, shedding, interpolation and melting routines directly and compare them with
 * limits or separately worked formulas. The later ones write a cloud file in fixed columns, then
 * run hailstone_ on it in the work directory or hand it to leesdta_ to read. Results come back
 * through reference arguments, and many are preset to values that show whether the call wrote
 * them.
 */
#include "app/hail/hailstone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/hail/fortran_format.h"
#include "app/hail/hail_test_fixture.h"

namespace broma {
namespace {

constexpr float kPi = 3.1415927f;

// The lifetime in seconds follows the product of the two inputs: 2500 x 0.002 = 5 gives the same
// 3600 as 5 x 1. Products below 1 give 1200, and from 5 upward the result stays at 3600.
TEST(UpdraftLifetime, FromCapeTimesShear) {
  struct Case {
    float cape, ebs;
    int seconds;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 1200},    // raised to 1
      {0.0f, 0.0f, 1200},    {1.0f, 1.0f, 1200}, {2.0f, 1.0f, 2250}, {3.0f, 1.0f, 3000},
      {4.9f, 1.0f, 3598},    {5.0f, 1.0f, 3600}, {2500.0f, 0.002f, 3600}, {40.0f, 1.0f, 3600},
  };
  for (const auto& c : cases) EXPECT_EQ(updraft_lifetime(c.cape, c.ebs), c.seconds) << c.cape << " x " << c.ebs;
}

TEST(FrozenFraction, RisesBelowMinusTwentyUpToAll) {
  EXPECT_EQ(frozen_fraction(0.0f), 0.0f);
  EXPECT_EQ(frozen_fraction(-19.9f), 0.0f);
  EXPECT_FLOAT_EQ(frozen_fraction(-20.0f), 0.008f);
  EXPECT_NEAR(frozen_fraction(-30.0f), 0.008 * std::pow(1.274, 10.0), 1e-6);
  EXPECT_NEAR(frozen_fraction(-30.0f), 0.09, 0.005);
  EXPECT_EQ(frozen_fraction(-40.0f), 1.0f);  // the formula gives about 1.27
  EXPECT_EQ(frozen_fraction(-60.0f), 1.0f);
}

float sphere_mass(float d, float dense) { return kPi / 6.0f * d * d * d * dense; }

// Shedding needs a diameter above 0.9 cm and more water than the stone can hold. The all-water
// 1-cm stone drops from 0.524 g to 0.268 g, about 0.80 cm across. At a water fraction of 0.2 it
// holds only 0.096 g against a limit of 0.268 + 0.1389 x 0.385 = 0.321 g and must come back
// unchanged.
TEST(Breakup, ShedsOnlyAboveNineMillimetres) {
  struct Case {
    float d, fw;
    bool sheds;
  };
  const Case cases[] = {
      {0.9f, 1.0f, false},     // exactly 0.9 cm keeps everything
      {0.5f, 1.0f, false},
      {0.9001f, 1.0f, true},
      {1.0f, 1.0f, true},      // all water
      {1.2f, 0.5f, true},      // half ice
      {1.0f, 0.2f, false},     // holds less than it can keep
  };
  for (const auto& c : cases) {
    float dense = 0.9f + 0.1f * c.fw;
    float gm = sphere_mass(c.d, dense);
    // The ice mass is taken before the call because breakup_ overwrites both gm and fw.
    const float ice = gm - c.fw * gm;
    float d = c.d, fw = c.fw;
    const float gm0 = gm;
    breakup_(dense, d, gm, fw);
    if (!c.sheds) {
      EXPECT_EQ(d, c.d) << c.d;
      EXPECT_EQ(gm, gm0) << c.d;
      EXPECT_EQ(fw, c.fw) << c.d;
      continue;
    }
    // Keeps 0.268 g plus 0.1389 g per g of ice, ice unchanged.
    EXPECT_NEAR(fw * gm, 0.268f + 0.1389f * ice, 1e-5) << c.d;
    EXPECT_NEAR(gm - fw * gm, ice, 1e-5) << c.d;
    EXPECT_FLOAT_EQ(dense, 0.9f + 0.1f * fw);
    EXPECT_NEAR(d, std::cbrt(6.0 * gm / (dense * kPi)), 1e-5) << c.d;
    EXPECT_LT(d, c.d);
  }
}

TEST(TerminalVelocity, OfDropsAndStones) {
  float vt = 0;
  terminl_(0.0012f, 1.0f, 0.01f, vt, 20.0f);  // 100-um drop near the ground
  EXPECT_GT(vt, 15.0f);
  EXPECT_LT(vt, 50.0f);
  terminl_(0.0007f, 0.9f, 1.0f, vt, -20.0f);  // 1-cm stone at 500 mb
  EXPECT_GT(vt, 1200.0f);
  EXPECT_LT(vt, 2200.0f);
  float big = 0;
  terminl_(0.0007f, 0.9f, 5.0f, big, -20.0f);
  EXPECT_GT(big, 3000.0f);
  EXPECT_LT(big, 6000.0f);
  // Faster for every larger size across the Best-number regimes.
  float prev = 0;
  // 29 diameters from 0.005 to about 7.75 cm, each 1.3 times the last; a drop where one regime
  // hands over to the next would fail here.
  for (float d = 0.005f; d < 8.0f; d *= 1.3f) {
    terminl_(0.0009f, 0.9f, d, vt, -10.0f);
    EXPECT_GT(vt, prev) << d;
    prev = vt;
  }
}

// The second argument gives the cloud's phase, 1 for ice and 0 for water. The result is the
// stone's value less the cloud's, so it is negative in the last case: below freezing, saturation
// over ice is lower than over water.
TEST(VapourDensity, DifferenceVanishesAtEqualSaturation) {
  float delrw = 1;
  dampdig_(delrw, 1.0f, -10.0f, -10.0f);  // ice stone, ice cloud
  EXPECT_NEAR(delrw, 0.0f, 1e-12);
  dampdig_(delrw, 0.0f, 5.0f, 5.0f);  // wet stone, water cloud
  EXPECT_NEAR(delrw, 0.0f, 1e-12);
  dampdig_(delrw, 0.0f, -10.0f, -10.0f);  // ice stone in supercooled water cloud
  EXPECT_LT(delrw, 0.0f);
}

// The growth step against its formula, worked in double: collection of ice
// falls to 0.21 below -5 C at the stone's surface; the masses grow with the
// new diameter.
TEST(MassGrowth, OneStepByTheFormula) {
  struct Case {
    float tc, ts, p, dense, fw, vt, xw, xi, d;
  };
  const Case cases[] = {
      {-2.0f, -1.0f, 600.0f, 0.9f, 0.3f, 12.0f, 2e-6f, 1e-6f, 0.5f},  // warm surface: both collect fully
      {-20.0f, -12.0f, 400.0f, 0.7f, 0.0f, 20.0f, 1e-6f, 3e-6f, 1.2f},  // cold surface: ice at 0.21
  };
  for (const auto& c : cases) {
    // The masses go in as 0, so massagr_ has to work out the starting mass from diameter and
    // density itself.
    float gm = 0, d = c.d, gm1 = 0, dgm = 0, ew = 0, ei = 0, dgmw = 0, dgmi = 0, gmw = 0, gmi = 0, di = 0;
    massagr_(gm, d, gm1, dgm, ew, ei, dgmw, dgmi, gmw, gmi, di, c.tc, c.ts, c.p, c.dense, c.fw, c.vt, c.xw, c.xi,
             0.2f);
    const double pi = 3.14159265358979;
    const double want_ei = c.ts >= -5.0f ? 1.0 : 0.21;
    const double want_di = 0.226 * (1000.0 / c.p) * std::pow((c.tc + 273.16) / 273.16, 1.81);
    const double gm0 = pi / 6.0 * c.d * c.d * c.d * c.dense;
    // Swept mass spread over the sphere's surface gives this increase in diameter. In the warm
    // case 0.2 x 0.5 x 12 / 0.9 x 3e-6 adds 4e-6 to 0.5, eight times the tolerance allowed for d
    // below.
    const double nd = c.d + (0.2 * 0.5 * c.vt / c.dense) * (c.xi * want_ei + c.xw);
    const double want_dgmw = nd * nd * pi / 4.0 * c.vt * c.xw * 0.2;
    const double want_dgmi = nd * nd * pi / 4.0 * c.vt * c.xi * want_ei * 0.2;
    EXPECT_EQ(ew, 1.0f) << c.ts;
    EXPECT_FLOAT_EQ(ei, static_cast<float>(want_ei)) << c.ts;
    EXPECT_NEAR(di, want_di, 1e-6 * want_di) << c.tc;
    EXPECT_NEAR(gm1, gm0, 1e-6 * gm0);
    // Both gm1 and gm hold the mass from before the step; the collected mass shows up in dgm and
    // its water and ice shares.
    EXPECT_NEAR(gm, gm0, 1e-6 * gm0);
    EXPECT_NEAR(d, nd, 1e-6 * nd);
    EXPECT_NEAR(dgmw, want_dgmw, 1e-5 * want_dgmw);
    EXPECT_NEAR(dgmi, want_dgmi, 1e-5 * want_dgmi);
    EXPECT_NEAR(gmw, c.fw * gm0 + want_dgmw, 1e-5 * gm0);
    EXPECT_NEAR(gmi, (1.0 - c.fw) * gm0 + want_dgmi, 1e-5 * gm0);
    EXPECT_NEAR(dgm, want_dgmw + want_dgmi, 1e-5 * (want_dgmw + want_dgmi));
  }
}

TEST(Interp, BetweenRowsWithTheUpperBoundExcluded) {
  // interp_ takes the pressures and the row count from this global block, so it is filled first
  // and cleared again at the end for later tests.
  aaa = Aaa{};
  aaa.pa[0] = 1000;
  aaa.pa[1] = 900;
  aaa.pa[2] = 800;
  aaa.itel = 3;
  CloudColumn col{};
  col[0] = 10;
  col[1] = 20;
  col[2] = 30;
  struct Case {
    float p;
    int ifout;
    float value;
  };
  // Values are linear in pressure: 800.5 lies 0.995 of the way from 900 to 800 and gives 20 + 9.95
  // = 29.95. The first pressure belongs to the range, the last does not. Outside it ifout is 1 and
  // rs keeps the caller's -1.
  const Case cases[] = {{1000, 0, 10}, {950, 0, 15}, {850, 0, 25}, {800.5f, 0, 29.95f}, {800, 1, -1}, {1001, 1, -1}};
  for (const auto& c : cases) {
    float rs = -1;
    int ifout = -1;
    interp_(col, rs, c.p, ifout);
    EXPECT_EQ(ifout, c.ifout) << c.p;
    EXPECT_NEAR(rs, c.value, 1e-4) << c.p;
  }
  aaa = Aaa{};
}

// One argument carries inches in and centimetres out, so 1 becomes 2.54 even when nothing melts,
// and passing a result in again would convert it twice. A stone that melts completely ends at
// exactly 0.
TEST(Melting, HailstonelplShrinksStonesInWarmAir) {
  double a = 1.0;
  hailstonelpl_(2000.0, 260.0, a);  // below freezing: inches in, same stone out in cm
  EXPECT_NEAR(a, 2.54, 1e-9);
  a = 1.0;
  hailstonelpl_(2000.0, 290.0, a);
  EXPECT_LT(a, 2.54);
  EXPECT_GT(a, 2.0);
  a = 0.1;
  hailstonelpl_(3000.0, 295.0, a);  // a small stone melts away
  EXPECT_EQ(a, 0.0);
  a = 0.0;
  hailstonelpl_(3000.0, 295.0, a);
  EXPECT_EQ(a, 0.0);
}

TEST(Melting, SubcloudLayerIsBoundedByItsTable) {
  SubcloudTable sub{};
  for (int i = 0; i < kSubcloudLevels; ++i)
    sub[static_cast<std::size_t>(i)] = {300.0f + 40.0f * i, 980.0f - 4.5f * i, 0, 25.0f - 0.3f * i, 18.0f - 0.3f * i,
                                        0, 0};
  float d = 2.54f;
  melt_(d, sub, 80);  // more levels than the table holds: its 50 are used
  float d50 = 2.54f;
  melt_(d50, sub, 50);
  EXPECT_EQ(d, d50);
  EXPECT_LT(d, 2.54f);
  EXPECT_GT(d, 1.5f);
  float none = 2.54f;
  melt_(none, sub, 0);
  EXPECT_EQ(none, 2.54f);
}

// Writes a cloud file of the given rows (P, CP, TA, TD, TC, RS, VU, HGHT).
std::string cloud_file(const std::vector<std::vector<float>>& rows, float cape = 3000.0f, float ebs = 0.004f) {
  // The field widths used here fix the columns that patched_cloud and the damaged-row cases count
  // on; changing a format moves their offsets.
  std::string out =
      "*************   SP-CLOUD MODEL   **************\n CLOUDTOP ENTRAINMENT\nMAX TEMP    MAX DEW-POINT\n";
  const FortranItem member[] = {28.0f, 20.0f};
  FortranFormat("(3X,F5.1,9X,F5.1)").write(out, member);
  out += "\n CAPE    E.SHEAR(/s) TYPECLD PSEUDO\n";
  const FortranItem sum[] = {cape, ebs, 3, 297.5f};
  FortranFormat("(F8.1,3X,F6.3,5X,I2,6X,F6.1)").write(out, sum);
  out += "\n  P       CP    TA    TD    TC    RS    VU    HGHT\n";
  // Eight values fill 5 + 8 + 4 x 6 + 7 + 8 = 52 columns; the ninth field gets no value and adds
  // nothing to the line.
  const FortranFormat row("(F5.0,F8.1,4F6.1,F7.1,F8.1, F6.1)");
  for (const auto& r : rows) {
    std::vector<FortranItem> items(r.begin(), r.end());
    row.write(out, items);
    out += '\n';
  }
  return out;
}

// A simple cloud: base at 850 mb, updraft growing to 40 m/s at 300 mb.
std::vector<std::vector<float>> simple_cloud(bool with_base = true) {
  // 33 rows, 25 mb and 280 m apart. The pressure steps are exact in float, so p == 850 finds the
  // fifth row, at 400 + 4 x 280 = 1520 m. Above 300 mb the updraft loses 0.4 m/s per mb: it is 0
  // at 200 mb and -10 m/s at 175 mb.
  std::vector<std::vector<float>> rows;
  float h = 400;
  for (float p = 950; p >= 150; p -= 25) {
    const float ta = 25.0f - (950 - p) * 0.09f;
    const float tc = p > 850 ? ta : ta + 4.0f;
    const float vu = p > 850 ? 10.0f : (p > 300 ? 10.0f + (850 - p) * 0.055f : 40.0f - (300 - p) * 0.4f);
    rows.push_back({p, (with_base && p == 850) ? 1400.0f : 0.0f, ta, ta - 5, tc, 15.0f * p / 950, vu, h});
    h += 280;
  }
  return rows;
}

class Hailstone : public test::HailWorkTest {
 protected:
  struct Result {
    float upmaxv = -1, upmaxt = -1, d = -1, zbas = -1, tbas = -1, topt = -77, topz = -77, cape = -1, daloft = 0,
          ebs = -1;
    int nofroze = -1;
  };
  // The string "02000000" selects c02000000.dat in the work directory, so a test that wants a
  // cloud must write that file before calling.
  Result run(int elevated = 0, int lpl = 1) {
    Result r;
    SubcloudTable sub{};
    hailstone_(r.upmaxv, r.upmaxt, r.d, r.zbas, r.tbas, r.topt, r.topz, r.cape, "02000000", r.nofroze, r.daloft,
               r.ebs, elevated, lpl, sub, 500.0f);
    return r;
  }
};

TEST_F(Hailstone, GrowsInAStrongUpdraft) {
  dir.write("c02000000.dat", cloud_file(simple_cloud()));
  const Result r = run();
  EXPECT_EQ(r.cape, 3000.0f);
  EXPECT_EQ(r.ebs, 0.004f);
  EXPECT_EQ(r.zbas, 1520.0f);  // the base row's height
  EXPECT_NEAR(r.upmaxv, 40.0f, 1e-4);
  EXPECT_EQ(r.nofroze, 1);
  EXPECT_GT(r.d, 0.5f);
  EXPECT_GE(r.daloft, r.d);
  // The top is where the updraft turns negative.
  EXPECT_LT(r.topz, 400.0f + 280.0f * 33);
  EXPECT_NE(r.topz, -77.0f);
}

TEST_F(Hailstone, WithoutACloudBaseThereIsNoHail) {
  struct Case {
    const char* what;
    bool file;
    std::vector<std::vector<float>> rows;
    float upmaxv;
  };
  const Case cases[] = {
      {"no base row", true, simple_cloud(false), 40.0f},
      {"header only", true, {}, 0.0f},
      {"no cloud file", false, {}, 0.0f},
  };
  for (const auto& c : cases) {
    // Removes the file of the case before; otherwise the last case would still find one.
    std::remove(dir.file("c02000000.dat").c_str());
    if (c.file) dir.write("c02000000.dat", cloud_file(c.rows));
    const Result r = run();
    EXPECT_EQ(r.d, 0.0f) << c.what;
    EXPECT_EQ(r.nofroze, 0) << c.what;
    EXPECT_EQ(r.daloft, 0.0f) << c.what;
    EXPECT_NEAR(r.upmaxv, c.upmaxv, 1e-4) << c.what;
  }
}

TEST_F(Hailstone, ReadsAtMostAHundredRowsAndStopsAtAnUnreadableOne) {
  std::vector<std::vector<float>> rows;
  // Only the row with index 3 has a nonzero CP, which marks the cloud base at 985 mb and 103 m. A
  // file whose rows end earlier has no base, and wbasp comes back as -9999.
  for (int i = 0; i < 150; ++i) rows.push_back({1000.0f - 5 * i, i == 3 ? 500.0f : 0.0f, 10, 5, 10, 8, 5, 100.0f + i});
  std::string text = cloud_file(rows);
  struct Case {
    std::string text;
    int rows;
  };
  std::string broken = cloud_file({rows[0], rows[1]});
  broken += "  990.******  10.0   5.0  10.0   8.0    5.0   102.0\n";
  std::string cut = cloud_file({rows[0], rows[1], rows[2]});
  cut.resize(cut.size() - 10);  // the last row loses its end
  // A NUL makes its row unreadable; it must not join the row to the next one.
  std::string nul = cloud_file({rows[0], rows[1], rows[2], rows[3]});
  // A row with its newline takes 53 characters, so this steps back over the fourth row and 10 more
  // characters, to column 43 of the third, the last one of VU.
  nul[nul.size() - 53 - 10] = '\0';  // in the VU field of the third row
  const Case cases[] = {{text, 100}, {broken, 2}, {cut, 2}, {nul, 2}};
  for (const auto& c : cases) {
    const std::string path = dir.write("c.dat", c.text);
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    CloudColumn pa{}, za{}, vuu{}, r{}, taa{}, tca{};
    float wbasp = 0, vbasis = 0, tmaxt = 0, cape = 0, ebs = 0, upmaxv = 0, upmaxt = 0, tdew = 0, zbas = 0, tbas = 0,
          topt = -77, topz = -77;
    int itel = 0, itipwlk = 0;
    leesdta_(f, pa, za, vuu, r, taa, tca, wbasp, vbasis, itel, tmaxt, itipwlk, cape, ebs, upmaxv, upmaxt, tdew, zbas,
             tbas, topt, topz);
    std::fclose(f);
    EXPECT_EQ(itel, c.rows);
    EXPECT_EQ(tmaxt, 28.0f);
    EXPECT_EQ(tdew, 20.0f);
    EXPECT_EQ(itipwlk, 3);
    // The file's 5 m/s is held as 500, in cm/s.
    EXPECT_EQ(vuu[0], 500.0f);
    // Warm cloud, rising air: no top in the file, so the caller's values stand.
    EXPECT_EQ(topt, -77.0f);
    EXPECT_EQ(topz, -77.0f);
    if (c.rows > 3) {
      EXPECT_EQ(wbasp, 985.0f);
      EXPECT_EQ(zbas, 103.0f);
    } else {
      EXPECT_EQ(wbasp, -9999.0f);
    }
  }
}

// The simple cloud with the text of one field of the row at pressure p
// replaced (columns from..to, 0-based, of the row's line).
std::string patched_cloud(float p, std::size_t from, std::size_t to, const std::string& value) {
  std::vector<std::vector<float>> rows = simple_cloud();
  std::string text = cloud_file(rows);
  const std::string key = "\n" + fortran_write_f(p, 5, 0);
  const std::size_t at = text.find(key);
  EXPECT_NE(at, std::string::npos);
  const std::size_t w = to - from + 1;
  // The value is right-justified: 1.0E6 in columns 31 to 36 gets one blank in front. A value wider
  // than its field would lengthen the line and shift the columns behind it. The newline in the key
  // ties the match to the start of a row.
  text.replace(at + 1 + from, w, std::string(w - std::min(w, value.size()), ' ') + value);
  return text;
}

TEST_F(Hailstone, ImplausibleCloudValuesEndTheRowsAndNoStoneEndsBelowZero) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"a million g/kg", patched_cloud(700, 31, 36, "1.0E6")},
      {"400 g/kg", patched_cloud(700, 31, 36, "400.0")},
      {"NaN updraft", patched_cloud(700, 37, 43, "NaN")},
      {"below absolute zero", patched_cloud(700, 25, 30, "-300.0")},
      {"negative pressure", patched_cloud(700, 0, 4, "-700.")},
  };
  for (const auto& c : cases) {
    dir.write("c02000000.dat", c.text);
    const Result r = run();
    // A NaN fails this comparison too, so it also catches a bad value carried through the run.
    EXPECT_GE(r.d, 0.0f) << c.what;
    EXPECT_GE(r.daloft, 0.0f) << c.what;
  }

  // The rows end before a value no cloud holds.
  dir.write("c.dat", patched_cloud(700, 31, 36, "1.0E6"));
  std::FILE* f = std::fopen(dir.file("c.dat").c_str(), "r");
  ASSERT_NE(f, nullptr);
  CloudColumn pa{}, za{}, vuu{}, r{}, taa{}, tca{};
  float wbasp = 0, vbasis = 0, tmaxt = 0, cape = 0, ebs = 0, upmaxv = 0, upmaxt = 0, tdew = 0, zbas = 0, tbas = 0,
        topt = 0, topz = 0;
  int itel = 0, itipwlk = 0;
  leesdta_(f, pa, za, vuu, r, taa, tca, wbasp, vbasis, itel, tmaxt, itipwlk, cape, ebs, upmaxv, upmaxt, tdew, zbas,
           tbas, topt, topz);
  std::fclose(f);
  EXPECT_EQ(itel, 10);  // 950 to 725 mb
  EXPECT_EQ(pa[9], 725.0f);
}

}  // namespace
}  // namespace broma
