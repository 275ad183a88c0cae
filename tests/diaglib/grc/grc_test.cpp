/*
 * Checks how level and time texts are split at the colon, and that a bad part sets the status
 * without keeping the other part from being read.
 */
#include <gtest/gtest.h>

#include "diaglib/grc/grc.h"

namespace broma {
namespace {

TEST(GridTexts, Levels) {
  struct Case {
    const char* text;
    int l1, l2, status;
  };
  // -1 stands for a level that is absent or unreadable. An empty second part passes, an empty
  // first one does not.
  const Case cases[] = {
      {"500", 500, -1, 0},          {"850:500", 850, 500, 0},    {":500", -1, 500, GRC_BAD_LEVEL},
      {"850:abc", 850, -1, GRC_BAD_LEVEL}, {"", -1, -1, GRC_BAD_LEVEL}, {"850:", 850, -1, 0},
      {"x5", -1, -1, GRC_BAD_LEVEL},
  };
  for (const Case& c : cases) {
    // No case expects 7 or 9, so an output left unset shows.
    int l1 = 7, l2 = 7, iret = 9;
    grc_levl(c.text, l1, l2, iret);
    EXPECT_EQ(l1, c.l1) << c.text;
    EXPECT_EQ(l2, c.l2) << c.text;
    EXPECT_EQ(iret, c.status) << c.text;
  }
}

TEST(GridTexts, Times) {
  std::string t1 = "x", t2 = "x";
  int iret = 9;
  grc_gtim("230101/0600", "230101/0000", "230102/0000", t1, t2, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(t1, "230101/0600");
  EXPECT_EQ(t2, "");  // one time: no second
  grc_gtim("LAST:FIRST", "230101/0000", "230102/0000", t1, t2, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(t1, "230102/0000");
  EXPECT_EQ(t2, "230101/0000");
  grc_gtim("ZZZ:230101/0600", "230101/0000", "230102/0000", t1, t2, iret);
  EXPECT_EQ(iret, GRC_BAD_TIME);
  EXPECT_EQ(t2, "230101/0600");  // the other part is still done
}

}  // namespace
}  // namespace broma
