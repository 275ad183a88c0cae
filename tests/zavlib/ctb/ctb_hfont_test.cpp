/*
 * Checks the loading of stroke font tables and the copying of one font into the caller's arrays.
 * ctb_hfread_ reads six tables in a fixed order into _hfontTbl and counts them in _nhfont;
 * ctb_hfgetfont_ then picks a font by its code and decodes its characters. Point arrays are
 * divided into slots of mxpt entries, so the points of character i start at i * mxpt. The tests
 * use small handmade tables first and the committed ones last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ctb_fixture.h"
#include "zavlib/ctb/ctb.h"

namespace broma {
namespace {

// The order is that of loading, which the test with a missing table relies on; kCodes lists the
// matching font codes.
const char* const kFiles[] = {"hfont03.tbl", "hfont23.tbl", "hfont04.tbl",
                              "hfont14.tbl", "hfont24.tbl", "hfont34.tbl"};
const int kCodes[] = {3, 23, 4, 14, 24, 34};

// The caller's arrays of one font copy.
struct Copy {
  // The array lengths are what the routine checks its room against, and the filler -7 marks
  // entries it has not written.
  Copy(std::size_t nch, std::size_t npt)
      : ascv(nch, -7), ixmin(nch, -7), ixmax(nch, -7), npnts(nch, -7), ixc(npt, -7),
        iyc(npt, -7) {}
  int numchr = -7;
  int iret = 99;
  std::vector<int> ascv, ixmin, ixmax, npnts, ixc, iyc;
  void get(int fn, int mxpt) {
    ctb_hfgetfont_(fn, mxpt, numchr, ascv, ixmin, ixmax, npnts, ixc, iyc, iret);
  }
  bool untouched() const {
    for (const auto* v : {&ascv, &ixmin, &ixmax, &npnts, &ixc, &iyc})
      for (int x : *v)
        if (x != -7) return false;
    return numchr == -7;
  }
};

class StrokeFonts : public test::CtbTables {
 protected:
  // A line holds a character code in five columns, a pair count in three, then the pairs. A letter
  // stands for its distance from R, so the first pair JZ gives the horizontal limits -8 and 8, and
  // RF is the point (0, -12). The pair of a blank and R lifts the pen and is copied out as (-99,
  // -99).
  void small_fonts() {
    table("hershey", "hfont03.tbl",
          "! font 3\n"
          "   32  1JZ\n"
          "   65  9I[RFJ[ RRFZ[ RMTWT\n"
          "   66  5JZRFRT\n"  // shorter than its pair count
          "   67  0JZ\n"      // no pairs at all
          "   6x  2JZRR\n"    // unreadable number
          "   68  3JZRRSS\n");
    // The other five fonts get a single character without strokes, because loading stops at a
    // table that is missing or has no data.
    for (int i = 1; i < 6; ++i) table("hershey", kFiles[i], "   32  1JZ\n");
  }
};

TEST_F(StrokeFonts, SmallTableParsedAndCopiedOut) {
  small_fonts();
  int iret = 99;
  ctb_hfread_(iret);
  ASSERT_EQ(iret, 0);
  ASSERT_EQ(_nhfont, 6);
  EXPECT_EQ(_hfontTbl[0].character[1].point_code, "   65  9I[RFJ[ RRFZ[ RMTWT");

  Copy c(10, 100);
  c.get(3, 10);
  ASSERT_EQ(c.iret, 0);
  ASSERT_EQ(c.numchr, 4);  // the short and the unreadable line are refused
  EXPECT_EQ(std::vector<int>(c.ascv.begin(), c.ascv.begin() + 4), (std::vector<int>{32, 65, 67, 68}));
  EXPECT_EQ(std::vector<int>(c.ixmin.begin(), c.ixmin.begin() + 4), (std::vector<int>{-8, -9, -8, -8}));
  EXPECT_EQ(std::vector<int>(c.ixmax.begin(), c.ixmax.begin() + 4), (std::vector<int>{8, 9, 8, 8}));
  // The limits count as a pair, so there is one point fewer than pairs: 9 gives 8 for the A, and
  // the count of 0 gives -1.
  EXPECT_EQ(std::vector<int>(c.npnts.begin(), c.npnts.begin() + 4), (std::vector<int>{0, 8, -1, 2}));
  const std::vector<int> ax = {0, -8, -99, 0, 8, -99, -5, 5};
  const std::vector<int> ay = {-12, 9, -99, -12, 9, -99, 2, 2};
  EXPECT_EQ(std::vector<int>(c.ixc.begin() + 10, c.ixc.begin() + 18), ax);
  EXPECT_EQ(std::vector<int>(c.iyc.begin() + 10, c.iyc.begin() + 18), ay);
  EXPECT_EQ(c.ixc[18], -7);  // nothing beyond the character's points
  EXPECT_EQ(c.ixc[0], -7);   // a character without points copies none
  EXPECT_EQ(c.ixc[20], -7);
  EXPECT_EQ(c.ixc[30], 0);
  EXPECT_EQ(c.iyc[31], 1);

  // A character with more points than a slot holds is left out.
  Copy narrow(10, 100);
  // With slots of 5 the A and its 8 points do not fit. The characters behind it move up, so code
  // 68 is now the third and its points start at 2 * 5 = 10 instead of 30.
  narrow.get(3, 5);
  ASSERT_EQ(narrow.iret, 0);
  EXPECT_EQ(narrow.numchr, 3);
  EXPECT_EQ(std::vector<int>(narrow.ascv.begin(), narrow.ascv.begin() + 3),
            (std::vector<int>{32, 67, 68}));
  EXPECT_EQ(narrow.ixc[10], 0);
  EXPECT_EQ(narrow.iyc[11], 1);
}

TEST_F(StrokeFonts, TooSmallOutputOrUnknownFontIsRefused) {
  small_fonts();
  int iret = 99;
  ctb_hfread_(iret);
  ASSERT_EQ(iret, 0);
  const struct {
    std::size_t nch, npt;
    int fn, mxpt, iret;
  } cases[] = {
      {3, 40, 3, 10, CTB_HF_TOO_SMALL},   // fewer character slots than characters
      {4, 39, 3, 10, CTB_HF_TOO_SMALL},   // fewer point slots than 4 x 10
      {4, 40, 3, -1, CTB_HF_TOO_SMALL},
      {10, 100, 5, 10, CTB_FONT_NOT_LOADED},  // no such font
  };
  // A refused call must leave the count and the arrays as they were, not partly filled.
  for (const auto& k : cases) {
    Copy c(k.nch, k.npt);
    c.get(k.fn, k.mxpt);
    EXPECT_EQ(c.iret, k.iret) << k.nch << " " << k.npt << " " << k.fn;
    EXPECT_TRUE(c.untouched());
  }
  Copy exact(4, 40);
  exact.get(3, 10);
  EXPECT_EQ(exact.iret, 0);
  EXPECT_EQ(exact.numchr, 4);
}

TEST_F(StrokeFonts, MissingOrEmptyTableStopsTheLoading) {
  small_fonts();
  std::filesystem::remove(td.path() + "/tbl/hershey/hfont14.tbl");
  int iret = 99;
  ctb_hfread_(iret);
  EXPECT_EQ(iret, CTB_NOT_FOUND);
  // hfont14 is fourth in the order, so the three before it are kept and the two after it are not
  // reached.
  EXPECT_EQ(_nhfont, 3);  // 3, 23 and 4 stay loaded
  Copy c(10, 100);
  c.get(4, 10);
  EXPECT_EQ(c.iret, 0);
  c.get(14, 10);
  EXPECT_EQ(c.iret, CTB_FONT_NOT_LOADED);

  table("hershey", "hfont14.tbl", "! comments only\n");
  ctb_hfread_(iret);
  EXPECT_EQ(iret, CTB_NOT_FOUND);
  EXPECT_EQ(_nhfont, 3);

  // Loading again replaces what was loaded.
  table("hershey", "hfont14.tbl", "   33  1JZ\n");
  ctb_hfread_(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(_nhfont, 6);
  c.get(14, 10);
  EXPECT_EQ(c.ascv[0], 33);
}

// The committed tables: generated from the Hershey fonts, read by the
// reader as they stand, every glyph within the stroke text's limits.
TEST_F(StrokeFonts, ShippedTablesParse) {
  // Points the reader at the source tree's tables in place of the fixture's private root.
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  int iret = 99;
  ctb_hfread_(iret);
  ASSERT_EQ(iret, 0);
  ASSERT_EQ(_nhfont, 6);
  for (int code : kCodes) {
    Copy c(200, 200 * 150);
    c.get(code, 150);
    ASSERT_EQ(c.iret, 0) << code;
    ASSERT_EQ(c.numchr, 96) << code;
    for (int i = 0; i < 96; ++i) {
      EXPECT_EQ(c.ascv[static_cast<std::size_t>(i)], 32 + i) << code;
      const int n = c.npnts[static_cast<std::size_t>(i)];
      EXPECT_GE(n, 0) << code << " " << i;
      for (int k = 0; k < n; ++k) {
        const int x = c.ixc[static_cast<std::size_t>(i * 150 + k)];
        const int y = c.iyc[static_cast<std::size_t>(i * 150 + k)];
        // A pen lift has -99 in both coordinates; a lone -99 fails, since real coordinates must
        // lie strictly between -50 and 50.
        EXPECT_TRUE((x == -99 && y == -99) || (x > -50 && x < 50 && y > -50 && y < 50))
            << code << " " << i;
      }
    }
  }
  // A of font 3 (simplex sans).
  Copy c(200, 200 * 150);
  c.get(3, 150);
  // The table starts at the blank, code 32, so A with code 65 has index 33 and its points begin at
  // 33 * 150.
  const std::size_t a = 'A' - 32;
  EXPECT_EQ(c.npnts[a], 8);
  EXPECT_EQ(c.ixmin[a], -9);
  EXPECT_EQ(c.ixmax[a], 9);
  EXPECT_EQ(std::vector<int>(c.ixc.begin() + a * 150, c.ixc.begin() + a * 150 + 8),
            (std::vector<int>{0, -8, -99, 0, 8, -99, -5, 5}));
}

}  // namespace
}  // namespace broma
