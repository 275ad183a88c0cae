// Infrared calibration: counts to temperatures through "imgcoeffs.tbl" and
// temperatures to brightness.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/missing.h"
#include "common/strformat.h"
#include "support/test_util.h"
#include "zavlib/im/calibration.h"
#include "zavlib/in/imgdef.h"

namespace broma::test {
namespace {

constexpr double kC1 = 1.191066e-05, kC2 = 1.438833;
constexpr double kWavenumber = 937.23;
constexpr double kScale = 5.2285;

// The radiance of a black body at t K.
double planck(double t) { return kC1 * std::pow(kWavenumber, 3) / (std::exp(kC2 * kWavenumber / t) - 1); }

// The coefficient table and the image record are both global, so they are cleared before and after
// each test; rows left by one test could otherwise answer for the next.
class Calibration : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_calibration_state();
    imgdef = ImgDef{};
  }
  void TearDown() override {
    reset_calibration_state();
    imgdef = ImgDef{};
  }
  void table(const std::string& lines) { td.write("sat/imgcoeffs.tbl", "! sat num chan det m b side n a b g\n" + lines); }

  // td must stay ahead of tables_: members are built in order, and tables_ takes its path.
  TempDir td;
  ScopedEnv tables_{"ZAVTBL", td.path()};
  ScopedEnv desk_{"KZDESK", std::nullopt};
  ScopedEnv site_{"KZSITE", std::nullopt};
};

TEST_F(Calibration, ABlackBodyCountGivesItsTemperature) {
  // Count 600 is a 280 K black body's radiance. Channel 4 is the image
  // type 8; satellite 78.
  const double offset = 600 - planck(280) * kScale;
  // The line makes count = radiance * scale + offset. The radiance at 280 K is about 80.06, so the
  // offset is near 181.43. Cut to an integer it becomes 181, the third count below, which
  // therefore falls just under the offset.
  table(strformat("GOES-12 78 4 1 %.4f %.9f 0 %.2f 0 1 0\n", kScale, offset, kWavenumber));
  imgdef.imsorc = 78;
  imgdef.imtype = 8;
  std::vector<unsigned int> gv{600, 700, static_cast<unsigned int>(offset), 0};
  std::vector<float> ta(gv.size());
  int iret = 99;
  im_gvtota(static_cast<int>(gv.size()), gv, ta, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_NEAR(ta[0], 280, 0.01);
  EXPECT_GT(ta[1], 280);
  // At or below the offset: no radiance, the temperature conv_a.
  EXPECT_EQ(ta[2], 0);
  EXPECT_EQ(ta[3], 0);
}

TEST_F(Calibration, TheTableLinesKept) {
  // Two of the six lines survive, the first and the last, and the long name is cut to seven
  // characters.
  table("AVERYLONGNAME 78 4 1 227.4 68.2 0 2561.7 -1.5 1.001 0.0\n"
        "SHORT 78 4 1 0 68.2 0 2561.7 5 1 0\n"        // scal_m 0
        "MISSING 78 4 1 227.4 68.2 0 2561.7 5 1\n"    // a value short
        "WIDE 78 32 1 227.4 68.2 0 2561.7 5 1 0\n"    // channel 32
        "BAD 78 4 x 227.4 68.2 0 2561.7 5 1 0\n"
        "GOES 75 3 1 227.4 68.2 0 1500 7 1 0\n");
  std::vector<unsigned int> gv{0};
  std::vector<float> ta(1);
  int iret = 99;
  im_gvtota(0, gv, ta, iret);
  ASSERT_EQ(iret, IM_CAL_NO_COEFFS);
  ASSERT_EQ(imgconv.size(), 2u);
  EXPECT_STREQ(imgconv[0].sat_id.c_str(), "AVERYLO");
  EXPECT_EQ(imgconv[0].conv_a, -1.5);
  EXPECT_STREQ(imgconv[1].sat_id.c_str(), "GOES");
  imgdef.imsorc = 75;
  // Type 4 selects channel 3 as type 8 selects channel 4: the type is 2 to the power channel - 1.
  // Count 0 lies below the offset 68.2, so the answer is conv_a, here 7.
  imgdef.imtype = 4;
  im_gvtota(1, gv, ta, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ta[0], 7);
}

TEST_F(Calibration, NoTableNoCoefficientsAndNothingToConvert) {
  std::vector<unsigned int> gv{500, 600};
  std::vector<float> ta{1, 2};
  int iret = 99;
  // A failure overwrites the nvals outputs with RMISSD, so old values cannot pass for
  // temperatures.
  im_gvtota(2, gv, ta, iret);
  EXPECT_EQ(iret, IM_CAL_NO_TABLE);
  EXPECT_EQ(ta, (std::vector<float>{RMISSD, RMISSD}));
  // The next call tries again; nvals 0 still reads the table.
  table("GOES 78 4 1 227.4 68.2 0 2561.7 0 1 0\n");
  ta = {1, 2};
  im_gvtota(0, gv, ta, iret);
  EXPECT_EQ(iret, IM_CAL_NO_COEFFS);
  EXPECT_EQ(ta, (std::vector<float>{1, 2}));
  EXPECT_EQ(imgconv.size(), 1u);
  imgdef.imsorc = 78;
  imgdef.imtype = 4;  // channel 3, not 4
  im_gvtota(2, gv, ta, iret);
  EXPECT_EQ(iret, IM_CAL_NO_COEFFS);
  EXPECT_EQ(ta, (std::vector<float>{RMISSD, RMISSD}));
}

TEST_F(Calibration, TemperaturesToBrightness) {
  // The expected values follow 418 - t up to 242 K and 660 - 2t above it; both give 176 at 242, so
  // the curve has no jump. The ends 163 and 330 are in range.
  const std::vector<float> t{163, 242, 243, 330, 162.9f, 330.1f, 200};
  std::vector<float> b(t.size());
  int iret = 99;
  im_ttob(static_cast<int>(t.size()), t, b, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(b, (std::vector<float>{255, 176, 174, 0, RMISSD, RMISSD, 218}));
}

}  // namespace
}  // namespace broma::test
