/*
 * Checks how condition strings such as "<500" or "*100" are parsed for level and station outputs,
 * applied to computed values, and looked up as options. The tests work through the shared state in
 * pccond: a parse fills it, and the apply and lookup calls read it. That fixes the order of calls:
 * data set, output definition, conditions, then values, because a new output definition clears the
 * condition flags. The parsing and apply tables repeat the whole setup for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/strformat.h"
#include "pc_fixture.h"

namespace broma {
namespace {

using test::M;
using test::names;

class PcCondition : public test::PcTest {
 protected:
  // Level outputs PRES, WTHR (character-valued) and TMPC, and one condition
  // string for output `at`.
  void level_conditions(const std::string& cond, std::size_t at = 0) {
    // A failing ASSERT leaves only this helper, so the calling test still runs on with an
    // incomplete setup.
    ASSERT_EQ(init(1, names({"PRES", "TMPC", "WNUM"})), 0);
    ASSERT_EQ(dflv(names({"PRES", "WTHR", "TMPC"})).iret, 0);
    // WTHR is derived here from the stored WNUM, which makes it character-valued. The text cases
    // at index 1 depend on that.
    ASSERT_TRUE(pctabl.qchr[1]);
    std::vector<std::string> c(3, std::string(24, ' '));
    c[at] = field(cond, 24);
    int iret = 99;
    pc_slcd_(3, c, iret);
    ASSERT_EQ(iret, 0);
  }
  // The parsed conditions of output i as "sym num text|...".
  static std::string shown(std::size_t i) {
    std::string s;
    for (std::size_t j = 0; j < static_cast<std::size_t>(pccond.nlvcnd[i]); ++j)
      s += strformat("%c %g %s%s|", pccond.symlev[i][j], static_cast<double>(pccond.rlvcnd[i][j]),
                     pccond.cclcnd[i][j].c_str(), pccond.msgcnd[i][j] ? " M" : "");
    return s;
  }
  // Runs one value and text through the conditions of output `at`. v is both input and result, so
  // a caller sees scaling as well as the returned status. The other outputs have no conditions and
  // cannot cause a failure.
  static int apply(float& v, const std::string& text = "", std::size_t at = 0) {
    std::vector<float> r = {1000, 0, 0};
    std::vector<std::string> t(3, std::string(12, ' '));
    r[at] = v;
    t[at] = field(text, 12);
    int iret = 99;
    pc_clcd_(3, r, t, iret);
    v = r[at];
    return iret;
  }
};

TEST_F(PcCondition, Parsing) {
  struct Case {
    const char* cond;
    const char* want;
  };
  // A value that is not a number is stored as -9999 with its text kept, cut or padded to 8
  // characters. "M" and "XM" set the missing flag and leave the text blank. At most five
  // conditions are kept per output, so the sixth in "<1>2<3>4<5>6" is dropped.
  const Case cases[] = {
      {"<500", "< 500 500     |"},
      {"*100", "* 100 100     |"},
      {"> 0 < 1 0", "> 0 0       |< 10 10      |"},  // blanks removed
      {"$270", "$ 270 270     |"},
      {"=M", "= -9999          M|"},
      {"=XM", "= -9999          M|"},
      {"=ABCDEFGHIJ", "= -9999 ABCDEFGH|"},
      {"abc<5", "< 5 5       |"},       // text before the first symbol
      {"<<5", "< 5 5       |"},         // a symbol without value is dropped
      {"<-5", "< -5 -5      |"},        // an arithmetic sign inside a value
      {"<5*2", "< -9999 5*2     |"},
      {"5<", ""},
      {"<5>", "< -9999 5>      |"},     // a last symbol belongs to the value
      {"<", ""},
      {"<1>2<3>4<5>6", "< 1 1       |> 2 2       |< 3 3       |> 4 4       |< 5 5       |"},
      {"<1>2<3>4<5>6<7", "< 1 1       |> 2 2       |< 3 3       |> 4 4       |< 5 5       |"},
      {"<1234567890123456789012", "< -9999 12345678|"},  // 20 characters are read
  };
  for (const Case& c : cases) {
    level_conditions(c.cond);
    EXPECT_EQ(shown(0), c.want) << c.cond;
  }
}

TEST_F(PcCondition, ApplyToNumbers) {
  struct Case {
    const char* cond;
    float in;
    int iret;
    float out;
  };
  // Limits are inclusive, and a missing value fails "<" and ">" but passes through "*" unchanged.
  // Conditions act from left to right on the running value: "-5<0" turns 3 into -2, which then
  // passes "<0". Dividing by zero gives missing with status 0, and "$" and "&...@" leave the value
  // as it is.
  const Case cases[] = {
      {"<500", 500, 0, 500}, {"<500", 500.1f, PC_FAILS_CONDITION, 500.1f},
      {"<500", M, PC_FAILS_CONDITION, M}, {">0<10", -0.1f, PC_FAILS_CONDITION, -0.1f},
      {">0<10", 0, 0, 0}, {">0<10", 10, 0, 10}, {">0<10", 10.1f, PC_FAILS_CONDITION, 10.1f},
      {"*100", 0.5f, 0, 50}, {"*100", M, 0, M}, {"*2", 3, 0, 6}, {"-5<0", 3, 0, -2},
      {"/0", 3, 0, M}, {"=M", M, 0, M}, {"=M", -9999.05f, PC_FAILS_CONDITION, -9999.05f},
      {"=M", 0, PC_FAILS_CONDITION, 0}, {"=5", 5, 0, 5}, {"=5", 5.5f, PC_FAILS_CONDITION, 5.5f},
      {"$270", 1, 0, 1}, {"&3@4", M, 0, M},
  };
  for (const Case& c : cases) {
    level_conditions(c.cond, 2);
    float v = c.in;
    EXPECT_EQ(apply(v, "", 2), c.iret) << c.cond << " " << c.in;
    EXPECT_EQ(v, c.out) << c.cond << " " << c.in;
  }
}

TEST_F(PcCondition, ApplyToTexts) {
  struct Case {
    const char* cond;
    const char* text;
    int iret;
  };
  // The alternatives between slashes are searched for anywhere in the text, so "SHRA" matches RA.
  // A match directly followed by "-" does not count: "RA-" fails, while "RA-SN" passes through SN.
  const Case cases[] = {
      {"=RA/SN", "SHRA", 0}, {"=RA/SN", "RA-", PC_FAILS_CONDITION}, {"=RA/SN", "RA-SN", 0},
      {"=RA/SN", "FG", PC_FAILS_CONDITION}, {"=RA/SN", "FG RA", 0},
      {"=RA", "1234567RA-", 0},  // "-" past column 7
      {"=5", "5", PC_FAILS_CONDITION},
      {"=RA//SN", "FG", PC_FAILS_CONDITION},  // an empty alternative matches nothing
  };
  for (const Case& c : cases) {
    level_conditions(c.cond, 1);
    float v = 0;
    EXPECT_EQ(apply(v, c.text, 1), c.iret) << c.cond << " '" << c.text << "'";
  }
  // Each alternative is stored blank-padded to four characters with its own length, so SN is kept
  // as "SN  " with length 2.
  level_conditions("=RA/SN", 1);
  EXPECT_EQ(pccond.nclvcc[1][0], 2);
  EXPECT_EQ(pccond.clvcnd[1][0][1], "SN  ");
  EXPECT_EQ(pccond.ilncnd[1][0][1], 2);
}

TEST_F(PcCondition, FirstFailureStops) {
  level_conditions("<100");
  int iret = 99;
  // Replaces the condition set by the helper, which was needed only for its definitions. 500 fails
  // "<100", so "*2" must not turn the third value into 8.
  std::vector<std::string> c = names({"<100", "", "*2"}, 8);
  pc_slcd_(3, c, iret);
  std::vector<float> r = {500, 0, 4};
  pc_clcd_(3, r, names({"", "", ""}, 12), iret);
  EXPECT_EQ(iret, PC_FAILS_CONDITION);
  EXPECT_EQ(r[2], 4);  // later outputs are not worked on
}

TEST_F(PcCondition, CountsAndFlags) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC"})), 0);
  ASSERT_EQ(dflv(names({"PRES", "TMPC"})).iret, 0);
  int iret = 99;
  // Three conditions for two outputs are refused as a whole: neither the flag nor the first
  // output's count is set.
  pc_slcd_(3, names({"<5", "<5", "<5"}), iret);
  EXPECT_EQ(iret, PC_CONDITION_COUNT);
  EXPECT_FALSE(pccond.levcnd);
  EXPECT_EQ(pccond.nlvcnd[0], 0);

  pc_slcd_(2, names({"<5", ""}), iret);
  EXPECT_TRUE(pccond.levcnd);
  pc_slcd_(2, names({"", ""}), iret);  // parsing never clears the flag
  EXPECT_TRUE(pccond.levcnd);
  EXPECT_EQ(pccond.nlvcnd[0], 0);
  ASSERT_EQ(dflv(names({"PRES"})).iret, 0);  // a new definition does
  EXPECT_FALSE(pccond.levcnd);
}

TEST_F(PcCondition, StationConditions) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC", "DWPC"})), 0);
  ASSERT_EQ(dfst(names({"SELV", "LIFT"})).iret, 0);
  int iret = 99;
  pc_sscd_(1, names({"<5"}), iret);
  EXPECT_EQ(iret, PC_CONDITION_COUNT);
  pc_sscd_(2, names({"=5", "*10>0"}, 8), iret);
  ASSERT_EQ(iret, 0);
  EXPECT_TRUE(pccond.stncnd);
  struct Case {
    float selv, lift;
    int iret;
    float lift_out;
  };
  // With "=5" on SELV, 4 or missing fails first and LIFT keeps its 1. With "*10>0" on LIFT, -1 is
  // scaled to -10 before the test fails, and the scaled value stays.
  const Case cases[] = {{5, 1, 0, 10},
                        {M, 1, PC_FAILS_CONDITION, 1},
                        {4, 1, PC_FAILS_CONDITION, 1},
                        {5, -1, PC_FAILS_CONDITION, -10},
                        {5, M, PC_FAILS_CONDITION, M}};
  for (const Case& c : cases) {
    std::vector<float> r = {c.selv, c.lift};
    pc_cscd_(2, r, iret);
    EXPECT_EQ(iret, c.iret) << c.selv << " " << c.lift;
    EXPECT_EQ(r[1], c.lift_out);
  }
  ASSERT_EQ(dfst(names({"SELV", "LIFT"})).iret, 0);
  EXPECT_FALSE(pccond.stncnd);
}

TEST_F(PcCondition, OptionsForTheOutputBeingComputed) {
  level_conditions("$10<5$20!7=M", 2);
  struct Case {
    int icndtp, ilvprm;
    const char* sym;
    int nocc;
    int iret;
    float value;
  };
  // nocc counts from 1 among the conditions with the same symbol, so the second "$" gives 20
  // although "<5" stands between. ilvprm is the output's position from 1; only output 3 has
  // conditions. "=M" holds no usable value and is reported as no condition.
  const Case cases[] = {
      {1, 3, "$", 1, 0, 10}, {1, 3, "$", 2, 0, 20}, {1, 3, "$", 3, PC_NO_CONDITION, M},
      {1, 3, "$ ", 1, 0, 10}, {1, 3, "$X", 1, PC_NO_CONDITION, M}, {1, 3, "!", 1, 0, 7},
      {1, 3, "=", 1, PC_NO_CONDITION, M}, {1, 3, "$", 0, PC_NO_CONDITION, M},
      {1, 0, "$", 1, PC_NO_CONDITION, M}, {1, 1, "$", 1, PC_NO_CONDITION, M},
      {0, 3, "$", 1, PC_NO_CONDITION, M}, {3, 3, "$", 1, PC_NO_CONDITION, M},
  };
  for (const Case& c : cases) {
    // pc_gcnd_ has no argument for the output. It reads the kind of output and its position from
    // pccond, so the test sets both by hand.
    pccond.icndtp = c.icndtp;
    pccond.ilvprm = c.ilvprm;
    float v = 1;
    std::string text(8, '?');
    int iret = 99;
    pc_gcnd_(c.sym, c.nocc, v, text, iret);
    EXPECT_EQ(iret, c.iret) << c.sym << c.nocc << " at " << c.ilvprm;
    EXPECT_EQ(v, c.value);
    if (c.iret == 0) EXPECT_EQ(std::stod(text), c.value);
    else EXPECT_EQ(text, "        ");
  }

  // Station outputs.
  ASSERT_EQ(dfst(names({"SELV"})).iret, 0);
  int iret = 99;
  pc_sscd_(1, names({"$45"}), iret);
  // Kind 2 selects the station conditions, with istprm as the position; the ilvprm left over from
  // the last case plays no part.
  pccond.icndtp = 2;
  pccond.istprm = 1;
  float v = 0;
  std::string text(8, ' ');
  pc_gcnd_("$", 1, v, text, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v, 45);
  EXPECT_EQ(text, "45      ");
}

}  // namespace
}  // namespace broma
