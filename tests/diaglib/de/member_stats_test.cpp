// Member spreads, percentile, mode, cumulative probability and value
// through the grid request: every point of the members' grids is a case.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../dg/files_fixture.h"
#include "common/missing.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dgcmn.h"

namespace broma::test {
namespace {

constexpr const char* kTime = "230101/0000F000";
constexpr float M = RMISSD;
constexpr int kPoints = 12;  // the 4 x 3 grid of nav_a

// One member file: a parameter's values at the points (the rest 0).
using Member = std::map<std::string, std::vector<float>>;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class MemberStats : public FilesTest {
 protected:
  // Writes the members and sets the ensemble up over them, each member
  // an alias of its own (the member list stays short); weights in
  // percent, or none for equal ones. many: one alias whose '*' covers
  // every member.
  void ensemble(const std::vector<Member>& members, const std::vector<int>& percent = {}, bool many = false) {
    const std::string set = "s" + std::to_string(sets_++);
    std::string spec = "{";
    for (std::size_t k = 0; k < members.size(); ++k) {
      GridFileDesc f;
      f.nav = nav_a();
      for (const auto& [parm, vals] : members[k]) {
        GridRecord r;
        r.time1 = kTime;
        r.level1 = 850;
        r.parm = parm;
        r.kx = 4;
        r.ky = 3;
        r.values = vals;
        r.values.resize(kPoints, 0.0f);
        f.grids.push_back(r);
      }
      const std::string member = set + "x" + std::to_string(k);
      const std::string name = "mem/" + (many ? set + "_" + member : member) + "_2023010100.grd";
      td.write("gd/" + name, "");
      ASSERT_TRUE(grid_file(f).save(path(name)));
      if (many) continue;
      aliases_ += upper(member) + " $GDT/mem " + member + "_YYYYMMDDHH.grd CAT_GRD SCAT_FCT 1 0 0 NONE 1\n";
      if (k > 0) spec += ",";
      if (!percent.empty()) spec += std::to_string(percent[k]) + "%";
      spec += upper(member);
    }
    if (many) {
      aliases_ += upper(set) + " $GDT/mem " + set + "_*_YYYYMMDDHH.grd CAT_ENS SCAT_FCT 1 0 0 NONE 1\n";
      spec += upper(set);
    }
    table("config", "datatype.tbl", aliases_);
    reset_ctb_state();
    ASSERT_EQ(nfil(spec + "}"), 0) << spec << out << err;
    ASSERT_EQ(ndtm(kTime), 0);
    ASSERT_EQ(ntim(), 0);
  }
  // The grid of one request; iret beside it.
  std::vector<float> grid(const std::string& gfunc, int* status = nullptr) {
    int iret = 0;
    std::string pfunc, t1, t2, parm;
    int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0;
    std::vector<float> values(kPoints, 0.0f);
    said = capture_stdout(
        [&] { dgc_grid_(kTime, "850", "PRES", gfunc, pfunc, values, igx, igy, t1, t2, l1, l2, vc, parm, iret); });
    if (status)
      *status = iret;
    else
      EXPECT_EQ(iret, 0) << gfunc << ": " << said;
    return values;
  }
  // The ensemble function's own code, from the pre-pass.
  int driv(std::string text) {
    int iret = 0;
    dg_cset("INGDTM", kTime, iret);
    said = capture_stdout([&] { err = capture_stderr([&] { de_driv(text, iret); }); });
    return iret;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  void expect_points(const std::vector<float>& got, const std::vector<float>& want, float tol,
                     const std::string& what) {
    for (std::size_t k = 0; k < want.size(); ++k) {
      if (want[k] == M)
        EXPECT_EQ(got[k], M) << what << " point " << k;
      else
        EXPECT_NEAR(got[k], want[k], tol) << what << " point " << k;
    }
  }

  std::string said, aliases_;
  int sets_ = 0;
};

TEST_F(MemberStats, Spreads) {
  // Points: 1 2 3; equal members; a member missing (each member in
  // turn); values large beside their spread, which the double sums of
  // the weight expression's form hold.
  ensemble({{{"X", {1, 5, M, 4, 4, 1000}}, {"U", {1, 5, M, 4, 4, 1000}}, {"V", {5, 5, 5, 5, 5, 5}}, {"W", {1, 1, 1, 1, 1, 1}}},
            {{"X", {2, 5, 4, M, 4, 1001}}, {"U", {2, 5, 4, M, 4, 1001}}, {"V", {5, 5, 5, 5, 5, 5}}, {"W", {1, 1, 1, 1, 1, 1}}},
            {{"X", {3, 5, 6, 6, M, 1002}}, {"U", {3, 5, 6, 6, M, 1002}}, {"V", {5, 5, 5, 5, 5, 5}}, {"W", {1, 1, 1, 1, 1, 1}}}});
  const float pop = std::sqrt(2.0f / 3.0f);
  expect_points(grid("ENS_SSPRD(X)"), {1, 0, M, M, M}, 1e-5f, "SSPRD");
  expect_points(grid("ENS_SWSPRD(X)"), {pop, 0, M, M, M}, 1e-4f, "SWSPRD");
  expect_points(grid("ENS_SWSPRD(X&W)"), {pop, 0, M, M, M, pop}, 1e-4f, "SWSPRD weighted");
  expect_points(grid("ENS_SWSPRD(X&)"), {M, M, M, M, M, M}, 0, "SWSPRD &");
  expect_points(grid("ENS_SWSPRD(X&0)"), {M, M, M, M, M, M}, 0, "SWSPRD zero weights");
  expect_points(grid("ENS_VSPRD(VECR(U,V))"), {1, 0, M, M, M}, 1e-4f, "VSPRD");
  // Its weighted form sums in single precision: equal members leave the
  // root of a rounding.
  expect_points(grid("ENS_VWSPRD(VECR(U,V))"), {pop, 0, M, M, M}, 3e-3f, "VWSPRD");
  expect_points(grid("ENS_VWSPRD(VECR(U,V)&W)"), {pop, 0, M, M, M}, 3e-3f, "VWSPRD weighted");
  expect_points(grid("ENS_VWSPRD(VECR(U,V)&)"), {M, M, M, M, M, M}, 0, "VWSPRD &");
  // The spread is a scalar beside the expression's other operands.
  expect_points(grid("SUB(ENS_VSPRD(VECR(U,V)),1)"), {0, -1}, 1e-3f, "VSPRD scalar");
  for (const auto& g : {grid("ENS_SSPRD(X)"), grid("ENS_VSPRD(VECR(U,V))"), grid("ENS_SWSPRD(X&W)")})
    for (float v : g) EXPECT_FALSE(std::isnan(v));
}

TEST_F(MemberStats, SingleMemberHasNoSpreadNorDistribution) {
  ensemble({{{"X", {5, 5, 5}}, {"U", {5}}, {"V", {5}}, {"T", {5, 4, 6}}, {"Q", {0.5f}}}});
  for (const char* f : {"ENS_SSPRD(X)", "ENS_VSPRD(VECR(U,V))", "ENS_CPRB(X&T)", "ENS_CVAL(X&Q)"})
    EXPECT_EQ(grid(f)[0], M) << f;
  EXPECT_NEAR(grid("ENS_SWSPRD(X)")[0], 0.0f, 1e-6f);
  EXPECT_NEAR(grid("ENS_MODE(X)")[0], 5.0f, 1e-6f);
  EXPECT_NEAR(grid("ENS_PRCNTL(X&Q)")[0], 5.0f, 1e-6f);
}

// Slots held by the spreads stay level with the members; the keeping
// functions need one per member and fail past the store's size.
TEST_F(MemberStats, ManyMembers) {
  std::vector<Member> members;
  for (int k = 0; k < 90; ++k) members.push_back({{"X", {static_cast<float>(k % 2)}}, {"P", {50}}});
  ensemble(members, {}, true);
  EXPECT_NEAR(grid("ENS_SSPRD(X)")[0], std::sqrt(0.25f * 90 / 89), 1e-4f);
  EXPECT_NEAR(grid("ENS_SWSPRD(X&1)")[0], 0.5f, 1e-5f);
  for (const char* f : {"ENS_PRCNTL(X&P)", "ENS_MODE(X)", "ENS_CPRB(X&P)", "ENS_CVAL(X&P)"}) {
    int iret = 0;
    grid(f, &iret);
    EXPECT_EQ(iret, DG_ENSEMBLE_FAILED) << f;
    EXPECT_EQ(count(said, "[DE -9]"), 1) << said;
    EXPECT_NE(said.find("[DG "), std::string::npos) << said;
  }
  // The request's end gave the slots back.
  EXPECT_NEAR(grid("ENS_SSPRD(X)")[0], std::sqrt(0.25f * 90 / 89), 1e-4f);
}

TEST_F(MemberStats, Percentile) {
  // Points: percentiles 0 10 25 50 90 100, then 150 and -10 twice each
  // (one warning each), a missing percentile, a missing member.
  const std::vector<float> pct = {0, 10, 25, 50, 90, 100, 150, -10, 150, -10, M, 50};
  std::vector<Member> five;
  for (int k = 1; k <= 5; ++k) {
    std::vector<float> x(kPoints, static_cast<float>(k));
    if (k == 4) x[11] = M;
    five.push_back({{"X", x}, {"P", pct}});
  }
  ensemble(five);
  expect_points(grid("ENS_PRCNTL(X&P)"), {1, 1.4f, 2, 3, 4.6f, 5, 5, 1, 5, 1, M, M}, 1e-5f, "PRCNTL");
  EXPECT_EQ(count(said, "[DE 1]"), 1) << said;
  EXPECT_EQ(count(said, "[DE 3]"), 1) << said;
  // Members out of order sort first.
  std::vector<Member> shuffled;
  for (float v : {4.0f, 1.0f, 5.0f, 3.0f, 2.0f}) shuffled.push_back({{"X", {v, v}}, {"P", {10, 90}}});
  ensemble(shuffled);
  expect_points(grid("ENS_PRCNTL(X&P)"), {1.4f, 4.6f}, 1e-5f, "PRCNTL shuffled");

  EXPECT_EQ(driv("ENS_PRCNTL(X)"), DE_TOO_FEW);
  EXPECT_EQ(count(said, "[DE -15]"), 1) << said;  // the pre-pass's, not the function's
}

TEST_F(MemberStats, WeightedPercentile) {
  // Weight expressions by point: .25 .25 .5; 0s; 2 and -1 (the lowest
  // above 1 after normalising); a weight missing in one member.
  const std::vector<Member> three = {{{"X", {1, 1, 1, 1}}, {"P", {50, 50, 50, 50}}, {"W", {1, 0, 2, M}}},
                                     {{"X", {2, 2, 2, 2}}, {"P", {50, 50, 50, 50}}, {"W", {1, 0, -1, 1}}},
                                     {{"X", {3, 3, 3, 3}}, {"P", {50, 50, 50, 50}}, {"W", {2, 0, 0, 1}}}};
  ensemble(three, {25, 25, 50});
  expect_points(grid("ENS_PRCNTL(X&P)"), {2.25f}, 1e-5f, "member weights");
  expect_points(grid("ENS_PRCNTL(X&P&W)"), {2.25f, M, M, M}, 1e-5f, "weight expression");
  ensemble(three, {50, 25, 25});
  expect_points(grid("ENS_PRCNTL(X&P)"), {2}, 1e-5f, "member weights");
  const auto mode = grid("ENS_MODE(X&W)");
  EXPECT_NEAR(mode[0], 3.0f, 1e-5f);
  EXPECT_EQ(mode[1], M);
  EXPECT_EQ(mode[3], M);
}

TEST_F(MemberStats, Mode) {
  ensemble({{{"X", {-2, -6.47f, 2, M, 4}}}, {{"X", {8.5f, -0.97f, 2, 1, 4}}}, {{"X", {9.5f, -0.81f, 2, 1, 4}}}});
  // The ninth pass converges; the other does not within nine.
  expect_points(grid("ENS_MODE(X)"), {8.5f, M, 2, M, 4}, 1e-5f, "MODE of three");
  expect_points(grid("ENS_MODE(X&)"), {M, M, M, M, M}, 0, "MODE &");
  ensemble({{{"X", {1}}}, {{"X", {2}}}, {{"X", {2}}}, {{"X", {3}}}});
  expect_points(grid("ENS_MODE(X)"), {2}, 1e-5f, "MODE of four");
  ensemble({{{"X", {1, 3}}}, {{"X", {3, 1}}}});
  expect_points(grid("ENS_MODE(X)"), {1, 1}, 1e-5f, "the lower of a tie");
  ensemble({{{"X", {1}}}, {{"X", {3}}}}, {25, 75});
  expect_points(grid("ENS_MODE(X)"), {3}, 1e-5f, "the heavier");
}

TEST_F(MemberStats, CumulativeProbabilityOfOneTwoThree) {
  const std::vector<float> thr = {-2, -1, 0, 1, 1.5f, 2, 3, 4, 5, 6, 2, M};
  const std::vector<float> prob = {0, 0.0625f, 0.25f, 0.5f, 1, -0.1f, 1.1f, 0.99f, 0.5f, 0.5f, M, 0.5f};
  std::vector<Member> three;
  for (int k = 1; k <= 3; ++k) {
    std::vector<float> x(kPoints, static_cast<float>(k));
    if (k == 2) x[10] = M;
    three.push_back({{"X", x}, {"T", thr}, {"Q", prob}});
  }
  ensemble(three);
  expect_points(grid("ENS_CPRB(X&T)"), {0, 0, 0.0625f, 0.25f, 0.375f, 0.5f, 0.75f, 0.9375f, 1, 1, M, M}, 1e-5f,
                "CPRB");
  expect_points(grid("ENS_CVAL(X&Q)"), {-1, 0, 1, 2, 5, M, M, 4.6f, 2, 2, M, 2}, 1e-4f, "CVAL");
  // Bounds: an empty part is none; the threshold's at them.
  expect_points(grid("ENS_CVAL(X&Q&0)"), {0, 0, 1, 2, 5}, 1e-4f, "CVAL lower 0");
  expect_points(grid("ENS_CVAL(X&Q&&4)"), {-1, 0, 1, 2, 4, M, M, 4}, 1e-4f, "CVAL upper 4");
  expect_points(grid("ENS_CPRB(X&T&&4)"), {0, 0, 0.0625f, 0.25f, 0.375f, 0.5f, 0.75f, 1, M, M, M, M}, 1e-5f,
                "CPRB upper 4");
  expect_points(grid("ENS_CPRB(X&T&1&)"), {M, M, M, 0.25f, 0.375f}, 1e-5f, "CPRB lower 1");
  // At the upper bound the members are not read.
  expect_points(grid("ENS_CPRB(X&2&&2)"), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, "CPRB at the bound");

  EXPECT_EQ(driv("ENS_CPRB(X)"), DE_TOO_FEW);
}

TEST_F(MemberStats, NearEqualMembersMerge) {
  // Points: 1, 1.0001 and 3 merged into nodes 1 (weight 2/3) and 3;
  // all members 2.
  ensemble({{{"X", {1, 1, 1, 1, 2, 2}}, {"T", {1, 2, 3, 8, 2}}, {"Q", {0.25f, 0.575f, 0.75f, 1, 0, 0.5f}}},
            {{"X", {1.0001f, 1.0001f, 1.0001f, 1.0001f, 2, 2}}, {"T", {1, 2, 3, 8, 2}}, {"Q", {0.25f, 0.575f, 0.75f, 1, 0, 0.5f}}},
            {{"X", {3, 3, 3, 3, 2, 2}}, {"T", {1, 2, 3, 8, 2}}, {"Q", {0.25f, 0.575f, 0.75f, 1, 0, 0.5f}}}});
  expect_points(grid("ENS_CPRB(X&T)"), {0.25f, 0.575f, 0.75f, 1, 0.5f}, 2e-3f, "CPRB");
  expect_points(grid("ENS_CVAL(X&Q)"), {1, 2, 3, 8, 1.99998f - 4e-5f, 2}, 1e-4f, "CVAL");
}

TEST_F(MemberStats, ValueAndProbabilityInvertEachOther) {
  std::mt19937 rng(86);
  std::uniform_real_distribution<float> value(-50.0f, 50.0f);
  std::vector<float> q(kPoints);
  for (int k = 0; k < kPoints; ++k) q[static_cast<std::size_t>(k)] = static_cast<float>(k) / (kPoints - 1);
  std::vector<Member> five;
  for (int m = 0; m < 5; ++m) {
    std::vector<float> x(kPoints);
    for (float& v : x) v = value(rng);
    five.push_back({{"X", x}, {"Q", q}});
  }
  ensemble(five, {10, 30, 20, 15, 25});
  const int next = _ensdiag.idgens + 1;
  const auto back = grid("ADD(MUL(0,ENS_CVAL(X&Q)),ENS_CPRB(X&EXX__" + std::to_string(next) + "@0%NONE))");
  expect_points(back, q, 1e-5f, "CPRB(CVAL(p))");
}

}  // namespace
}  // namespace broma::test
