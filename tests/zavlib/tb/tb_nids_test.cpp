/*
 * Tests the lookup of a radar product by source number and product number. The source selects a
 * class of table lines, and the product number is then matched within that class. The table is
 * read into radtbl once and serves later lookups, so the tests depend on the fixture's state reset
 * and check when a new file is noticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "tb_fixture.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

// The '#' and negative starting values differ from the empty texts and zeros expected after a
// failed lookup, so a failure must clear every output.
struct Product {
  int iret = 99;
  std::string name = "#", units = "#", desc = "#";
  int nlev = -1;
  float res = -1;
};

Product nids(int isrc, int iprod) {
  Product p;
  tb_nids_(isrc, iprod, p.name, p.nlev, p.units, p.res, p.desc, p.iret);
  return p;
}

using RadarProducts = test::TbTables;

TEST_F(RadarProducts, SourceClassesAndProducts) {
  // Product numbers follow the C prefixes: 0x1b is 27 and 010 is 8. Product 30 appears under two
  // classes, so only the source can tell ARF from HRF. The lines from TOOLONGNM on each have one
  // defect: an overlong word, missing columns or a level count that is no number.
  table("rad", "nidprd.tbl",
        "! class name prod levels units res description\n"
        "LOCAL    N0R  19    16  dBZ  0.54  Reflectivity\n"
        "LOCAL    N0V  0x1b  16  kts  0.54  Velocity\n"
        "NATIONAL NCR  010    8  dBZ  4.0   Composite\n"
        "REGIONAL RCM  20    16  dBZ  2.0   Regional\n"
        "ALASKA   ARF  30    16  dBZ  1.0   Alaska\n"
        "HAWAII   HRF  30    16  dBZ  1.0   Hawaii\n"
        "LOCAL    TOOLONGNM 40 16 dBZ 1.0   Name\n"
        "LOCAL    SHORT 41\n"
        "LOCAL    N0Z  42    16  dBZ  1.0   " + std::string(21, 'd') + "\n"
        "LOCAL    N1R  43  xx  dBZ  1.0   Bad\n"
        "LOCAL    N2R  44    16  dBZ  1.0   " + std::string(120, 'l') + "\n");
  // Sources 1, 9999 and even -5 belong to LOCAL, 10000 to NATIONAL, 10003 and 10007 to REGIONAL,
  // 10051 to ALASKA and 10052 to HAWAII. Values just outside, such as 10008, 10050 and 10053, are
  // unknown sources, which is a different status from a product missing in a known class: 19
  // exists, but not for 10000.
  const struct {
    int isrc, iprod, iret;
    const char* name;
    int nlev;
    const char* units;
    float res;
    const char* desc;
  } cases[] = {
      {1, 19, 0, "N0R", 16, "dBZ", 0.54f, "Reflectivity"},
      {9999, 27, 0, "N0V", 16, "kts", 0.54f, "Velocity"},  // hexadecimal
      {10000, 8, 0, "NCR", 8, "dBZ", 4.0f, "Composite"},   // octal
      {10003, 20, 0, "RCM", 16, "dBZ", 2.0f, "Regional"},
      {10007, 20, 0, "RCM", 16, "dBZ", 2.0f, "Regional"},
      {10051, 30, 0, "ARF", 16, "dBZ", 1.0f, "Alaska"},
      {10052, 30, 0, "HRF", 16, "dBZ", 1.0f, "Hawaii"},
      {-5, 19, 0, "N0R", 16, "dBZ", 0.54f, "Reflectivity"},
      {10000, 19, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},
      {1, 20, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},
      // Words that do not fit their fields, or missing or bad values: the
      // line matches nothing.
      {1, 40, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},
      {1, 41, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},
      {1, 42, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},
      {1, 43, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},
      {1, 44, TB_PRODUCT_NOT_FOUND, "", 0, "", 0, ""},  // cut by the reader
      {10008, 20, TB_UNKNOWN_SOURCE, "", 0, "", 0, ""},
      {10010, 20, TB_UNKNOWN_SOURCE, "", 0, "", 0, ""},
      {10050, 30, TB_UNKNOWN_SOURCE, "", 0, "", 0, ""},
      {10053, 30, TB_UNKNOWN_SOURCE, "", 0, "", 0, ""},
  };
  for (const auto& c : cases) {
    const Product p = nids(c.isrc, c.iprod);
    EXPECT_EQ(p.iret, c.iret) << c.isrc << "/" << c.iprod;
    EXPECT_EQ(p.name, c.name) << c.isrc << "/" << c.iprod;
    EXPECT_EQ(p.nlev, c.nlev);
    EXPECT_EQ(p.units, c.units);
    EXPECT_FLOAT_EQ(p.res, c.res);
    EXPECT_EQ(p.desc, c.desc);
  }
  // All eleven data lines are held, including those that cannot match, and the many lookups above
  // have not added them again.
  EXPECT_EQ(radtbl.size(), 11u);
}

TEST_F(RadarProducts, MissingTableIsTriedAgainEmptyOneIsNot) {
  int ier = 0;
  er_stat_(2, 0, false, ier);  // the message is written at level 2
  // A table that cannot be opened is not remembered as read, so the file written next is picked up
  // by the following call without a reset.
  std::string out = test::capture_stdout([] { EXPECT_EQ(nids(1, 19).iret, TB_TOO_MANY); });
  EXPECT_EQ(out, " [TB -7] nidprd.tbl\n");
  table("rad", "nidprd.tbl", "LOCAL N0R 19 16 dBZ 0.54 Reflectivity\n");
  EXPECT_EQ(nids(1, 19).iret, 0);

  // Without this reset the line loaded just above would stay in memory and the file with no data
  // would not be read.
  reset_tb_state();
  table("rad", "nidprd.tbl", "! no data line\n");
  // The first call gives the same status and message as for a missing file, but here the empty
  // result is kept.
  out = test::capture_stdout([] { EXPECT_EQ(nids(1, 19).iret, TB_TOO_MANY); });
  EXPECT_EQ(count(out, "[TB -7]"), 1);
  table("rad", "nidprd.tbl", "LOCAL N0R 19 16 dBZ 0.54 Reflectivity\n");
  EXPECT_EQ(nids(1, 19).iret, TB_PRODUCT_NOT_FOUND);  // read once: nothing found from now on
}

}  // namespace
}  // namespace broma
