// The installed "pcconv.tbl" and "prmflg.tbl" driving the engine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/field.h"
#include "pc_fixture.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_catalog.h"
#include "prmcnvlib/pt/pt.h"

namespace broma {
namespace {

using test::M;
using test::names;

// Runs the fixture's `init` and `dflv` against the installed tables instead of the small test
// rules. `derive` is the common path: define the stored parameters, define the wanted ones, then
// run method 1 on one level.
class ShippedTables : public test::PcTest {
 protected:
  // Being a member, this is built after the base classes, so its ZAVTBL is the one in force when a
  // test body makes the engine read its tables. `SetUp` still writes the test rules, but into the
  // private root.
  test::ScopedEnv shipped{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};

  // Outputs of method 1 at one level; every one must be computable.
  std::vector<float> derive(int ivert, std::initializer_list<const char*> stored,
                            std::initializer_list<const char*> wanted, const std::vector<float>& level) {
    // These checks are EXPECT because ASSERT can only be used in a function returning void. A
    // failure here therefore does not stop `derive`, and the comparison in the caller runs too.
    EXPECT_EQ(init(ivert, names(stored)), 0);
    const auto out = names(wanted);
    const Def d = dflv(out);
    EXPECT_EQ(d.iret, 0);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(d.cmp[i]) << out[i];
    int iret = 99;
    auto v = comp(1, level, iret);
    EXPECT_EQ(iret, 0);
    return v;
  }
};

TEST_F(ShippedTables, SoundingColumns) {
  // A sounding file's parameters, and what the loaders and indices ask for.
  const float p = 850, z = 1500, t = 12.5f, td = 4.0f, dir = 240, kt = 30;
  const auto v = derive(1, {"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SKNT"},
                        {"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED", "TKEL", "TMPC", "DWPC",
                         "TMPK", "UWND", "VWND", "RELH", "MIXR", "THTA", "THTE", "TVRC", "SKNT"},
                        {p, z, t, td, dir, kt});
  // The stored wind is in knots, and the components are expected from the converted SPED, so the
  // conversion has to come first in the chain.
  const float sped = pr_knms_(kt);
  const std::vector<float> want = {p,
                                   z,
                                   t,
                                   td,
                                   dir,
                                   sped,
                                   pr_tmck_(t),
                                   t,
                                   td,
                                   pr_tmck_(t),
                                   pr_uwnd_(sped, dir),
                                   pr_vwnd_(sped, dir),
                                   pr_relh_(t, td),
                                   pr_mixr_(td, p),
                                   pr_thta_(t, p),
                                   pr_thte_(p, t, td),
                                   pr_tmkc_(pr_tvrk_(t, td, p)),
                                   kt};
  // An exact comparison of floats works only while the rules call the same functions on the same
  // inputs in the same order as `want` does. A rule that takes another route to the same quantity
  // may differ in the last digit and fail.
  EXPECT_EQ(v, want);
  // Directions are angles, pressures may be extrapolated.
  EXPECT_TRUE(pctabl.qang[0][4]);
  EXPECT_TRUE(pctabl.qext[0][0]);
  // The first index is the method less one and the second the output position: 0 is PRES, 4 is
  // DRCT and 5 is SPED.
  EXPECT_FALSE(pctabl.qang[0][5]);
}

TEST_F(ShippedTables, ModelAndComponentColumns) {
  // Winds as components, temperature in kelvin; OMEG passes through.
  const auto v = derive(1, {"PRES", "HGHT", "TMPK", "RELH", "UWND", "VWND", "OMEG"},
                        {"TEMP", "DWPT", "DRCT", "SPED", "SKNT", "OMEG", "TKEL"},
                        {700, 3000, 270, 80, -5, 5, -0.3f});
  // The dewpoint rule needs Celsius while the data hold kelvin, so the expected value goes through
  // this conversion before `pr_rhdp_`. SKNT is likewise two steps: the components give SPED, and
  // that gives knots.
  const float t = pr_tmkc_(270);
  EXPECT_EQ(v[0], t);
  EXPECT_EQ(v[1], pr_rhdp_(t, 80));
  EXPECT_EQ(v[2], pr_drct_(-5, 5));
  EXPECT_EQ(v[3], pr_sped_(-5, 5));
  EXPECT_EQ(v[4], pr_mskn_(pr_sped_(-5, 5)));
  EXPECT_EQ(v[5], -0.3f);
  EXPECT_EQ(v[6], 270);  // TKEL is the temperature in kelvin
}

TEST_F(ShippedTables, SurfaceColumns) {
  ASSERT_EQ(init(0, names({"TMPC", "DWPC", "SKNT", "DRCT", "ALTI", "WNUM"})), 0);
  std::array<bool, 44> chr{}, cmp{}, lev{};
  int ncomp = 0, iret = 99;
  const auto out = names({"TMPF", "DWPF", "DRCT", "SKNT", "RELH", "ALTM", "WTHR", "STID"});
  pc_dfls_(8, out, chr, cmp, lev, ncomp, iret);
  ASSERT_EQ(iret, 0);
  // All eight count, seven as level outputs and STID as a station output, which method 1 does not
  // compute.
  EXPECT_EQ(ncomp, 8);
  EXPECT_TRUE(chr[6] && chr[7] && !chr[0]);
  EXPECT_TRUE(lev[0] && lev[6] && !lev[7]);
  const auto v = comp(1, {20, 10, 12, 180, 29.92f, 61}, iret);
  EXPECT_EQ(v[0], pr_tmcf_(20));
  EXPECT_EQ(v[1], pr_tmcf_(10));
  EXPECT_EQ(v[4], pr_relh_(20, 10));
  EXPECT_EQ(v[5], pr_altm_(29.92f));
  EXPECT_EQ(v[6], 61);  // the code; its text comes from PT_WCOD
  EXPECT_EQ(pctabl.chrfnc[6], "PT_WCOD ");
}

TEST_F(ShippedTables, EveryRuleNamesAKnownFunction) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC"})), 0);
  // XXXX is not expected to be found; the call is made for its side effect and still returns 0.
  ASSERT_EQ(dflv(names({"XXXX"})).iret, 0);  // reads the conversion table
  ASSERT_TRUE(zavbdta.tablrd);
  ASSERT_GT(pcfunc.jtfunc, 100);
  // Strictly less, because a count equal to the array size could not be told from a table that was
  // cut off there.
  ASSERT_LT(pcfunc.jtfunc, kPcMaxTable);
  for (std::size_t e = 0; e < static_cast<std::size_t>(pcfunc.jtfunc); ++e) {
    const std::string& fn = pcfunc.tfuncs[e];
    // `tplist` is flat with four input slots a rule, so rule 2 owns entries 8 to 11. Counting
    // stops at the first blank slot, or at four.
    int nin = 0;
    while (nin < 4 && !fsig(pcfunc.tplist[e * 4 + static_cast<std::size_t>(nin)]).empty()) ++nin;
    const PcCall c = pc_call_of(fn);
    if (c.kind == PcCallKind::pr) {
      EXPECT_EQ(c.pr->nin, nin) << pcfunc.tparms[e] << " = " << fn;
    } else if (c.kind == PcCallKind::code) {
      // The question marks are a sentinel: if `pt_func_` leaves them in place, it did not
      // recognise the name.
      std::string text(12, '?');
      int ier = 0;
      pt_func_(1.0f, fn, text, ier);
      EXPECT_NE(text, std::string(12, '?')) << fn << " is no text routine";
      EXPECT_EQ(nin, 1) << fn;
    } else {
      EXPECT_EQ(c.kind, PcCallKind::same) << pcfunc.tparms[e] << " = " << fn;
      EXPECT_EQ(nin, 1);
    }
  }

  // Every line of the flag table is read: none ends it early.
  std::ifstream in(std::string(BROMA_SOURCE_DIR) + "/data/tables/parms/prmflg.tbl");
  int lines = 0;
  // The lines are counted from the file itself, so a loader that stops at a line it cannot read
  // shows up as a smaller `jptabl`.
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("!")) ++lines;
  EXPECT_TRUE(zavbdta.pptabl);
  EXPECT_EQ(pcparm.jptabl, lines);
}

}  // namespace
}  // namespace broma
