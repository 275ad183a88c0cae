// Ensemble entries: the scan of a member list into members and weights,
// the member set and restore, and the ENS_ pre-pass over the members.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "../dg/files_fixture.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dgcmn.h"

namespace broma::test {
namespace {

// Cycle and forecast hour 0 of most member files, and the input time unless a test gives another.
constexpr const char* kTime = "230101/0000F000";

// Writes member files and an alias table, then runs the ensemble code on them. Results are read
// from the shared _ensdiag, _nfile and _dgfile, so a test has to look at them before its next scan
// or set-up overwrites them.
class EnsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Plain members that tell apart by their TMPK: 10, 20, 30 plus the ramp.
    save("a.grd", nav_a(), {kTime}, 10.0f);
    save("b.grd", nav_a(), {kTime}, 20.0f);
    save("c.grd", nav_a(), {kTime}, 30.0f);
    save("ens/ens_m3_2023010100.grd", nav_a(), {kTime}, 0.0f);
    save("ef/ef_m1_2023010100f000.grd", nav_a(), {kTime}, 0.0f);
    // The two E6 members belong to different cycles, 12 for x and 00 for y, so the cycle asked for
    // decides which one is found.
    save("e6/e6_x_23010112.grd", nav_a(), {"230101/1200F000"}, 0.0f);
    save("e6/e6_y_23010100.grd", nav_a(), {kTime}, 0.0f);
    // One member more than fits beside a single file. The files are empty, which is enough for a
    // scan that lists members without reading grids.
    for (int k = 0; k < 127; ++k) td.write("gd/big/big_m" + std::to_string(100 + k) + "_2023010100.grd", "");
    aliases("");
  }
  void aliases(const std::string& more) {
    // The whole table is written anew on each call, the standard aliases first and the test's own
    // after them. The reset comes after the write, so that later lookups go by the new table.
    table("config", "datatype.tbl",
          "MDL  $GDT/mdl  YYYYMMDDHH_mdl.grd     CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
          "ENS  $GDT/ens  ens_*_YYYYMMDDHH.grd   CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
          "EF   $GDT/ef   ef_*_YYYYMMDDHHfFFF.grd CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
          "E6   $GDT/e6   e6_*_YYMMDDHH.grd      CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
          "BIG  $GDT/big  big_*_YYYYMMDDHH.grd   CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
          "NODIR $GDT/none YYYYMMDDHH_mdl.grd    CAT_GRD SCAT_FCT 1 0 0 NONE 1\n" +
              more);
    reset_ctb_state();
  }

  // The set-up of gdfile with the input time; the scan of TMPK and
  // entry positions written into the argument.
  int scan(const std::string& gdfile, const std::string& arg = "TMPK", const std::string& ingdtm = kTime) {
    int iret = nfil(gdfile);
    // Shifted by 1000 to keep a failed file set-up apart from the codes of de_scan.
    if (iret != 0) return 1000 + iret;
    dg_cset("INGDTM", ingdtm, iret);
    // The scan takes the entry position, such as the "+2" of "TMPK+2", from this argument, so it
    // must be in place before the call.
    _ensdiag.allarg[0] = arg;
    said = capture_stdout([&] { de_scan(1, iret); });
    return iret;
  }
  std::vector<float> weights() const {
    // Only the first nummbr slots belong to the current scan.
    return {_ensdiag.enswts.begin(), _ensdiag.enswts.begin() + _ensdiag.nummbr};
  }
  std::string p(const std::string& name) const { return path(name); }
  int grid(const std::string& gfunc) {
    int iret = 0;
    std::string pfunc, t1, t2, parm;
    int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0;
    // Room for the 4 x 3 grid; the zeros also clear the values of an earlier request.
    values.assign(12, 0.0f);
    said = capture_stdout(
        [&] { dgc_grid_(kTime, "850", "PRES", gfunc, pfunc, values, igx, igy, t1, t2, l1, l2, vc, parm, iret); });
    return iret;
  }
  int ready(const std::string& gdfile) {
    // The order matters: files first, then the time, then the call that completes the set-up. The
    // first failure stops the chain and gives -1.
    if (nfil(gdfile) != 0 || ndtm(kTime) != 0 || ntim() != 0) return -1;
    return 0;
  }

  std::string said;
  std::vector<float> values;
};

