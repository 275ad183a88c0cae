/*
 * Checks how the land/sea bit table becomes a mask on the internal grid, first from small tables
 * written to a temporary directory that ZAVTBL names, then from the shipped table. The fixture
 * plants latitudes and longitudes in the engine's grid slots, writes a table and calls dg_lncx,
 * which leaves the mask's slot number in _dglndc.lndsea. Two globals carry state between calls:
 * dg_landsea_read tells that the table is in memory, a non-zero lndsea that the mask is made. A
 * test that wants another table read must clear both first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "dg_fixture.h"
#include "diaglib/dg/dg_geom.h"
#include "support/test_util.h"

namespace broma {
namespace {

constexpr float kDtr = 0.0174532925f;
// 1356 lines of 6 words; their 260352 bits hold the 361 x 721 = 260281 half-degree points.
constexpr int kWords = 8136;

// A table of 1356 lines of six words with the given bits set.
std::string table_text(const std::vector<long>& bits, int lines = 1356) {
  std::vector<unsigned> w(kWords, 0);
  for (long k : bits) w[static_cast<std::size_t>(k / 32)] |= 1u << (k % 32);
  std::string t = "! a land/sea table for tests\n";
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < 6; ++i) t += strformat("%x%c", w[static_cast<std::size_t>(l * 6 + i)], i == 5 ? '\n' : ' ');
    if (l == 600) t += "! a comment between the data lines\n";
  }
  return t;
}

// The 3 x 2 internal grid of the fixture with its latitudes and longitudes
// (degrees) made by hand, so the mask reads them as computed.
class LandSea : public test::DgTest {
 protected:
  void SetUp() override {
    DgTest::SetUp();
    reset_er_state();
  }
  void points(const std::array<float, 6>& lat, const std::array<float, 6>& lon) {
    int c = 0, ir = 0;
    dg_cndg("LATITUDE_RAD", _dgfile.idglat, c, ir);
    dg_cndg("LONGITUD_RAD", _dgfile.idglon, c, ir);
    for (std::size_t k = 0; k < 6; ++k) {
      // Slot numbers count from 1. A missing value is stored unscaled, since RMISSD times kDtr
      // would no longer compare equal to RMISSD.
      _dggrid.dgg[static_cast<std::size_t>(_dgfile.idglat - 1)].grid[k] = lat[k] == RMISSD ? RMISSD : lat[k] * kDtr;
      _dggrid.dgg[static_cast<std::size_t>(_dgfile.idglon - 1)].grid[k] = lon[k] == RMISSD ? RMISSD : lon[k] * kDtr;
    }
  }
  // The mask from a table of these bits, read anew.
  std::vector<float> mask(const std::vector<long>& bits) {
    tables.write("grid/landsea.tbl", table_text(bits));
    // Clearing the flag alone would not do: a mask still in its slot is handed back as it stands.
    dg_landsea_read = false;
    forget_mask();
    int ir = 0;
    dg_lncx(ir);
    EXPECT_EQ(ir, 0);
    const grid_t& g = _dggrid.dgg[static_cast<std::size_t>(_dglndc.lndsea - 1)];
    return std::vector<float>(g.grid, g.grid + g.size);
  }
  static void forget_mask() {
    int ir = 0;
    if (_dglndc.lndsea != 0) dg_frig(_dglndc.lndsea, ir);
    _dglndc.lndsea = 0;
  }
  static int lncx() {
    int ir = 0;
    dg_lncx(ir);
    return ir;
  }
  // Must stay declared before zavtbl, whose initialiser takes the path from it.
  test::TempDir tables;
  test::ScopedEnv zavtbl{"ZAVTBL", tables.path()};
};

TEST_F(LandSea, EachPointReadsItsOwnBit) {
  points({0, 0, 0, 90, -90, RMISSD}, {0, -0.2f, 10.3f, 37, -120, 5});
  EXPECT_EQ(130500, 4078 * 32 + 4);
  // Row nint(2 (90 + lat)) of 721 columns nint(2 w), w the west longitude;
  // Greenwich itself is column 720, a point west of it column 0.
  const long bits[] = {180 * 721 + 720, 180 * 721 + 0, 180 * 721 + 699, 360 * 721 + 646, 0 * 721 + 240};
  // With one bit set per round, its own point must read 1 and the other four 0, so a slip of a row
  // or column shows. For the third point, 10.3 east is 349.7 west, and 699.4 rounds to column 699.
  for (std::size_t i = 0; i < std::size(bits); ++i) {
    SCOPED_TRACE(i);
    const std::vector<float> m = mask({bits[i]});
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(m[k], k == i ? 1.0f : 0.0f) << k;
    EXPECT_EQ(m[5], RMISSD);  // no longitude: no place in the table
  }
}

TEST_F(LandSea, TheMaskIsMadeOncePerInternalGrid) {
  points({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(mask({130500}), std::vector<float>(6, 1.0f));
  const int slot = _dglndc.lndsea;
  // A value no table bit can give: a mask made again would hold 1 here.
  _dggrid.dgg[static_cast<std::size_t>(slot - 1)].grid[0] = 7.0f;
  EXPECT_EQ(lncx(), 0);
  EXPECT_EQ(_dglndc.lndsea, slot);
  EXPECT_EQ(_dggrid.dgg[static_cast<std::size_t>(slot - 1)].grid[0], 7.0f);
}

TEST_F(LandSea, AMissingTableIsLookedForAgain) {
  points({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
  int ir = 0;
  std::string said = test::capture_stdout([&] { ir = lncx(); });
  EXPECT_EQ(ir, DG_NO_LANDSEA);
  EXPECT_NE(said.find("[FL -1]"), std::string::npos) << said;
  EXPECT_NE(said.find("landsea.tbl"), std::string::npos) << said;
  EXPECT_FALSE(dg_landsea_read);
  EXPECT_EQ(_dglndc.lndsea, 0);
  // No reset is needed before the next call, because the failed one left the flag false and lndsea
  // 0.
  tables.write("grid/landsea.tbl", table_text({130500}));
  EXPECT_EQ(lncx(), 0);
  EXPECT_TRUE(dg_landsea_read);
  EXPECT_EQ(_dggrid.dgg[static_cast<std::size_t>(_dglndc.lndsea - 1)].grid[0], 1.0f);
}

TEST_F(LandSea, AShortOrMalformedTableKeepsNothing) {
  points({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
  std::string bad_word = table_text({});
  bad_word.replace(bad_word.find("\n0 ") + 1, 1, "g");
  std::string seven = table_text({});
  // The heading ends at index 28 and the first data line at 40, so the extra word joins that line.
  seven.insert(seven.find('\n', 40), " 0");
  std::string long_word = table_text({});
  // Put before the existing 0, the digits make 1234567890, longer than the eight that fill 32
  // bits.
  long_word.insert(long_word.find("\n0 ") + 1, "123456789");
  const std::pair<const char*, std::string> cases[] = {
      {"1355 lines", table_text({130500}, 1355)},
      {"a word that is not hexadecimal", bad_word},
      {"seven words", seven},
      {"nine digits", long_word},
      {"nothing", "! only a comment\n"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    tables.write("grid/landsea.tbl", text);
    forget_mask();
    int ir = 0;
    const std::string said = test::capture_stdout([&] { ir = lncx(); });
    EXPECT_EQ(ir, DG_NO_LANDSEA);
    EXPECT_NE(said.find("[FL "), std::string::npos) << said;
    EXPECT_FALSE(dg_landsea_read);
    EXPECT_EQ(_dglndc.ls, (std::array<int, kWords>{}));
    EXPECT_EQ(_dglndc.lndsea, 0);
  }
}

// The shipped table: land and sea where they are, and Greenwich the same
// in its two columns.
TEST(ShippedLandSea, KnowsTheContinents) {
  reset_dg_state();
  test::ScopedEnv zavtbl{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  int ir = 0;
  dg_lncr(ir);
  ASSERT_EQ(ir, 0);
  const auto bit = [](double lat, double lon) {
    // Sahara: 10 east is 350 west, column 700 of row 226, so k = 163646, bit 30 of word 5113.
    // Longitude 0 gives w = 0 and is raised to 360, column 720.
    double w = std::fmod(360.0 - lon, 360.0);
    if (w < 1e-6) w += 360.0;
    const long k = std::lround(2 * (90 + lat)) * 721 + std::lround(2 * w);
    return btest(_dglndc.ls[static_cast<std::size_t>(k / 32)], static_cast<int>(k % 32));
  };
  struct Place {
    const char* name;
    double lat, lon;
    int land;
  };
  const Place places[] = {
      {"Sahara", 23, 10, 1},           {"Siberia", 65, 100, 1},        {"Amazonia", -5, -60, 1},
      {"Antarctica", -85, 40, 1},      {"mid Pacific", 0, -150, 0},    {"mid Atlantic", 30, -40, 0},
      {"Indian Ocean", -30, 80, 0},    {"North Pole", 90, 0, 0},       {"South Pole", -90, 0, 1},
  };
  for (const Place& p : places) EXPECT_EQ(bit(p.lat, p.lon), p.land) << p.name;
  for (int r = 0; r <= 360; ++r) {
    const long k0 = r * 721L, k720 = r * 721L + 720;
    EXPECT_EQ(btest(_dglndc.ls[static_cast<std::size_t>(k0 / 32)], static_cast<int>(k0 % 32)),
              btest(_dglndc.ls[static_cast<std::size_t>(k720 / 32)], static_cast<int>(k720 % 32)))
        << "row " << r;
  }
  reset_dg_state();
}

TEST(BitTest, BitsOfAWord) {
  EXPECT_EQ(btest(0x10, 4), 1);
  EXPECT_EQ(btest(0x10, 3), 0);
  EXPECT_EQ(btest(static_cast<int>(0x80000000u), 31), 1);
  // -1 has all 32 bits set, so the 0 comes from the position being outside 0 to 31.
  EXPECT_EQ(btest(-1, 32), 0);
  EXPECT_EQ(btest(-1, -1), 0);
}

}  // namespace
}  // namespace broma
