// Indices from fixed pressure levels: K index, totals, SWEAT, Haines.
#include <gtest/gtest.h>

#include <cmath>

#include "prmcnvlib/pc/pc_fixture.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/ps/ps.h"

namespace broma {
namespace {

using test::M;

TEST(PsLevelIndices, KIndexAndTotals) {
  EXPECT_FLOAT_EQ(ps_kinx_(20, 8, -10, 15, 2), 39.0f);
  EXPECT_FLOAT_EQ(ps_totl_(20, 15, -10), 55.0f);
  EXPECT_FLOAT_EQ(ps_vtot_(20, -10), 30.0f);
  EXPECT_FLOAT_EQ(ps_ctot_(15, -10), 25.0f);
  EXPECT_EQ(ps_kinx_(20, 8, M, 15, 2), M);
  EXPECT_EQ(ps_totl_(20, M, -10), M);
  EXPECT_EQ(ps_vtot_(M, -10), M);
  EXPECT_EQ(ps_ctot_(15, M), M);
}

TEST(PsLevelIndices, Sweat) {
  const float kt30 = pr_knms_(30), kt50 = pr_knms_(50), kt10 = pr_knms_(10);
  const float base = 2 * pr_mskn_(kt30) + 12 * 15 + 20 * 6 + pr_mskn_(kt50);  // totals 55
  const float turn = (std::sin(60 * 0.017453292) + 0.2f) * 125;
  struct Case {
    float td850, spd850, dir850, dir500, want;
  };
  const Case cases[] = {
      {15, kt30, 200, 260, base + turn},
      {15, kt30, 100, 260, base},  // 850 mb wind outside 130-250
      {15, kt30, 200, 320, base},  // 500 mb wind outside 210-310
      {15, kt30, 250, 230, base},  // backing
      {15, kt10, 200, 260, base - 2 * pr_mskn_(kt30) + 2 * pr_mskn_(kt10)},  // under 15 knots
      {-5, kt30, 200, 260, 2 * pr_mskn_(kt30) + pr_mskn_(kt50) + turn},     // no dew point term, totals 35
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ps_swet_(20, c.td850, -10, c.spd850, kt50, c.dir850, c.dir500), c.want, 1e-3)
        << c.td850 << " " << c.dir850 << " " << c.dir500;
  EXPECT_EQ(ps_swet_(20, 15, -10, M, kt50, 200, 260), M);
}

TEST(PsLevelIndices, Haines) {
  struct Case {
    float tc1, tc2, dwpc;
    int itype;
    float want;
  };
  const Case cases[] = {
      {18, 20, 10, 1, 0.9f + 2.2f},                       // A limited below
      {18, 5, 8, 2, 3.1f + 2.25f},                        // A limited above
      {0, -20, -10, 3, 2.2f + 0.9f},                      // B limited below
      {12, 3, 2, 2, 1 + 4 * 0.33333334f + 1 + 5 * 0.25f},  // fractions kept
      {18, 20, 10, 4, M},
      {18, M, 10, 1, M},
  };
  for (const Case& c : cases) EXPECT_NEAR(ps_hans_(c.tc1, c.tc2, c.dwpc, c.itype), c.want, 1e-5) << c.itype;
}

TEST(PsLevelIndices, Showalter) {
  EXPECT_EQ(ps_show_(20, M, -10), M);
  // A moist 850-mb parcel is warmer than a cold 500 mb, a dry one colder.
  EXPECT_LT(ps_show_(20, 18, -15), -5.0f);
  EXPECT_GT(ps_show_(5, -20, -5), 5.0f);
}

}  // namespace
}  // namespace broma