TEST_F(EnsTest, WeightsOfTheMemberList) {
  const std::string A = p("a.grd"), B = p("b.grd"), C = p("c.grd");
  // Members without a percentage share what the others leave: after 30%, two members get 0.70 / 2
  // = 0.35. A percentage on an alias is split over its members, so 50%ENS gives its three 0.5 / 3
  // each. 0% counts as no percentage, not as a weight of zero. When every member has one, they
  // must add up to 100: 80 is under and 110 is over.
  const struct {
    std::string spec;
    int iret;
    std::vector<float> w;
  } cases[] = {
      {A + "," + B, 0, {0.5f, 0.5f}},
      {"30%" + A + "," + B + "," + C, 0, {0.30f, 0.35f, 0.35f}},
      {"50%" + A + ",50%ENS", 0, {0.5f, 0.5f / 3, 0.5f / 3, 0.5f / 3}},
      {"0%" + A + "," + B, 0, {0.5f, 0.5f}},
      {"40%" + A + ",40%" + B, DE_WEIGHTS_UNDER, {}},
      {"60%" + A + ",50%" + B, DE_WEIGHTS_OVER, {}},
      {"150%" + A, DE_BAD_WEIGHT, {}},
      {"x%" + A, DE_BAD_WEIGHT, {}},
      {"%" + A, DE_BAD_WEIGHT, {}},
      {"50%" + A + ",50%EF", DE_EMPTY_ENTRY, {}},  // no f000 file behind the valid time's forecast
      {A + ",BIG", DE_TOO_MANY, {}},              // 1 + 127 members
  };
  for (const auto& c : cases) {
    // The EF case needs a valid time six hours into the forecast, for which its f000 file is no
    // match.
    ASSERT_EQ(scan("{" + c.spec + "}", "TMPK", c.spec.find("EF") != std::string::npos ? "230101/0000F006" : kTime),
              c.iret)
        << c.spec;
    // After a refusal the weights have no meaning, so the checks below are for accepted lists.
    if (c.iret != 0) continue;
    const auto w = weights();
    ASSERT_EQ(w.size(), c.w.size()) << c.spec;
    for (std::size_t m = 0; m < w.size(); ++m) EXPECT_NEAR(w[m], c.w[m], 1e-6) << c.spec << " " << m;
    EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-6) << c.spec;
    // An accepted list is announced too, with the number of members in the message.
    EXPECT_NE(said.find("[DE 4]"), std::string::npos) << said;
    EXPECT_NE(said.find(std::to_string(w.size())), std::string::npos) << said;
  }
  // 126 of BIG and one file are the most an ensemble holds.
  ASSERT_EQ(scan("{" + A + ",BIG}", "TMPK", kTime), DE_TOO_MANY);
  // With one file gone BIG has 126 members, and a.grd makes 127.
  std::filesystem::remove(p("big/big_m100_2023010100.grd"));
  ASSERT_EQ(scan("{" + A + ",BIG}", "TMPK", kTime), 0);
  EXPECT_EQ(_ensdiag.nummbr, 127);
}

