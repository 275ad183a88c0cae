/*
 * Compares the PostScript text written for lines, fills, circles, dots and dashes with the exact
 * text expected. SetUp starts the device and draws once, so the prolog and first colour are
 * already in the file and added() returns only what the call under test writes. Colour, line width
 * and fill type are kept in shared state between calls, and several tests depend on what an
 * earlier call in the same test left there.
 */
#include <string>
#include <vector>

#include "ps_fixture.h"

namespace broma::test {
namespace {

class PsDraw : public PsTest {
 protected:
  void SetUp() override {
    PsTest::SetUp();
    start();
    open_and_draw();
    // Row n serves line types ending in n. A positive entry is a dash or gap length, multiplied by
    // lpscal: {2, 3} gives 100 and 150. A negative one puts a dot of length 2 among gaps of half
    // its size: {8, -4} gives 400, 100, 2, 100.
    devchr.lpat = {{{-3, -3}, {1000000}, {2, 3}, {4, 4}, {6, 3, 2, 3}, {5, 2},
                    {8, 3, 2, 3, 2, 3, 2, 3}, {8, -4}, {6, -3, -3, -3}, {15, -5, -5}}};
    devchr.lpscal = 50;
  }
};

struct Pts {
  std::vector<int> x, y;
};

TEST_F(PsDraw, LinesAndFills) {
  struct Case {
    const char* what;
    bool fill;
    Pts p;
    const char* text;
  };
  Pts twelve;
  for (int i = 1; i <= 12; ++i) {
    twelve.x.push_back(i * 10);
    twelve.y.push_back(i);
  }
  // Six points go on a text line. Twelve fill two lines exactly, which puts stroke on a line of
  // its own, while the eighth point of the long polygon leaves room for FL. The last case falls to
  // two points once the repeat is dropped, and nothing is written, not even an opening N.
  const Case cases[] = {
      {"a repeated point is dropped", false,
       {{100, 200, 200, 300, 400}, {100, 150, 150, 250, 50}},
       "   100   100 M   200   150 L   300   250 L   400    50 L stroke\n"},
      {"twelve points: two lines of six", false, twelve,
       "    10     1 M    20     2 L    30     3 L    40     4 L    50     5 L    60     6 L\n"
       "    70     7 L    80     8 L    90     9 L   100    10 L   110    11 L   120    12 L\n"
       " stroke\n"},
      {"a line of no length becomes a dot", false, {{100, 100}, {100, 100}},
       "   100   100 M stroke\n N   100   100    4 0 360 AF\n"},
      {"a square", true, {{100, 200, 200, 100}, {100, 100, 200, 200}},
       "N   100   100 M    200   100 L   200   200 L   100   200 L FL\n"},
      {"a long polygon", true, {{1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
       "N     1     0 M      2     0 L     3     0 L     4     0 L     5     0 L     6     0 L\n"
       "     7     0 L     8     0 L FL\n"},
      {"two distinct points are no polygon", true, {{1, 2, 2}, {1, 1, 1}}, ""},
  };
  for (const Case& c : cases) {
    int iret = 0;
    const std::string got = added([&] {
      if (c.fill)
        pfill(static_cast<int>(c.p.x.size()), c.p.x, c.p.y, iret);
      else
        pline(static_cast<int>(c.p.x.size()), c.p.x, c.p.y, iret);
    });
    EXPECT_EQ(iret, 0) << c.what;
    EXPECT_EQ(got, c.text) << c.what;
  }
  // A count beyond the arrays reads no further than they go.
  const std::vector<int> x = {5, 6}, y = {5, 6};
  int iret = 0;
  EXPECT_EQ(added([&] { pline(99, x, y, iret); }), "     5     5 M     6     6 L stroke\n");
}

TEST_F(PsDraw, PatternFillCircleAndWidths) {
  int iret = 0;
  // Set directly rather than through pscolr, so that no colour line is written. 128 / 255 gives
  // the 0.502 expected below.
  psstate.mcolr = 7;
  cscrgb(7, 255, 128, 0, iret);
  psfill(2.5f, 3, iret);
  EXPECT_EQ(tsfill.tsfill, 2.5f);
  const std::vector<int> x = {100, 200, 200}, y = {100, 100, 200};
  // The pattern needs its own colour space, so the plain colour is written again after the fill;
  // without it later drawing would still use the pattern.
  EXPECT_EQ(added([&] { pfill(3, x, y, iret); }),
            " [/Pattern /DeviceRGB] setcolorspace\n 1.000 0.502 0.000 pattern3 setcolor\n"
            "N   100   100 M    200   100 L   200   200 L FL\n 1.000 0.502 0.000 RGB\n");
  // The type is held within 1 to 7: 0 becomes 1 and 9 becomes 7.
  psfill(0, 0, iret);
  EXPECT_EQ(kfillt, 1);
  psfill(0, 9, iret);
  EXPECT_EQ(kfillt, 7);

  // The two points are the centre and a point on the circle. The radius is their distance, 1100 -
  // 1000.4 = 99.6, rounded to 100; the centre is rounded too.
  EXPECT_EQ(added([&] { pcirc(1000.4f, 2000.6f, 1100.0f, 2000.6f, iret); }),
            " N  1000  2001   100 0 360 A stroke \n");

  struct W {
    int in, out;
  };
  // One unit of width is 7.68 device units, rounded: 2 gives 15.36, so 15, and 3 gives 23.04, so
  // 23. Widths below 1 count as 1 and those above 150 as 150, which is 1152.
  for (const W w : {W{-3, 8}, W{0, 8}, W{1, 8}, W{2, 15}, W{3, 23}, W{10, 77}, W{150, 1152}, W{200, 1152}}) {
    pslwid(w.in, iret);
    EXPECT_EQ(psstate.irwdth, w.out) << w.in;
  }
  // The width is written before the next path, once.
  pslwid(3, iret);
  const std::vector<int> lx = {0, 9}, ly = {0, 9};
  EXPECT_EQ(added([&] { pline(2, lx, ly, iret); }), "   23 LW\n     0     0 M     9     9 L stroke\n");
  EXPECT_EQ(added([&] { pline(2, lx, ly, iret); }), "     0     0 M     9     9 L stroke\n");
  // The line width of 23 has no effect on dots. The radius is half the size in whole numbers, 9 /
  // 2 = 4 and 30 / 2 = 15, and size 1 still gets a radius of 4.
  EXPECT_EQ(added([&] { pdots(5, 6, 1, iret); }), " N     5     6    4 0 360 AF\n");
  EXPECT_EQ(added([&] { pdots(5, 6, 9, iret); }), " N     5     6    4 0 360 AF\n");
  EXPECT_EQ(added([&] { pdots(5, 6, 30, iret); }), " N     5     6   15 0 360 AF\n");
}

TEST_F(PsDraw, DashPatterns) {
  struct Case {
    int type;
    const char* text;
  };
  // The last digit picks the pattern and the tens digit its scale. 36 is row 6 doubled: 8 * 50 * 2
  // = 800. 10 is row 0 halved: its gap of 75 becomes 37.5, cut to 37, while the dot stays 2. Row 1
  // is solid at any of the scales tried. -12 gives the full-size text of type 2.
  const Case cases[] = {
      {1, " [] 0 setdash\n"},
      {11, " [] 0 setdash\n"},
      {21, " [] 0 setdash\n"},
      {2, " [    100    150 ] 0 setdash\n"},
      {7, " [    400    100      2    100 ] 0 setdash\n"},
      {10, " [      2     37      2     37 ] 0 setdash\n"},
      {36, " [    800    300    200    300    200    300    200    300 ] 0 setdash\n"},
      {0, " [      2     75      2     75 ] 0 setdash\n"},
      {9, " [    750    125      2    125      2    125 ] 0 setdash\n"},
      {-12, " [    100    150 ] 0 setdash\n"},
  };
  for (const Case& c : cases) {
    int iret = 9;
    EXPECT_EQ(added([&] { hsltyp(c.type, iret); }), c.text) << c.type;
    EXPECT_EQ(iret, 0);
  }
  // A pattern of zeros yields an array with no entries, which PostScript draws as a solid line.
  std::array<std::array<int, kPatternLen>, kLineTypes> empty{};
  int iret = 0;
  EXPECT_EQ(added([&] { psltyp(4, empty, 50, iret); }), " [ ] 0 setdash\n");
}

// Colour type 0: which writers switch the current colour to 1.
TEST_F(PsDraw, MonochromeRule) {
  kctype = 0;
  struct Case {
    const char* writer;
    int colour;
    int after;
  };
  // pline keeps the background colour, so lines can still erase, but circles and text turn even
  // that to 1. pfill changes nothing.
  const Case cases[] = {
      {"pline", 0, 0}, {"pline", 5, 1}, {"pcirc", 0, 1}, {"pdots", 5, 1},
      {"ptext", 0, 1}, {"ptextc", 5, 1}, {"pfill", 5, 5}, {"pfill", 0, 0},
  };
  const std::vector<int> x = {10, 20, 20}, y = {10, 10, 20};
  for (const Case& c : cases) {
    int iret = 0;
    // The background has to be asked for as 101, because pscolr turns 0 into 32.
    pscolr(0, c.colour == 0 ? 101 : c.colour, iret);
    const std::string w = c.writer;
    const std::string got = added([&] {
      if (w == "pline") pline(3, x, y, iret);
      if (w == "pfill") pfill(3, x, y, iret);
      if (w == "pcirc") pcirc(10, 10, 20, 10, iret);
      if (w == "pdots") pdots(10, 10, 1, iret);
      if (w == "ptext") ptext(1000, 1000, "A", 1, 0, 0, 0, 1, 1, 0, 20000, 0, 20000, iret);
      if (w == "ptextc") ptextc(1000, 1000, "A", 1, 0, 0, 0, 1, 1, 0, 20000, 0, 20000, iret);
    });
    EXPECT_EQ(psstate.mcolr, c.after) << c.writer << " " << c.colour;
    // rfind from position 0 tests for a prefix: the black colour line must come before the
    // drawing, and only when the colour changed.
    EXPECT_EQ(got.rfind(" 0.000 0.000 0.000 RGB \n", 0) == 0, c.after != c.colour)
        << c.writer << " writes black first";
  }
}

}  // namespace
}  // namespace broma::test
