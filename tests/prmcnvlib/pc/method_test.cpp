#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "pc_fixture.h"

namespace broma {
namespace {

using test::names;

class PcMethod : public test::PcTest {
 protected:
  struct Built {
    std::array<bool, 44> cmp{};
    int np = -1;
    int iret = 99;
  };
  static Built meth(int index, const std::vector<std::string>& in, const std::vector<std::string>& out) {
    Built b;
    pc_meth_(index, static_cast<int>(in.size()), in, static_cast<int>(out.size()), out, b.cmp, b.np,
             b.iret);
    return b;
  }
  // The function list of a method as "NAME(p,p,p,p)->q".
  static std::vector<std::string> functions(int index) {
    const auto m = static_cast<std::size_t>(index - 1);
    std::vector<std::string> v;
    for (std::size_t f = 0; f < static_cast<std::size_t>(pctabl.kfunc[m]); ++f) {
      const int* p = &pctabl.kposno[m][f * 4];
      v.push_back(strformat("%s(%d,%d,%d,%d)->%d", std::string(fsig(pctabl.kfuncn[m][f])).c_str(), p[0],
                            p[1], p[2], p[3], pctabl.koutfn[m][f]));
    }
    return v;
  }
};

TEST_F(PcMethod, AliasesAndPassThroughNeedNoTable) {
  Built b = meth(1, names({"PRES", "TEMP"}), names({"TMPC"}));
  EXPECT_EQ(b.iret, 0);
  EXPECT_EQ(b.np, 1);
  EXPECT_TRUE(b.cmp[0]);
  EXPECT_EQ(functions(1), (std::vector<std::string>{"SAMEPARM(2,0,0,0)->3"}));
  EXPECT_FALSE(zavbdta.tablrd);

  b = meth(1, names({"PRES", "TMPC"}), names({"PRES", "TMPC"}));
  EXPECT_EQ(b.np, 2);
  EXPECT_EQ(pctabl.kfunc[0], 0);
  EXPECT_EQ(pctabl.kans[0][0], 1);
  EXPECT_EQ(pctabl.kans[0][1], 2);
  EXPECT_FALSE(zavbdta.tablrd);
  EXPECT_TRUE(pctabl.tabflg[0]);
  EXPECT_EQ(pctabl.kfound[0], 2);

  // Both temperature names stored: an output that neither they nor their
  // aliases give still sends the build to the table.
  b = meth(1, names({"TEMP", "TMPC"}), names({"DWPT"}));
  EXPECT_FALSE(b.cmp[0]);
  EXPECT_TRUE(zavbdta.tablrd);
}

TEST_F(PcMethod, DerivesInPassesAndKeepsOnlyWhatIsNeeded) {
  // TVRC needs TVRK, which must be derived first; THTA and RELH are not asked.
  const Built b = meth(1, names({"PRES", "TEMP", "DWPT"}), names({"TVRC", "PRES", "XXXX"}));
  EXPECT_EQ(b.iret, 0);
  EXPECT_EQ(b.np, 2);
  EXPECT_TRUE(b.cmp[0] && b.cmp[1] && !b.cmp[2]);
  EXPECT_EQ(pctabl.kans[0][1], 1);
  EXPECT_EQ(pctabl.kans[0][2], 0);
  // Inputs 1-3, aliases TMPC 4 and DWPC 5; every function after its inputs.
  const std::vector<std::string> f = functions(1);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0], "SAMEPARM(2,0,0,0)->4");
  EXPECT_EQ(f[1], "SAMEPARM(3,0,0,0)->5");
  EXPECT_TRUE(f[2].starts_with("PR_TVRK(4,5,1,0)->"));
  EXPECT_TRUE(f[3].starts_with("PR_TMKC("));
  EXPECT_EQ(pctabl.koutfn[0][3], pctabl.kans[0][0]);
  EXPECT_EQ(pctabl.kposno[0][3 * 4], pctabl.koutfn[0][2]);
}

TEST_F(PcMethod, FirstUsableEntryWins) {
  rules(
      "A = PR_TMCK ( B )\n"   // B only comes from the second pass
      "A = PR_TMKC ( C )\n"
      "B = PR_TMCF ( C )\n");
  Built b = meth(1, names({"C"}), names({"A"}));
  EXPECT_EQ(b.np, 1);
  ASSERT_EQ(functions(1).size(), 1u);
  EXPECT_EQ(functions(1)[0], "PR_TMKC(1,0,0,0)->2");

  // Only the entry through B: found in the second pass.
  reset_pc_state();
  rules("A = PR_TMCK ( B )\nB = PR_TMCF ( C )\n");
  b = meth(1, names({"C"}), names({"A"}));
  EXPECT_EQ(b.np, 1);
  EXPECT_EQ(functions(1), (std::vector<std::string>{"PR_TMCF(1,0,0,0)->2", "PR_TMCK(2,0,0,0)->3"}));
}

TEST_F(PcMethod, CyclesEndTheBuild) {
  rules("A = PR_TMCK ( B )\nB = PR_TMCK ( A )\nX = PR_TMCK ( Y )\n");
  const Built b = meth(1, names({"C"}), names({"A", "X"}));
  EXPECT_EQ(b.iret, 0);
  EXPECT_EQ(b.np, 0);
  EXPECT_EQ(pctabl.kfunc[0], 0);
  EXPECT_TRUE(pctabl.tabflg[0]);
}

