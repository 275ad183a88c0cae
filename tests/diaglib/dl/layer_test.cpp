#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dl/dl.h"
#include "support/diag_grids.h"
#include "zavlib/er/er.h"

namespace broma {
namespace {

using test::DiagAt;
using test::DiagResult;

constexpr float M = RMISSD;
const std::vector<int> kPres = {1000, 925, 900, 850, 800, 700, 600, 500, 400, 300, 250, 200, 150, 100};
const std::vector<int> kHght = {0, 500, 1000, 1500, 3000};

// TMPC linear in pressure, freezing at 743 hPa; TLNP linear in ln p; PRES
// and HGHT their coordinates; CNST 5 on both coordinates.
class Layer : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    for (int p : kPres) {
      const DiagAt at{p};
      const float fp = static_cast<float>(p);
      field("TMPC", {(fp - 743) * 0.1f}, at);
      field("TLNP", {2.0f + 3.0f * static_cast<float>(std::log(static_cast<double>(p)))}, at);
      field("PRES", {fp}, at);
      field("HGHT", {(1000 - fp) * 10}, at);
      field("CNST", {5.0f}, at);
    }
    for (int z : kHght) field("CNST", {5.0f}, DiagAt{z, std::string(test::kDiagTime), 3});
  }

  // The pre-pass alone on a request set up as dg_grid_ sets it up; the
  // message numbers of group DL it wrote.
  struct Pass {
    std::string text;
    int iret = 0;
    std::vector<int> dl;
  };
  Pass prepass(std::string text, std::string_view glevel = "500", std::string_view gvcord = "PRES") {
    eval("CNST");  // the files and the internal grid
    Pass p;
    test::capture_stdout([&] { test::capture_stderr([&] { p = run_prepass(std::move(text), glevel, gvcord); }); });
    return p;
  }
  Pass run_prepass(std::string text, std::string_view glevel, std::string_view gvcord) {
    int ier = 0;
    dg_stlv(test::kDiagTime, glevel, gvcord, "", text, ier);
    dg_ssub(ier);
    er_stat_(0, 1, false, ier);
    er_init_(ier);
    Pass p;
    p.text = std::move(text);
    dl_driv(p.text, p.iret);
    for (int i = 0; i < nermsg; ++i) {
      std::string line = errmsg[i];
      auto at = line.find("[DL ");
      if (at != std::string::npos) p.dl.push_back(std::stoi(line.substr(at + 4)));
    }
    er_stat_(0, 0, false, ier);
    dg_esub(0, 0, 0, 0, ier);
    return p;
  }
  int levels(std::string expr, std::string_view text, std::vector<std::pair<int, int>>& got,
             std::string_view gvcord = "PRES") {
    prepass("CNST", "500", gvcord);
    int ier = 0, n = 0;
    dg_stlv(test::kDiagTime, "500", gvcord, "", "CNST", ier);
    std::vector<std::string> e{std::move(expr)};
    test::capture_stdout([&] { test::capture_stderr([&] { dl_lvls(e, text, n, ier); }); });
    got.clear();
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
      got.emplace_back(_lyrdiag.lyrlvs1[k], _lyrdiag.lyrlvs2[k]);
    return ier;
  }
};

