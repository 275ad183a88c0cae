// The geometry of the internal grid is made once and kept from call to
// call: every expression that reads map factors, their derivative products
// or the wind rotation gives, call after call and after the internal grid,
// its navigation or the subset changed, what a fresh engine gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_rotate.h"
#include "plot/map/map.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

// Every family that reads the geometry: kinematics, GEO and AGE, FRNT and
// QVEC, the smoothers, the rotation of winds and the fillers, and the
// layer and ensemble functions around them. Under a subset an operator
// computes only the subset's points, so a stencil over a grid computed
// that way reads what its slot held before near the subset's edges: those
// are not asked on a subset.
struct Expression {
  const char* text;
  bool on_subset = true;
};
constexpr Expression kExpressions[] = {
    {"VOR(WND)"},
    {"DIV(WND)"},
    {"AVOR(WND)"},
    {"SHR(WND)"},
    {"DEF(WND)"},
    {"MAG(DVDX(WND))"},
    {"ADV(TMPK,WND)"},
    {"LAP(HGHT)"},
    {"DDX(TMPK)"},
    {"DDY(TMPK)"},
    {"JCBN(TMPK,HGHT)"},
    {"UR(GEO(HGHT))"},
    {"MAG(AGE(HGHT))"},
    {"FRNT(THTA,WND)"},
    {"MAG(QVEC(THTA,GEO(HGHT)))", false},
    {"SM5S(VOR(WND))", false},
    {"SM9S(LAP(HGHT))", false},
    {"GWFS(DIV(WND),4)", false},
    {"MAG(SM5V(WND))"},
    {"UN(WND)"},
    {"DIRN(WND)"},
    {"DRCT"},
    {"SPED"},
    {"LATR"},
    {"LONR"},
    {"MSFX"},
    {"MSFY"},
    {"CORL"},
    {"BETA", false},
    {"VOR(VLAV(WND@500:700))", false},
    {"LYR_SWTM(VOR(WND)|500;700)"},
    {"ENS_SAVG(LAP(HGHT))"}};

// Where the engine stands when the expressions are asked.
struct State {
  const char* what;
  test::GridNav nav;
  bool subgrid = false;  // the internal grid cut to the plot area
  std::optional<std::pair<int, int>> subset = std::nullopt;
  int members = 0;
  bool geometry_outside = false;  // the geometry asked for between calls
};

struct Got {
  int iret = 0, igx = 0, igy = 0;
  std::vector<float> grid;
  bool operator==(const Got& o) const {
    return iret == o.iret && igx == o.igx && igy == o.igy && grid.size() == o.grid.size() &&
           (grid.empty() || std::memcmp(grid.data(), o.grid.data(), grid.size() * sizeof(float)) == 0);
  }
};

float curve(const DiagPoint& p, float a, float b, float c) {
  return a + b * static_cast<float>(p.i) + c * static_cast<float>(p.j) +
         3.0f * std::sin(0.3f * static_cast<float>(p.i)) * std::cos(0.2f * static_cast<float>(p.j));
}

class KeptGeometry : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    // The plot area a subgrid follows.
    int ir = 0;
    gsmprj("STR", 90, -100, 0, 28, -112, 42, -82, ir);
    ASSERT_EQ(ir, 0);
  }

  void prepare(const State& s) {
    navigation(s.nav);
    for (int level : {500, 700}) {
      const float l = static_cast<float>(level);
      field("UREL", [=](const DiagPoint& p) { return curve(p, 5.0f + 0.01f * l, -0.2f, 0.4f); }, {level});
      field("VREL", [=](const DiagPoint& p) { return curve(p, -2.0f, 0.3f, -0.1f) - 0.002f * l; }, {level});
      field("TMPK", [=](const DiagPoint& p) { return curve(p, 300.0f - 0.05f * l, -0.15f, -0.3f); }, {level});
      field("HGHT", [=](const DiagPoint& p) { return curve(p, 9000.0f - 6.0f * l, 12.0f, 7.0f); }, {level});
    }
    members(s.members);
    if (s.subset)
      subset(s.subset->first, s.subset->second);
    else
      whole_subset();
    ready();
    if (s.subgrid) {
      int imll = 0, jmll = 0, imur = 0, jmur = 0, ir = 0;
      test::capture_stdout([&] { dgc_subg_("N", kDgSubgMaxGrid, imll, jmll, imur, jmur, ir); });
      ASSERT_EQ(ir, 0) << s.what;
    }
    // A subset of an earlier state does not stay for this one.
    if (!s.subset) {
      _dgarea.ksub1 = 1;
      _dgarea.ksub2 = _dgfile.kxyd;
    }
    if (s.geometry_outside) {
      int ir = 0;
      dg_dmsf(ir);
      ASSERT_EQ(ir, 0);
      dg_grot(ir);
      ASSERT_EQ(ir, 0);
    }
  }

  // The ensemble functions are asked only of members.
  std::vector<Got> ask_all(const State& s) {
    std::vector<Got> all;
    for (const Expression& e : kExpressions) {
      const std::string expr(e.text);
      if ((expr.starts_with("ENS_") && s.members < 2) || (s.subset && !e.on_subset)) {
        all.emplace_back();
        continue;
      }
      const DiagResult r = eval(expr);
      Got g{r.iret, r.igx, r.igy, r.grid};
      g.grid.resize(static_cast<std::size_t>(std::max(r.igx * r.igy, 0)));
      // Outside a subset the grid holds what its slot held before.
      if (s.subset)
        g.grid = std::vector<float>(g.grid.begin() + s.subset->first - 1, g.grid.begin() + s.subset->second);
      all.push_back(std::move(g));
    }
    return all;
  }

  // What a fresh engine gives in the state.
  std::vector<Got> fresh(const State& s) {
    test::reset_diag_engine();
    prepare(s);
    const std::vector<Got> all = ask_all(s);
    for (std::size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k].iret, 0) << s.what << " " << kExpressions[k].text;
    return all;
  }
};

