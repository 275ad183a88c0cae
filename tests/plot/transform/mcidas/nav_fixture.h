#pragma once
// Navigation module tests: every module's records put back, the type name
// set as the satellite set-up sets it, and the sub-satellite distances the
// round trips keep within.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/nav_blocks.h"

namespace broma::test {

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_plot_state();
    reset_nvx_state();
  }
  void TearDown() override { reset_nvx_state(); }

  // "MC" and the block's type, then the module's initialisation.
  static int start(const NavBlock& b) {
    satdef.nvtypa = field("MC" + std::string(reinterpret_cast<const char*>(b.data()), 4), 8);
    return nvxini(1, b);
  }
  // The option call of the initialisation with a four-character text.
  static int form(const char* text) {
    const NavBlock opt{nav_word(text)};
    return nvxini(2, opt);
  }
};

// Great-circle distance in degrees.
inline double arc(double lat1, double lon1, double lat2, double lon2) {
  constexpr double d = 3.14159265358979 / 180.0;
  const double c = std::sin(lat1 * d) * std::sin(lat2 * d) +
                   std::cos(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / d;
}

}  // namespace broma::test