TEST_F(EnsTest, MembersOfAnAliasAndTheirTimes) {
  // Files first as found, members of '*' in ascending order.
  ASSERT_EQ(scan("{" + p("a.grd") + ",ENS}"), 0);
  ASSERT_EQ(_ensdiag.nummbr, 4);
  EXPECT_EQ(_ensdiag.ensfnm[0].str(), p("a.grd"));
  // A plain file keeps the input time as it was given, while an alias member gets a time built
  // from its cycle, with hours and minutes after the F.
  EXPECT_EQ(_ensdiag.etimes[0].str(), kTime);
  for (int m = 1; m < 4; ++m) {
    EXPECT_EQ(_ensdiag.etmplt[m].str(), "ens_m" + std::to_string(m) + "_YYYYMMDDHH.grd");
    EXPECT_EQ(_ensdiag.enspth[m].str(), "$GDT/ens");
    EXPECT_EQ(_ensdiag.etimes[m].str(), "230101/0000F00000");
  }
  // The same valid time in a cycle 12 hours older is 12 hours longer.
  ASSERT_EQ(scan("{MDL,MDL|230101/12}", "TMPK", "230102/0000F000"), 0);
  // Without a cycle of its own the member takes that of the input time. From 230101/1200 to
  // 230102/0000 are 12 hours, written F01200.
  EXPECT_EQ(_ensdiag.etimes[0].str(), "230102/0000F00000");
  EXPECT_EQ(_ensdiag.etimes[1].str(), "230101/1200F01200");
  EXPECT_EQ(_ensdiag.etmplt[1].str(), "YYYYMMDDHH_mdl.grd");
  // A two-digit-year template lists its cycle too.
  ASSERT_EQ(scan("{E6|230101/00}"), 0);
  // The file of member x is from cycle 12 and does not match, which leaves y alone.
  EXPECT_EQ(_ensdiag.nummbr, 1);
  EXPECT_EQ(_ensdiag.etmplt[0].str(), "e6_y_YYMMDDHH.grd");

  // A valid time before the cycle; aliases the table or the disk lacks.
  EXPECT_EQ(scan("{MDL|230102/00}", "TMPK", "230101/0000F000"), DE_NO_FORECAST);
  // The file in front is good, yet one entry that cannot be resolved refuses the whole list, and
  // the message names that entry.
  for (const char* bad : {"NOPE", "NODIR"}) {
    EXPECT_EQ(scan("{" + p("a.grd") + "," + bad + "}"), DE_NO_MEMBER) << bad;
    EXPECT_NE(said.find("[FL -1]"), std::string::npos) << said;
    EXPECT_NE(said.find(bad), std::string::npos) << said;
  }
  // Texts beyond their fields are refused, not cut.
  EXPECT_EQ(scan("{" + p("a.grd") + "," + std::string(90, 'B') + "}"), DE_TOO_LONG);
}

TEST_F(EnsTest, TheEntryTheExpressionsUse) {
  const std::string ens = "{" + p("a.grd") + "," + p("b.grd") + "}";
  const std::string two = p("c.grd") + "+" + ens;
  // A "+n" picks the entry of the file list, and none means entry 1. In two, entry 2 is the
  // ensemble, so plain TMPK finds only c.grd. An expression may touch one ensemble: in
  // SUB(TMPK,TMPK+2) over ens+ens both entries count. The bracketed "[+2]" of the next case counts
  // entry 1 as well as 2, unlike "TMPK+2@850%PRES", which uses entry 2 alone.
  const struct {
    std::string gdfile, arg;
    int iret, ndxens;
  } cases[] = {
      {two, "TMPK+2", 0, 2},
      {two, "TMPK+4", DE_NO_ENSEMBLE, 0},
      {two, "TMPK", DE_NO_ENSEMBLE, 0},
      {two, "SUB(TMPK,TMPK+2)", 0, 2},
      {ens + "+" + ens, "SUB(TMPK,TMPK+2)", DE_TWO_ENSEMBLES, 0},
      {ens + "+" + ens, "ADD(TMPK[+2]@850,5)", DE_TWO_ENSEMBLES, 0},
      {ens + "+" + ens, "TMPK+2@850%PRES", 0, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan(c.gdfile, c.arg), c.iret) << c.arg;
    if (c.iret == 0) {
      EXPECT_EQ(_ensdiag.ndxens, c.ndxens) << c.arg;
    }
  }
  std::array<int, 3> ifpn{};
  // This nfil is the count of positions and hides the fixture's nfil from here to the end of the
  // test.
  int nfil = 0, iret = 0;
  de_pfpn("ADD(A+3,B+9)+2", ifpn, nfil, iret);
  EXPECT_EQ(nfil, 2);
  // Positions come in the order met, 3 and then 2. The +9 lies beyond the three entries and is
  // left out without an error.
  EXPECT_EQ(ifpn[0], 3);
  EXPECT_EQ(ifpn[1], 2);
  de_pfpn(std::string(130, 'A'), ifpn, nfil, iret);
  EXPECT_EQ(iret, DE_TOO_LONG);
}