TEST_F(KeptGeometry, EveryStateGivesWhatAFreshEngineGives) {
  // Two navigations of one size, so that geometry kept past a change
  // would still fit and only its values would be wrong.
  const test::GridNav lambert = test::lcc_nav(30, 24, 18.0f, -125.0f, 52.0f, -62.0f, 25, -95, 25);
  const test::GridNav polar = test::str_nav(30, 24, 15.0f, -128.0f, 48.0f, -58.0f, -100.0f);
  const State states[] = {
      {"Lambert", lambert},
      {"polar", polar},
      {"Lambert again, its geometry asked for between calls", lambert, false, std::nullopt, 0, true},
      {"the polar grid cut to the plot area", polar, true},
      {"Lambert as two members", lambert, false, std::nullopt, 2},
      {"Lambert on a subset", lambert, false, std::pair{40, 500}},
  };
  std::vector<std::vector<Got>> want;
  for (const State& s : states) want.push_back(fresh(s));

  test::reset_diag_engine();
  for (std::size_t k = 0; k < std::size(states); ++k) {
    const State& s = states[k];
    prepare(s);
    for (int round = 1; round <= 2; ++round) {
      const std::vector<Got> got = ask_all(s);
      for (std::size_t e = 0; e < got.size(); ++e)
        EXPECT_TRUE(got[e] == want[k][e]) << s.what << ", call " << round << ": " << kExpressions[e].text;
    }
  }
}

// A slot that reads the kept geometry in place and outlives it (the
// internal grid set again, with the same navigation, under a call's
// level) keeps its values; a claim of a slot that read it writes to its own
// memory.
TEST_F(KeptGeometry, SlotsReadingItOutliveIt) {
  prepare({"Lambert", test::lcc_nav(30, 24, 18.0f, -125.0f, 52.0f, -62.0f, 25, -95, 25)});
  int ir = 0;
  dg_mscl(ir);
  ASSERT_EQ(ir, 0);
  const int mx = _mapscl.ixmscl;
  const grid_t& g = _dggrid.dgg[static_cast<std::size_t>(mx - 1)];
  const std::vector<float> before(g.grid, g.grid + g.size);
  dg_snav(_dgfile.snav, ir);  // forgets the cached grids, frees no slot
  ASSERT_EQ(ir, 0);
  EXPECT_EQ(std::vector<float>(g.grid, g.grid + g.size), before);

  // Freed and claimed again: the claim's writes reach neither the slot's
  // old values elsewhere nor the next request's map factors.
  dg_frig(mx, ir);
  dg_mscl(ir);
  ASSERT_EQ(ir, 0);
  const std::vector<float> again = [] {
    const grid_t& m = _dggrid.dgg[static_cast<std::size_t>(_mapscl.ixmscl - 1)];
    return std::vector<float>(m.grid, m.grid + m.size);
  }();
  EXPECT_EQ(again, before);
  _dggrid.iusesv.fill(0);  // as a request starts
  for (int k = 0; k < kDgMaxGrids; ++k) {
    int num = 0;
    dg_nxts(num, ir);
    if (ir != 0) break;
    dg_real(123.0f, num, ir);
  }
  for (int& own : _dggrid.iusesv) own = 0;
  for (int k = 1; k <= kDgMaxGrids; ++k) dg_frig(k, ir);
  dg_mscl(ir);
  ASSERT_EQ(ir, 0);
  const grid_t& m = _dggrid.dgg[static_cast<std::size_t>(_mapscl.ixmscl - 1)];
  EXPECT_EQ(std::vector<float>(m.grid, m.grid + m.size), before);
}

}  // namespace
}  // namespace broma