TEST_F(Layer, PrePassRewritesCallsInTurn) {
  EXPECT_EQ(prepass("sub(tmpc@850,tmpc)").text, "SUB(TMPC@850,TMPC)");
  Pass p = prepass("SUB(LYR_SWTM(TMPC|MAN),TMPC@850)");
  EXPECT_EQ(p.iret, 0);
  EXPECT_EQ(p.text, "SUB(LXX__1@0%NONE,TMPC@850)");
  p = prepass("ADD(LYR_SWTM(CNST|1000;850),LYR_MXMN(TMPC&MXVAL|1000;500))");
  EXPECT_EQ(p.text, "ADD(LXX__2@0%NONE,LXX__3@0%NONE)");

  // Nested: nothing rewritten.
  p = prepass("ADD(LYR_SWTM(CNST|1000;850),LYR_SWTM(LYR_MXMN(TMPC&MXVAL)))");
  EXPECT_EQ(p.iret, DL_NESTED);
  EXPECT_EQ(p.text, "ADD(LYR_SWTM(CNST|1000;850),LYR_SWTM(LYR_MXMN(TMPC&MXVAL)))");
  EXPECT_EQ(p.dl, std::vector<int>{DL_NESTED});
  // The request's level pair stands again though the first call set its own.
  int l1 = 0, l2 = 0, ier = 0;
  dg_iget("LDLEVL1", 1, l1, ier);
  dg_iget("LDLEVL2", 1, l2, ier);
  EXPECT_EQ(l1, 500);
  EXPECT_EQ(l2, -1);
  // The second call fails: the first stays rewritten.
  p = prepass("ADD(LYR_SWTM(CNST|1000;850),LYR_MXMN(TMPC&MAX|1000;500))");
  EXPECT_EQ(p.iret, DL_BAD_KEY);
  EXPECT_EQ(p.text.substr(0, 19), "ADD(LXX__5@0%NONE,L");
  EXPECT_EQ(p.dl, std::vector<int>{DL_BAD_KEY});
  // The counter wraps before its text outgrows the slot name.
  _lyrdiag.lyrnid = 99999999;
  EXPECT_EQ(prepass("LYR_SWTM(CNST|1000;850)").text, "LXX__1@0%NONE");
  p = prepass("LYR_ABC(TMPC)");
  EXPECT_EQ(p.iret, DL_UNKNOWN);
  EXPECT_EQ(p.dl, std::vector<int>{DL_UNKNOWN});
}

