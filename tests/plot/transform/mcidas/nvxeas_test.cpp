#include "plot/transform/mcidas/nvx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/access/records.h"

namespace broma {
namespace {

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_plot_state();
    reset_nvx_state();
  }
  void TearDown() override { reset_nvx_state(); }
};

template <int K>
int tagged(float, float, float, float& line, float& elem, float& z) {
  line = static_cast<float>(K);
  elem = 0.0f;
  z = 0.0f;
  // A status other than 0 or -1 shows that the dispatcher hands the module's result through
  // instead of making its own.
  return K == 7 ? 3 : 0;  // the last module reports its own status
}

TEST_F(Dispatch, ComparesAllEightCharacters) {
  goseas_hook = tagged<1>;
  gvreas_hook = tagged<2>;
  rdreas_hook = tagged<3>;
  msateas_hook = tagged<4>;
  msgeas_hook = tagged<5>;
  gmsxeas_hook = tagged<6>;
  molleas_hook = tagged<7>;
  const std::vector<std::string> names = {"MCGOES  ", "MCGVAR  ", "MCRADR  ", "MCMSAT  ",
                                          "MCMSG   ", "MCGMSX  ", "MCMOLL  "};
  for (std::size_t k = 0; k < names.size(); ++k) {
    satdef.nvtypa = names[k];
    float line = 0, elem = 0, z = 0;
    EXPECT_EQ(nvxeas_(0, 0, 0, line, elem, z), k == 6 ? 3 : 0) << names[k];
    EXPECT_EQ(line, static_cast<float>(k + 1)) << names[k];
  }
  // Short, lower-case and overlong names must all miss, as blanks and case count. The outputs then
  // keep the caller's 5.
  for (const char* other : {"MCGOESXX", "MCGOES", "mcgoes  ", "        "}) {
    satdef.nvtypa = other;
    float line = 5, elem = 5, z = 5;
    EXPECT_EQ(nvxeas_(0, 0, 0, line, elem, z), -1) << other;
    EXPECT_EQ(line, 5.0f);
  }
}

TEST_F(Dispatch, WithoutModulesNothingIsNavigated) {
  for (const char* name : {"MCGOES  ", "MCGVAR  ", "MCMOLL  "}) {
    satdef.nvtypa = name;
    float a = 0, b = 0, c = 0;
    EXPECT_EQ(nvxeas_(10, 20, 0, a, b, c), -1) << name;
    EXPECT_EQ(nvxsae_(10, 20, 0, a, b, c), -1) << name;
  }
}

}  // namespace
}  // namespace broma
