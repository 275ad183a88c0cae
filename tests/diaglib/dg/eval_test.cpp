/*
 * Follows expressions through the engine, from the parsed token table to the finished scalar grid,
 * its label and its error text. Most tests put grids into the fixture's in-memory source, call
 * grid() and look at the outputs it leaves in the fixture, while dg_pfun, dg_grid_ and dg_merr are
 * also called directly. The parsed table, the error text and the grid slots are global, so the
 * tests also check what one request leaves behind for the next.
 */
#include <string>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/pd/pd.h"

namespace broma {
namespace {

using Eval = test::DgTest;

// One row of the parsed table, copied out so that whole tables compare with ==.
struct Token {
  std::string ctabl, clevel, cvcord, cgdttm;
  int icflnm, nfargs;
  bool operator==(const Token&) const = default;
};

// Parses expr and copies the resulting rows. The default time has to be set first, because a token
// without its own ^ time takes it from ingdtm.
std::vector<Token> table_of(std::string_view expr, std::string_view gdattm = "230101/0000") {
  _dginpt.ingdtm = gdattm;
  int iret = 0;
  dg_pfun(expr, iret);
  EXPECT_EQ(iret, 0) << expr;
  std::vector<Token> t;
  // ltabl is the index of the last row, not a count, hence <=; an empty table has -1.
  for (int k = 0; k <= _dgtabl.ltabl; ++k)
    t.push_back({_dgtabl.ctabl[k].str(), _dgtabl.clevel[k].str(), _dgtabl.cvcord[k].str(), _dgtabl.cgdttm[k].str(),
                 _dgtabl.icflnm[k], _dgtabl.nfargs[k]});
  return t;
}

TEST_F(Eval, TokenTables) {
  const std::string d = "230101/0000";
  // A function is stored with a leading * and its argument count. A level or coordinate left out
  // stays blank.
  EXPECT_EQ(table_of("SUB(TMPK@850,TMPK@500%PRES)"),
            (std::vector<Token>{{"*SUB", "", "", d, 1, 2}, {"TMPK", "850", "", d, 1, 0}, {"TMPK", "500", "PRES", d, 1, 0}}));
  EXPECT_EQ(table_of("ADD[TMPK;DWPK]"),
            (std::vector<Token>{{"*ADD", "", "", d, 1, 2}, {"TMPK", "", "", d, 1, 0}, {"DWPK", "", "", d, 1, 0}}));
  EXPECT_EQ(table_of("TMPK^T@500%PRES+2"), (std::vector<Token>{{"TMPK", "500", "PRES", "T", 2, 0}}));
  // Entry 2 above is kept, but +4 comes back as entry 1.
  EXPECT_EQ(table_of("TMPK^T@500%PRES+4"), (std::vector<Token>{{"TMPK", "500", "PRES", "T", 1, 0}}));
  // "+" stays a delimiter: the number 1E+3 is 1E read from file entry 3.
  EXPECT_EQ(table_of("1E+3"), (std::vector<Token>{{"1E", "", "", d, 3, 0}}));
  // The nested call counts as one argument, and its inner comma is not added to the outer count.
  EXPECT_EQ(table_of("MAG(ADD(A,B),C)").front().nfargs, 2);
}

TEST_F(Eval, Expressions) {
  source.add("TMPK", {280.0f});
  source.add("TMPK", {290.0f}, 850);
  source.add("DWPK", {270.0f});
  source.add("UVEC", {3.0f});
  source.add("VVEC", {-4.0f});
  const std::vector<float> dwpc = {10.0f, 20.0f, RMISSD, -241.0f, 5.0f, 0.0f};
  source.add("DWPC", dwpc);
  source.add("PRES", {1000.0f});
  // The missing point must come through the unit scaling unchanged.
  source.add("MIXS", {12.0f, RMISSD, 12.0f, 12.0f, 12.0f, 12.0f});
  source.add("MIXRAT", {5.0f});
  source.add("PSYM", {3.0f});

  EXPECT_EQ(grid("TMPK"), 0);
  EXPECT_EQ(out, std::vector<float>(6, 280.0f));
  EXPECT_EQ(parm, "TMPK");
  EXPECT_EQ(level1, 500);
  EXPECT_EQ(level2, -1);
  EXPECT_EQ(ivcord, 1);
  EXPECT_EQ(time1, "230101/0000");
  EXPECT_EQ(igx, 3);
  EXPECT_EQ(igy, 2);

  EXPECT_EQ(grid("sub(tmpk@850, tmpk@500)"), 0);  // blanks and case do not matter
  EXPECT_EQ(out, std::vector<float>(6, 10.0f));  // 850 minus 500
  // The label joins the function and operand names; TMPK, used twice, appears once, while ADD of
  // two different names lists both.
  EXPECT_EQ(parm, "SUBTMPK");
  // With operands at two levels, the result reports both, in operand order.
  EXPECT_EQ(level1, 850);
  EXPECT_EQ(level2, 500);

  EXPECT_EQ(grid("ADD[TMPK;DWPK]"), 0);
  EXPECT_EQ(out, std::vector<float>(6, 550.0f));
  EXPECT_EQ(parm, "ADDTMPKDWPK");

  // VEC is put together from the stored UVEC and VVEC: the length of (3, -4) is 5.
  EXPECT_EQ(grid("MAG(VEC)"), 0);
  EXPECT_EQ(out, std::vector<float>(6, 5.0f));
  EXPECT_EQ(parm, "MAGVEC");

  // Results scaled by the head of the expression, missing values kept.
  EXPECT_EQ(grid("MIXR(DWPC,PRES)"), 0);
  std::vector<float> r(6);
  int iret = 0;
  // The expected values come from pd_mixr itself, so the points it leaves missing are the ones
  // that must be missing in the output.
  pd_mixr(dwpc, std::vector<float>(6, 1000.0f), 6, r, iret);
  for (std::size_t k = 0; k < 6; ++k) {
    if (ermiss(r[k])) {
      EXPECT_EQ(out[k], RMISSD) << k;
    } else {
      EXPECT_NEAR(out[k], r[k] * 1000.0f, 1e-3f) << k;
    }
  }
  // A number is a constant grid; the sum is not scaled for output.
  EXPECT_EQ(grid("ADD(MIXR(DWPC,PRES),0)"), 0);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(out[k], r[k]) << k;
  EXPECT_EQ(grid("MIXS"), 0);
  EXPECT_EQ(out, (std::vector<float>{12.0f, RMISSD, 12.0f, 12.0f, 12.0f, 12.0f}));
  // MIXRAT is not scaled when read, yet as the head of the expression it is multiplied by 1000
  // like MIXR, so 5 becomes 5000.
  EXPECT_EQ(grid("MIXRAT"), 0);
  EXPECT_EQ(out, std::vector<float>(6, 5000.0f));
  EXPECT_EQ(grid("PSYM"), 0);
  EXPECT_EQ(out, std::vector<float>(6, 3.0f));
}

// Fields stored in other units: a read is multiplied into the engine's
// units, an expression named by the field back into the stored ones.
TEST_F(Eval, StoredUnitsRoundTrip) {
  const struct {
    const char* name;
    // Factor applied when the field is read.
    float read;
  } units[] = {{"MIXR", 0.001f}, {"MIXS", 0.001f}, {"SMXR", 0.001f}, {"SMXS", 0.001f}, {"PSYM", 100.0f}};
  for (const auto& u : units) {
    SCOPED_TRACE(u.name);
    source.add(u.name, {12.0f});
    EXPECT_EQ(grid(u.name), 0);
    EXPECT_NEAR(out[0], 12.0f, 1e-4f);
    // Adding 0 puts ADD at the head, so no scaling back takes place and the engine's own value
    // shows: 0.012 for MIXR, 1200 for PSYM.
    EXPECT_EQ(grid(std::string("ADD(") + u.name + ",0)"), 0);
    EXPECT_FLOAT_EQ(out[0], 12.0f * u.read);
  }
}

TEST_F(Eval, Failures) {
  source.add("TMPK", {280.0f});
  source.add("DWPK", {270.0f});
  struct Case {
    const char* expr;
    int status;
    const char* errst;
  };
  // ADD with one operand runs out of stack, and with three it leaves one over. A text such as " in
  // ADD" has an empty operand name before the function.
  const Case cases[] = {
      {"ADD(TMPK)", DG_STACK_EMPTY, " in ADD"},
      {"ADD(TMPK,DWPK,TMPK)", DG_LEFT_OVER, ""},
      {"FOO(TMPK)", DG_UNKNOWN_FUNCTION, "FOO"},
      {"SAVS()", DG_LEFT_OVER, "SAVS"},
      {"TMPK,DWPK", DG_LEFT_OVER, ""},
      {"WND", DG_NOT_SCALAR, "WND"},
      {"ADD(WND,TMPK)", DG_NOT_SCALAR, "WND in ADD"},
      {"LYR_ABC(TMPK)", DG_LAYER_FAILED, ""},
      {"LYR_SWTM(TMPK|850)", DG_LAYER_FAILED, " in SWTM"},
      {"ENS_SAVG(TMPK)", DG_ENSEMBLE_FAILED, " in SAVG"},  // no ensemble entry
      {"SUB(ENS_SAVG(TMPK),LYR_MXMN(TMPK))", DG_ENS_AND_LYR, ""},
      {"", DG_NO_TOKEN, ""},
  };
  for (const Case& c : cases) {
    // Cleared so that the text of the case before cannot pass for this one.
    dg_set_errst("");
    EXPECT_EQ(grid(c.expr), c.status) << c.expr;
    EXPECT_EQ(_dgerr.errst.view(), c.errst) << c.expr;
    // On failure pfunc carries the error text, except when ensemble and layer functions are mixed.
    if (c.status != DG_ENS_AND_LYR) {
      EXPECT_EQ(pfunc, c.errst) << c.expr;
    }
    EXPECT_EQ(parm, "") << c.expr;
    // Nothing unsaved outlives the call.
    for (int i = 0; i < kDgMaxGrids; ++i) EXPECT_EQ(_dggrid.dgg[i].grid, nullptr) << c.expr << " " << i;
  }
  // A failed operator leaves its levels open; the next call starts at 0.
  EXPECT_EQ(grid("TMPK"), 0);
  EXPECT_EQ(_dggrid.isubid, 0);
  // TMPK is still in the source, so the failure comes from the unset area alone.
  _dgfile.dgset = 0;
  EXPECT_EQ(grid("TMPK"), DG_NO_AREA);
}

TEST_F(Eval, SavedResults) {
  source.add("TMPK", {280.0f});
  source.add("TMPK", {250.0f}, 700);
  // The name after // labels the result and keeps its slot beyond the call.
  EXPECT_EQ(grid("TMPK//TSAV"), 0);
  EXPECT_EQ(parm, "TSAV");
  // Found by name alone, at another time, level and file entry.
  _dgfile.idflnm[1] = 2;
  _dgfile.tfirst[1] = "230101/0000";
  _dgfile.tlast[1] = "230102/0000";
  EXPECT_EQ(grid("TSAV+2", "850", "230102/0000"), 0);
  // The source has no TSAV grid, so 280 can only come from the saved slot.
  EXPECT_EQ(out, std::vector<float>(6, 280.0f));
  EXPECT_EQ(source.read_count("TSAV", 850, "230102/0000"), 0);

  EXPECT_EQ(grid("TMPK//TSAV", "700"), 0);
  int saved = 0;
  for (int i = 0; i < kDgMaxGrids; ++i) saved += _dggrid.savflg[i];
  EXPECT_EQ(saved, 1);  // the name and the flag moved
  EXPECT_EQ(grid("TSAV"), 0);
  // The second save, made at 700, replaces the 280 of the first.
  EXPECT_EQ(out, std::vector<float>(6, 250.0f));
}

TEST_F(Eval, AVectorResultIsNoScalarGrid) {
  source.add("UVEC", {1.0f});
  source.add("VVEC", {2.0f});
  // A vector is refused as a final result; the same vector passes once an outer function has
  // turned it into a scalar.
  EXPECT_EQ(grid("KCRS(VEC)"), DG_NOT_ONE_SCALAR);
  EXPECT_EQ(grid("UR(KCRS(VEC))"), 0);
}

TEST_F(Eval, GridTooLargeAndTextsTooLong) {
  std::vector<float> g(6);
  // dg_grid_ fills texts in place at the caller's width, so they are sized with blanks beforehand.
  std::string pf(60, ' '), pm(12, ' ');
  std::vector<std::string> times(2, std::string(20, ' '));
  std::vector<int> levels(2);
  int gx = 0, gy = 0, vc = 0, iret = 0;
  // 1,001,000 points are asked for while g holds six.
  set_grid(1001, 1000);
  dg_grid_("230101/0000", "500", "PRES", "TMPK", pf, g, gx, gy, times, levels, vc, pm, iret);
  EXPECT_EQ(iret, DG_TOO_LARGE);
  set_grid(3, 2);

  source.add("TMPK", {280.0f});
  // Trailing blanks in the arguments do not count, while the outputs come back padded to 12 and 20
  // characters.
  dg_grid_("230101/0000    ", "500   ", "PRES", "TMPK   ", pf, g, gx, gy, times, levels, vc, pm, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(pm, "TMPK        ");
  EXPECT_EQ(times[0], "230101/0000         ");
  EXPECT_EQ(levels, (std::vector<int>{500, -1}));
  EXPECT_EQ(g, std::vector<float>(6, 280.0f));

  const std::string long_sum = "ADD(" + std::string(60, 'A') + "," + std::string(64, 'B') + ")";  // 130
  dg_grid_("230101/0000", "500", "PRES", long_sum, pf, g, gx, gy, times, levels, vc, pm, iret);
  EXPECT_EQ(iret, DG_TOO_LONG);

  std::string many = "X";
  // Each round adds one ADD and one X to the first X: 1 + 2 * 25.
  for (int k = 0; k < 25; ++k) many = "ADD(X," + many + ")";  // 51 tokens
  struct Case {
    std::string expr;
    std::string errst;
  };
  // Each expression has one piece that is too long, be it a name, function, level, coordinate,
  // time or save name, and the error text repeats just that piece.
  const std::vector<Case> cases = {
      {std::string(37, 'T'), std::string(37, 'T')},
      {"TMPKTMPKTMPK1", "TMPKTMPKTMPK1"},
      {"ABCDEFGHIJKLMNOP(TMPK)", "ABCDEFGHIJKLMNOP"},
      {"TMPK@1000000000000000000000000", "1000000000000000000000000"},
      {"TMPK%PRESS", "PRESS"},
      {"TMPK^" + std::string(49, '1'), std::string(49, '1')},
      {"TMPK//TSAVTSAVTSAVT", "TSAVTSAVTSAVT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid(c.expr), DG_TOO_LONG) << c.expr;
    EXPECT_EQ(_dgerr.errst.view(), c.errst);
  }
  int parse = 0;
  dg_pfun(many, parse);
  EXPECT_EQ(parse, DG_TOO_LONG);
  // A failed parse leaves the table empty rather than partly filled.
  EXPECT_EQ(_dgtabl.ltabl, -1);
  EXPECT_EQ(grid("TMPK", "500", std::string(41, '2')), DG_TOO_LONG);
}

TEST(ErrorTexts, NameTheOperand) {
  struct Case {
    const char *name, *t1, *t2;
    int l1, l2, vc;
    const char* text;
  };
  // Each part present is written after a blank, even when the name is empty. A level or coordinate
  // of -1 and an empty time are left out, but a second level equal to the first is still shown.
  const Case cases[] = {
      {"TMPK", "T", "", 500, -1, 1, "TMPK ^T @500 %PRES"},
      {"", "", "", 500, 500, -1, " @500:500"},
      {"", "230101/0000", "230101/0000", -1, -1, -1, " ^230101/0000:230101/0000"},
      {"WND", "", "", -1, -1, 3, "WND %HGHT"},
  };
  for (const Case& c : cases) {
    std::string text;
    int iret = 0;
    dg_merr(c.name, c.t1, c.t2, c.l1, c.l2, c.vc, text, iret);
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  int iret = 0;
  dg_merr(std::string(50, 'N'), "230101/0000", "", 500, -1, 1, text, iret);
  // The whole text would have 50 + 13 + 5 + 6 = 74 characters; it is cut at 60.
  EXPECT_EQ(text.size(), 60u);
}

}  // namespace
}  // namespace broma
