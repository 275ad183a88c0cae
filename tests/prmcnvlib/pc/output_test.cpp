/*
 * Defines a data set, asks for outputs and checks both the returned flags and the engine's own
 * tables. Each test goes through `init`, then one of the output definitions (level, station or
 * mixed), which decides for every name whether it can be computed and fills shared state such as
 * `pctabl`, `pcintx`, `pccstn` and `pcing`. That state outlives the call, so a later definition in
 * the same test starts from what an earlier one left, unless `reset_pc_state` comes between.
 * Statuses start at 99, so a routine that never sets one fails the check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/strformat.h"
#include "pc_fixture.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::M;
using test::names;
using PcOutput = test::PcTest;

// Flags are preset to true because a refused call must leave them alone, while `ncomp` has to
// change from the -1 of `Def` to 0. Counts of 0 and 45 are refused; 44 outputs are accepted
// further down.
TEST_F(PcOutput, LevelOutputsNeedADataSetAndACount) {
  Def d;
  d.chr.fill(true);
  d.cmp.fill(true);
  pc_dflv_(1, names({"TMPC"}), d.chr, d.cmp, d.ncomp, d.iret);
  EXPECT_EQ(d.iret, PC_NO_DATA_SET);
  EXPECT_EQ(d.ncomp, 0);
  EXPECT_TRUE(d.chr[0] && d.cmp[0]);  // untouched

  ASSERT_EQ(init(1, names({"PRES", "TMPC"})), 0);
  for (int n : {0, 45}) {
    const auto out = std::vector<std::string>(45, "TMPC");
    pc_dflv_(n, out, d.chr, d.cmp, d.ncomp, d.iret);
    EXPECT_EQ(d.iret, PC_BAD_NOUT);
    EXPECT_TRUE(d.cmp[0]);
  }
  pc_dfst_(0, names({"STID"}), d.chr, d.cmp, d.ncomp, d.iret);
  EXPECT_EQ(d.iret, PC_BAD_NOUT);
}

TEST_F(PcOutput, LevelOutputsWithInterpolation) {
  ASSERT_EQ(init(1, names({"PRES", "TEMP", "DWPT", "HGHT", "OMEG", "WNUM"})), 0);
  const auto d = dflv(names({"TMPC", "OMEG", "RELH", "WTHR", "NONE"}));
  ASSERT_EQ(d.iret, 0);
  // NONE has no rule, so four of the five names count. Failure to find one name does not make the
  // status nonzero.
  EXPECT_EQ(d.ncomp, 4);
  const std::array<bool, 5> cmp = {true, true, true, true, false};
  const std::array<bool, 5> chr = {false, false, false, true, false};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.cmp[i], cmp[i]) << i;
    EXPECT_EQ(d.chr[i], chr[i]) << i;
    EXPECT_EQ(pctabl.qcmp[i], cmp[i]) << i;
  }
  // The intermediate list: PRES, TMPC, DWPC (what RELH needs), then the
  // outputs the basics cannot give. Heights are not needed.
  EXPECT_TRUE(pcintx.doint);
  EXPECT_TRUE(pctabl.tabflg[1] && pctabl.tabflg[2]);
  EXPECT_EQ(pctabl.koutpm[1], 5);
  EXPECT_EQ(pcintx.jhght2, 0);
  int iret = 99;
  // Method 2 takes the six stored values and returns the five intermediate ones, leaving out the
  // height 1500. Method 3 is then fed that result, so its RELH comes from the 10 and 5 in places 2
  // and 3.
  const auto inter = comp(2, {850, 10, 5, 1500, -2, 61}, iret);
  EXPECT_EQ(inter, (std::vector<float>{850, 10, 5, -2, 61}));
  const auto out = comp(3, inter, iret);
  EXPECT_EQ(out[1], -2);
  EXPECT_EQ(out[2], pr_relh_(10, 5));
  EXPECT_EQ(out[3], 61);
  // Methods 5 to 7 for the station basics come along.
  EXPECT_TRUE(pccstn.sindxf);
  EXPECT_TRUE(pctabl.tabflg[4] && pctabl.tabflg[5] && pctabl.tabflg[6]);
  EXPECT_GT(pcintx.jhght6, 0);
}

TEST_F(PcOutput, InterpolationOffOrNoCoordinate) {
  for (int ivert : {1, 0}) {
    reset_pc_state();
    ASSERT_EQ(init(ivert, names({"PRES", "TMPC"})), 0);
    // The switch is cleared before `dflv`, since that call decides whether methods 2 and 3 are set
    // up. With `ivert` 0 the same result comes from having no vertical coordinate at all.
    if (ivert == 1) pcintx.inton = false;  // mandatory levels only
    ASSERT_EQ(dflv(names({"TMPK"})).iret, 0);
    EXPECT_TRUE(pctabl.tabflg[0]);
    EXPECT_FALSE(pctabl.tabflg[1] || pctabl.tabflg[2]);
    EXPECT_FALSE(pcintx.doint);
  }
}

TEST_F(PcOutput, InterpolationNeedsPressureOrHeight) {
  rules("TMPK = PR_TMCK ( TMPC )\n");
  ASSERT_EQ(init(2, names({"THTA", "TMPC"})), 0);
  int iret = 99;
  std::array<bool, 1> cmp = {true};
  pc_sint_(1, names({"TMPK"}), cmp, 2, 3, iret);
  EXPECT_EQ(iret, PC_NO_PRES_OR_HGHT);
  EXPECT_FALSE(pcintx.doint);

  // Heights alone will do; HGHT then stays in the list.
  ASSERT_EQ(init(3, names({"HGHT", "TMPC"})), 0);
  // Same outputs and methods as before, only the data set differs. `jhght2` is the place of HGHT
  // in the list counted from 1, here 2; it is 0 when heights are left out.
  pc_sint_(1, names({"TMPK"}), cmp, 2, 3, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(pcintx.doint);
  EXPECT_EQ(pctabl.koutpm[1], 2);  // TMPC, HGHT
  EXPECT_EQ(pcintx.jhght2, 2);
}

TEST_F(PcOutput, IntermediateListNeverPassesItsLimit) {
  std::string text;
  // Y044 shares X043, which keeps the input list at 44 names (PRES and X001 to X043) while 44
  // outputs are asked for.
  for (int i = 1; i <= 44; ++i) text += strformat("Y%03d = PR_TMCK ( X%03d )\n", i, std::min(i, 43));
  rules(text);
  std::vector<std::string> in = {"PRES"}, out;
  for (int i = 1; i <= 43; ++i) in.push_back(strformat("X%03d", i));
  for (int i = 1; i <= 44; ++i) out.push_back(strformat("Y%03d", i));
  ASSERT_EQ(init(1, in), 0);
  const auto d = dflv(out);
  ASSERT_EQ(d.iret, 0);
  EXPECT_EQ(d.ncomp, 44);
  // PRES and all 44 outputs would make 45 entries, so Y044 is left out of the intermediate list.
  // Method 1 still computes it, hence 44 in `ncomp` but 43 found for method 3.
  EXPECT_EQ(pctabl.kinpm[2], 44);  // PRES and the first 43 outputs
  EXPECT_EQ(pctabl.kfound[2], 43);
}

TEST_F(PcOutput, StationOutputs) {
  // A height data set without pressure: CAPE needs only TMPC, DWPC, HGHT.
  ASSERT_EQ(init(3, names({"HGHT", "TMPC", "DWPC"})), 0);
  const auto d = dfst(names({"STID", "STNM", "SELV", "CAPE", "SHOW", "VTOT", "PRES", "STIDXX"}, 6));
  ASSERT_EQ(d.iret, 0);
  EXPECT_EQ(d.ncomp, 5);
  const std::array<bool, 8> cmp = {true, true, true, true, false, false, false, true};
  const std::array<bool, 8> chr = {true, true, false, false, false, false, false, true};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(d.cmp[i], cmp[i]) << i;
    EXPECT_EQ(d.chr[i], chr[i]) << i;
    EXPECT_EQ(pccstn.scmflg[i], cmp[i]) << i;
  }
  EXPECT_EQ(pccstn.stnprm[7], "STID");  // the first four characters decide
  // SHOW cannot be computed, so its name is blanked but its slot stays. That is why `ksprm` is 8
  // while only 5 outputs count, and why positions match the caller's list.
  EXPECT_EQ(pccstn.stnprm[4], "    ");
  EXPECT_EQ(pccstn.ksprm, 8);
  EXPECT_FALSE(pccstn.scomp[0]);
  EXPECT_TRUE(pccstn.scomp[5]);
}

TEST_F(PcOutput, MixedLists) {
  ASSERT_EQ(init(0, names({"TMPC", "DWPC", "SKNT"})), 0);
  std::array<bool, 44> chr{}, cmp{}, lev{};
  lev.fill(true);
  int ncomp = 0, iret = 99;
  const auto out = names({"TMPF", "STID", "NONE", "SPED"});
  pc_dfls_(4, out, chr, cmp, lev, ncomp, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(ncomp, 3);
  EXPECT_TRUE(cmp[0] && cmp[1] && !cmp[2] && cmp[3]);
  EXPECT_TRUE(lev[0] && !lev[1] && lev[3]);
  EXPECT_TRUE(lev[2]);  // neither kind: as the caller passed it
  EXPECT_TRUE(chr[1] && !chr[0]);
  EXPECT_EQ(pccstn.ksprm, 4);
  EXPECT_TRUE(pccstn.scmflg[1]);

  pc_dfls_(2, names({"TMPF", "SPED"}), chr, cmp, lev, ncomp, iret);
  EXPECT_EQ(ncomp, 2);
  EXPECT_EQ(pccstn.ksprm, 0);  // every output at levels

  // A name computable both ways is a station output, counted once.
  rules(std::string(test::kRules) + "SELV = PR_TMCK ( TMPC )\n");
  // The reset drops the data set as well as the old rules, so `init` must run again before outputs
  // are defined. The end of this test leaves `init` out and gets the missing data set status.
  reset_pc_state();
  ASSERT_EQ(init(0, names({"TMPC"})), 0);
  pc_dfls_(2, names({"SELV", "STID"}), chr, cmp, lev, ncomp, iret);
  EXPECT_EQ(ncomp, 2);
  EXPECT_FALSE(lev[0]);

  reset_pc_state();
  pc_dfls_(1, out, chr, cmp, lev, ncomp, iret);
  EXPECT_EQ(iret, PC_NO_DATA_SET);
}

TEST_F(PcOutput, IntegratedAndLayerOutputs) {
  // Pressure and temperature but no moisture.
  ASSERT_EQ(init(1, names({"PRES", "TMPC", "HGHT", "DRCT", "SKNT"})), 0);
  const auto d = dflv(names({"DHGT", "MHGT", "PWTR", "PSYM", "DHGT", "LAPS", "RICH", "SEPA", "BVFQ", "TMPC"}));
  ASSERT_EQ(d.iret, 0);
  const std::array<bool, 10> cmp = {true, false, false, true, true, true, true, true, true, true};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(d.cmp[i], cmp[i]) << i;
  EXPECT_EQ(d.ncomp, 8);
  // Both DHGT entries and PSYM make 3, although `kinpos` keeps one position per kind, counted from
  // 1. MHGT and PWTR fail for want of moisture.
  EXPECT_EQ(pcing.king, 3);
  EXPECT_TRUE(pcing.qing[8] && pcing.qing[11] && !pcing.qing[9] && !pcing.qing[10]);
  EXPECT_EQ(pcing.kinpos[8], 5);  // the later DHGT
  EXPECT_EQ(pcing.kinpos[11], 4);
  EXPECT_EQ(pcing.klayr, 4);
  // `qlayr` goes by output position: 5 to 8 are LAPS, RICH, SEPA and BVFQ, which gives the count
  // of 4, and 9 is TMPC, an ordinary level output.
  EXPECT_TRUE(pcing.qlayr[5] && pcing.qlayr[6] && !pcing.qlayr[9]);
  EXPECT_EQ(pcing.prmlyr[6], "RICH");

  // Nothing is integrated when every output is found otherwise, or
  // without a vertical coordinate.
  ASSERT_EQ(dflv(names({"TMPC"})).iret, 0);
  EXPECT_EQ(pcing.king, 0);
  ASSERT_EQ(init(0, names({"PRES", "TMPC"})), 0);
  const auto d0 = dflv(names({"DHGT", "LAPS"}));
  EXPECT_EQ(d0.ncomp, 0);
  EXPECT_EQ(pcing.king, 0);
  EXPECT_EQ(pcing.klayr, 0);
}

}  // namespace
}  // namespace broma
