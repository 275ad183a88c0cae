/*
 * Stores columns of one value per level, evaluates operator expressions over a layer of two
 * levels, and compares the results with arithmetic written beside each case. Stored fields last
 * through a test, so order matters: a fallback case must run before the heights it does without
 * are stored. The failure cases check the return code and the error text, and one test also
 * watches the shared grid store for levels and slots left behind by a read that failed inside an
 * operator.
 */
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagAt;
using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
// Vertical coordinate numbers stored with a field; the expressions ask for the same ones by name,
// as in %THTA, and mean pressure when no suffix is given.
constexpr int kPres = 1, kThta = 2, kHght = 3, kSgma = 4;

class Stability : public test::DiagTest {
 protected:
  // A column of one value per level.
  void column(const char* parm, std::initializer_list<std::pair<int, float>> values, int vcord = kPres) {
    for (auto [level, v] : values) field(parm, {v}, DiagAt{level, std::string(test::kDiagTime), vcord});
  }
  // A failed evaluation is recorded without stopping the test, and an empty grid yields 0 so that
  // front() is not called on it.
  float first(const std::string& expr, const std::string& glevel = "500", const std::string& gvcord = "PRES") {
    const DiagResult r = eval(expr, glevel, test::kDiagTime, gvcord);
    EXPECT_EQ(r.iret, 0) << expr << " " << r.errst;
    return r.grid.empty() ? 0.0f : r.grid.front();
  }
  int slots_in_use() const {
    int n = 0;
    for (int i = 0; i < kDgMaxGrids; ++i) n += _dggrid.dgg[i].grid != nullptr;
    return n;
  }
};

TEST_F(Stability, LapseRatesOfALayer) {
  column("TMPC", {{850, 15.0f}, {700, 5.0f}});
  column("HGHT", {{850, 1500.0f}, {700, 3000.0f}});
  // The change of temperature with height, per kilometre: (5 - 15) / (3000 - 1500) * 1000 =
  // -6.6667, negative where it cools upward.
  EXPECT_NEAR(first("STAB(TMPC@850:700)"), -6.6667f, 1e-3f);
  // The bare operand is the lapse rate of the temperature.
  EXPECT_EQ(first("STAB@850:700"), first("STAB(TMPC@850:700)"));
  EXPECT_EQ(eval("STAB(TMPC@850:700)").parm, "STAB");

  column("TMPC", {{500, 2.0f}, {400, 15.0f}});
  column("HGHT", {{500, 3000.0f}, {400, 1000.0f}});
  // Here the first level is the higher one. Both differences change sign together, (2 - 15) /
  // (3000 - 1000) * 1000 = -6.5, so the order of the levels does not turn the result.
  EXPECT_NEAR(first("STAB(TMPC@500:400)"), -6.5f, 1e-4f);

  // On height levels the levels are the heights; none is read.
  column("TMPC", {{1000, 10.0f}, {3000, -3.0f}}, kHght);
  EXPECT_NEAR(first("STAB(TMPC@1000:3000%HGHT)"), -6.5f, 1e-5f);

  // Heights are the only way on pressure, and sigma has none.
  column("TMPC", {{600, 0.0f}});
  // Temperature is present at both levels but height only at 850, so the request fails instead of
  // falling back on a computed thickness as BVSQ does.
  const DiagResult no_heights = eval("STAB(TMPC@850:600)");
  EXPECT_EQ(no_heights.iret, DG_NOT_FOUND);
  column("TMPC", {{1000, 10.0f}, {900, 5.0f}}, kSgma);
  const DiagResult sigma = eval("STAB(TMPC@1000:900%SGMA)");
  EXPECT_EQ(sigma.iret, DF_STAB_VCORD);
  EXPECT_EQ(sigma.errst, " %SGMA in STAB");
}

TEST_F(Stability, LayerMassPerUnitOfTheCoordinate) {
  // The pressures of a pressure layer are its levels.
  EXPECT_FLOAT_EQ(first("MASS@850:700"), 0.101976715f);
  EXPECT_EQ(eval("MASS@850:700").parm, "MASS");
  column("PRES", {{300, 700.0f}, {310, 600.0f}}, kThta);
  // The first 100 is a fixed factor and the second is the pressure difference, 700 - 600; dividing
  // by the 10 between the theta levels gives about 101.98.
  EXPECT_NEAR(first("MASS@300:310%THTA"), 0.101976715f * 100.0f * 100.0f / 10.0f, 1e-3f);
  // Replaces the upper pressure with one that has a hole in column 2. Only the points there go
  // missing; elsewhere the difference becomes 700 - 500 = 200.
  field("PRES", [](const DiagPoint& p) { return p.i == 2 ? M : 500.0f; }, DiagAt{310, std::string(test::kDiagTime), kThta});
  const DiagResult hole = eval("MASS@300:310%THTA");
  ASSERT_EQ(hole.iret, 0);
  EXPECT_EQ(hole.at(2, 1), M);
  EXPECT_NEAR(hole.at(1, 1), 0.101976715f * 100.0f * 200.0f / 10.0f, 1e-3f);
}

