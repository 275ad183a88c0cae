/*
 * Checks the words gr_mnav_ writes into a navigation block: grid type, projection name, index
 * range, corners and angles, then zeros from word 14 on.
 */
#include "gridlib/gr/gr_nav.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace broma {
namespace {

// The name is stored as four characters in a float's bits, so it is copied out bytewise rather
// than converted.
std::array<char, 4> name_of(float word) {
  std::array<char, 4> c{};
  std::memcpy(c.data(), &word, 4);
  return c;
}

TEST(GrMnav, BlockWordsAndGridType) {
  struct Case {
    const char* proj;
    bool angflg;
    float type;
    std::array<char, 4> name;
  };
  // Map projections get type 2 with the angle flag and 1 without; POL, LIN, LOG and KAP get 3 with
  // either setting.
  const std::vector<Case> cases = {
      {"STR", false, 1, {'S', 'T', 'R', ' '}}, {"LCC", true, 2, {'L', 'C', 'C', ' '}},
      {"POL", true, 3, {'P', 'O', 'L', ' '}},  {"LIN", false, 3, {'L', 'I', 'N', ' '}},
      {"LOG", true, 3, {'L', 'O', 'G', ' '}},  {"KAP", false, 3, {'K', 'A', 'P', ' '}},
      {"MERCATOR", true, 2, {'M', 'E', 'R', 'C'}},
  };
  for (const Case& c : cases) {
    std::vector<float> b(256, -1.0f);
    int iret = 99;
    gr_mnav_(c.proj, 41, 31, 20, -120, 50, -60, 25, -95, 35, c.angflg, b, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(b[0], c.type) << c.proj;
    EXPECT_EQ(name_of(b[1]), c.name) << c.proj;
    EXPECT_EQ((std::vector<float>(b.begin() + 2, b.begin() + 13)),
              (std::vector<float>{1, 1, 41, 31, 20, -120, 50, -60, 25, -95, 35}))
        << c.proj;
    EXPECT_EQ(std::vector<float>(b.begin() + 13, b.end()), std::vector<float>(243, 0.0f)) << c.proj;
  }
  // A shorter block gets what fits.
  std::vector<float> shortb(6, -1.0f);
  int iret = 99;
  gr_mnav_("CED", 3, 4, 0, 0, 1, 1, 0, 0, 0, false, shortb, iret);
  EXPECT_EQ(shortb[5], 4.0f);
}

}  // namespace
}  // namespace broma
