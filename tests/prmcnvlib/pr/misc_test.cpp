/*
 * Checks flight categories, forecast choices, coded wave groups, precipitation, daily extremes and
 * comfort or hazard indices. Many of these functions choose among inputs, so their tables pair
 * ordinary rows with missing ones to pin down which input takes over. Coded groups are compared
 * exactly as whole numbers, while formula results get a tolerance. The packed extremes stand apart
 * from the tables, because their float must be read back as integer bits.
 */
#include <gtest/gtest.h>

#include <bit>

#include "cases.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::check;
using test::M;

// Ceiling in hundreds of feet and visibility in miles are each rated from 0 to 3, and the worse
// one counts: 25 rates 2, visibility 2 rates 1, so the result is 1. The bounds 30 and 5 still
// belong to category 2. A missing or negative ceiling is left out, and M results only when neither
// input can be used.
TEST(PrFlightRules, CategoriesFromCeilingAndVisibility) {
  check({
      {"ceiling 2500 ft, 2 miles", [] { return pr_xvfr_(25, 2); }, 1},
      {"high ceiling, no visibility", [] { return pr_xvfr_(40, M); }, 3},
      {"high ceiling, 4 miles", [] { return pr_xvfr_(40, 4); }, 2},
      {"high ceiling, 6 miles", [] { return pr_xvfr_(40, 6); }, 3},
      {"no ceiling, half a mile", [] { return pr_xvfr_(M, 0.5f); }, 0},
      {"low ceiling, good visibility", [] { return pr_xvfr_(4, 10); }, 0},
      {"ceiling 900 ft", [] { return pr_xvfr_(9, M); }, 1},
      {"ceiling 3000 ft is marginal", [] { return pr_xvfr_(30, 10); }, 2},
      {"visibility 5 is marginal", [] { return pr_xvfr_(M, 5); }, 2},
      {"negative ceiling ignored", [] { return pr_xvfr_(-1, 2); }, 1},
      {"both missing", [] { return pr_xvfr_(M, M); }, M},
  });
}

TEST(PrFlightRules, ForecastChoices) {
  check({
      {"wxvf lower", [] { return pr_wxvf_(3, 1); }, 1},
      {"wxvf one missing", [] { return pr_wxvf_(M, 2); }, 2},
      {"wxvf both missing", [] { return pr_wxvf_(M, M); }, M},
      {"wcfr temporary worse", [] { return pr_wcfr_(3, 1, 2, 8); }, 8},
      {"wcfr prevailing worse", [] { return pr_wcfr_(1, 3, 8, 2); }, 8},
      {"wcfr equal categories", [] { return pr_wcfr_(2, 2, 4, 6); }, 6},
      {"wcfr a missing category", [] { return pr_wcfr_(M, 2, 7, 3); }, 7},
      {"wcms temporary", [] { return pr_wcms_(40, 12); }, 12},
      {"wcms prevailing", [] { return pr_wcms_(40, M); }, 40},
      {"tpwn 30.4 percent", [] { return pr_tpwn_(5, 7, 30.4f); }, 5},
      {"tpwn 40 percent", [] { return pr_tpwn_(5, 7, 40); }, 7},
      {"tpwn no vwnm", [] { return pr_tpwn_(5, M, 40); }, 5},
      {"tpwn 30 but no twnm", [] { return pr_tpwn_(M, 7, 30); }, 7},
      {"awnm falls back", [] { return pr_awnm_(9, M, M, 30); }, 9},
      {"awnm", [] { return pr_awnm_(9, 5, 7, 30); }, 5},
      {"vskn", [] { return pr_vskn_(10); }, 5.4f},
      {"vskn missing", [] { return pr_vskn_(M); }, M},
  });
}

