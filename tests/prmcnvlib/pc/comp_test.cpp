#include <gtest/gtest.h>

#include <vector>

#include "pc_fixture.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::M;
using test::names;
using PcComp = test::PcTest;

TEST_F(PcComp, RunsTheMethodOnOneLevel) {
  ASSERT_EQ(init(1, names({"PRES", "TEMP", "DWPT", "DRCT", "SKNT"})), 0);
  const auto d = dflv(names({"SKNT", "THTE", "TVRC", "UWND", "TMPF", "RELH", "NONE"}));
  ASSERT_EQ(d.iret, 0);
  EXPECT_EQ(d.ncomp, 6);
  int iret = 99;
  std::vector<float> out(7, 123.0f);
  pc_comp_(1, std::vector<float>{850, 10, 5, 270, 20}, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out[0], 20);
  EXPECT_EQ(out[1], pr_thte_(850, 10, 5));
  EXPECT_EQ(out[2], pr_tmkc_(pr_tvrk_(10, 5, 850)));
  EXPECT_EQ(out[3], pr_uwnd_(pr_knms_(20), 270));
  EXPECT_EQ(out[4], pr_tmcf_(10));
  EXPECT_EQ(out[5], pr_relh_(10, 5));
  EXPECT_EQ(out[6], 123.0f);  // not computable: left as the caller set it

  // A missing input goes to the functions, which decide.
  out.assign(7, 0.0f);
  pc_comp_(1, std::vector<float>{850, 10, M, 270, 20}, out, iret);
  EXPECT_EQ(out[1], M);
  EXPECT_EQ(out[2], pr_tmkc_(pr_tmck_(10)));  // no dew point: the plain temperature
}

TEST_F(PcComp, OutputsThatAreInputsAreCopied) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC", "HGHT"})), 0);
  ASSERT_EQ(dflv(names({"HGHT", "PRES"})).iret, 0);
  EXPECT_EQ(pctabl.kfunc[0], 0);
  int iret = 99;
  const auto out = comp(1, {500, -20, 5600}, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out, (std::vector<float>{5600, 500}));
}

TEST_F(PcComp, ConditionsReadByFunctions) {
  rules(std::string(test::kRules) + "X = PR_WCMP ( DRCT, SPED )\nY = SAMEPARM ( X )\n");
  const float th = pr_thta_(10, 850), te = pr_thte_(850, 10, 5);
  struct Case {
    const char* out;
    const char* cond;
    float want;
  };
  const Case cases[] = {
      {"WCMP", "", pr_wcmp_(200, 15, 90)},
      {"WCMP", "$270", pr_wcmp_(200, 15, 270)},
      {"LTMP", "", pr_ltmp_(th, te, 500)},
      {"LTMP", "!0", pr_ltmp_(th, te, 500)},  // not above 0: the default
      {"LTMP", "!700", pr_ltmp_(th, te, 700)},
      // X is an intermediate value: it sees no output's condition.
      {"Y", "$270", pr_wcmp_(200, 15, 90)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(init(1, names({"PRES", "TMPC", "DWPC", "DRCT", "SPED"})), 0);
    ASSERT_EQ(dflv(names({"PRES", c.out})).iret, 0);
    int iret = 99;
    pc_slcd_(2, names({"", c.cond}, 8), iret);
    ASSERT_EQ(iret, 0);
    const auto out = comp(1, {850, 10, 5, 200, 15}, iret);
    EXPECT_EQ(out[1], c.want) << c.out << c.cond;
    EXPECT_EQ(pccond.icndtp, 1);
  }
}

TEST_F(PcComp, DispatcherRows) {
  pcsstn.telv = 1000;
  const auto funcs = names({"SAMEPARM", "", "PT_WCOD", "PR_PALT", "PR_THTE", "NOSUCH", "pr_tmck",
                            "PR_TMCKX"},
                           8);
  // Positions: 1, 2 inputs; each function writes its own position 3 on.
  std::vector<int> ipos = {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                           1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<int> iout = {3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<int> locout(8, 0);
  std::vector<float> data = {1013.25f, 44, 1, 1, 1, 1, 1, 1, 1, 1};
  int iret = 99;
  pccond.icndtp = 2;
  pccond.ilvprm = 7;
  pc_func_(8, funcs, ipos, 4, iout, false, locout, data, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(data[2], 1013.25f);                // SAMEPARM
  EXPECT_EQ(data[3], 1.0f);                    // blank: nothing stored
  EXPECT_EQ(data[4], 44.0f);                   // a PT name passes its code on
  EXPECT_EQ(data[5], pr_palt_(1013.25f, 1000));  // the station's elevation
  EXPECT_EQ(data[6], M);                       // fewer inputs than the function takes
  EXPECT_EQ(data[7], M);                       // unknown names
  EXPECT_EQ(data[8], M);
  EXPECT_EQ(data[9], M);
  EXPECT_EQ(pccond.icndtp, 2);  // left alone without setlev
  EXPECT_EQ(pccond.ilvprm, 7);

  pc_func_(1, funcs, ipos, 4, iout, true, std::vector<int>{5}, data, iret);
  EXPECT_EQ(pccond.icndtp, 1);
  EXPECT_EQ(pccond.ilvprm, 5);
}

TEST_F(PcComp, DispatcherStaysInsideItsLists) {
  std::vector<float> data = {7, 8};
  int iret = 99;
  // Positions beyond the table read as missing; outputs beyond it are dropped.
  pc_func_(4, names({"SAMEPARM", "SAMEPARM", "SAMEPARM", "SAMEPARM"}, 8),
           std::vector<int>{99, 1, -3}, 1, std::vector<int>{2, 0, 9}, true, std::vector<int>{}, data,
           iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(data, (std::vector<float>{7, M}));
  EXPECT_EQ(pccond.ilvprm, 0);
}

TEST_F(PcComp, RefusesUnbuiltMethods) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC"})), 0);
  ASSERT_EQ(dflv(names({"TMPK"})).iret, 0);
  std::vector<float> out = {5};
  int iret = 0;
  for (int index : {0, 8, -1}) {
    pc_comp_(index, std::vector<float>{1, 2}, out, iret);
    EXPECT_EQ(iret, PC_NO_METHOD);
  }
  pc_comp_(1, std::vector<float>{1000, 0}, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out[0], pr_tmck_(0));

  ASSERT_EQ(init(1, names({"PRES", "TMPC"})), 0);  // a new data set unbuilds it
  out[0] = 5;
  pc_comp_(1, std::vector<float>{1000, 0}, out, iret);
  EXPECT_EQ(iret, PC_NO_METHOD);
  EXPECT_EQ(out[0], 5);
}

}  // namespace
}  // namespace broma