TEST_F(Stability, BruntVaisalaFrequency) {
  const float g = 9.80616f;
  column("THTA", {{850, 300.0f}, {700, 310.0f}});
  column("HGHT", {{850, 1500.0f}, {700, 3000.0f}});
  // Thickness and theta difference are both first level minus second, -1500 and -10, so the signs
  // cancel and a stable layer comes out positive, about 2.14e-4.
  EXPECT_NEAR(first("BVSQ(THTA@850:700)"), g / -1500.0f / 305.0f * -10.0f, 1e-9f);
  EXPECT_EQ(eval("BVSQ(THTA@850:700)").parm, "BVSQTHTA");

  // Without heights the thickness is the hypsometric one.
  column("THTA", {{600, 300.0f}, {500, 310.0f}});
  column("TMPK", {{600, 260.0f}, {500, 250.0f}});
  // Mean temperature 255, pressure difference 100 and mean pressure 550 give about -1357, negative
  // like a height difference taken in the same order.
  const float dz = -29.271399f * 255.0f * 100.0f / 550.0f;
  EXPECT_NEAR(first("BVSQ(THTA@600:500)"), g / dz / 305.0f * -10.0f, 1e-8f);

  // Theta levels give the difference and mean themselves.
  column("PRES", {{300, 700.0f}, {310, 600.0f}}, kThta);
  // Both stored thetas are 1, so reading them would give a difference of 0. The expected -10 and
  // 305 can come only from the levels 300 and 310.
  column("THTA", {{300, 1.0f}, {310, 1.0f}}, kThta);
  const float pbar = 650.0f;
  // The mean theta of 305 is brought to a temperature at the mean pressure, about 269.7, before
  // the thickness is formed, about -1214.
  const float dz_t = 100.0f / pbar * (-29.271399f * 305.0f) * std::pow(pbar / 1000.0f, 0.2857143f);
  EXPECT_NEAR(first("BVSQ(THTA@300:310%THTA)"), g / dz_t / 305.0f * -10.0f, 1e-8f);

  // Sigma goes through heights, or else the hypsometric thickness.
  column("THTA", {{1000, 300.0f}, {900, 310.0f}}, kSgma);
  column("PRES", {{1000, 1000.0f}, {900, 900.0f}}, kSgma);
  column("TMPK", {{1000, 280.0f}, {900, 270.0f}}, kSgma);
  const float dz_s = -29.271399f * 275.0f * 100.0f / 950.0f;
  EXPECT_NEAR(first("BVSQ(THTA@1000:900%SGMA)"), g / dz_s / 305.0f * -10.0f, 1e-8f);
  // With heights now stored, the same request must give up the hypsometric thickness of about -847
  // for the height difference of -900.
  column("HGHT", {{1000, 100.0f}, {900, 1000.0f}}, kSgma);
  EXPECT_NEAR(first("BVSQ(THTA@1000:900%SGMA)"), g / -900.0f / 305.0f * -10.0f, 1e-8f);

  column("THTA", {{850, 300.0f}, {700, 310.0f}}, 5);
  const struct {
    const char* expr;
    int iret;
    const char* errst;
  } refusals[] = {
      {"BVSQ(ADD(THTA@850,0))", DG_COMPUTED, "ADDTHTA0 in BVSQ"},
      {"BVSQ(THTA@850)", DG_BAD_LAYER, " @850 in BVSQ"},
      {"BVSQ(THTA@850:700%DPTH)", DG_BAD_VCORD, " %DPTH in BVSQ"},
  };
  for (const auto& c : refusals) {
    const DiagResult r = eval(c.expr);
    EXPECT_EQ(r.iret, c.iret) << c.expr;
    EXPECT_EQ(r.errst, c.errst) << c.expr;
  }
}

