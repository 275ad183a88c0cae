#include <cmath>
#include <string>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_geom.h"
#include "igrid_fixture.h"

namespace broma {
namespace {

// Parameters of the grid's geometry on a 5 x 5 global CED grid (rows at
// -90, -45, 0, 45, 90 degrees), which is its own reference grid.
class DeriveGeometry : public test::IgridTest {
 protected:
  void SetUp() override {
    IgridTest::SetUp();
    adopt(test::ced_nav(5, 5, -90, 0, 90, 40));
    _nfile.nucode = 1;
    _dgfile.idflnm[0] = 1;
    _dgfile.tfirst[0] = "230101/0000";
    _dgfile.tlast[0] = "230101/0000";
    source.install();
  }

  // Slots holding a grid other than the geometry the store keeps for
  // later requests.
  static int working_slots() {
    int n = 0;
    for (int i = 0; i < kDgMaxGrids; ++i) {
      const std::string_view name = _dggrid.gparmd[i].view();
      n += _dggrid.dgg[i].grid != nullptr && name != "LATITUDE_RAD" && name != "LONGITUD_RAD" &&
           name != "X_MAPSCLFCTR" && name != "Y_MAPSCLFCTR" && name != "LND_SEA_MASK";
    }
    return n;
  }

  // parm derived straight into a slot of a level of its own, which holds
  // that slot alone afterwards; got holds the values.
  int derive(std::string_view parm) {
    int iret = 0;
    const int held = working_slots();
    dg_ssub(iret);
    int num = 0;
    dg_nxts(num, iret);
    dg_chck("230101/0000", "", 500, -1, 1, parm, num, iret);
    EXPECT_EQ(working_slots(), held + 1) << parm;
    got.assign(_dggrid.dgg[num - 1].grid, _dggrid.dgg[num - 1].grid + _dgfile.kxyd);
    if (iret == 0) {
      EXPECT_EQ(_dggrid.gparmd[num - 1].view(), parm);
    }
    int ier = 0;
    dg_frig(num, ier);
    _dggrid.isubid -= 1;
    return iret;
  }

  float at(int i, int j) const { return got[static_cast<std::size_t>((j - 1) * 5 + i - 1)]; }

  test::GridSource source;
  std::vector<float> got;
};

TEST_F(DeriveGeometry, CoriolisAndLatitudes) {
  ASSERT_EQ(derive("CORL"), 0);
  const float f[] = {-1.45842e-4f, -1.45842e-4f * std::sin(0.7853982f), 0.0f, 1.45842e-4f * std::sin(0.7853982f),
                     1.45842e-4f};
  for (int j = 1; j <= 5; ++j) EXPECT_NEAR(at(3, j), f[j - 1], 1e-10f) << j;
  ASSERT_EQ(derive("F"), 0);
  EXPECT_NEAR(at(1, 5), 1.45842e-4f, 1e-10f);
  ASSERT_EQ(derive("LATR"), 0);
  EXPECT_NEAR(at(2, 4), 0.7853982f, 1e-6f);
  ASSERT_EQ(derive("LONR"), 0);
  EXPECT_NEAR(at(2, 4), 10.0f * 0.0174532925f, 1e-6f);
  ASSERT_EQ(derive("MSFY"), 0);
  EXPECT_EQ(at(2, 2), 1.0f);
  ASSERT_EQ(derive("MSFX"), 0);
  EXPECT_NEAR(at(2, 2), 1.0f / std::cos(0.7853982f), 1e-5f);
}

TEST_F(DeriveGeometry, PositionsOnTheReferenceGrid) {
  ASSERT_EQ(derive("IGPT"), 0);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(at(i, j), i, 1e-3f) << i << "," << j;
  ASSERT_EQ(derive("JGPT"), 0);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(at(i, j), j, 1e-3f) << i << "," << j;

  // Graph coordinates only on a grid in graph coordinates.
  EXPECT_EQ(derive("XVAL"), DG_NO_GEOMETRY);
  EXPECT_EQ(_dgerr.errst.view(), "CED");
  EXPECT_EQ(derive("YVAL"), DG_NO_GEOMETRY);
}

TEST_F(DeriveGeometry, SeaAndLand) {
  // The cached mask as dg_lncx leaves it: land in column 1, sea elsewhere,
  // no value at one point.
  int iret = 0, computed = 0;
  dg_ssub(iret);
  dg_cndg("LND_SEA_MASK", _dglndc.lndsea, computed, iret);
  ASSERT_EQ(iret, 0);
  for (int k = 0; k < 25; ++k) _dggrid.dgg[_dglndc.lndsea - 1].grid[k] = k % 5 == 0 ? 1.0f : 0.0f;
  _dggrid.dgg[_dglndc.lndsea - 1].grid[7] = RMISSD;
  ASSERT_EQ(derive("SEA"), 0);
  EXPECT_EQ(at(1, 1), RMISSD);
  EXPECT_EQ(at(2, 1), 1.0f);
  EXPECT_EQ(at(3, 2), RMISSD);  // no mask value
  ASSERT_EQ(derive("LAND"), 0);
  EXPECT_EQ(at(1, 1), 1.0f);
  EXPECT_EQ(at(2, 1), RMISSD);
  EXPECT_EQ(at(3, 2), RMISSD);
}

TEST_F(DeriveGeometry, TheShippedMask) {
  // Rows at the poles and the equator; 0 E on the equator is sea (the Gulf
  // of Guinea), Antarctica is land.
  ASSERT_EQ(derive("LAND"), 0);
  EXPECT_EQ(at(1, 3), RMISSD);
  EXPECT_EQ(at(1, 1), 1.0f);
}

}  // namespace
}  // namespace broma