TEST_F(EnsTest, FirstMemberOfAnEntry) {
  // The first member is returned in a form that can be opened by itself: the percentage goes, a
  // cycle after the bar stays, and an alias with '*' gets the member's name after a colon.
  // Over-long names and cycles are refused with an empty result, as is a list without its closing
  // brace.
  const struct {
    std::string infl;
    int iret;
    std::string outfl, msg;
  } cases[] = {
      {"{" + p("a.grd") + ",ENS}", 0, p("a.grd"), ""},
      {"{20%MDL|230101/12}", 0, "MDL|230101/12", ""},
      {"{ENS}", 0, "ENS:m3", ""},
      {"{E6|230101/12}", 0, "E6:x|230101/12", ""},
      {"{E6|230101/00}", 0, "E6:y|230101/00", ""},
      {"{E6|230103/00}", DE_NO_MEMBER, "", "[DE -2]"},
      {"{ENS", DE_NO_MEMBER, "", ""},
      {"{" + std::string(100, 'A') + "}", DE_TOO_LONG, "", ""},
      {"{ENS|" + std::string(21, '1') + "}", DE_TOO_LONG, "", ""},
  };
  for (const auto& c : cases) {
    int iret = 0;
    std::string outfl;
    // Only the case with a message may print a [DE line; for the others the check below demands
    // silence.
    const std::string s = capture_stdout([&] { de_mbr1(1, c.infl, outfl, iret); });
    EXPECT_EQ(iret, c.iret) << c.infl;
    EXPECT_EQ(outfl, c.outfl) << c.infl;
    if (c.msg.empty())
      EXPECT_EQ(s.find("[DE"), std::string::npos) << s;
    else
      EXPECT_NE(s.find(c.msg), std::string::npos) << s;
  }
  // The set-up opens the member, whose times stand for the ensemble.
  ASSERT_EQ(nfil("{E6|230101/12}"), 0);
  // The '*' is already replaced by x while the date part is still a template. The first time comes
  // from the 12 cycle that the entry asked for.
  EXPECT_EQ(_nfile.ntmplt[0].str(), "e6_x_YYMMDDHH.grd");
  EXPECT_EQ(_dgfile.tfirst[0].str(), "230101/1200F000");
}

// A reduction of the test's own: the weighted sum of allarg 0, and each
// member's first value in the order met.
class EnsPassTest : public EnsTest {
 protected:
  void SetUp() override {
    EnsTest::SetUp();
    // Consulted with the function's name for an ENS_ call. Returning false leaves other names to
    // the normal lookup, which is how ENS_FOO still ends as unknown.
    de_function_hook = [this](std::string_view name, std::string_view uarg, std::string& stprm, int& iret) {
      if (name != "SAVG") return false;
      DeStatistic s;
      // k1 and k2 count from 1 and are both included, while the slots count from 0, hence the
      // start at k1 - 1.
      s.start = [](auto slots, int k1, int k2) {
        for (int i = k1 - 1; i < k2; ++i) slots[0][i] = 0.0f;
      };
      // Called once for each member, with m counting from 0 as in enswts. Recording the first
      // point on the way shows both the order of the members and that none was read twice.
      s.combine = [this](int m, auto member, auto slots, int k1, int k2) {
        seen.push_back(member[0][0]);
        for (int i = k1 - 1; i < k2; ++i) slots[0][i] += _ensdiag.enswts[m] * member[0][i];
      };
      de_loop(s, uarg, stprm, iret);
      return true;
    };
  }
  void TearDown() override {
    // The hook holds this fixture's address, so it must be gone before the fixture is.
    de_function_hook = nullptr;
    EnsTest::TearDown();
  }
  // The text is rewritten in place on success; the caller compares it afterwards.
  int driv(std::string& text) {
    int iret = 0;
    said = capture_stdout([&] { de_driv(text, iret); });
    return iret;
  }

  std::vector<float> seen;
};