// pr_wvph_ builds group * 10000 + period * 100 + height, so the period and height must round into
// two digits: 99.4 fits as 99 and 100 does not. pr_wphm_ and pr_wvsw_ count height in half metres,
// so 1.5 m is 03 and 50 m becomes 100, too wide. Directions go in as tens of degrees: 270, 8 and
// 1.5 give 27|08|03. pr_wvdd_ starts with a 3 and fills a missing second swell with 99; 95 degrees
// rounds to 10, giving 3|27|10.
TEST(PrWaves, GroupValues) {
  check({
      {"wvph", [] { return pr_wvph_(8, 3, 1); }, 10803},
      {"wvph period 100", [] { return pr_wvph_(100, 3, 1); }, M},
      {"wvph period 99.4 rounds in", [] { return pr_wvph_(99.4f, 3, 1); }, 19903},
      {"wvph height negative", [] { return pr_wvph_(8, -1, 1); }, M},
      {"wvph group 10", [] { return pr_wvph_(8, 3, 10); }, M},
      {"wvph missing", [] { return pr_wvph_(M, 3, 1); }, M},
      {"wphf metres to feet", [] { return pr_wphf_(8, 3, 2); }, 20810},
      {"wphm wind waves", [] { return pr_wphm_(5, 1.5f, 6, 2); }, 10503},
      {"wphm swell group", [] { return pr_wphm_(M, 1.5f, 6, 1.5f); }, 20603},
      {"wphm none", [] { return pr_wphm_(M, 1, M, 2); }, M},
      {"wvsw", [] { return pr_wvsw_(270, 8, 1.5f); }, 270803},
      {"wvsw too high", [] { return pr_wvsw_(270, 8, 50); }, M},
      {"wvsw missing direction", [] { return pr_wvsw_(M, 8, 1.5f); }, M},
      {"wvdd one swell", [] { return pr_wvdd_(270, M); }, 32799},
      {"wvdd two swells", [] { return pr_wvdd_(270, 95); }, 32710},
      {"wvdd missing first", [] { return pr_wvdd_(M, 95); }, M},
      {"wvdd out of range", [] { return pr_wvdd_(1000, 95); }, M},
  });
}

// Missing amounts are skipped in the sum and the maximum, and M comes back only if no amount is
// present, which keeps a measured 0 apart from no report. In pr_p03c_ the thousands digit is the
// tendency characteristic and gives the sign, and the rest is tenths: 3012 is +1.2 and 8025 is
// -2.5. The fraction is cut, so 2015.7 gives 1.5, not 1.6. pr_ptsy_ keeps the characteristic and
// fills the rest with 999.
TEST(PrPrecipitation, TotalsAndTendency) {
  check({
      {"pr24 sums positives", [] { return pr_pr24_(0.1f, M, 0.2f, 0); }, 0.3f, 1e-6f},
      {"pr24 all missing", [] { return pr_pr24_(M, M, M, M); }, M},
      {"pr24 zeros", [] { return pr_pr24_(0, 0, 0, M); }, 0},
      {"pr6x", [] { return pr_pr6x_(0.1f, M, 0.4f, 0.2f); }, 0.4f},
      {"pr6x all missing", [] { return pr_pr6x_(M, M, M, M); }, M},
      {"p03c rising", [] { return pr_p03c_(3012); }, 1.2f},
      {"p03c falling", [] { return pr_p03c_(8025); }, -2.5f},
      {"p03c steady", [] { return pr_p03c_(4000); }, 0},
      {"p03c fraction truncated", [] { return pr_p03c_(2015.7f); }, 1.5f},
      {"p03c characteristic 9", [] { return pr_p03c_(9012); }, M},
      {"p03c negative characteristic", [] { return pr_p03c_(-1012); }, M},
      {"p03c missing", [] { return pr_p03c_(M); }, M},
      {"ptsy", [] { return pr_ptsy_(3012); }, 3999},
      {"ptsy missing", [] { return pr_ptsy_(M); }, M},
      {"quot", [] { return pr_quot_(3, 4); }, 0.75f},
      {"quot by 0", [] { return pr_quot_(3, 0); }, M},
      {"quot missing", [] { return pr_quot_(M, 4); }, M},
  });
}

// The inputs are Celsius and the results Fahrenheit: the maximum of 20, 25 and 30 is 30 C, or 86
// F. Only the third input of pr_dmax_ is optional; a missing second one gives M even though the
// third is larger.
TEST(PrExtremes, DailyValuesInFahrenheit) {
  check({
      {"dmax of three", [] { return pr_dmax_(20, 25, 30); }, 86},
      {"dmax without the third", [] { return pr_dmax_(20, 25, M); }, 77},
      {"dmax missing second", [] { return pr_dmax_(20, M, 30); }, M},
      {"dmin", [] { return pr_dmin_(5, 0); }, 32},
      {"dmin missing", [] { return pr_dmin_(5, M); }, M},
  });
}

