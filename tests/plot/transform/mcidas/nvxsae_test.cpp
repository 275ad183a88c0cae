/*
 * Checks the dispatcher with the real modules behind it: nvxini, nvxsae_ and nvxeas_ choose a
 * module by the eight-character name in satdef.nvtypa. The fixture's start sets that name from the
 * block itself, so tests that need a name and a block that disagree set it by hand and call nvxini
 * directly. The fixed-earth conversions nllxyz and nxyzll are covered as well and need no module.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvxradr.h"

namespace broma {
namespace {

using test::NavTest;

class Dispatch : public NavTest {};

TEST_F(Dispatch, TheTypeNameOnAllEightCharacters) {
  // A radar block is initialised first, so the refusals below come from the name alone and not
  // from a module that was never started.
  ASSERT_EQ(start(test::radar_block(1, 1, 40, 100, 1000)), 0);
  for (const char* other : {"MCGOESXX", "MCGOES", "mcgoes  ", "        ", "MCRADR X"}) {
    satdef.nvtypa = other;
    float line = 5, elem = 5, z = 5;
    EXPECT_EQ(nvxeas_(0, 0, 0, line, elem, z), NVX_NOT_NAVIGATED) << other;
    EXPECT_EQ(nvxsae_(0, 0, 0, line, elem, z), NVX_NOT_NAVIGATED) << other;
    EXPECT_EQ(nvxini(1, test::radar_block(1, 1, 40, 100, 1000)), NVX_NOT_NAVIGATED) << other;
    EXPECT_EQ(line, 5.0f);
  }
}

// Each name reaches its own module: a block of that type starts it, any
// other is refused; a GMS block with nothing but its type is refused too.
TEST_F(Dispatch, EachNameItsModule) {
  // Blocks and names are in the same order, so of the 36 pairs just the six with j equal to k may
  // succeed.
  const std::vector<test::NavBlock> blocks = {test::radar_block(100, 100, 40, 100, 1000),
                                              test::msat_block(1, 1, 1250, 0),
                                              test::msg_block(),
                                              test::moll_block(500, 1000, 450, 0),
                                              test::goes_block(),
                                              test::gvar_block()};
  const std::vector<std::string> names = {"MCRADR  ", "MCMSAT  ", "MCMSG   ", "MCMOLL  ", "MCGOES  ", "MCGVAR  "};
  for (std::size_t k = 0; k < names.size(); ++k) {
    for (std::size_t j = 0; j < blocks.size(); ++j) {
      satdef.nvtypa = names[k];
      EXPECT_EQ(nvxini(1, blocks[j]), j == k ? 0 : NVX_NOT_NAVIGATED) << names[k] << " block " << j;
    }
  }
  for (const char* type : {"GMSX"}) {
    const test::NavBlock b = test::nav_block(type);
    EXPECT_EQ(start(b), NVX_NOT_NAVIGATED) << type;
    float a = 0, c = 0, d = 0;
    EXPECT_EQ(nvxsae_(10, 20, 0, a, c, d), NVX_NOT_NAVIGATED) << type;
    EXPECT_EQ(nvxeas_(10, 20, 0, a, c, d), NVX_NOT_NAVIGATED) << type;
  }
}

// Every navigation type has a row of its own in the dispatch table.
TEST_F(Dispatch, SevenTypesSevenModules) {
  // The set drops equal pointers. Seven entries at the end therefore mean that no two types share
  // an initialisation function.
  std::set<NvxIniFn> inits;
  for (const char* type : {"MCGOES  ", "MCGVAR  ", "MCRADR  ", "MCMSAT  ", "MCMSG   ", "MCGMSX  ", "MCMOLL  "}) {
    const NvxModule* m = nvx_module(type);
    ASSERT_NE(m, nullptr) << type;
    EXPECT_EQ(m->type, type);
    inits.insert(m->init);
  }
  EXPECT_EQ(inits.size(), 7u);
}

TEST_F(Dispatch, AnAnswerThatIsNoFinitePointIsNotNavigated) {
  ASSERT_EQ(start(test::radar_block(100, 100, 40, 100, 1000)), 0);
  // Both scales are overwritten after a good initialisation, so the module computes NaN in either
  // direction. The calls go through the dispatcher, which has to turn such an answer into a
  // failure.
  radrom.xblat = std::numeric_limits<float>::quiet_NaN();
  radrom.xblon = std::numeric_limits<float>::quiet_NaN();
  float a = 0, b = 0, c = 0;
  EXPECT_EQ(nvxeas_(0, 0, 0, a, b, c), NVX_NOT_NAVIGATED);
  EXPECT_EQ(nvxsae_(0, 0, 0, a, b, c), NVX_NOT_NAVIGATED);
}

TEST_F(Dispatch, FixedEarthConversions) {
  float lat = 0, lon = 0, x = 0, y = 0, z = 0;
  // The centre of the earth gives the out-of-range pair 100, 200. On the axis the longitude is
  // undefined and comes back as 0, with the sign of z choosing the pole.
  nxyzll(0, 0, 0, lat, lon);
  EXPECT_EQ(lat, 100.0f);
  EXPECT_EQ(lon, 200.0f);
  nxyzll(0, 0, 5000, lat, lon);
  EXPECT_EQ(lat, 90.0f);
  EXPECT_EQ(lon, 0.0f);
  nxyzll(0, 0, -5000, lat, lon);
  EXPECT_EQ(lat, -90.0f);
  nllxyz(0.0f, 90.0f, x, y, z);
  EXPECT_NEAR(y, -6378.388f, 1e-2);  // west positive
  for (float la = -89.0f; la <= 89.0f; la += 8.9f) {
    for (float lo = -179.0f; lo <= 179.0f; lo += 17.9f) {
      nllxyz(la, lo, x, y, z);
      nxyzll(x, y, z, lat, lon);
      EXPECT_NEAR(lat, la, 2e-4) << la << " " << lo;
      EXPECT_NEAR(lon, lo, 2e-4) << la << " " << lo;
    }
  }
  nllxyz(30.0f, 180.0f, x, y, z);
  nxyzll(x, y, z, lat, lon);
  // 180 and -180 are the same meridian and rounding may pick either, so the sign is left out.
  EXPECT_NEAR(std::fabs(lon), 180.0f, 2e-4);
}

}  // namespace
}  // namespace broma