TEST_F(EnsPassTest, MembersReducedThroughTheGridRequest) {
  ASSERT_EQ(ready("{30%" + p("a.grd") + "," + p("b.grd") + "," + p("c.grd") + "}"), 0);
  ASSERT_EQ(grid("ENS_SAVG(TMPK)"), 0) << said;
  const auto r = ramp(4, 3, 0.0f);
  EXPECT_EQ(seen, (std::vector<float>{10 + r[0], 20 + r[0], 30 + r[0]}));
  // With the weights 0.3, 0.35 and 0.35 the bases give 3 + 7 + 10.5 = 20.5, and the ramp common to
  // the members passes through unchanged.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(values[i], 0.3f * 10 + 0.35f * 20 + 0.35f * 30 + r[i], 1e-3) << i;
  // The entry and the time text are the ensemble's again afterwards.
  EXPECT_EQ(_nfile.crtfnm[0].str(), p("a.grd"));
  // Reducing the members points the entry at one file after another, so it has to be put back.
  EXPECT_EQ(_nfile.mbrnum[0], 0);

  // Within a request, a reduced member mean against the first member.
  seen.clear();
  ASSERT_EQ(grid("SUB(ENS_SAVG(TMPK),TMPK)"), 0) << said;
  // Outside the ENS_ call TMPK reads the first member, base 10. The ramp cancels, which leaves
  // 20.5 - 10 = 10.5 at every point.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(values[i], 0.3f * 10 + 0.35f * 20 + 0.35f * 30 - 10, 1e-3) << i;

  // Members behind an alias's '*' and a cycle's template, read at their
  // forecast times.
  ASSERT_EQ(ready("{" + p("b.grd") + ",ENS,MDL|230101/00}"), 0);
  seen.clear();
  // Five members in list order: b with base 20, the three of ENS with base 0, and the MDL file
  // with base 100.
  ASSERT_EQ(grid("ENS_SAVG(TMPK)"), 0) << said;
  EXPECT_EQ(seen, (std::vector<float>{20 + r[0], r[0], r[0], r[0], 100 + r[0]}));
}

TEST_F(EnsPassTest, ThePrePassRewritesOrRefuses) {
  ASSERT_EQ(ready("{" + p("a.grd") + "," + p("b.grd") + "}"), 0);
  int iret = 0;
  // The pre-pass is called directly below, without the grid request, so the input time is set by
  // hand.
  dg_cset("INGDTM", kTime, iret);

  std::string text = "SUB(ENS_SAVG(TMPK@850%PRES),ens_savg(TMPK@850%pres))";
  EXPECT_EQ(driv(text), 0) << said;
  // Each call is replaced by a reference to its stored result, numbered in the order of
  // evaluation. Lower case is accepted, and the two equal calls are still evaluated separately.
  EXPECT_EQ(text, "SUB(EXX__1@0%NONE,EXX__2@0%NONE)");

  // A refused text has to come back exactly as it went in, even where an ENS_ call in it could
  // have been evaluated.
  const struct {
    std::string text;
    int iret;
    std::string errst, msg;
  } cases[] = {
      {"TMPK", DE_NO_ENS_CALL, "", ""},
      {"ENS_SAVG(ENS_SAVG(TMPK))", DE_NESTED, "", "[DE -10]"},
      {"ENS_FOO(TMPK)", DE_UNKNOWN_FUNC, "FOO", "[DE -4]"},
      {"ENS_SAVG(TMPK", DE_NO_BRACKET, "", ""},
      {"ADD(TMPK,ENS_)", DE_NO_BRACKET, "", ""},
      {"ENS_" + std::string(17, 'S') + "(TMPK)", DE_TOO_LONG, "", ""},
      {std::string(130, 'T'), DE_TOO_LONG, "", ""},
      {"ADD(" + std::string(110, 'T') + ",ENS_SAVG(TMPK))", DE_TOO_LONG, "", ""},  // the rebuilt text
  };
  for (const auto& c : cases) {
    // Cleared for every case, so that a name left by an earlier failure cannot satisfy the check.
    dg_set_errst("");
    std::string t = c.text;
    EXPECT_EQ(driv(t), c.iret) << c.text;
    EXPECT_EQ(t, c.text);
    std::string errst;
    dg_cget("ERRST", errst, iret);
    if (!c.errst.empty()) {
      EXPECT_EQ(errst, c.errst) << c.text;
    }
    if (!c.msg.empty()) {
      EXPECT_NE(said.find(c.msg), std::string::npos) << said;
    }
  }
  // A plain file list holds no ensemble.
  ASSERT_EQ(nfil(p("a.grd")), 0);
  text = "TMPK";
  // The same text that fails above for lack of an ENS_ call is fine here, since there is nothing
  // to reduce.
  EXPECT_EQ(driv(text), 0);
}

