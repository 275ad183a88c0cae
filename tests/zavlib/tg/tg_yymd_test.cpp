/*
 * Checks how a six-digit yymmdd integer becomes yyyymmdd: 68 goes to 2068, 99 to 1999.
 */
#include "zavlib/tg/tg.h"

#include <gtest/gtest.h>

namespace broma {
namespace {

TEST(TgYymd, FullYearDates) {
  EXPECT_EQ(tg_yymd_(240101), 20240101);
  EXPECT_EQ(tg_yymd_(991231), 19991231);
  EXPECT_EQ(tg_yymd_(680101), 20680101);
  EXPECT_EQ(tg_yymd_(-3), -3);  // invalid: unchanged
}

}  // namespace
}  // namespace broma
