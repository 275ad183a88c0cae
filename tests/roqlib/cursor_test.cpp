// Cursors from the tables: what the pointer shows over the window, and the
// tables as read.
#include "roq_fixture.h"
// Xlib after gtest.
#include <X11/cursorfont.h>

#include "roqlib/cursor.h"
#include "roqlib/roq.h"
#include "roqlib/wroq.h"

namespace broma {
namespace {

using test::CursorImage;
using test::RoqTest;

constexpr unsigned long kBlack = 0xff000000;

int count(const CursorImage& im, unsigned long argb) {
  return static_cast<int>(std::count(im.argb.begin(), im.argb.end(), argb));
}

// The image a bitmap cursor of these rows gives (mask rows in mask).
CursorImage bitmap_image(const std::vector<std::string>& rows, const std::vector<std::string>& mask,
                         unsigned long fg, int hx, int hy) {
  // The size comes from the first row, so rows must not be empty and mask must be at least as
  // large.
  CursorImage c;
  c.width = static_cast<int>(rows[0].size());
  c.height = static_cast<int>(rows.size());
  c.xhot = hx;
  c.yhot = hy;
  // The mask decides first: where it has no '#', the pixel is 0 whatever the source holds. Under
  // the mask, a source '#' gives fg and the rest is black. The top row of kPlus with kFull gives
  // three black pixels, one fg and four black.
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      c.argb.push_back(mask[y][x] != '#' ? 0 : rows[y][x] == '#' ? fg : kBlack);
  return c;
}

// The arms cross at column 3, row 3, counted from 0, which is the hot spot used where a test gives
// this shape one.
const std::vector<std::string> kPlus = {"...#....", "...#....", "...#....", "########",
                                        "...#....", "...#....", "...#....", "...#...."};
const std::vector<std::string> kFull(8, "########");
const std::vector<std::string> kBox = {"########", "#......#", "#......#", "#......#",
                                       "#......#", "#......#", "#......#", "########"};

// The parameter goes straight to the RoqTest constructor, so each TEST_P runs once with 24 and
// once with 8. The TEST_F cases use RoqTest itself, without a parameter.
class CursorTest : public RoqTest, public ::testing::WithParamInterface<int> {
 protected:
  CursorTest() : RoqTest(GetParam()) {}
};

TEST_P(CursorTest, ReferencesWithoutTypesTakeTheirDefaultGlyphsAndColours) {
  // No cursortyp.tbl is written, so none of the type names can be found and the glyph follows the
  // reference's number: top-left arrow for 0, crosshair for 1, X for 2 and the arrow again for 3.
  // The unknown colour of reference 3 must come out as white.
  write_table("cursorref.tbl",
              "! number name type colour\n"
              "0 normal arrow red\n"
              "1 zoom cross green\n"
              "2 other x blue\n"
              "3 more y nosuchcolour\n");
  struct Case {
    int ref;
    unsigned glyph;
    const char* colour;
    unsigned long argb;
  };
  for (const Case& c : {Case{0, XC_top_left_arrow, "red", 0xffff0000}, Case{1, XC_crosshair, "green", 0xff00ff00},
                        Case{2, XC_X_cursor, "blue", 0xff0000ff}, Case{3, XC_top_left_arrow, "white", 0xffffffff}}) {
    SCOPED_TRACE(c.ref);
    const CursorImage want = glyph_image(c.glyph, c.colour);
    RoqCursor_setCursor(area, c.ref);
    const CursorImage got = shown();
    EXPECT_EQ(got, want);
    // Equality alone would also hold for two blank images, so the colour and the black must each
    // be present.
    EXPECT_GT(count(got, c.argb), 0) << ::testing::PrintToString(got);
    EXPECT_GT(count(got, kBlack), 0);
  }
  // Beyond the table and beyond 9 there is no cursor: the shell's shows.
  const Cursor gumby = XCreateFontCursor(dpy, XC_gumby);
  XDefineCursor(dpy, XtWindow(shell), XCreateFontCursor(dpy, XC_watch));
  // With its own cursor undefined, area takes its parent's, so this image is the baseline for a
  // reference that gives none.
  XUndefineCursor(dpy, XtWindow(area));
  const CursorImage watch = shown();
  for (int ref : {4, 10, -1}) {
    // Put back in each round, so that the watch can show only if the call itself took the gumby
    // away. The numbers are one past the table's last row, one past 9, and a negative one.
    XDefineCursor(dpy, XtWindow(area), gumby);
    RoqCursor_setCursor(area, ref);
    EXPECT_EQ(shown(), watch) << ref;
  }
}

TEST_P(CursorTest, WithoutAReferenceTableTheWindowShowsItsParentsCursor) {
  write_table("cursortyp.tbl", "arrow XC_top_left_arrow\n");
  const Cursor watch = XCreateFontCursor(dpy, XC_watch);
  XDefineCursor(dpy, XtWindow(shell), watch);
  XDefineCursor(dpy, XtWindow(area), XCreateFontCursor(dpy, XC_gumby));
  RoqCursor_setCursor(area, 0);
  EXPECT_EQ(RoqCursor_getRefTbl()->nref, 0);
  const CursorImage got = shown();
  XDefineCursor(dpy, XtWindow(area), watch);
  EXPECT_EQ(got, shown());
}

INSTANTIATE_TEST_SUITE_P(Depths, CursorTest, ::testing::Values(24, 8));

TEST_F(RoqTest, TheShippedTablesGiveTheMapItsTwoCursors) {
  // Set before the first RoqCursor_setCursor, since the tables are read once and later changes are
  // not seen.
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  const CursorImage arrow = glyph_image(XC_top_left_arrow, "white");
  const CursorImage cross = glyph_image(XC_crosshair, "white");
  RoqCursor_setCursor(area, 0);
  EXPECT_EQ(shown(), arrow);
  RoqCursor_setCursor(area, 1);
  EXPECT_EQ(shown(), cross);
  EXPECT_EQ(RoqCursor_getRefTbl()->nref, 2);
  for (const cursortyp_t& t : RoqCursor_getTypTbl()->curtyps) EXPECT_NE(t.id, kNoGlyph) << t.ext_name.view();
}

TEST_F(RoqTest, TypesNameGlyphsThroughTheSymbolTable) {
  // XC_crosshair is listed twice and the first number, 34, must count. 999 is read like the others
  // and fails later, when the glyph is asked of the font.
  write_table("cursorsymb.tbl", "XC_crosshair 34\nXC_watch 150\nXC_crosshair 60\nXC_bogus 999\n");
  write_table("cursortyp.tbl", "cross XC_crosshair\nbusy XC_watch\nbad XC_bogus\n");
  write_table("cursorref.tbl", "0 a busy yellow\n1 b cross white\n2 c bad white\n");
  const CursorImage busy = glyph_image(XC_watch, "yellow");
  const CursorImage cross = glyph_image(XC_crosshair, "white");
  const CursorImage x = glyph_image(XC_X_cursor, "white");
  std::string err;
  // The first call builds the cursors of all three references, so the complaint about 999, which
  // belongs to reference 2, comes out while reference 0 is set.
  err = test::capture_stderr([&] { RoqCursor_setCursor(area, 0); });
  EXPECT_EQ(shown(), busy);
  // A glyph the cursor font lacks takes the reference's default.
  EXPECT_NE(err.find("Cursor glyph 999 does not exist"), std::string::npos) << err;
  wroq_RoqCursor_setCursor(area, 1);
  EXPECT_EQ(shown(), cross);
  RoqCursor_setCursor(area, 2);
  EXPECT_EQ(shown(), x);
}

TEST_F(RoqTest, AGlyphNameMatchingNoSymbolIsABitmapName) {
  // Xlib's header has an XC_plus, but the lookup goes by this table, which lacks it. The type then
  // keeps kNoGlyph and its name becomes the stem of XC_plus.xbm and XC_plus_mask.xbm.
  write_table("cursorsymb.tbl", "XC_crosshair 34\n");
  write_table("cursortyp.tbl", "plus XC_plus\n");
  write_table("cursorref.tbl", "0 a plus red\n");
  write_xbm("XC_plus.xbm", kPlus, 3, 3);
  write_xbm("XC_plus_mask.xbm", kFull);
  const std::string err = test::capture_stderr([&] { RoqCursor_setCursor(area, 0); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(RoqCursor_getTypTbl()->curtyps[0].id, kNoGlyph);
  EXPECT_EQ(shown(), bitmap_image(kPlus, kFull, 0xffff0000, 3, 3));
}

TEST_F(RoqTest, MissingBitmapFilesFallBackToTheReferencesDefault) {
  // The references share one type, so the differing results come from their numbers alone:
  // lg_arrow for 0 and 3, lg_cross for 1, lg_x for 2. A type that names a bitmap falls back to a
  // bitmap, not to a font glyph.
  write_table("cursortyp.tbl", "mine mybits\n");
  write_table("cursorref.tbl", "0 a mine white\n1 b mine white\n2 c mine white\n3 d mine white\n");
  write_xbm("mybits.xbm", kPlus);  // its mask is missing
  write_xbm("lg_arrow.xbm", kBox, 9, 9);  // a hot spot outside: the corner
  write_xbm("lg_arrow_mask.xbm", kFull);
  write_xbm("lg_cross.xbm", kPlus, 3, 3);
  write_xbm("lg_cross_mask.xbm", kPlus);
  write_xbm("lg_x.xbm", kFull, 1, 2);
  write_xbm("lg_x_mask.xbm", kBox);
  const std::string err = test::capture_stderr([&] { RoqCursor_setCursor(area, 0); });
  const std::string lines = "\nPixmap file not found!\nPlease check the cursor type table.\n\n";
  EXPECT_EQ(err, lines + lines + lines + lines);
  EXPECT_EQ(shown(), bitmap_image(kBox, kFull, 0xffffffff, 0, 0));
  RoqCursor_setCursor(area, 1);
  // The plus is its own mask, so all that surrounds it is transparent and no black is left.
  EXPECT_EQ(shown(), bitmap_image(kPlus, kPlus, 0xffffffff, 3, 3));
  RoqCursor_setCursor(area, 2);
  EXPECT_EQ(shown(), bitmap_image(kFull, kBox, 0xffffffff, 1, 2));
  RoqCursor_setCursor(area, 3);
  EXPECT_EQ(shown(), bitmap_image(kBox, kFull, 0xffffffff, 0, 0));
}

TEST_F(RoqTest, UnreadableOrMismatchedBitmapsGiveNoCursor) {
  // Reference 0 finds both files, but they are 8 by 8 and 4 by 2. Reference 1 finds neither, and
  // its default lg_cross files are not written either.
  write_table("cursortyp.tbl", "odd oddbits\nnone nobits\n");
  write_table("cursorref.tbl", "0 a odd white\n1 b none white\n");
  write_xbm("oddbits.xbm", kPlus);
  write_xbm("oddbits_mask.xbm", {"####", "####"});
  const std::string err = test::capture_stderr([&] { RoqCursor_setCursor(area, 0); });
  EXPECT_NE(err.find("differ in size"), std::string::npos) << err;
  EXPECT_NE(err.find("lg_cross_mask.xbm could not be read"), std::string::npos) << err;
  EXPECT_EQ(_cursorRef[0], 0u);
  EXPECT_EQ(_cursorRef[1], 0u);
}

TEST_F(RoqTest, TablesAsRead) {
  write_table("cursorsymb.tbl",
              "! glyphs\n"
              "XC_crosshair 34\n"
              "XC_a_name_longer_than_twenty_five 1\n"
              "XC_watch notanumber\n"
              "XC_crosshair 60\n");
  write_table("cursortyp.tbl",
              "cross XC_crosshair\n"
              "a_type_name_longer_than_20 XC_watch\n"
              "lonely\n"
              "bits mybitmap\n");
  write_table("cursorref.tbl",
              "0 normal cross lightgoldenrodyellow\n"
              "x zoom cross red\n"
              "2 three\n"
              "3 r cross red extra\n");
  RoqCursor_rdTbls();
  EXPECT_EQ(_cursymbTbl.nsymb, 0) << "the symbols are dropped after reading";
  const curtypTbl_t& t = *RoqCursor_getTypTbl();
  ASSERT_EQ(t.ntyp, 4);
  struct Type {
    const char* ext;
    const char* in;
    int id;
  };
  // Type names are cut to 19 characters, as the second entry shows. XC_watch has no readable
  // number and so no glyph, the repeated XC_crosshair keeps its first, 34, and the one-word line
  // stays as a blank entry.
  const Type want[] = {{"cross", "XC_crosshair", 34},
                       {"a_type_name_longer_", "XC_watch", kNoGlyph},
                       {"", "", kNoGlyph},
                       {"bits", "mybitmap", kNoGlyph}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.curtyps[i].ext_name.view(), want[i].ext) << i;
    EXPECT_EQ(t.curtyps[i].int_name.view(), want[i].in) << i;
    EXPECT_EQ(t.curtyps[i].id, want[i].id) << i;
  }
  const currefTbl_t& r = *RoqCursor_getRefTbl();
  ASSERT_EQ(r.nref, 4);
  EXPECT_EQ(r.currefs[0].ref_name.view(), "normal");
  EXPECT_EQ(r.currefs[0].color.view(), "lightgold");
  // A row with a bad number or too few fields still takes its place as a blank entry, which is why
  // nref is 4.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_TRUE(r.currefs[i].ref_name.empty()) << i;
    EXPECT_TRUE(r.currefs[i].typ_name.empty()) << i;
  }
  EXPECT_EQ(r.currefs[3].color.view(), "red");
}

TEST_F(RoqTest, AbsentOrEmptyTablesHaveNoEntries) {
  write_table("cursortyp.tbl", "! only a comment\n\n");
  RoqCursor_rdTbls();
  EXPECT_EQ(RoqCursor_getTypTbl()->ntyp, 0);
  EXPECT_TRUE(RoqCursor_getTypTbl()->curtyps.empty());
  EXPECT_EQ(RoqCursor_getRefTbl()->nref, 0);
}

TEST_F(RoqTest, SetCursorInitialisesTheLibraryOnce) {
  write_table("cursorref.tbl", "0 a b white\n");
  EXPECT_FALSE(ROQisInitialized);
  RoqCursor_setCursor(area, 0);
  EXPECT_TRUE(ROQisInitialized);
  EXPECT_EQ(ROQdisplay, dpy);
  EXPECT_EQ(ROQcmap, DefaultColormap(dpy, DefaultScreen(dpy)));
  EXPECT_EQ(ROQapp, app);
  EXPECT_EQ(_bxmWin, DefaultRootWindow(dpy));
  // Kept to show that the second call leaves the slot as it was.
  const Cursor first = _cursorRef[0];
  EXPECT_NE(first, 0u);
  // Later tables are not read again.
  write_table("cursorref.tbl", "0 a b white\n1 c d white\n");
  RoqCursor_setCursor(area, 1);
  EXPECT_EQ(_cursorRef[0], first);
  EXPECT_EQ(_cursorRef[1], 0u);
}

}  // namespace
}  // namespace broma
