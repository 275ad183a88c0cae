#include <string>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/dg/dg_geom.h"
#include "zavlib/lv/lv.h"

namespace broma {
namespace {

using Fetch = test::DgTest;

// The call's defaults and one operand parsed onto the stack, as the
// evaluator leaves it for an operator.
int push_operand(std::string_view operand, std::string_view glevel = "500", std::string_view gvcord = "PRES") {
  int iret = 0;
  _dggrid.isubid = 0;
  dg_ssub(iret);
  dg_stlv("230101/0000", glevel, gvcord, "", operand, iret);
  dg_pfun(operand, iret);
  _dgstck.itop = 0;
  _dgstck.stack[0] = _dgtabl.ctabl[0].view();
  _dgstck.istack[0] = 0;
  _dgstck.icpntr[0] = 0;
  return iret;
}

float value_of(int num) { return _dggrid.dgg[num - 1].grid[0]; }

TEST_F(Fetch, ResolvingTheTopEntry) {
  source.add("TMPK", {280.0f});
  struct Case {
    const char* operand;
    const char* glevel;
    const char* gvcord;
    int status;
    const char* errst;
  };
  const Case cases[] = {
      {"TMPK^ZZZ", "500", "PRES", DG_BAD_TIME, "^ZZZ"},
      {"TMPK", "", "PRES", DG_BAD_LEVEL, "@"},
      {"TMPK@X5", "500", "PRES", DG_BAD_LEVEL, "@X5"},
      {"TMPK%Q", "500", "PRES", DG_BAD_VCORD, "%Q"},
      {"TMPK", "500", "BAD!", DG_BAD_VCORD, "%BAD!"},
      {"TMPK+2", "500", "PRES", DG_BAD_FILE, ""},
      {"TMPK", "500", "PRES", 0, ""},
  };
  for (const Case& c : cases) {
    dg_set_errst("");
    push_operand(c.operand, c.glevel, c.gvcord);
    int num = 0, iret = 0;
    dg_gets(num, iret);
    EXPECT_EQ(iret, c.status) << c.operand;
    EXPECT_EQ(_dgerr.errst.view(), c.errst) << c.operand;
    if (c.status != 0) {
      EXPECT_EQ(_dgstck.itop, 0) << c.operand;  // not popped
    }
  }
  // Four letters or digits are a packed coordinate name.
  int abc1 = 0, ier = 0;
  std::string vparm;
  clv_cord("ABC1", vparm, abc1, ier);
  source.add("TMPK", {1.0f}, 500, "230101/0000", abc1);
  push_operand("TMPK%ABC1");
  int num = 0, iret = 0;
  dg_gets(num, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(value_of(num), 1.0f);
  EXPECT_EQ(_dggrid.ivcrdd[num - 1], abc1);
}

TEST_F(Fetch, StoredGridsAreNotReadAgain) {
  source.add("TMPK", {280.0f});
  EXPECT_EQ(grid("SUB(TMPK,TMPK)"), 0);
  EXPECT_EQ(source.read_count("TMPK"), 1);
  EXPECT_EQ(out, std::vector<float>(6, 0.0f));
}

TEST_F(Fetch, LayersAndTimePairs) {
  source.add("TMPK", {290.0f}, 850);
  source.add("TMPK", {260.0f}, 500);
  push_operand("TMPK@850:500");
  int n1 = 0, n2 = 0, iret = 0;
  dg_getl(n1, n2, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(value_of(n1), 290.0f);
  EXPECT_EQ(value_of(n2), 260.0f);
  EXPECT_EQ(_dggrid.leveld1[n2 - 1], 500);
  EXPECT_EQ(_dgstck.itop, -1);
  EXPECT_EQ(_dggrid.iusesv[n1 - 1], _dggrid.isubid);  // handed to the caller's level
  const int computed = n1;

  push_operand("TMPK@500:500");
  dg_getl(n1, n2, iret);
  EXPECT_EQ(iret, DG_BAD_LAYER);
  EXPECT_EQ(_dgerr.errst.view(), " @500:500");

  // Time pairs are read again each time, stored or not.
  source.add("TMPK", {270.0f}, 500, "230101/0600");
  for (int round = 1; round <= 2; ++round) {
    push_operand("TMPK^230101/0000:230101/0600");
    dg_gett(n1, n2, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(value_of(n1), 260.0f);
    EXPECT_EQ(value_of(n2), 270.0f);
    EXPECT_EQ(source.read_count("TMPK", 500, "230101/0600"), round);
  }
  push_operand("TMPK^230101/0000:230101/0000");
  dg_gett(n1, n2, iret);
  EXPECT_EQ(iret, DG_BAD_PAIR);
  EXPECT_EQ(_dgerr.errst.view(), " ^230101/0000:230101/0000");

  // A computed grid has no layer or second time.
  dg_puts(computed, iret);
  dg_getl(n1, n2, iret);
  EXPECT_EQ(iret, DG_COMPUTED);
  dg_gett(n1, n2, iret);
  EXPECT_EQ(iret, DG_COMPUTED);
}

TEST_F(Fetch, LayerVectors) {
  source.add("UVEC", {1.0f}, 850);
  source.add("VVEC", {2.0f}, 850);
  source.add("UVEC", {3.0f}, 500);
  source.add("VVEC", {4.0f}, 500);
  push_operand("VEC@850:500");
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0, iret = 0;
  dg_gtvl(u1, v1, u2, v2, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(value_of(u1), 1.0f);
  EXPECT_EQ(value_of(v2), 4.0f);

  source.add("HGHT", {1500.0f}, 850);
  source.add("HGHT", {5500.0f}, 500);
  push_operand("THRM@850:500");
  dg_gtvl(u1, v1, u2, v2, iret);
  EXPECT_EQ(iret, DG_THRM_LAYER);
  push_operand("GEO@850:500%SGMA");
  dg_gtvl(u1, v1, u2, v2, iret);
  EXPECT_EQ(iret, DG_BAD_VCORD);
  EXPECT_EQ(_dgerr.errst.view(), "%SGMA");

  // GEO at each level goes to the operator on that level's height, which
  // this grid without a navigation cannot difference.
  push_operand("GEO@850:500");
  dg_gtvl(u1, v1, u2, v2, iret);
  EXPECT_EQ(iret, DG_NO_GEOMETRY);
}

TEST_F(Fetch, Failures) {
  source.add("TMPK", {280.0f});
  source.grids[test::GridSource::key("SMALL", "230101/0000", "", 500, -1, 1, 1)] = {{1.0f}, 2, 2};
  int num = 0, u = 0, v = 0, iret = 0;

  push_operand("FOO");
  dg_getv(u, v, iret);
  EXPECT_EQ(iret, DG_UNKNOWN_VECTOR);
  EXPECT_EQ(_dgerr.errst.view(), "FOO");

  push_operand("SMALL");
  dg_gets(num, iret);
  EXPECT_EQ(iret, DG_BAD_SIZE);
  EXPECT_EQ(_dgerr.errst.view(), "SMALL ^230101/0000 @500 %PRES");

  // A failed read is the answer, after the entry is popped and the level
  // closed.
  push_operand("NONE");
  const int level = _dggrid.isubid;
  dg_gets(num, iret);
  EXPECT_EQ(iret, DG_NOT_FOUND);  // neither read nor derived
  EXPECT_EQ(_dgerr.errst.view(), "NONE ^230101/0000 @500 %PRES");
  EXPECT_EQ(num, 0);
  EXPECT_EQ(_dgstck.itop, -1);
  EXPECT_EQ(_dggrid.isubid, level);

  push_operand("TMPK");
  _nfile.nucode = 0;  // no file set-up
  dg_gets(num, iret);
  EXPECT_EQ(iret, DG_NOT_FOUND);
  _nfile.nucode = 1;

  push_operand("WND");
  dg_gets(num, iret);
  EXPECT_EQ(iret, DG_NOT_SCALAR);
  EXPECT_EQ(_dgerr.errst.view(), "WND");
}

TEST_F(Fetch, ReadScaling) {
  source.add("MIXR", {12.0f, RMISSD, 12.0f, 12.0f, 12.0f, 12.0f});
  push_operand("MIXR");
  int num = 0, iret = 0;
  dg_gets(num, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_FLOAT_EQ(_dggrid.dgg[num - 1].grid[0], 0.012f);
  EXPECT_EQ(_dggrid.dgg[num - 1].grid[1], RMISSD);
}

TEST_F(Fetch, BareMassAndStabAndComputedVectors) {
  // MASS through the pressures of its layer's levels, STAB through the
  // temperatures and heights.
  for (auto [level, t, z] : {std::tuple{850, 15.0f, 1500.0f}, std::tuple{500, -15.0f, 5500.0f}}) {
    source.add("TMPC", {t}, level);
    source.add("HGHT", {z}, level);
  }
  source.add("UGEO", {5.0f});
  for (auto [operand, want] : {std::pair{"MASS@850:500", 0.101976715f}, std::pair{"STAB@850:500", -7.5f}}) {
    push_operand(operand);
    int num = 0, iret = 0;
    dg_gets(num, iret);
    ASSERT_EQ(iret, 0) << operand;
    EXPECT_FLOAT_EQ(value_of(num), want) << operand;
    EXPECT_EQ(_dgstck.itop, -1);
  }

  // GEO: the file's UGEO/VGEO first (VGEO is missing), then the operator,
  // which reads the height of the pressure level and cannot difference it
  // on a grid without a navigation.
  const int heights = source.read_count("HGHT");
  push_operand("GEO");
  int u = 0, v = 0, iret = 0;
  dg_getv(u, v, iret);
  EXPECT_EQ(iret, DG_NO_GEOMETRY);
  EXPECT_EQ(source.read_count("UGEO"), 1);
  EXPECT_EQ(source.read_count("VGEO"), 2);  // once more by the resolver, as a coordinate
  EXPECT_EQ(source.read_count("HGHT"), heights + 1);
}

TEST_F(Fetch, ObservedWindFromDirectionAndKnots) {
  source.add("DRCT", {270.0f});
  source.add("SKNT", {19.425f});
  // An internal grid whose north is its up: the rotation grids as made.
  _dgrtwd.irtcos = test::stored("WIND_ROT_COS", 1.0f);
  _dgrtwd.irtsin = test::stored("WIND_ROT_SIN", 0.0f);
  push_operand("WND");
  int u = 0, v = 0, iret = 0;
  dg_getv(u, v, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_NEAR(value_of(u), 10.0f, 1e-4f);
  EXPECT_NEAR(value_of(v), 0.0f, 1e-4f);
  EXPECT_EQ(_dggrid.gparmd[u - 1].view(), "UOBS");
  EXPECT_EQ(_dggrid.gparmd[v - 1].view(), "VOBS");

  source.grids.clear();
  dg_fall_(iret);
  push_operand("WIND");
  dg_getv(u, v, iret);
  EXPECT_EQ(iret, DG_NOT_FOUND);
  EXPECT_EQ(_dgerr.errst.view(), "WND ^230101/0000 @500 %PRES");
}

// Grid numbers 81 to 99 are accepted on the stack but name no slot.
TEST_F(Fetch, NumbersAboveTheStoreAreRefused) {
  int iret = 0;
  dg_ssub(iret);
  const int a = test::stored("TMPK", 1.0f);
  std::string g, t1, t2, p;
  int num = 0, l1 = 0, l2 = 0, vc = 0, u = 0, v = 0;
  for (int n : {81, 99}) {
    dg_set_errst("");
    _dgstck.itop = -1;
    dg_puts(n, iret);
    ASSERT_EQ(iret, 0);
    dg_tops(g, num, t1, t2, l1, l2, vc, p, iret);
    EXPECT_EQ(iret, DG_NOT_SCALAR) << n;
    dg_gets(num, iret);
    EXPECT_EQ(iret, DG_NOT_SCALAR) << n;
    _dgstck.istack[0] = n * 100 + a;
    dg_topv(g, u, v, t1, t2, l1, l2, vc, p, iret);
    EXPECT_EQ(iret, DG_NOT_VECTOR) << n;
    _dgstck.istack[0] = a * 100 + n;
    dg_topv(g, u, v, t1, t2, l1, l2, vc, p, iret);
    EXPECT_EQ(iret, DG_NOT_VECTOR) << n;
    EXPECT_EQ(_dgerr.errst.view(), "TMPK");
  }
  _dgstck.istack[0] = -500;
  dg_topv(g, u, v, t1, t2, l1, l2, vc, p, iret);
  EXPECT_EQ(_dgerr.errst.view(), "IGNUMU<=0||IGNUMU>=100");
  int kx = 0, ky = 0;
  dg_kxky_(kx, ky, iret);
  EXPECT_EQ(kx * ky, 6);
  _dgfile.dgset = 0;
  dg_kxky_(kx, ky, iret);
  EXPECT_EQ(iret, DG_NO_GRID_SIZE);
}

}  // namespace
}  // namespace broma