TEST_F(EnsPassTest, AFailingMemberLeavesTheEntryAsItWas) {
  ASSERT_EQ(ready("{" + p("a.grd") + ",ENS}"), 0);
  int iret = 0;
  dg_cset("INGDTM", kTime, iret);
  std::string before[5], after[5], ingdtm0, ingdtm1;
  int m0 = 0, m1 = 0;
  // Takes a copy of everything the entry holds, and of the input time below, to compare after the
  // failure; the member loop changes both while it runs.
  dg_gnfl(1, before[0], before[1], before[2], before[3], before[4], m0, iret);
  dg_cget("INGDTM", ingdtm0, iret);

  std::string text = "ENS_SAVG(NOPE)";
  EXPECT_EQ(driv(text), DE_EVAL_FAILED);
  EXPECT_EQ(text, "ENS_SAVG(NOPE)");
  // Two messages are expected: the grid code's own about the parameter, then the ensemble's about
  // the failed evaluation.
  EXPECT_NE(said.find("[DG "), std::string::npos) << said;
  EXPECT_NE(said.find("[DE -9]"), std::string::npos) << said;
  std::string errst;
  dg_cget("ERRST", errst, iret);
  // The error text also tells which function the failing argument belonged to.
  EXPECT_NE(errst.find(" in SAVG"), std::string::npos) << errst;

  dg_gnfl(1, after[0], after[1], after[2], after[3], after[4], m1, iret);
  dg_cget("INGDTM", ingdtm1, iret);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(after[k], before[k]) << k;
  EXPECT_EQ(m1, m0);
  EXPECT_EQ(ingdtm1, ingdtm0);
  // Through the grid request the pre-pass's failure ends it.
  EXPECT_EQ(grid("ENS_SAVG(NOPE)"), DG_ENSEMBLE_FAILED);
}

// Members whose TMPK minus the ramp DRCT holds is their base: 10 (a), 20
// (b); the four of FOUR 10, 20, 30 and -10.
class EnsStatsTest : public EnsTest {
 protected:
  // The FOUR files come on top of the base fixture's, and aliases is called again because its
  // table must gain the FOUR line. No hook is installed, so the ENS_ calls here run the library's
  // own functions.
  void SetUp() override {
    EnsTest::SetUp();
    int m = 0;
    for (float base : {10.0f, 20.0f, 30.0f, -10.0f})
      save("four/four_m" + std::to_string(++m) + "_2023010100.grd", nav_a(), {kTime}, base);
    aliases("FOUR $GDT/four four_*_YYYYMMDDHH.grd CAT_ENS SCAT_FCT 1 0 0 NONE 1\n");
  }
  std::string files(std::initializer_list<const char*> names) {
    std::string spec = "{";
    // A size above 1 means that a name already follows the brace, so the comma goes between names
    // and not before the first.
    for (const char* n : names) spec += (spec.size() > 1 ? "," : "") + p(n);
    return spec + "}";
  }
  // The grid of expr, all 12 points.
  std::vector<float> of(const std::string& expr) {
    EXPECT_EQ(grid(expr), 0) << expr << "\n" << said;
    return values;
  }
};

// DRCT is the bare ramp, so the difference is the member's base at every point. Weights and
// thresholds built on it are therefore constant over the grid.
constexpr const char* kBase = "SUB(TMPK,DRCT)";

