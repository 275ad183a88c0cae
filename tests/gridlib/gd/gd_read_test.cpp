/*
 * Reads grids back from written files and checks values, headers, level lists and identifiers. The
 * helpers grid and packed build records, write and open put them in a file and yield its access
 * number, and read calls gd_rdatw_ with buffers holding filler values, so a test can tell a
 * written word from an untouched one. A range read through gd_rdat_range is held against the whole
 * read of the same grid, in success and in failure.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "common/field.h"
#include "gd_fixture.h"

namespace broma {
namespace {

using test::GdTest;
using test::GridRecord;

using GdRead = GdTest;

// Values are a 3 by 2 ramp based on level1, so the first value tells which level was found: level
// 850 begins with 951.
GridRecord grid(const char* parm, int level1, int level2, int vcord, const char* time2 = "") {
  GridRecord g;
  g.parm = parm;
  g.level1 = level1;
  g.level2 = level2;
  g.vcord = vcord;
  g.time2 = time2;
  g.kx = 3;
  g.ky = 2;
  g.values = test::ramp(3, 2, static_cast<float>(level1));
  return g;
}

// The grid packed with the terms the packing tests share, two header words.
GridRecord packed(GridRecord g, int packing, int nbits) {
  // With a reference of 260 and a step of 0.5, the values used by the tests lie on exact steps,
  // 270.5 being 21 of them above the reference, so what is read back can be compared for equality.
  g.packing = packing;
  g.nbits = nbits;
  g.ref = 260.0f;
  g.scale = 0.5f;
  g.difmin = -10.0f;
  g.header = {11, 22};
  return g;
}

struct Read {
  int iret = 99, igx = -1, igy = -1;
  std::vector<float> values;
  std::array<int, 4> hdr{};
};

Read read(int acc, const char* t1, const char* t2, int l1, int l2, int vc, const char* parm,
          std::size_t room = 100) {
  Read r;
  // room sets the length of the output span, which bounds what the read may fill; 7 marks values
  // it did not touch.
  r.values.assign(room, 7.0f);
  gd_rdatw_(acc, t1, t2, l1, l2, vc, parm, r.values, r.igx, r.igy, r.hdr, r.iret);
  return r;
}

TEST_P(GdRead, EveryPacking) {
  std::vector<float> v = {270.0f, 270.5f, -9999.0f, 272.0f, 271.5f, 269.0f};
  std::vector<GridRecord> grids;
  for (int p = 0; p <= 3; ++p) {
    GridRecord g = grid("TMPK", 1000 - 100 * p, -1, 1);
    g.values = v;
    if (p == 2) g.values[2] = 0.0f;  // no missing values in packing 2
    grids.push_back(packed(g, p, p == 3 ? 8 : 12));
  }
  test::GridFileDesc f = desc(grids);
  // Two size words plus the two header words 11 and 22; the read hands back the latter without the
  // sizes.
  f.hdrlen = 4;
  const int acc = open(write(f));
  for (int p = 0; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const Read r = read(acc, "240101/0000", "", 1000 - 100 * p, -1, 1, "TMPK");
    ASSERT_EQ(r.iret, 0);
    EXPECT_EQ(r.igx, 3);
    EXPECT_EQ(r.igy, 2);
    EXPECT_EQ(std::vector<float>(r.values.begin(), r.values.begin() + 6), grids[static_cast<std::size_t>(p)].values);
    EXPECT_EQ(r.values[6], 7.0f);
    EXPECT_EQ(r.hdr, (std::array<int, 4>{11, 22, 0, 0}));
  }
}

// A range of a grid's points reads what the whole read gives those
// points, wherever its bits start in a packed word, and nothing outside.
TEST_P(GdRead, ARangeOfPointsIsThatPartOfTheWholeGrid) {
  // The 117 points in rows of 13 put range starts at many bit offsets: with 7 bits a point, point
  // 5 counted from 0 starts at bit 35, that is 3 bits into the second 32-bit word.
  constexpr int kx = 13, ky = 9, n = kx * ky;
  struct Packing {
    int packing, nbits;
  };
  // Widths such as 7 and 31 make values straddle words; at 31 bits the second value already covers
  // bits 31 to 61. The width of 0 goes with packing 0 and is replaced by 16 when the record is
  // built.
  const Packing packings[] = {{0, 0}, {1, 7}, {1, 13}, {1, 31}, {2, 16}, {3, 8}, {3, 11}};
  std::vector<GridRecord> grids;
  for (std::size_t p = 0; p < std::size(packings); ++p) {
    GridRecord g = grid("TMPK", 1000 - 50 * static_cast<int>(p), -1, 1);
    g.kx = kx;
    g.ky = ky;
    // The values run from 264 to 282, at most 44 steps of 0.5 above the reference of 260, which
    // fits even the 7-bit packing.
    g.values.clear();
    for (int j = 1; j <= ky; ++j)
      for (int i = 1; i <= kx; ++i) g.values.push_back(262.0f + 0.5f * static_cast<float>(i) + 1.5f * static_cast<float>(j));
    // Missing values sit at both ends and inside the grid, so that ranges begin and end on them as
    // well as run across them.
    if (packings[p].packing != 2)
      for (int k : {0, 20, 57, n - 1}) g.values[static_cast<std::size_t>(k)] = -9999.0f;
    grids.push_back(packed(g, packings[p].packing, packings[p].nbits == 0 ? 16 : packings[p].nbits));
  }
  test::GridFileDesc f = desc(grids);
  f.hdrlen = 4;
  const int acc = open(write(f));
  for (std::size_t p = 0; p < std::size(packings); ++p) {
    SCOPED_TRACE(testing::Message() << "packing " << packings[p].packing << ", " << packings[p].nbits << " bits");
    const int level = 1000 - 50 * static_cast<int>(p);
    const Read whole = read(acc, "240101/0000", "", level, -1, 1, "TMPK", n);
    ASSERT_EQ(whole.iret, 0);
    // Starts cover each point; the counts are one, two, a full row of 13, 29 points reaching over
    // rows, and the rest of the grid.
    for (int first = 0; first < n; ++first)
      for (const int count : {1, 2, kx, 2 * kx + 3, n - first}) {
        if (first + count > n) continue;
        std::vector<float> part(static_cast<std::size_t>(count), 7.0f);
        std::array<int, 4> hdr{};
        int igx = 0, igy = 0, iret = 9;
        gd_rdat_range(acc, "240101/0000", "", level, -1, 1, "TMPK", first, part, igx, igy, hdr, iret);
        ASSERT_EQ(iret, 0) << first << " " << count;
        EXPECT_EQ(std::tie(igx, igy), std::tie(whole.igx, whole.igy));
        EXPECT_EQ(hdr, whole.hdr);
        ASSERT_TRUE(std::equal(part.begin(), part.end(), whole.values.begin() + first)) << first << " " << count;
      }
    // Points past the grid's end: no read, nothing written.
    for (const auto& [first, count] : {std::pair{n - 2, 3}, std::pair{n, 1}, std::pair{-1, 2}}) {
      // With 117 points, the three ranges run one point past the last, start right behind the
      // last, and start before the first. A range is refused as a whole, even though two of the
      // three points from 115 on exist.
      std::vector<float> part(static_cast<std::size_t>(count), 7.0f);
      std::array<int, 4> hdr{5, 5, 5, 5};
      int igx = 0, igy = 0, iret = 9;
      gd_rdat_range(acc, "240101/0000", "", level, -1, 1, "TMPK", first, part, igx, igy, hdr, iret);
      EXPECT_EQ(iret, GD_READ_FAILED) << first;
      EXPECT_EQ(part, std::vector<float>(static_cast<std::size_t>(count), 7.0f));
      EXPECT_EQ(hdr, (std::array<int, 4>{5, 5, 5, 5}));
    }
  }
  std::vector<float> part(3, 7.0f);
  std::array<int, 4> hdr{};
  int igx = 0, igy = 0, iret = 9;
  gd_rdat_range(acc, "240101/0000", "", 10, -1, 1, "TMPK", 0, part, igx, igy, hdr, iret);
  EXPECT_EQ(iret, GD_NO_GRID);
}

// A grid whose whole read fails fails its range read too, though the
// range's own words read: a file cut short in the grid's last word, and
// (unpacked VAX reals) a value elsewhere that does not convert.
TEST_P(GdRead, ARangeOfADamagedGridFailsAsTheWholeGrid) {
  struct Case {
    const char* what;
    int machine, packing;
  };
  const Case cases[] = {{"cut short, reals", machine(), 0}, {"cut short, packed", machine(), 1},
                        {"VAX reals that do not convert", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    GridRecord g = packed(grid("TMPK", 500, -1, 1), c.packing, 12);
    g.kx = 40;
    g.ky = 40;
    g.values = test::ramp(40, 40, 260.0f);
    // Folds the ramp into 260 up to below 310, under 100 steps of 0.5, so 12 bits hold the packed
    // values.
    for (float& v : g.values) v = 260.0f + std::fmod(v, 100.0f) * 0.5f;
    test::GridFileDesc f = desc({g});
    f.machine = c.machine;
    f.hdrlen = 4;
    test::DmImage image = test::grid_file(f);
    const std::size_t last = image.words.size();
    if (c.machine == 2) {
      image.set_raw(static_cast<int>(last), 0x00008000u);  // a negative zero: no VAX value
    } else {
      // Cutting one 4-byte word from the end leaves the file's tables intact, so the open succeeds
      // and the failure first shows in the read.
      image.byte_size = 4 * (last - 1);
    }
    const std::string path = td.file("damaged.grd");
    ASSERT_TRUE(image.save(path));
    const int acc = open(path);
    ASSERT_EQ(read(acc, "240101/0000", "", 500, -1, 1, "TMPK", 1600).iret, GD_READ_FAILED);
    std::vector<float> part(40, 7.0f);
    std::array<int, 4> hdr{};
    int igx = 0, igy = 0, iret = 9;
    gd_rdat_range(acc, "240101/0000", "", 500, -1, 1, "TMPK", 0, part, igx, igy, hdr, iret);
    EXPECT_EQ(iret, GD_READ_FAILED);
    EXPECT_EQ(part, std::vector<float>(40, 7.0f));
  }
}

TEST_P(GdRead, FindingAGrid) {
  const int acc = open(write(desc({grid("HGHT", 500, -1, 1), grid("HGHT", 850, -1, 1), grid("HGHT", 500, -1, 3),
                                   grid("HGHT", 1000, 500, 1, "240101/0600"), grid("THICKNESS", 100, 50, 1)})));
  // With a negative coordinate the levels are ignored as well: asking for 9 and 9 finds the grid
  // at 500.
  const struct Case {
    const char* what;
    const char* t2;
    int l1, l2, vc;
    const char* parm;
    int iret;
    float first;  // v(1,1) = level1 + 101
  } cases[] = {
      {"levels and coordinate", "", 850, -1, 1, "HGHT", 0, 951},
      {"another coordinate", "", 500, -1, 3, "hght", GD_NO_GRID, 0},  // names as they are stored
      {"another coordinate", "", 500, -1, 3, "HGHT", 0, 601},
      {"two times", "240101/0600", 1000, 500, 1, "HGHT", 0, 1101},
      {"negative coordinate: the first by times and name", "", 9, 9, -1, "HGHT", 0, 601},
      {"negative coordinate, second time", "240101/0600", 0, 0, -1, "HGHT", 0, 1101},
      {"a name of twelve", "", 100, 50, 1, "THICKNESS", 0, 201},
      {"no such level", "", 700, -1, 1, "HGHT", GD_NO_GRID, 0},
      {"no such time", "", 500, -1, -1, "TMPC", GD_NO_GRID, 0},
  };
  for (const Case& c : cases) {
    const Read r = read(acc, "240101/0000", c.t2, c.l1, c.l2, c.vc, c.parm);
    EXPECT_EQ(r.iret, c.iret) << c.what;
    if (c.iret == 0) EXPECT_EQ(r.values[0], c.first) << c.what;
    else EXPECT_EQ(r.values[0], 7.0f) << c.what;
  }
  // The first open gave number 4 in slot 1, so 1 reaches the same file while 5 has not been handed
  // out.
  EXPECT_EQ(read(1, "240101/0000", "", 850, -1, 1, "HGHT").iret, 0);  // by slot
  EXPECT_EQ(read(5, "240101/0000", "", 850, -1, 1, "HGHT").iret, GD_NO_ACCESS);
}

TEST_P(GdRead, AGridLargerThanTheRoomIsNotRead) {
  GridRecord big = grid("TMPC", 500, -1, 1);
  big.kx = 30;
  big.ky = 30;
  big.values = test::ramp(30, 30);
  big.packing = 1;
  big.scale = 1.0f;
  big.ref = 0.0f;
  GridRecord lying = grid("TMPC", 400, -1, 1);
  // The size now claims 4 by 2 points, thus 8, while the record holds six values.
  lying.kx = 4;  // six values
  GridRecord zero = grid("TMPC", 300, -1, 1);
  zero.kx = 0;
  zero.ky = 0;
  zero.values = {};
  test::GridFileDesc f = desc({big, lying, zero});
  const int acc = open(write(f));
  // The grid has 900 points. One place short refuses the whole read rather than cutting the grid,
  // and 900 places suffice.
  Read r = read(acc, "240101/0000", "", 500, -1, 1, "TMPC", 899);
  EXPECT_EQ(r.iret, GD_READ_FAILED);
  EXPECT_EQ(r.values, std::vector<float>(899, 7.0f));
  EXPECT_EQ(r.igx, 0);
  EXPECT_EQ(read(acc, "240101/0000", "", 500, -1, 1, "TMPC", 900).iret, 0);
  EXPECT_EQ(read(acc, "240101/0000", "", 400, -1, 1, "TMPC").iret, GD_READ_FAILED);
  EXPECT_EQ(read(acc, "240101/0000", "", 300, -1, 1, "TMPC").iret, GD_READ_FAILED);

  test::GridFileDesc headed = desc({grid("TMPC", 500, -1, 1)});
  // Two size words plus five header words, one more than the four-word hdr of read can take.
  headed.hdrlen = 7;
  headed.grids[0].header = {1, 2, 3, 4, 5};
  const int acc2 = open(write(headed, "h.grd"));
  r = read(acc2, "240101/0000", "", 500, -1, 1, "TMPC");  // four header words of room for five
  EXPECT_EQ(r.iret, GD_READ_FAILED);
  EXPECT_EQ(r.values[0], 7.0f);
}

TEST_P(GdRead, LevelPairs) {
  const int acc = open(write(desc({grid("HGHT", 500, -1, 1), grid("TMPC", 850, -1, 1), grid("TMPC", 500, -1, 1),
                                   grid("HGHT", 500, -1, 3), grid("HGHT", 1000, 500, 1, "240101/0600"),
                                   grid("TMPC", 300, -1, 1), grid("RELH", 700, -1, 1)})));
  const std::array<std::string, 2> times = {field("240101/0000", 20), std::string(20, ' ')};
  std::vector<int> lev(20, 0);
  int nlev = 0, iret = 9;
  // Pairs come as level1, level2 in order of first appearance. The second grid at 500 adds
  // nothing, and those with coordinate 3 or a second time are left out, which gives 500, 850, 300
  // and 700.
  gd_glev_(acc, times, 1, 10, lev, nlev, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(nlev, 4);
  EXPECT_EQ(std::vector<int>(lev.begin(), lev.begin() + 8), (std::vector<int>{500, -1, 850, -1, 300, -1, 700, -1}));
  gd_glev_(acc, times, 1, 2, lev, nlev, iret);
  EXPECT_EQ(nlev, 2);
  EXPECT_EQ(lev[2], 850);
  std::vector<int> two(4, 0);
  gd_glev_(acc, times, 1, 10, two, nlev, iret);  // what the array holds bounds maxlev
  EXPECT_EQ(nlev, 2);

  std::vector<int> l1(600, 0), l2(600, 0);
  gd_glevw_(acc, "240101/0000", "240101/0600", 1, 600, l1, l2, nlev, iret);
  EXPECT_EQ(nlev, 1);
  EXPECT_EQ(l1[0], 1000);
  EXPECT_EQ(l2[0], 500);
  gd_glevw_(acc, "240101/0000", "", 3, 600, l1, l2, nlev, iret);
  EXPECT_EQ(nlev, 1);
  // An unknown time gives an empty list: the count is set to 0.
  gd_glevw_(acc, "991231/0000", "", 1, 600, l1, l2, nlev, iret);
  EXPECT_EQ(nlev, 0);
}

TEST_P(GdRead, TheColumnHeaderOfAnIdentifier) {
  const std::array<std::string, 2> times = {field("240101/0600F012", 20), field("240101/1800", 20)};
  const std::array<int, 2> levels = {1000, 500};
  // Ten words: two for each time, the two levels, the coordinate, then twelve name characters in
  // the last three; a longer name is cut to twelve.
  std::array<int, 10> h{};
  int iret = 9;
  gd_itoh_(times, levels, 1, "THICKNESSLONGER", h, iret);
  EXPECT_EQ(iret, 0);
  GridRecord g;
  g.time1 = "240101/0600F012";
  g.time2 = "240101/1800";
  g.level1 = 1000;
  g.level2 = 500;
  g.parm = "THICKNESSLON";
  const std::vector<test::DmWord> want = test::grid_keys(g);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(h[k], want[k].i) << k;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[7]), 12), "THICKNESSLON");
  EXPECT_EQ(h[0], 101240600);  // MMDDYYHHMM with a forecast part
  EXPECT_EQ(h[1], 101200);  // forecast type 1, 012 hours as HHHMM
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GdRead, ::testing::Values(11, 3));

}  // namespace
}  // namespace broma
