/*
 * Checks the cloud conversions on coverage codes and on combined values, where a layer is height
 * in hundreds of feet times 10 plus a one-digit code, so 253 is a layer at 2500 ft with code 3. An
 * extra 10000 marks a flag that some functions keep and others drop. Each test hands check a table
 * of lambdas; most results are whole codes and are compared exactly. The groups go from single
 * codes through total coverage and packing to picking one layer out of three.
 */
#include <gtest/gtest.h>

#include "cases.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::check;
using test::M;

// Rounding differs by function: pr_cfct_ and pr_wccv_ round, so 4.5 counts as 5 and 9.5 becomes
// 10, which is out of range. pr_cloa_ and pr_cmbc_ truncate, so 7.9 is code 7 and 3.7 the digit 3.
// Bad input differs as well: pr_cloa_ gives 0 and pr_cmbc_ puts 0 in that digit, so (M, 10, 4) is
// 004, while the other three return M.
TEST(PrCloud, CodesAmountsAndFractions) {
  check({
      {"cfct 8 oktas overcast", [] { return pr_cfct_(8); }, 4},
      {"cfct 9 obscured", [] { return pr_cfct_(9); }, 5},
      {"cfct 0 clear", [] { return pr_cfct_(0); }, 1},
      {"cfct 4.5 rounds up", [] { return pr_cfct_(4.5f); }, 7},
      {"cfct 10", [] { return pr_cfct_(10); }, M},
      {"cfct negative", [] { return pr_cfct_(-1); }, M},
      {"ctcf broken", [] { return pr_ctcf_(3); }, 6},
      {"ctcf partly obscured", [] { return pr_ctcf_(9); }, 0},
      {"ctcf 0", [] { return pr_ctcf_(0); }, M},
      {"ctcf 0.4 rounds to 0", [] { return pr_ctcf_(0.4f); }, M},
      {"ctcf 9.2", [] { return pr_ctcf_(9.2f); }, M},
      {"cloa thin broken", [] { return pr_cloa_(7.9f); }, 0.6f},
      {"cloa missing counts as blank", [] { return pr_cloa_(M); }, 0},
      {"cloa 10", [] { return pr_cloa_(10); }, 0},
      {"wccv 4 oktas", [] { return pr_wccv_(4); }, 0.5f},
      {"wccv 9", [] { return pr_wccv_(9); }, 1},
      {"wccv 9.5", [] { return pr_wccv_(9.5f); }, M},
      {"cmbc", [] { return pr_cmbc_(2, 3.7f, 4); }, 234},
      {"cmbc out of range digits", [] { return pr_cmbc_(M, 10, 4); }, 4},
  });
}

// The codes do not rank by number: 7 wins over 2, and 5 wins over both 4 and 9. Code 9 yields to a
// layer of scattered or more, so (9, 2, 0) is 2, but it stays over clear, so (9, 1, 0) is 9.
// pr_ctcc_ takes the last digit of combined values first: 253, 1208 and 2504 become 3, 8 and 4,
// and the result is 4. It rounds before that, so 252.6 counts as 253.
TEST(PrCloud, TotalCoverage) {
  check({
      {"partly obscured alone", [] { return pr_clct_(9, 0, 0); }, 9},
      {"partly obscured under scattered", [] { return pr_clct_(9, 2, 0); }, 2},
      {"partly obscured under overcast", [] { return pr_clct_(9, 3, 4); }, 4},
      {"partly obscured over clear", [] { return pr_clct_(9, 1, 0); }, 9},
      {"thin broken outranks scattered", [] { return pr_clct_(7, 2, 0); }, 7},
      {"broken outranks thin overcast", [] { return pr_clct_(3, 0, 8); }, 8},
      {"obscured is greatest", [] { return pr_clct_(5, 4, 9); }, 5},
      {"all missing is blank", [] { return pr_clct_(M, M, M); }, 0},
      {"ctcc of combined values", [] { return pr_ctcc_(253, 1208, 2504); }, 4},
      {"ctcc missing layers", [] { return pr_ctcc_(252, M, M); }, 2},
      {"ctcc rounds", [] { return pr_ctcc_(252.6f, M, M); }, 3},
  });
}

// pr_comx_ packs and pr_clcx_ and pr_clhx_ unpack: 25 * 10 + 3 = 253, then 3 and 25 again, with
// the 10000 flag ignored. Codes 1 and 5 need no height and stand alone; the other codes tried
// without a usable height give M. A code that is not one digit, such as 12, leaves 0 in its place,
// hence 250.
TEST(PrCloud, CombinedHeightAndCoverage) {
  check({
      {"clcx", [] { return pr_clcx_(253); }, 3},
      {"clcx flagged", [] { return pr_clcx_(10253); }, 3},
      {"clcx missing", [] { return pr_clcx_(M); }, M},
      {"clhx", [] { return pr_clhx_(253); }, 25},
      {"clhx drops the flag", [] { return pr_clhx_(10253); }, 25},
      {"clhx below 10", [] { return pr_clhx_(9); }, M},
      {"comx clear without height", [] { return pr_comx_(M, 1); }, 1},
      {"comx obscured without height", [] { return pr_comx_(M, 5); }, 5},
      {"comx broken at 2500 ft", [] { return pr_comx_(25, 3); }, 253},
      {"comx negative height", [] { return pr_comx_(-5, 3); }, M},
      {"comx missing height", [] { return pr_comx_(M, 3); }, M},
      {"comx unknown code", [] { return pr_comx_(25, 12); }, 250},
  });
}

