/*
 * Tests the lookup of a text size by the first letter of its name, with tables written under a
 * private root and once with the shipped table. The fixture resets the package state around each
 * test, and standard output is captured so that messages can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/field.h"
#include "tb_fixture.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

using TextSizes = test::TbTables;

// Starts with a size and status the lookup should not return, so results it failed to set stand
// out.
struct Size {
  float fsize = -1;
  int iret = 99;
  std::string out;
};

Size font(const std::string& name) {
  Size s;
  s.out = test::capture_stdout([&] { tb_font_(field(name, 12), s.fsize, s.iret); });
  return s;
}

TEST_F(TextSizes, LookupByFirstLetter) {
  // The order of the lines matters: SMALL precedes SUPER, so any name in S finds 0.85. Only the
  // caller's name is raised to upper case, not the table's. The search ends at the line that does
  // not decode, which hides GIANT.
  table("config", "fontsz.tbl",
        "! name       size          points\n"
        "TINY           0.700          10\n"
        "SMALL          0.850          12\n"
        "SUPER          9.000          12\n"
        "! a comment between the sizes\n"
        "MEDIUM          1500          14\n"  // no point: three implied decimals
        "large         1.3e0           18\n"
        "HUGE          -1.70           24\n"
        "BROKEN        1.x00           24\n"
        "GIANT          2.400          32\n");
  const struct {
    const char* name;
    float fsize;
    int iret;
  } cases[] = {
      {"SMALL", 0.85f, 0}, {"S", 0.85f, 0},    {"super", 0.85f, 0},  // first letter only
      {"TINY", 0.7f, 0},   {"MEDIUM", 1.5f, 0}, {"HUGE", -1.7f, 0},
      {"LARGE", 0, TB_SIZE_NOT_FOUND},  // the table's "large" is lower case
      {"GIANT", 0, TB_SIZE_NOT_FOUND},  // behind a line that does not decode
      {"XYZ", 0, TB_SIZE_NOT_FOUND}, {"", 0, TB_SIZE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    const Size s = font(c.name);
    EXPECT_EQ(s.iret, c.iret) << c.name;
    EXPECT_FLOAT_EQ(s.fsize, c.fsize) << c.name;
    // A size that is not found is reported by status alone, without a message.
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(pool_free());
  }
}

// The message comes from the file package, while iret carries the table package's own code.
TEST_F(TextSizes, MissingTable) {
  const Size s = font("SMALL");
  EXPECT_EQ(s.iret, TB_END);
  EXPECT_EQ(s.out, " [FL -1] fontsz.tbl\n");
  EXPECT_TRUE(pool_free());
}

// Each size must exceed the one before; starting from 0 also makes the smallest positive.
TEST_F(TextSizes, ShippedTable) {
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  EXPECT_FLOAT_EQ(font("MEDIUM").fsize, 1.0f);
  float last = 0;
  for (const char* name : {"TINY", "SMALL", "MEDIUM", "LARGE", "HUGE", "GIANT"}) {
    const Size s = font(name);
    EXPECT_EQ(s.iret, 0) << name;
    EXPECT_GT(s.fsize, last) << name;
    last = s.fsize;
  }
}

}  // namespace
}  // namespace broma
