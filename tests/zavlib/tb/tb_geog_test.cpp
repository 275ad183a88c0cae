/*
 * Tests the lookup of map areas by short or long name: corner and centre coordinates plus a
 * projection text. Most tests write their own table under the fixture's private root, and the last
 * reads the shipped one. The cases settle which malformed lines harm only their own area and which
 * stop the whole search.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/field.h"
#include "common/strformat.h"
#include "tb_fixture.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

// An area line: short name, long name, the numbers as written, projection.
std::string area(const char* shrt, const char* lng, const char* nums, const char* proj) {
  // The columns are fixed: names of exactly 8 and 18 characters leave no blank before what
  // follows. The format pads but does not cut, so a longer name would push the numbers out of
  // place.
  return strformat("%-8s%-18s%-49s%s\n", shrt, lng, nums, proj);
}

// v follows the argument order of tb_fgeo_, corners first, not the order in the table, where the
// centre comes first.
struct Geo {
  int iret = 99;
  float v[6] = {-1, -1, -1, -1, -1, -1};  // rlatll, rlonll, rlatur, rlonur, cenlat, cenlon
  std::string proj;
  std::string out;  // what was written on standard output
};

// The name field is 32 wide, so a name of 19 characters arrives uncut and can be seen not to match
// the 18-character column. projlen sets the caller's projection width, and the '#' fill shows that
// it is overwritten.
Geo lookup(const std::string& name, std::size_t projlen = 30) {
  Geo g;
  g.proj.assign(projlen, '#');
  g.out = test::capture_stdout([&] {
    tb_fgeo_(field(name, 32), g.v[0], g.v[1], g.v[2], g.v[3], g.proj, g.v[4], g.v[5], g.iret);
  });
  return g;
}

using Geography = test::TbTables;

TEST_F(Geography, LookupsAndTheirFailures) {
  // The numbers "1 2 3 4 5 6" are centre 1, 2, lower-left 3, 4 and upper-right 5, 6, so they come
  // back as 3, 4, 5, 6, 1, 2. PLAINSXX stands behind three bad lines and is still found: a wrong
  // number or count matters only when that area is the one asked for. Then the message names the
  // area, and all values return as 0 with a blank projection.
  table("stns", "geog.tbl",
        "! areas\n" +
            area("OK", "OKLAHOMA", "35.50 -97.50 33.00 -104.00 38.00 -93.00", "LCC/30;-97;60") +
            area("BAD", "BAD NUMBER", "35.50 -97.50 33.00 X 38.00 -93.00", "LCC") +
            area("FIVE", "FIVE NUMBERS", "1 2 3 4 5", "LCC") +
            area("SEVEN", "SEVEN NUMBERS", "1 2 3 4 5 6 7", "LCC") +
            area("PLAINSXX", "LONG NAME 18 CHARS", "1 2 3 4 5 6", "MER"));
  const struct {
    const char* name;
    int iret;
    float want[6];
    const char* proj;
    const char* msg;
  } cases[] = {
      {"OK", 0, {33, -104, 38, -93, 35.5f, -97.5f}, "LCC/30;-97;60", ""},
      {"OKLAHOMA", 0, {33, -104, 38, -93, 35.5f, -97.5f}, "LCC/30;-97;60", ""},
      {"PLAINSXX", 0, {3, 4, 5, 6, 1, 2}, "MER", ""},
      {"LONG NAME 18 CHARS", 0, {3, 4, 5, 6, 1, 2}, "MER", ""},
      {"ok", TB_AREA_NOT_FOUND, {0, 0, 0, 0, 0, 0}, "", ""},  // case-sensitive
      {"OKLA", TB_AREA_NOT_FOUND, {0, 0, 0, 0, 0, 0}, "", ""},
      {"LONG NAME 18 CHARSX", TB_AREA_NOT_FOUND, {0, 0, 0, 0, 0, 0}, "", ""},
      {"BAD", TB_BAD_BOUNDS, {0, 0, 0, 0, 0, 0}, "", " [TB -11] BAD\n"},
      {"FIVE", TB_BAD_BOUNDS, {0, 0, 0, 0, 0, 0}, "", " [TB -11] FIVE\n"},
      {"SEVEN", TB_BAD_BOUNDS, {0, 0, 0, 0, 0, 0}, "", " [TB -11] SEVEN\n"},
  };
  for (const auto& c : cases) {
    const Geo g = lookup(c.name);
    EXPECT_EQ(g.iret, c.iret) << c.name;
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g.v[i], c.want[i]) << c.name << " #" << i;
    EXPECT_EQ(g.proj, field(c.proj, 30)) << c.name;
    EXPECT_EQ(g.out, c.msg) << c.name;
    EXPECT_TRUE(pool_free());
  }
  // The projection text is cut to the caller's field.
  EXPECT_EQ(lookup("OK", 3).proj, "LCC");
}

// A line with exactly four numbers is treated differently from other wrong counts: it stops the
// search even when its name does not match. OK is found because it stands before that line, while
// TX behind it is unreachable. The message names the table, not the area.
TEST_F(Geography, FourNumbersEndEverySearchThatReachesThem) {
  table("stns", "geog.tbl",
        area("OK", "OKLAHOMA", "35.5 -97.5 33 -104 38 -93", "LCC") +
            area("FOUR", "FOUR NUMBERS", "33 -104 38 -93", "LCC") +
            area("TX", "TEXAS", "31 -99.5 25.5 -107 37 -93", "LCC"));
  EXPECT_EQ(lookup("OK").iret, 0);
  for (const char* name : {"TX", "FOUR", "NOWHERE"}) {
    const Geo g = lookup(name);
    EXPECT_EQ(g.iret, TB_FOUR_NUMBERS) << name;
    EXPECT_EQ(g.out, " [TB -10] geog.tbl\n") << name;
    EXPECT_TRUE(pool_free());
  }
}

// The projection is blanked even though no table could be opened, so no old text remains in the
// caller's field.
TEST_F(Geography, MissingTable) {
  const Geo g = lookup("OK");
  EXPECT_EQ(g.iret, TB_NO_GEOG_TABLE);
  EXPECT_EQ(g.out, " [FL -1] geog.tbl\n");
  EXPECT_EQ(g.proj, field("", 30));
  EXPECT_TRUE(pool_free());
}

TEST_F(Geography, ShippedTableFindsItsAreas) {
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  // Short and long names are mixed so that both columns of the shipped table are searched.
  for (const char* name : {"US", "CONTIGUOUS US", "OK", "OKLAHOMA", "PLAINS", "TX", "KS"}) {
    const Geo g = lookup(name);
    EXPECT_EQ(g.iret, 0) << name;
    EXPECT_LT(g.v[0], g.v[2]) << name;  // lower-left below upper-right
    // Holds as long as no listed area crosses the 180-degree meridian, where the western longitude
    // would be the larger.
    EXPECT_LT(g.v[1], g.v[3]) << name;
    EXPECT_TRUE(g.v[4] > g.v[0] && g.v[4] < g.v[2]) << name;
    EXPECT_NE(fsig(g.proj), "") << name;
  }
  // The area must enclose latitude 35.18, longitude -97.44, with west longitudes negative; this
  // would catch swapped corners or columns.
  const Geo ok = lookup("OK");
  EXPECT_TRUE(ok.v[0] < 35.18f && ok.v[2] > 35.18f && ok.v[1] < -97.44f && ok.v[3] > -97.44f);
}

}  // namespace
}  // namespace broma
