#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/nvx.h"

namespace broma {
namespace {

using test::NavTest;

class Dispatch : public NavTest {};

template <int K>
int tagged(float, float, float, float& line, float& elem, float& z) {
  line = static_cast<float>(K);
  elem = 0.0f;
  z = 0.0f;
  return K == 2 ? 3 : 0;  // the last one reports its own status
}

int not_a_number(float, float, float, float& line, float& elem, float&) {
  line = std::numeric_limits<float>::quiet_NaN();
  elem = 1.0f;
  return 0;
}

TEST_F(Dispatch, TheTypeNameOnAllEightCharacters) {
  goseas_hook = tagged<1>;
  gvreas_hook = tagged<2>;
  const std::vector<std::string> hooked = {"MCGOES  ", "MCGVAR  "};
  for (std::size_t k = 0; k < hooked.size(); ++k) {
    satdef.nvtypa = hooked[k];
    float line = 0, elem = 0, z = 0;
    EXPECT_EQ(nvxeas_(0, 0, 0, line, elem, z), k == 1 ? 3 : 0) << hooked[k];
    EXPECT_EQ(line, static_cast<float>(k + 1)) << hooked[k];
  }
  for (const char* other : {"MCGOESXX", "MCGOES", "mcgoes  ", "        ", "MCRADR X"}) {
    satdef.nvtypa = other;
    float line = 5, elem = 5, z = 5;
    EXPECT_EQ(nvxeas_(0, 0, 0, line, elem, z), -1) << other;
    EXPECT_EQ(nvxsae_(0, 0, 0, line, elem, z), -1) << other;
    EXPECT_EQ(nvxini(1, test::radar_block(1, 1, 40, 100, 1000)), -1) << other;
    EXPECT_EQ(line, 5.0f);
  }
}

// Each name reaches its own module: a block of that type starts it, any
// other is refused; the modules this build lacks refuse every block (and
// GMS one with nothing but its type).
TEST_F(Dispatch, EachNameItsModule) {
  const std::vector<test::NavBlock> blocks = {test::radar_block(100, 100, 40, 100, 1000),
                                              test::msat_block(1, 1, 1250, 0), test::msg_block(),
                                              test::moll_block(500, 1000, 450, 0)};
  const std::vector<std::string> names = {"MCRADR  ", "MCMSAT  ", "MCMSG   ", "MCMOLL  "};
  for (std::size_t k = 0; k < names.size(); ++k) {
    for (std::size_t j = 0; j < blocks.size(); ++j) {
      satdef.nvtypa = names[k];
      EXPECT_EQ(nvxini(1, blocks[j]), j == k ? 0 : -1) << names[k] << " block " << j;
    }
  }
  for (const char* type : {"GOES", "GVAR", "GMSX"}) {
    const test::NavBlock b = test::nav_block(type);
    EXPECT_EQ(start(b), -1) << type;
    float a = 0, c = 0, d = 0;
    EXPECT_EQ(nvxsae_(10, 20, 0, a, c, d), -1) << type;
    EXPECT_EQ(nvxeas_(10, 20, 0, a, c, d), -1) << type;
  }
}

TEST_F(Dispatch, AnAnswerThatIsNoFinitePointIsNotNavigated) {
  satdef.nvtypa = "MCGOES  ";
  goseas_hook = not_a_number;
  gossae_hook = not_a_number;
  float a = 0, b = 0, c = 0;
  EXPECT_EQ(nvxeas_(0, 0, 0, a, b, c), -1);
  EXPECT_EQ(nvxsae_(0, 0, 0, a, b, c), -1);
}

TEST_F(Dispatch, FixedEarthConversions) {
  float lat = 0, lon = 0, x = 0, y = 0, z = 0;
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
  EXPECT_NEAR(std::fabs(lon), 180.0f, 2e-4);
}

}  // namespace
}  // namespace broma