TEST_F(PcMethod, CharacterOutputs) {
  const Built b = meth(1, names({"PRES", "WNUM", "WTHR"}), names({"WTHR", "PRES"}));
  EXPECT_EQ(b.np, 2);
  EXPECT_FALSE(pctabl.qchr[0]);  // an input is never character-valued
  meth(1, names({"PRES", "WNUM"}), names({"PRES", "WTHR"}));
  EXPECT_FALSE(pctabl.qchr[0]);
  EXPECT_TRUE(pctabl.qchr[1]);
  EXPECT_EQ(pctabl.chrfnc[1], "PT_WCOD ");
  EXPECT_EQ(pctabl.chrfnc[0], "        ");
  // Flags of the outputs from the flag table.
  EXPECT_FALSE(pctabl.qint[0][1]);
  EXPECT_TRUE(pctabl.qint[0][0] && pctabl.qext[0][0]);
}

TEST_F(PcMethod, RefusesBadCountsAndIndexInThatOrder) {
  ASSERT_EQ(meth(2, names({"PRES"}), names({"PRES"})).iret, 0);
  const auto before = pctabl.kinpm;
  struct Case {
    int index, nin, nout, iret;
  };
  const Case cases[] = {
      {1, 0, 1, PC_BAD_NPARM}, {1, 45, 1, PC_BAD_NPARM}, {1, 1, 0, PC_BAD_NOUT},
      {1, 1, 45, PC_BAD_NOUT}, {0, 1, 1, PC_BAD_METHOD}, {8, 1, 1, PC_BAD_METHOD},
      {8, 0, 0, PC_BAD_NPARM}, {8, 1, 0, PC_BAD_NOUT},
  };
  const auto in = std::vector<std::string>(45, "PRES");
  for (const Case& c : cases) {
    std::array<bool, 45> cmp{};
    cmp.fill(true);
    int np = 77, iret = 99;
    pc_meth_(c.index, c.nin, in, c.nout, in, cmp, np, iret);
    EXPECT_EQ(iret, c.iret) << c.index << " " << c.nin << " " << c.nout;
    EXPECT_EQ(np, 77);
    EXPECT_TRUE(cmp[0]);
  }
  EXPECT_EQ(pctabl.kinpm, before);
  EXPECT_TRUE(pctabl.tabflg[1]);
}

TEST_F(PcMethod, FullWorkingTableStopsDeriving) {
  // 44 inputs and 400 rules that all apply: the working table fills up
  // while intermediates are derived. Q is added before that and is still
  // found; WANT would need a parameter that no longer fits.
  std::string text;
  for (int i = 1; i <= 100; ++i) text += strformat("P%03d = PR_TMCK ( I01 )\n", i);
  text += "Q = PR_TMCK ( P100 )\n";
  for (int i = 101; i <= 398; ++i) text += strformat("P%03d = PR_TMCK ( I01 )\n", i);
  text += "WANT = PR_TMCK ( P398 )\n";
  rules(text);
  std::vector<std::string> in;
  for (int i = 1; i <= 44; ++i) in.push_back(strformat("I%02d", i));
  const Built b = meth(1, in, names({"WANT", "Q"}));
  EXPECT_EQ(b.iret, 0);
  EXPECT_EQ(b.np, 1);
  EXPECT_FALSE(b.cmp[0]);
  EXPECT_TRUE(b.cmp[1]);
  EXPECT_EQ(functions(1), (std::vector<std::string>{"PR_TMCK(1,0,0,0)->144", "PR_TMCK(144,0,0,0)->145"}));
}

// A build from lists met before is the method kept from them; it must be
// what a fresh engine builds, and a table read anew must not be hidden by
// it.
TEST_F(PcMethod, AKeptMethodIsWhatAFreshBuildGives) {
  struct Image {
    Built b;
    std::vector<std::string> functions;
    std::array<int, 44> kans{};
    bool qchr1 = false, qint0 = false;
    std::string chrfnc1;
    int koutpm = 0;
    bool operator==(const Image& o) const {
      return b.cmp == o.b.cmp && b.np == o.b.np && b.iret == o.b.iret && functions == o.functions &&
             kans == o.kans && qchr1 == o.qchr1 && qint0 == o.qint0 && chrfnc1 == o.chrfnc1 && koutpm == o.koutpm;
    }
  };
  const auto build = [&](const std::vector<std::string>& in, const std::vector<std::string>& out) {
    Image i;
    i.b = meth(1, in, out);
    i.functions = functions(1);
    i.kans = pctabl.kans[0];
    i.qchr1 = pctabl.qchr[1];
    i.qint0 = pctabl.qint[0][0];
    i.chrfnc1 = pctabl.chrfnc[1];
    i.koutpm = pctabl.koutpm[0];
    return i;
  };
  const std::vector<std::string> in_a = names({"PRES", "WNUM"}), out_a = names({"PRES", "WTHR"});
  const std::vector<std::string> in_b = names({"PRES", "TEMP", "DWPT"}), out_b = names({"TVRC", "PRES", "XXXX"});
  const Image fresh_a = build(in_a, out_a);
  reset_pc_state();
  const Image fresh_b = build(in_b, out_b);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(build(in_a, out_a), fresh_a) << round;
    EXPECT_EQ(build(in_b, out_b), fresh_b) << round;
  }
  // Names are kept as the engine reads them: inputs by 4 characters.
  EXPECT_EQ(build(names({"PRESSURE", "WNUM"}, 8), out_a), fresh_a);

  // The table read again (as the library's start-up makes it) with
  // another rule for WTHR.
  std::string text = test::kRules;
  text.replace(text.find("PT_WCOD"), 7, "PT_WTMO");
  rules(text);
  zavbdta.tablrd = false;
  const Image again = build(in_a, out_a);
  EXPECT_EQ(again.chrfnc1, "PT_WTMO ");
}

}  // namespace
}  // namespace broma
