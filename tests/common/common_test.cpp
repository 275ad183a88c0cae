/*
 * Checks three text helpers: a fixed-capacity string, the padding and trimming of blank-filled
 * fields, and printf-style formatting into a std::string.
 */
#include <gtest/gtest.h>

#include "common/field.h"
#include "common/fixed_text.h"
#include "common/strformat.h"

namespace broma {
namespace {

TEST(FixedText, CutsAtCapacityAndStaysTerminated) {
  FixedText<8> t;
  EXPECT_TRUE(t.empty());
  t = "UNKNOWN";
  EXPECT_EQ(t.view(), "UNKNOWN");
  t = "ABCDEFGHIJK";
  // Eight bytes hold seven characters and the terminator, so H to K are dropped.
  EXPECT_EQ(t.view(), "ABCDEFG");
  EXPECT_EQ(t.c_str()[7], '\0');
}

TEST(Field, AssignmentPadsAndCuts) {
  EXPECT_EQ(field("AB", 4), "AB  ");
  EXPECT_EQ(field("ABCDEF", 4), "ABCD");
  EXPECT_EQ(fsig(std::string_view("AB \t\0 ", 6)), "AB");
  EXPECT_EQ(fsig("   "), "");
}

TEST(StrFormat, GrowsToFit) {
  EXPECT_EQ(strformat("%d-%s", 42, "x"), "42-x");
  const std::string big(1000, 'a');
  EXPECT_EQ(strformat("%s!", big.c_str()).size(), 1001u);
}

}  // namespace
}  // namespace broma