// With a ceiling, the layer whose height equals it is returned whole: 25 matches 254, since 254 /
// 10 is 25, and missing layers are passed over. Without one the lowest layer is chosen, so (254,
// M, 83) gives 83. In that branch a missing first layer ends the search with M, even when later
// layers are present.
TEST(PrCloud, CeilingAndLowestLayer) {
  check({
      {"the ceiling layer", [] { return pr_cldb_(25, 123, 254, 1208); }, 254},
      {"no layer at the ceiling", [] { return pr_cldb_(30, 123, 254, 1208); }, M},
      {"ceiling layer skips missing", [] { return pr_cldb_(12, M, 123, 254); }, 123},
      {"no ceiling: lowest", [] { return pr_cldb_(M, 254, 123, 1208); }, 123},
      {"no ceiling: third is lowest", [] { return pr_cldb_(M, 254, M, 83); }, 83},
      {"no ceiling, no first layer", [] { return pr_cldb_(M, M, 123, 254); }, M},
  });
}

// Each function looks only at layers of its own height class; here heights 25 and 40 act as low,
// 100 to 150 as middle and 250 as high. The greater coverage wins and a tie keeps the earlier
// layer, so 254 stays ahead of 404. The low class keeps the 10000 flag and answers 9 when the flag
// comes without a low layer, as in 11208, whose layer is at 12000 ft; the middle class strips it.
// A missing first layer makes pr_coml_ give M.
TEST(PrCloud, DominantLayerOfEachClass) {
  check({
      {"low flag alone is 9", [] { return pr_coml_(10000, 253, M); }, 9},
      {"low: more oktas wins", [] { return pr_coml_(253, 404, 1208); }, 404},
      {"low: first kept on a tie", [] { return pr_coml_(254, 404, M); }, 254},
      {"low keeps the flag", [] { return pr_coml_(10253, M, M); }, 10253},
      {"low: flagged high layer", [] { return pr_coml_(11208, M, M); }, 9},
      {"low: none", [] { return pr_coml_(1208, 2504, M); }, M},
      {"low: missing first layer", [] { return pr_coml_(M, 253, 404); }, M},
      {"middle: flag removed", [] { return pr_comm_(11003, M, M); }, 1003},
      {"middle: second layer", [] { return pr_comm_(253, 1204, 1503); }, 1204},
      {"middle: third beats a thinner second", [] { return pr_comm_(253, 1202, 1504); }, 1504},
      {"high", [] { return pr_comh_(253, 1204, 2503); }, 2503},
      {"high: blank code never wins", [] { return pr_comh_(253, 2500, M); }, M},
      {"comt takes the overcast", [] { return pr_comt_(253, 1204, 2502); }, 1204},
      {"comt takes the low layer", [] { return pr_comt_(254, 1203, M); }, 254},
      {"comt all missing", [] { return pr_comt_(M, M, M); }, M},
  });
}

// pr_cmsl_ adds the elevation in metres to a ceiling in hundreds of feet: 1000 m is 3281 whole
// feet, so 25 + 32.81 = 57.81. pr_mobs_ is true only strictly below its threshold. The cloud types
// are offset by class, low 0, middle 10 and high 20, so one number tells both; pr_csyt_ takes the
// first class present from low to high and treats 0 and M as absent, so (M, 5, 3) is 15.
TEST(PrCloud, CeilingAboveSeaAndTypes) {
  check({
      {"cmsl", [] { return pr_cmsl_(25, 1000); }, 57.81f, 1e-4f},
      {"cmsl missing elevation", [] { return pr_cmsl_(25, M); }, M},
      {"mobs below", [] { return pr_mobs_(30, 45); }, 1},
      {"mobs at the threshold", [] { return pr_mobs_(45, 45); }, 0},
      {"mobs missing", [] { return pr_mobs_(M, 45); }, M},
      {"csyl", [] { return pr_csyl_(3); }, 3},
      {"csyl absent", [] { return pr_csyl_(M); }, 0},
      {"csym", [] { return pr_csym_(9); }, 19},
      {"csym 10 absent", [] { return pr_csym_(10); }, 0},
      {"csyh", [] { return pr_csyh_(1); }, 21},
      {"csyt high only", [] { return pr_csyt_(0, 0, 3); }, 23},
      {"csyt low first", [] { return pr_csyt_(2, 5, 3); }, 2},
      {"csyt middle", [] { return pr_csyt_(M, 5, 3); }, 15},
      {"csyt none", [] { return pr_csyt_(0, 0, 0); }, 0},
  });
}

}  // namespace
}  // namespace broma