TEST_F(Stability, AFailedHeightReadClosesItsLevels) {
  // Layer after layer goes through the hypsometric fallback: levels the
  // failed height reads left open would pile up and shut the wrong ones.
  for (int level = 1000; level >= 100; level -= 50) {
    // Theta rises by 1 and temperature falls by 2.5 with each step of 50, so every layer is stable
    // and the weighted result must be above 0. No heights are stored.
    column("THTA", {{level, 300.0f + static_cast<float>(1000 - level) / 50.0f}});
    column("TMPK", {{level, 290.0f - static_cast<float>(1000 - level) / 20.0f}});
  }
  // One ordinary request runs first, so that the depth and slot count are taken in the state a
  // finished request leaves, like the state they are compared with later.
  const DiagResult plain = eval("TMPK@850");
  ASSERT_EQ(plain.iret, 0);
  const int depth = _dggrid.isubid, in_use = slots_in_use();
  const DiagResult r = eval("LYR_SWTM(BVSQ(THTA)|1000-100-50)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_GT(r.grid[0], 0.0f);
  EXPECT_EQ(_dggrid.isubid, depth);
  EXPECT_EQ(slots_in_use(), in_use);
}

TEST_F(Stability, WindexIndex) {
  // For (20, 3000, 0.014, 0.004) the bracket is 44.44 - 30 + 14 - 8 = 20.44, the moisture ratio
  // 14/12 is capped at 1, and 2.5 * sqrt(20.44 * 3) is about 19.6. A height of 0 would divide by
  // zero here, so the table gives those results as plain 0.
  const auto windex = [](float drop, float height, float low, float frz) {
    const float hm = height / 1000.0f, ql = 1000.0f * low, qm = 1000.0f * frz;
    const double gamma = drop / hm;
    const double a = (gamma * gamma - 30.0 + ql - 2.0 * qm) * (hm * std::min(ql / 12.0f, 1.0f));
    return a < 0 ? 0.0f : static_cast<float>(2.5 * std::sqrt(a));
  };
  const struct {
    const char* expr;
    float want;
  } cases[] = {
      {"WNDX(20,3000,0.014,0.004)", windex(20, 3000, 0.014f, 0.004f)},
      {"WNDX(25,3500,0.006,0.002)", windex(25, 3500, 0.006f, 0.002f)},  // RQ below 1
      {"WNDX(20,0,0.014,0.004)", 0.0f},
      {"WNDX(20,-10,0.014,0.004)", 0.0f},
      {"WNDX(1,3000,0.001,0.004)", 0.0f},  // the bracket below 0
      {"WNDX(HOLE,3000,0.014,0.004)", M},
      {"WNDX(20,HOLE,0.014,0.004)", M},
      {"WNDX(20,3000,0.014,HOLE)", M},
  };
  field("HOLE", {M});
  // Guards the reference itself: if it came to 0, the main case would no longer differ from the
  // cases that expect 0.
  ASSERT_GT(windex(20, 3000, 0.014f, 0.004f), 0.0f);
  for (const auto& c : cases) EXPECT_NEAR(first(c.expr), c.want, 1e-4f) << c.expr;
  EXPECT_EQ(eval("WNDX(20,3000,0.014,0.004)").parm.substr(0, 4), "WNDX");
}

TEST_F(Stability, AnalyticTemperatureAboutTheCentre) {
  navigation(test::ced_nav(5, 5, 30, -100, 34, -96));
  field("S", [](const DiagPoint& p) { return p.i == 5 && p.j == 5 ? M : 0.0f; });
  const DiagResult north = eval("THAN(S)"), east = eval("THAN(90)");
  ASSERT_EQ(north.iret, 0) << north.errst;
  ASSERT_EQ(east.iret, 0);
  EXPECT_NEAR(north.at(3, 3), 270.0f, 1e-4f);
  // Points are one degree apart and the centre lies at 32 degrees, so a column step is shorter
  // than a row step: about 94.1 against 111.
  const double km_y = 1.0 * 111.0, km_x = 1.0 * 111.0 * std::cos(32.0 * 0.017453292519943295);
  // Warmer toward the first row, and for 90 degrees toward the last column.
  EXPECT_NEAR(north.at(3, 1), 270.0 + 0.1 * 2 * km_y, 1e-3);
  EXPECT_NEAR(north.at(1, 5), 270.0 - 0.1 * 2 * km_y, 1e-3);
  EXPECT_NEAR(east.at(5, 3), 270.0 + 0.1 * 2 * km_x, 1e-3);
  EXPECT_NEAR(east.at(2, 4), 270.0 - 0.1 * km_x, 1e-3);
  EXPECT_EQ(north.at(5, 5), M);
  EXPECT_EQ(north.parm, "TAS");

  // No neighbour beyond the centre (two columns or rows; a navigation of
  // one is refused before): nothing to measure the spacing by.
  for (auto [kx, ky] : {std::pair{2, 3}, std::pair{3, 2}}) {
    // The far corner moves with the grid size, which keeps the spacing at one degree; only the
    // number of points changes.
    navigation(test::ced_nav(kx, ky, 30, -100, 30 + static_cast<float>(ky - 1), -100 + static_cast<float>(kx - 1)));
    field("S", {0.0f});
    const DiagResult r = eval("THAN(S)");
    ASSERT_EQ(r.iret, 0) << kx << "x" << ky;
    for (float v : r.grid) EXPECT_EQ(v, M) << kx << "x" << ky;
  }
}

}  // namespace
}  // namespace broma
