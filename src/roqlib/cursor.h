#pragma once
// Cursors defined by three table files of type "config": glyph names and
// numbers of the cursor font ("cursorsymb.tbl"), cursor types naming a
// glyph or a bitmap ("cursortyp.tbl") and the references 0 to 9, each a
// type and a colour ("cursorref.tbl", reference i on line i). Bitmap
// cursors are read from "$MORLIX/icons/cursor". Include <gtest/gtest.h>
// before this header in tests.
#include <X11/Intrinsic.h>

#include <array>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int kRoqCursors = 10;
inline constexpr int kNoGlyph = -1;  // a type's id: a bitmap cursor
// Glyphs of the cursor font a reference takes when no type matches.
inline constexpr int kGlyphTopLeftArrow = 132;
inline constexpr int kGlyphCrosshair = 34;
inline constexpr int kGlyphX = 0;

struct cursorsymb_t {
  FixedText<25> X_name;  // a cursor-font glyph name, such as XC_crosshair
  int id = 0;            // its glyph number
};
struct cursymbTbl_t {
  int nsymb = 0;
  std::vector<cursorsymb_t> cursymbs;
};

struct cursortyp_t {
  FixedText<20> ext_name;  // the name the reference table uses
  FixedText<25> int_name;  // a glyph name (holds "XC_") or a bitmap base name
  int id = kNoGlyph;       // glyph number, or kNoGlyph for a bitmap
};
struct curtypTbl_t {
  int ntyp = 0;
  std::vector<cursortyp_t> curtyps;
};

struct cursorref_t {
  FixedText<20> ref_name;
  FixedText<20> typ_name;  // ext_name of a type
  FixedText<10> color;     // an X colour name
};
struct currefTbl_t {
  int nref = 0;
  std::vector<cursorref_t> currefs;
};

extern std::array<Cursor, kRoqCursors> _cursorRef;  // 0: none (yet)
extern Drawable _bxmWin;                            // root window bitmaps are read for
extern Screen* _bxmScreen;
extern cursymbTbl_t _cursymbTbl;  // only while the tables are read
extern curtypTbl_t _curtypTbl;
extern currefTbl_t _currefTbl;

// Defines cursor ref on the widget's window; the first call reads the
// tables and creates every cursor. A reference without a cursor (none in
// the table, or outside 0 to 9) leaves the window its parent's cursor.
void RoqCursor_setCursor(Widget w, int ref);

// Reads the three tables; one that does not open or has no entries stays
// empty. A line that does not read leaves its entry empty.
void RoqCursor_rdTbls();

// (Re)creates cursor ref from the tables (0 to 9 only).
void RoqCursor_createCursor(int ref);

const curtypTbl_t* RoqCursor_getTypTbl();
const currefTbl_t* RoqCursor_getRefTbl();

}  // namespace broma