TEST_F(Layer, RequestsSeeTheStoredResult) {
  DiagResult r = eval("SUB(LYR_SWTM(TMPC|1000;850;700),TMPC@850)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  // Mean of a field linear in p, weighted by ln p: a value between the ends.
  const double d = std::log(1000.0 / 700.0);
  const double w1 = std::log(1000.0 / 850.0) / (2 * d), w3 = std::log(850.0 / 700.0) / (2 * d);
  const double mean = w1 * 25.7 + 0.5 * 10.7 + w3 * -4.3;
  EXPECT_NEAR(r.at(1, 1), mean - 10.7, 1e-4);

  r = eval("LYR_SWTM(TLNP|MAN)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_NEAR(r.at(2, 2), 2.0 + 3.0 * (std::log(1000.0) + std::log(100.0)) / 2, 1e-4);
  EXPECT_EQ(r.parm.substr(0, 5), "LXX__");
  EXPECT_EQ(r.level1, 0);
  EXPECT_EQ(r.level2, -1);
  EXPECT_EQ(r.ivcord, 0);
  EXPECT_FALSE(r.time1.empty());
  // The request's level stands again after the pass.
  EXPECT_EQ(eval("LYR_SWTM(CNST|1000;850)", "700").iret, 0);
  int l1 = 0, l2 = 0, ier = 0;
  dg_iget("LDLEVL1", 1, l1, ier);
  dg_iget("LDLEVL2", 1, l2, ier);
  EXPECT_EQ(l1, 700);
  EXPECT_EQ(l2, -1);

  EXPECT_EQ(eval("LYR_ABC(TMPC)").iret, DG_LAYER_FAILED);
  EXPECT_EQ(eval("LYR_SWTM(TMPC|1000;850)", "500", test::kDiagTime, "PRES").iret, 0);
}

TEST_F(Layer, LevelLists) {
  using L = std::vector<std::pair<int, int>>;
  const L man = {{1000, -1}, {925, -1}, {850, -1}, {700, -1}, {500, -1}, {400, -1},
                 {300, -1},  {250, -1}, {200, -1}, {150, -1}, {100, -1}};
  const L thin = {{1000, -1}, {900, -1}, {800, -1}, {700, -1}, {600, -1}, {500, -1}};
  L up;
  for (auto it = thin.rbegin(); it != thin.rend(); ++it) up.push_back(*it);
  L all;
  for (int p : kPres) all.emplace_back(p, -1);
  const L some = {{925, -1}, {900, -1}, {850, -1}, {800, -1}};
  struct Case {
    std::string expr, text, vcord;
    int iret;
    L want;
  };
  const std::vector<Case> cases = {
      {"TMPC", "MAN", "PRES", 0, man},
      {"TMPC", "MAN", "HGHT", DL_MAN_NOT_PRES, {}},
      {"TMPC", "1000-500-100", "PRES", 0, thin},
      {"TMPC", "500-1000-100", "PRES", 0, thin},
      {"TMPC", "500-1000-100", "HGHT", 0, up},
      {"TMPC", "850", "PRES", DL_ONE_LEVEL, {}},
      {"TMPC", "850:500", "PRES", DL_COLON, {}},
      {"TMPC", "ALL", "PRES", 0, all},
      {"TMPC", "930-800", "PRES", 0, some},
      {"TMPC", "700;850;700;1000.4", "PRES", 0, {{1000, -1}, {850, -1}, {700, -1}}},
      {"LDF(TMPC)", "1000;850;700", "PRES", 0, {{1000, 850}, {850, 700}}},
      {"LDF(TMPC)", "1000;850", "PRES", 0, {{1000, 850}}},
      // A range that would never end, or overrun the list.
      {"TMPC", "1000-500-0", "PRES", DL_BAD_RANGE, {}},
      {"TMPC", "1000-500--5", "PRES", DL_BAD_RANGE, {}},
      {"TMPC", "1-100000-1", "HGHT", DL_BAD_RANGE, {}},
      {"TMPC", "12345678;1", "PRES", DL_TOO_LONG, {}},
      // Levels beyond the integer range are missing, as an item that is no number.
      {"TMPC", "1;6E015", "HGHT", 0, {{1, -1}, {-9999, -1}}},
      {"TMPC", "6E15-6E15-1", "HGHT", 0, {{-9999, -1}}},
      // A step too small to move the value in single precision ends the range.
      {"TMPC", "40000000-40000100-1", "HGHT", 0, {{40000000, -1}}},
      {"LDF(TMPC)", "-3E10;850", "PRES", 0, {{850, -9999}}},
  };
  for (const Case& c : cases) {
    L got;
    EXPECT_EQ(levels(c.expr, c.text, got, c.vcord), c.iret) << c.text << " " << c.vcord;
    if (c.iret == 0) {
      EXPECT_EQ(got, c.want) << c.text << " " << c.vcord;
    }
  }
  // Layer mode needs two levels; a layer expression beside a constant.
  L got;
  std::string many;
  for (int i = 0; i < 501; ++i) many += std::to_string(i + 1) + ";";
  many.pop_back();
  EXPECT_EQ(levels("TMPC", many, got), DL_TOO_LONG);
  EXPECT_EQ(prepass("LYR_SWTM(LDF(TMPC)|1000)").iret, DL_ONE_LEVEL);
  EXPECT_EQ(prepass("LYR_SWTM(LDF(TMPC)|1000;1000)").iret, DL_NO_LEVELS);
  EXPECT_EQ(prepass("LYR_FVONISFC(PRES&LDF(TMPC)&0&1&0|1000;850)").iret, DL_MIXED);
}

TEST_F(Layer, OverLongAndBrokenTextsAreRefused) {
  const std::string longexpr = "ADD(" + std::string(130, '1') + ",LYR_SWTM(CNST))";
  struct Case {
    std::string text;
    int iret;
  };
  const std::vector<Case> cases = {
      {longexpr, DL_TOO_LONG},
      {"LYR_" + std::string(17, 'S') + "(CNST)", DL_TOO_LONG},
      {"LYR_SWTM(" + std::string(120, '1') + "|1000;850;700)", DL_TOO_LONG},
      {"LYR_SWTM(CNST" + std::string(16, '&') + ")", DL_TOO_LONG},
      {"LYR_SWTM", DL_UNCLOSED},
      {"LYR_SWTM(CNST|1000;850", DL_UNCLOSED},
      {"ADD(LYR_", DL_UNCLOSED},
      {"LYR_SWTM(|1000;850)", DL_NO_EXPR},
      {"LYR_SWTM(CNST|1000;" + std::string(8, '9') + ")", DL_TOO_LONG},
  };
  for (const Case& c : cases) EXPECT_EQ(prepass(c.text).iret, c.iret) << c.text;
}

TEST_F(Layer, ThicknessWeightedMean) {
  struct Case {
    std::string expr, glevel, gvcord;
    float want;
  };
  const std::vector<Case> cases = {
      {"LYR_SWTM(CNST|1000;850;500)", "500", "PRES", 5},
      {"LYR_SWTM(LDF(CNST)|1000;850;500)", "500", "PRES", 0},
      {"LYR_SWTM(LAV(CNST)|1000;850;500)", "500", "PRES", 5},
      {"LYR_SWTM(CNST|0;500;3000)", "500", "HGHT", 5},
      {"LYR_SWTM(LAV(CNST)|0;1000;1500;3000)", "500", "HGHT", 5},
      // Layer mode weighs each layer's own mean by its share.
      {"LYR_SWTM(LAV(TMPC)|1000;850;700)", "500", "PRES",
       static_cast<float>((std::log(1000.0 / 850) * 18.2 + std::log(850.0 / 700) * 3.2) / std::log(1000.0 / 700))},
  };
  for (const Case& c : cases) {
    const DiagResult r = eval(c.expr, c.glevel, test::kDiagTime, c.gvcord);
    ASSERT_EQ(r.iret, 0) << c.expr << " " << r.errst;
    EXPECT_NEAR(r.at(1, 1), c.want, 1e-4) << c.expr;
  }
  // Level 0 has no logarithm.
  EXPECT_EQ(prepass("LYR_SWTM(CNST|0;500;1000)").iret, DL_LOG_LEVEL);
  // One level is no mean.
  EXPECT_EQ(prepass("LYR_SWTM(CNST|1000;1000)").iret, DL_NO_LEVELS);
  // A vector inner expression, and one that does not evaluate.
  EXPECT_EQ(prepass("LYR_SWTM(WND|1000;850)").iret, DL_NO_EVAL);
  EXPECT_EQ(prepass("LYR_SWTM(NOSUCH|1000;850)").iret, DL_NO_EVAL);
}

TEST_F(Layer, MissingLevelsMissTheMeanAndTheExtremes) {
  // S is 5, 7, 7 at 1000, 850, 700; the second point misses 850.
  for (int p : {1000, 850, 700}) {
    const float s = p == 1000 ? 5.0f : 7.0f;
    std::vector<float> sv(12, s), ov(12, static_cast<float>(p));
    if (p == 850) sv[1] = M;
    if (p == 1000) sv[2] = M;
    field("S", sv, DiagAt{p});
    field("O", ov, DiagAt{p});
  }
  DiagResult r = eval("LYR_SWTM(S|1000;850;700)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_EQ(r.grid[1], M);
  EXPECT_NEAR(r.grid[0], 5 * std::log(1000.0 / 850) / (2 * std::log(1000.0 / 700)) + 7 * (1 - std::log(1000.0 / 850) / (2 * std::log(1000.0 / 700))), 1e-4);

  struct Case {
    std::string key;
    float p0, p1, p2;
  };
  const std::vector<Case> cases = {
      {"MXVAL", 7, 7, 7},
      {"MXOUT", 850, 700, 850},
      {"MNVAL", 5, M, M},
      {"MNOUT", 1000, M, M},
  };
  for (const Case& c : cases) {
    r = eval("LYR_MXMN(S&" + c.key + "&O|1000;850;700)");
    ASSERT_EQ(r.iret, 0) << c.key << " " << r.errst;
    EXPECT_EQ(r.grid[0], c.p0) << c.key;
    EXPECT_EQ(r.grid[1], c.p1) << c.key;
    EXPECT_EQ(r.grid[2], c.p2) << c.key;
  }
  EXPECT_EQ(prepass("LYR_MXMN(S&MAX|1000;850;700)").iret, DL_BAD_KEY);
  EXPECT_EQ(prepass("LYR_MXMN(S|1000;850;700)").iret, DL_BAD_KEY);
}

TEST_F(Layer, ExtremesOfAFieldAtAFixedLevel) {
  // A field written with its own level is one grid at every level of the
  // list: the walk must not free the grid it keeps.
  for (int p : {1000, 850, 700}) {
    field("S", std::vector<float>(12, p == 850 ? 9.0f : 5.0f), DiagAt{p});
    field("O", std::vector<float>(12, static_cast<float>(p)), DiagAt{p});
  }
  DiagResult r = eval("LYR_MXMN(S&MXOUT&O@500|1000;850;700)");
  EXPECT_NE(r.iret, 0);  // no O at 500
  field("O", std::vector<float>(12, 500.0f), DiagAt{500});
  r = eval("LYR_MXMN(S&MXOUT&O@500|1000;850;700)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_EQ(r.grid[0], 500.0f);
  r = eval("LYR_MXMN(S@850&MXVAL&O|1000;850;700)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_EQ(r.grid[0], 9.0f);
  r = eval("LYR_MXMN(S@850&MXOUT&S@850|1000;850;700)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_EQ(r.grid[0], 9.0f);
}

TEST_F(Layer, ValueOnAnIsosurface) {
  DiagResult r = eval("LYR_FVONISFC(PRES&TMPC&0&1&0|ALL)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_NEAR(r.at(1, 1), 743, 0.001);
  EXPECT_EQ(eval("LYR_FVONISFC(PRES&TMPC&0&2&0|ALL)").at(1, 1), M);
  // From the far end the first crossing is the same one.
  EXPECT_NEAR(eval("LYR_FVONISFC(PRES&TMPC&0&-1&0|ALL)").at(1, 1), 743, 0.001);
  // TMPC falls from 1000 upward, rises from 100 downward.
  EXPECT_NEAR(eval("LYR_FVONISFC(PRES&TMPC&0&1&-1|ALL)").at(1, 1), 743, 0.001);
  EXPECT_EQ(eval("LYR_FVONISFC(PRES&TMPC&0&1&1|ALL)").at(1, 1), M);
  EXPECT_NEAR(eval("LYR_FVONISFC(PRES&TMPC&0&-1&1|ALL)").at(1, 1), 743, 0.001);
  EXPECT_EQ(eval("LYR_FVONISFC(PRES&TMPC&0&-1&-1|ALL)").at(1, 1), M);

  // A small rise keeps the sign of a rise; a missing level is no crossing.
  for (int p : {1000, 850, 700}) {
    std::vector<float> w(12, p == 1000 ? 0.0f : 0.005f);
    if (p == 850) w[1] = M;
    w[2] = p == 1000 ? 0.0f : (p == 850 ? M : 0.005f);
    field("W", w, DiagAt{p});
  }
  r = eval("LYR_FVONISFC(PRES&W&0.001&1&1|1000;850;700)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_NEAR(r.grid[0], 1000 - 150 * 0.2f, 0.01);
  // Missing at 850: the step 1000-850 and 850-700 hold no crossing.
  EXPECT_EQ(r.grid[1], M);
  EXPECT_EQ(r.grid[2], M);
  EXPECT_EQ(eval("LYR_FVONISFC(PRES&W&0.001&1&-1|1000;850;700)").grid[0], M);

  // Fields written with their own level are one grid at every level.
  EXPECT_NEAR(eval("LYR_FVONISFC(PRES@500&TMPC&0&1&0|ALL)").at(1, 1), 500, 0.001);
  r = eval("LYR_FVONISFC(PRES&TMPC@500&0&1&0|ALL)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_EQ(r.at(1, 1), M);
  EXPECT_NEAR(eval("LYR_FVONISFC(PRES&TMPC&0&1&0|ALL)").at(1, 1), 743, 0.001);
}

}  // namespace
}  // namespace broma