// Each present value is rounded, raised by 200 to stay positive, and given three decimal digits:
// 210 + 225 * 1000 + 230 * 1000000 = 230225210. A missing field adds 0, and -10.5 rounds to -11,
// giving 189 * 1000. The float only carries the integer's bits, so comparing it as a number would
// be meaningless. With 5000 the third field would need 5200000000, beyond 32 bits.
TEST(PrExtremes, PackedBitsReadBackAsAnInteger) {
  EXPECT_EQ(std::bit_cast<int>(pr_tpfr_(10, 25, 30)), 230225210);
  EXPECT_EQ(std::bit_cast<int>(pr_tpfr_(5, M, M)), 205);
  EXPECT_EQ(std::bit_cast<int>(pr_tpfr_(M, -10.5f, M)), 189000);
  EXPECT_EQ(pr_tpfr_(M, M, M), M);
  // A probability that would spill out of 32 bits gives no packed value.
  EXPECT_EQ(pr_tpfr_(10, 25, 5000), M);
}

// At 60 F and 50 percent the simple form is 61 + (60 - 68) * 1.2 + 50 * 0.094 = 56.1, averaged
// with the temperature to 58.05. The dry adjustment at 96 F and 12 percent takes off about 0.24,
// and the humid one at 85 F and 90 percent adds 0.2, both far above the tolerance. Humiture adds
// vapour pressure less 21: a dew point of 32 F gives 6.112 mb, so 80 + 6.112 - 21 = 65.112.
TEST(PrComfort, HeatIndexAndHumiture) {
  check({
      {"cold: the temperature", [] { return pr_heat_(40, 90); }, 40},
      {"mild: the simple form", [] { return pr_heat_(60, 50); }, 58.05f, 1e-4f},
      {"90 F 50 percent", [] { return pr_heat_(90, 50); }, 94.597f, 0.005f},
      {"96 F 12 percent: dry adjustment", [] { return pr_heat_(96, 12); }, 91.012f, 0.005f},
      {"85 F 90 percent: humid adjustment", [] { return pr_heat_(85, 90); }, 101.781f, 0.005f},
      {"missing humidity", [] { return pr_heat_(90, M); }, M},
      {"humiture", [] { return pr_hmtr_(80, 32); }, 65.112f, 1e-3f},
      {"humiture missing dew point", [] { return pr_hmtr_(80, M); }, M},
  });
}

// The wind is in knots: 13.03464 kt is 15 mph, while 2.6 kt is just under 3 mph, where the
// temperature is returned unchanged. At 80 F the formula could come out warmer than the air, so
// the result is capped at the temperature.
TEST(PrComfort, WindChill) {
  check({
      {"wcht 0 F at 15 mph", [] { return pr_wcht_(0, 13.03464f); }, -19.398f, 0.005f},
      {"wcht calm: the temperature", [] { return pr_wcht_(10, 2.6f); }, 10},
      {"wcht never above the temperature", [] { return pr_wcht_(80, 26); }, 80},
      {"wcht missing wind", [] { return pr_wcht_(10, M); }, M},
      {"wceq 14 F at 20 kt", [] { return pr_wceq_(14, 20); }, -29.237f, 0.01f},
      {"wceq light wind: the temperature", [] { return pr_wceq_(14, 2); }, 14, 1e-4f},
      {"wceq missing temperature", [] { return pr_wceq_(M, 20); }, M},
  });
}

// Calm air still gives a fire weather index above zero. For icing, -1.7 C acts as the freezing
// point of sea water: air exactly there gives a rate of 0, while air at -1 C gives M although it
// is below 0 C. Wind of 51 m/s and a sea at 12.5 C are outside the accepted range and also give M,
// not 0.
TEST(PrComfort, FireWeatherAndIcing) {
  check({
      {"fosb dry calm", [] { return pr_fosb_(20, 5, 0); }, 3.0639f, 1e-3f},
      {"fosb windy", [] { return pr_fosb_(20, 30, 10); }, 48.805f, 0.01f},
      {"fosb missing wind", [] { return pr_fosb_(20, 30, M); }, M},
      {"igro", [] { return pr_igro_(-10, 0, 20); }, 8.638f, 0.002f},
      {"igro at the freezing point of sea water", [] { return pr_igro_(-1.7f, 0, 20); }, 0},
      {"igro air above 0 C", [] { return pr_igro_(1, 0, 20); }, M},
      {"igro air above the sea's freezing point", [] { return pr_igro_(-1, 0, 20); }, M},
      {"igro gale beyond 50 m/s", [] { return pr_igro_(-10, 0, 51); }, M},
      {"igro warm sea", [] { return pr_igro_(-10, 12.5f, 20); }, M},
      {"igro missing", [] { return pr_igro_(-10, M, 20); }, M},
  });
}

}  // namespace
}  // namespace broma
