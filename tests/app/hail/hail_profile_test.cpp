/*
 * Checks the reader of hail profile text, first on single lines and then on whole files. A line
 * must yield six finite numbers, which are spread over the named columns of a level. The file
 * reader fills a table from such lines and returns how many levels it took.
 */
#include "app/hail/hail_profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_util.h"

namespace broma {
namespace {

TEST(HailProfileLine, FieldsGoToTheirColumns) {
  HailLevel l{};
  ASSERT_TRUE(read_hail_profile_line("  966.00     345.00      22.20      21.00     180.00       3.60", l));
  EXPECT_EQ(l[hp_pres], 966.0f);
  EXPECT_EQ(l[hp_hght], 345.0f);
  // No field of the line belongs to this column: the third number, 22.20, is the temperature.
  EXPECT_EQ(l[hp_zero], 0.0f);
  EXPECT_EQ(l[hp_temp], 22.2f);
  EXPECT_EQ(l[hp_dwpt], 21.0f);
  EXPECT_EQ(l[hp_drct], 180.0f);
  EXPECT_EQ(l[hp_sped], 3.6f);
}

TEST(HailProfileLine, FreeFormat) {
  struct Case {
    const char* line;
    bool ok;
  };
  // Commas, tabs and blanks all separate fields; an exponent without digits or a value too large
  // for a float rejects the line.
  const Case cases[] = {
      {"850,1454,22,6,210,19.02", true},
      {"\t850 1454\t22 6 210 19.02", true},
      {"850 1454 22 6 210 19.02 7 8", true},  // the rest of the line is not read
      {"850 1454 22 -9999.00 210 +19.02", true},
      {"850 1454 22 6 210", false},
      {"850 1454 22 x 210 19.02", false},
      {"850 1454 22 6. 210 1e", false},
      {"850 1454 nan 6 210 19.02", false},
      {"850 1454 22 6 inf 19.02", false},
      {"850 1454 22 6 210 1e99", false},
      {"850 1454 22 +-6 210 19.02", false},
      {"", false},
  };
  for (const auto& c : cases) {
    HailLevel l{};
    EXPECT_EQ(read_hail_profile_line(c.line, l), c.ok) << c.line;
  }
  // A NUL anywhere, even among the fields that are not read.
  using namespace std::string_literals;
  // The s suffix keeps the text after the NUL, and the split literal stops \0 from joining 54 into
  // the octal escape for a comma.
  for (const std::string& line : {"850 1454 22 6 210 19.02 7\0"s, "850 14\0" "54 22 6 210 19.02"s}) {
    HailLevel l{};
    EXPECT_FALSE(read_hail_profile_line(line, l));
  }
}

TEST(HailProfile, ReadingStopsAtAnUnreadableLineAndAtTheTableSize) {
  test::TempDir dir;
  std::string text;
  for (int i = 0; i < 150; ++i) text += std::to_string(1000 - 5 * i) + " 0 10 5 180 5\n";
  const std::string path = dir.write("long.dat", text);
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  HailProfile table{};
  EXPECT_EQ(read_hail_profile(f, table), kHailProfileLevels);
  // Row 99 comes from i = 99: 1000 - 5 x 99 = 505.
  EXPECT_EQ(table[99][hp_pres], 505.0f);
  std::fclose(f);

  f = std::fopen(dir.write("bad.dat", "900 1 2 3 4 5\n800 1 2 3 4 5\nend\n700 1 2 3 4 5\n").c_str(), "r");
  ASSERT_NE(f, nullptr);
  // The 700 line after "end" is not counted.
  EXPECT_EQ(read_hail_profile(f, table), 2);
  std::fclose(f);

  SubcloudTable sub{};
  f = std::fopen(path.c_str(), "r");
  EXPECT_EQ(read_hail_profile(f, sub), kSubcloudLevels);
  std::fclose(f);
  EXPECT_EQ(read_hail_profile(nullptr, table), 0);
}

}  // namespace
}  // namespace broma
