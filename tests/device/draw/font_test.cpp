/*
 * Checks the stroke fonts by the lines that reach the recording driver. The draw helper clears the
 * recorder, sends the text through the routine for the font number, keeps its status in
 * last_status and returns the strokes. The tests compare these with fixed points or with a second
 * drawing moved sideways by shifted(). The last test reads the table of font 1 from the source
 * tree and checks both the data and what is drawn from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/draw/draw.h"
#include "support/device_layer.h"
#include "zavlib/ctb/ctb.h"

namespace broma {
namespace {

using test::Points;

class StrokeFonts : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    window(0, 0, 1000, 1000);
    line(1);
    rec.clear();
  }
  // The status is kept and not checked here, because the tests of missing fonts need a call that
  // fails.
  std::vector<Points> draw(int font, std::string_view text, int ixoff = 0, int iyoff = 0,
                           float size = 1.0f, int ix = 500, int iy = 500) {
    rec.clear();
    int iret = -1;
    if (font == 1)
      itext1(ix, iy, text, ixoff, iyoff, 0.0f, size, iret);
    else if (font == 2)
      itext2(ix, iy, text, ixoff, iyoff, 0.0f, size, iret);
    else
      itext3(font, ix, iy, text, ixoff, iyoff, 0.0f, size, iret);
    last_status = iret;
    return hlines();
  }
  static std::vector<Points> shifted(std::vector<Points> s, int dx) {
    for (Points& p : s)
      for (auto& q : p) q.first += dx;
    return s;
  }
  int last_status = 0;
};

TEST_F(StrokeFonts, CapitalACentredOnItsAnchor) {
  device("TEST", test::DeviceTable::xw, 0, 1000, 1000, 0);  // y grows downward
  line(1);
  // Column 3 and row 4 of the glyph grid fall on the anchor. The table entry 17 is column 1, row
  // 7, so it lands at 500 + 2 * (1 - 3) = 496 and 500 + 2 * (7 - 4) = 506.
  EXPECT_EQ(draw(1, "A", 0, 0, 2.0f),
            (std::vector<Points>{{{496, 506}, {496, 496}, {498, 494}, {502, 494}, {504, 496}, {504, 506}},
                                 {{504, 500}, {496, 500}}}));
}

TEST_F(StrokeFonts, OffsetsInHalfCharacters) {
  struct Case {
    int ixoff, iyoff;
    std::pair<int, int> first;  // the first point of "A" at size 1
  };
  // The cell is 7 wide and 9 high, so one offset is 3.5 or 4.5 units, and halves round up: 498 +
  // 3.5 gives 502, 498 - 3.5 gives 495 and 497 - 4.5 gives 493.
  const Case cases[] = {
      {0, 0, {498, 497}}, {1, 0, {502, 497}}, {-1, 0, {495, 497}}, {2, 0, {505, 497}},
      {0, 1, {498, 502}}, {0, -1, {498, 493}}, {0, 2, {498, 506}},
  };
  for (const Case& c : cases) {
    const auto s = draw(1, "A", c.ixoff, c.iyoff);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0][0], c.first) << c.ixoff << " " << c.iyoff;
  }
}

TEST_F(StrokeFonts, FontTwoHasOnlyCapitals) {
  EXPECT_EQ(draw(2, "abc"), draw(2, "ABC"));
  EXPECT_EQ(draw(2, "xyz!9"), draw(1, "XYZ!9"));
  EXPECT_NE(draw(1, "abc"), draw(1, "ABC"));
}

TEST_F(StrokeFonts, AspectStretchesFontOneOnly) {
  const auto one = draw(1, "H"), two = draw(2, "H");
  devchr.aspect = 2.0f;
  const auto wide = draw(1, "H");
  EXPECT_EQ(draw(2, "H"), two);
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wide[0][0].first - 500, 2 * (one[0][0].first - 500));
}

TEST_F(StrokeFonts, CharactersWithoutAGlyphAdvanceOneCell) {
  const auto a = draw(1, "A");
  EXPECT_EQ(draw(1, std::string("\x01") + "A"), shifted(a, 7));
  EXPECT_EQ(draw(1, " A"), shifted(a, 7));
  // The literal is split because a hex escape takes in every hex digit that follows it, and A is
  // one.
  EXPECT_EQ(draw(1, "\xc9\x7f" "A"), shifted(a, 14));
  EXPECT_EQ(draw(1, "\bA"), shifted(a, -7));
  EXPECT_FALSE(draw(1, "\xb0").empty());  // the degree sign has one
}

TEST_F(StrokeFonts, HersheyFontMissing) {
  std::string out = test::capture_stdout([&] {
    draw(5, "A");
    EXPECT_EQ(last_status, DEV_NO_FONT);
    draw(13, "A");
    EXPECT_EQ(last_status, DEV_NO_FONT);
  });
  EXPECT_TRUE(rec.calls().empty());
  // Each failing call prints one message with CTB in it; ++pos steps past a match so that find
  // does not return it again.
  std::size_t lines = 0, pos = 0;
  while ((pos = out.find("CTB", pos)) != std::string::npos) ++lines, ++pos;
  EXPECT_EQ(lines, 2u) << out;
}

TEST_F(StrokeFonts, HersheyCharactersFollowTheirExtents) {
  // The loaded font 3, as the font service hands it out.
  std::vector<int> ascv(200), xmin(200), xmax(200), np(200), xc(200 * 150), yc(200 * 150);
  int numchr = 0, iret = 0;
  // Each character owns 150 slots in xc and yc, so the points of character k start at k * 150.
  ctb_hfgetfont_(3, 150, numchr, ascv, xmin, xmax, np, xc, yc, iret);
  ASSERT_EQ(iret, 0);
  auto find = [&](char c) {
    for (int i = 0; i < numchr; ++i)
      if (ascv[static_cast<std::size_t>(i)] == c) return static_cast<std::size_t>(i);
    return std::size_t{0};
  };
  const std::size_t a = find('A'), v = find('V');
  ASSERT_GT(np[a], 0);
  // At size 3.3 a Hershey unit is one device unit; y points down in the font.
  const auto first = [&](std::size_t k, int cx) {
    return std::pair{500 + xc[k * 150] + cx, 500 - (yc[k * 150] + 1)};
  };
  const auto s = draw(3, "AV", 0, 0, 3.3f);
  ASSERT_EQ(last_status, 0);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0][0], first(a, 1));
  // The text starts one unit right of the anchor, without the left extent of its first character.
  // V then stands after the right extent of A and its own left one.
  const int cx = 1 + xmax[a] + std::abs(xmin[v]);
  bool found = false;
  for (const Points& p : s) found = found || p[0] == first(v, cx);
  EXPECT_TRUE(found);
  // An unknown character advances int(23.1); the next one adds its own
  // left extent.
  const auto b = draw(3, "A", 0, 0, 3.3f);
  EXPECT_EQ(draw(3, "\x01" "A", 0, 0, 3.3f), shifted(b, 23 + std::abs(xmin[a])));
}

// The shipped table of font 1: every character, inside the cell, at most
// 17 points, and the entries the design fixes.
TEST_F(StrokeFonts, BuiltInTable) {
  std::ifstream in(std::string(BROMA_SOURCE_DIR) + "/data/tables/strokefont/font1.tbl");
  ASSERT_TRUE(in);
  std::map<int, std::vector<int>> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!') continue;
    std::istringstream ss(line);
    int code = 0, v = 0;
    ss >> code;
    while (ss >> v) glyphs[code].push_back(v);
  }
  std::set<int> codes;
  for (const auto& [c, v] : glyphs) codes.insert(c);
  std::set<int> want{176};
  for (int c = 33; c <= 126; ++c) want.insert(c);
  EXPECT_EQ(codes, want);
  for (const auto& [c, v] : glyphs) {
    SCOPED_TRACE(c);
    EXPECT_LE(v.size(), 17u);
    ASSERT_FALSE(v.empty());
    EXPECT_LT(v[0], 0);
    for (int p : v) {
      // A point is packed as column * 10 + row, and a minus sign starts a new stroke: -17 is
      // column 1, row 7, so dx is -3 and dy is 2. The limits allow columns 0 to 6 and rows 0 to 8.
      const int dx = std::abs(p) / 10 - 4, dy = std::abs(p) % 10 - 5;
      EXPECT_TRUE(dx >= -4 && dx <= 2 && dy >= -5 && dy <= 3) << p;
    }
  }
  const std::map<int, std::vector<int>> fixed = {
      {'A', {-17, 12, 21, 41, 52, 57, -54, 14}},
      {'g', {-28, 38, 47, 44, 33, 23, 14, 15, 26, 46}},
      {'1', {-22, 31, 37, 27, 47}},
      {'+', {-32, 36, -14, 54}},
      {'.', {-17, 27, 26, 16, 17}},
      {176, {-31, 22, 33, 42, 31}},
      {'G', {-52, 41, 21, 12, 16, 27, 47, 56, 54, 34}},
  };
  for (const auto& [c, v] : fixed) EXPECT_EQ(glyphs[c], v) << c;
  // What is drawn stays inside the character's cell.
  for (int c : want) {
    SCOPED_TRACE(c);
    // Code 176 turns negative where char is signed, and must still find the degree sign.
    const auto s = draw(1, std::string(1, static_cast<char>(c)));
    EXPECT_FALSE(s.empty());
    // The 7 by 9 cell around (500, 500) spans 497 to 503 and 496 to 504.
    for (const Points& p : s)
      for (auto [x, y] : p) EXPECT_TRUE(x >= 497 && x <= 503 && y >= 496 && y <= 504) << x << "," << y;
  }
}

}  // namespace
}  // namespace broma