TEST_F(EnsStatsTest, MeanSumExtremesAndRange) {
  const auto r = ramp(4, 3, 0.0f);
  // The weight expression base / 5 - 1 gives 1 for a and 3 for b, and so 70 / 4 = 17.5; the
  // percentages play no part then. Without it they count: 0.9 * 10 + 0.1 * 20 = 11. For the vector
  // mean, TMPK is the u part and DRCT the v part, so v averages to the ramp alone.
  const struct {
    std::string spec, expr;
    float want;
    bool plus_ramp;
  } cases[] = {
      // Two members of equal weight.
      {files({"a.grd", "b.grd"}), "ENS_SAVG(TMPK)", 15, true},
      {files({"a.grd", "b.grd"}), "ENS_PROB(TMPK)", 15, true},
      {files({"a.grd", "b.grd"}), "ENS_SSUM(TMPK)", 30, false},
      {files({"a.grd", "b.grd"}), "ENS_SMAX(TMPK)", 20, true},
      {files({"a.grd", "b.grd"}), "ENS_SMIN(TMPK)", 10, true},
      {files({"a.grd", "b.grd"}), "ENS_SRNG(TMPK)", 10, false},
      {files({"a.grd", "b.grd"}), "UR(ENS_VAVG(VECR(TMPK,DRCT)))", 15, true},
      {files({"a.grd", "b.grd"}), "VR(ENS_VAVG(VECR(TMPK,DRCT)))", 0, true},
      // One member: itself, and no range.
      {files({"b.grd"}), "ENS_SAVG(TMPK)", 20, true},
      {files({"b.grd"}), "ENS_SSUM(TMPK)", 20, true},
      {files({"b.grd"}), "ENS_SMAX(TMPK)", 20, true},
      {files({"b.grd"}), "ENS_SMIN(TMPK)", 20, true},
      {files({"b.grd"}), "ENS_SRNG(TMPK)", 0, false},
      {files({"b.grd"}), "UR(ENS_VAVG(VECR(TMPK,DRCT)))", 20, true},
      // The given weights, not the members': (10 + 3 * 20) / 4.
      {"{90%" + p("a.grd") + ",10%" + p("b.grd") + "}", "ENS_SAVG(SUB(TMPK,DRCT)&SUB(QUO(SUB(TMPK,DRCT),5),1))", 17.5f,
       false},
      {"{90%" + p("a.grd") + ",10%" + p("b.grd") + "}", "UR(ENS_VAVG(VECR(TMPK,DRCT)&SUB(QUO(SUB(TMPK,DRCT),5),1)))",
       17.5f, true},
      // Without them, the members' own.
      {"{90%" + p("a.grd") + ",10%" + p("b.grd") + "}", std::string("ENS_SAVG(") + kBase + ")", 11, false},
      // Three of four equal members above 0.
      {"{FOUR}", std::string("ENS_PROB(GT(") + kBase + ",0))", 0.75f, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ready(c.spec), 0) << c.spec;
    const std::vector<float> got = of(c.expr);
    // The ramp adds up with the members, so the sum over two carries it twice; a range or a
    // difference from DRCT has lost it.
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(got[i], c.want + (c.plus_ramp ? r[i] : (c.expr == "ENS_SSUM(TMPK)" ? 2 * r[i] : 0.0f)), 1e-3)
          << c.expr << " over " << c.spec << " at " << i;
  }
}

// One missing member is enough: b's value here is 1 / (20 - 10) = 0.1, yet the result is missing
// and not the mean of what is left. The weights base - 15 are -5 and 5, which sum to 0 and leave
// nothing to divide by.
TEST_F(EnsStatsTest, AMissingMemberOrWeightIsMissingEverywhere) {
  ASSERT_EQ(ready(files({"a.grd", "b.grd"})), 0);
  // a's value is 1 / 0: missing.
  const std::string hole = std::string("QUO(1,SUB(") + kBase + ",10))";
  for (const char* f : {"SAVG", "PROB", "SSUM", "SMAX", "SMIN", "SRNG"}) {
    const std::string expr = std::string("ENS_") + f + "(" + hole + ")";
    for (float v : of(expr)) EXPECT_EQ(v, RMISSD) << expr;
  }
  // The hole sits in the u part first and in the v part second, and the component asked for is the
  // one that has it.
  for (const std::string& expr : {"UR(ENS_VAVG(VECR(" + hole + ",1)))", "VR(ENS_VAVG(VECR(1," + hole + ")))"})
    for (float v : of(expr)) EXPECT_EQ(v, RMISSD) << expr;
  // A weight written empty, a missing weight, and weights summing to 0.
  for (const std::string& expr : {std::string("ENS_SAVG(TMPK&)"), "ENS_SAVG(TMPK&" + hole + ")",
                                 "ENS_SAVG(TMPK&SUB(" + std::string(kBase) + ",15))",
                                 "UR(ENS_VAVG(VECR(TMPK,DRCT)&SUB(" + std::string(kBase) + ",15)))",
                                 std::string("UR(ENS_VAVG(VECR(TMPK,DRCT)&))")})
    for (float v : of(expr)) EXPECT_EQ(v, RMISSD) << expr;
}

// The argument itself is valid, so the message must name the weight after the "&" as the part that
// failed.
TEST_F(EnsStatsTest, AFailingWeightNamesItself) {
  ASSERT_EQ(ready(files({"a.grd", "b.grd"})), 0);
  EXPECT_EQ(grid("ENS_SAVG(TMPK&NOPE)"), DG_ENSEMBLE_FAILED);
  EXPECT_NE(said.find("NOPE"), std::string::npos) << said;
  EXPECT_NE(said.find("[DE -9]"), std::string::npos) << said;
}

}  // namespace
}  // namespace broma::test
