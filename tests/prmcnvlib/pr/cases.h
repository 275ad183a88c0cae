#pragma once
// Table-driven checks of conversion results: each case names what it
// checks, computes one value and gives the wanted value with a tolerance
// (0 asks for the exact float, as for the missing value -9999).
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace broma::test {

inline constexpr float M = -9999.0f;

struct Case {
  const char* what;
  std::function<float()> fn;
  float want;
  float tol = 0.0f;
};

inline void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const float got = c.fn();
    if (c.tol == 0.0f)
      EXPECT_EQ(got, c.want) << c.what;
    else
      EXPECT_NEAR(got, c.want, c.tol) << c.what;
  }
}

}  // namespace broma::test
