/*
 * Checks that cmm_malloc2d places its rows in one block, and that it answers impossible sizes with
 * an empty pointer and CMM_NO_MEMORY.
 */
#include "zavlib/cmm/cmm.h"

#include <gtest/gtest.h>

#include <climits>

namespace broma {
namespace {

TEST(Cmm2d, RowsInsideOneBlock) {
  int iret = 99;
  Cmm2dPtr a = cmm_malloc2d(3, 4, 8, iret);
  ASSERT_TRUE(a);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(a->rows.size(), 3u);
  // Three rows of four 8-byte objects need 3 * 4 * 8 = 96 bytes, and neighbouring rows start 4 * 8
  // = 32 bytes apart.
  EXPECT_EQ(a->block.size(), 96u);
  EXPECT_EQ(a->rows[0], a->block.data());
  EXPECT_EQ(a->rows[1] - a->rows[0], 32);
  EXPECT_EQ(a->rows[2] - a->rows[1], 32);
  // Every row is usable to its end.
  for (auto* r : a->rows) std::fill(r, r + 32, std::byte{7});
  cmm_free2d(a, iret);
  EXPECT_FALSE(a);
  EXPECT_EQ(iret, 0);
  cmm_free2d(a, iret);  // empty: ignored
  EXPECT_EQ(iret, 0);
}

TEST(Cmm2d, ImpossibleSizesRefused) {
  const struct {
    int nrow, ncol, objsiz;
  } cases[] = {
      {INT_MAX, INT_MAX, INT_MAX},  // the product wraps 64 bits
      {INT_MAX, INT_MAX, 4},        // past the largest object
      {-1, 4, 8},
      {3, -4, 8},
      {3, 4, -8},
  };
  for (const auto& c : cases) {
    int iret = 0;
    EXPECT_FALSE(cmm_malloc2d(c.nrow, c.ncol, c.objsiz, iret)) << c.nrow << " " << c.ncol;
    EXPECT_EQ(iret, CMM_NO_MEMORY);
  }
}

}  // namespace
}  // namespace broma
