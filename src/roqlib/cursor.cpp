/*
 * Turns three text tables into X cursors and defines them on widgets' windows. The first
 * RoqCursor_setCursor reads the tables and creates the cursors, so later calls just look one up in
 * _cursorRef. Creation goes from a reference to its type, and from there to a glyph of the cursor
 * font or a pair of bitmap files. Tables, root window and cursor handles are globals shared by
 * these steps, and tables_read keeps the setup from running again until reset_cursor_state clears
 * it.
 */
#include "roqlib/cursor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/chars.h"
#include "roqlib/roq.h"
#include "roqlib/roq_detail.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/css/css.h"

namespace broma {

std::array<Cursor, kRoqCursors> _cursorRef{};
Drawable _bxmWin = 0;
Screen* _bxmScreen = nullptr;
cursymbTbl_t _cursymbTbl;
curtypTbl_t _curtypTbl;
currefTbl_t _currefTbl;

namespace {

bool tables_read = false;

constexpr int kLineBuffer = 256;  // a table line is read up to 255 characters
constexpr const char* kCursorDir = "$MORLIX/icons/cursor";

// Fills e from the line's fields; false (e untouched) when they do not read.
bool parse_symbol(std::string_view line, cursorsymb_t& e) {
  const auto f = words(line);
  int id = 0;
  if (f.size() < 2 || !roq_detail::whole_number(f[1], id)) return false;
  e.X_name = f[0];
  e.id = id;
  return true;
}

bool parse_type(std::string_view line, cursortyp_t& e) {
  const auto f = words(line);
  if (f.size() < 2) return false;
  e.ext_name = f[0];
  e.int_name = f[1];
  return true;
}

// The leading number must read as a whole number but is then dropped, because the entry's place in
// the table decides its reference: "7 busy watch red" as the first data line becomes reference 0.
bool parse_reference(std::string_view line, cursorref_t& e) {
  const auto f = words(line);
  int unused = 0;
  if (f.size() < 4 || !roq_detail::whole_number(f[0], unused)) return false;
  e.ref_name = f[1];
  e.typ_name = f[2];
  e.color = f[3];
  return true;
}

// The entries of one table, one per data line; none when it does not open
// or holds no line.
template <class Entry, class Parse>
std::vector<Entry> read_table(const char* name, Parse parse) {
  int iret = 0;
  CflFile fp = cfl_tbop(name, "config", iret);
  if (!fp) return {};
  int count = 0;
  cfl_tbnr(fp.get(), count, iret);
  if (count <= 0) return {};
  // Sized up front and filled in place, so a line that does not read still takes its slot and
  // later entries keep their index. If reading stops early, the remaining entries keep their
  // defaults.
  std::vector<Entry> entries(static_cast<std::size_t>(count));
  std::string line;
  for (Entry& e : entries) {
    cfl_trln(fp.get(), kLineBuffer, line, iret);
    if (iret != 0 && iret != CFL_LINE_CUT) break;
    parse(line, e);
  }
  return entries;
}

// A type naming a glyph takes the number of the first symbol of that name.
void resolve_glyphs() {
  for (cursortyp_t& t : _curtypTbl.curtyps) {
    // Stays so for a name that holds "XC_" but matches no symbol; such a type is then handled as a
    // bitmap base name.
    t.id = kNoGlyph;
    if (t.int_name.view().find("XC_") == std::string_view::npos) continue;
    for (const cursorsymb_t& s : _cursymbTbl.cursymbs) {
      if (s.X_name == t.int_name.view()) {
        t.id = s.id;
        break;
      }
    }
  }
}

int default_glyph(int ref) {
  switch (ref) {
    case 0: return kGlyphTopLeftArrow;
    case 1: return kGlyphCrosshair;
    case 2: return kGlyphX;
    default: return kGlyphTopLeftArrow;
  }
}

struct DefaultBitmap {
  const char* cursor;
  const char* mask;
};

DefaultBitmap default_bitmap(int ref) {
  switch (ref) {
    case 1: return {"lg_cross.xbm", "lg_cross_mask.xbm"};
    case 2: return {"lg_x.xbm", "lg_x_mask.xbm"};
    default: return {"lg_arrow.xbm", "lg_arrow_mask.xbm"};
  }
}

// The type a reference names; null when none does (empty names match none).
const cursortyp_t* type_of(const cursorref_t& r) {
  if (r.typ_name.empty()) return nullptr;
  for (const cursortyp_t& t : _curtypTbl.curtyps)
    if (t.ext_name == r.typ_name.view()) return &t;
  return nullptr;
}

struct Colours {
  XColor fg{}, bg{};
};

// The reference's colour by name, white when the server does not know it,
// on black.
Colours colours_of(const cursorref_t& r) {
  Colours c;
  // Receives the colour as the server's database defines it; fg gets the nearest one the screen
  // can show, and that is the one used.
  XColor exact{};
  if (r.color.empty() || !XAllocNamedColor(ROQdisplay, ROQcmap, r.color.c_str(), &c.fg, &exact)) {
    c.fg.red = c.fg.green = c.fg.blue = 0xffff;
  }
  c.fg.flags = c.bg.flags = DoRed | DoGreen | DoBlue;
  return c;
}

void free_cursor(int ref) {
  Cursor& c = _cursorRef[static_cast<std::size_t>(ref)];
  if (c != 0 && ROQdisplay) XFreeCursor(ROQdisplay, c);
  c = 0;
}

// The font holds shapes at even numbers, each followed by its mask, so with 154 glyphs the last
// shape is 152 and 153 is a mask.
void make_glyph_cursor(int ref, int glyph, Colours& c) {
  // A number outside the cursor font would end the program with an X error.
  if (glyph < 0 || glyph > XC_num_glyphs - 2) {
    std::fprintf(stderr, "Cursor glyph %d does not exist; cursor %d takes its default.\n", glyph, ref);
    glyph = default_glyph(ref);
  }
  free_cursor(ref);
  const Cursor cur = XCreateFontCursor(ROQdisplay, static_cast<unsigned>(glyph));
  XRecolorCursor(ROQdisplay, cur, &c.fg, &c.bg);
  _cursorRef[static_cast<std::size_t>(ref)] = cur;
}

std::string cursor_dir() {
  std::string dir;
  int ier = 0;
  css_envr(kCursorDir, dir, ier);
  return dir;
}

struct BitmapFiles {
  std::string cursor, mask;
};

// The type's two files in the cursor directory, or the reference's default
// pair when either is missing.
BitmapFiles bitmap_files(int ref, std::string_view base) {
  const std::string dir = cursor_dir();
  BitmapFiles f;
  std::int64_t size = 0;
  int ic = 0, im = 0;
  // A type named "hand" needs both "hand.xbm" and "hand_mask.xbm" here.
  cfl_inqr(std::string(base) + ".xbm", kCursorDir, size, f.cursor, ic);
  cfl_inqr(std::string(base) + "_mask.xbm", kCursorDir, size, f.mask, im);
  if (ic == 0 && im == 0) return f;
  std::fputs("\nPixmap file not found!\n", stderr);
  std::fputs("Please check the cursor type table.\n\n", stderr);
  const DefaultBitmap d = default_bitmap(ref);
  return {dir + "/" + d.cursor, dir + "/" + d.mask};
}

struct Bitmap {
  Pixmap pixmap = 0;
  unsigned width = 0, height = 0;
  int x_hot = -1, y_hot = -1;
};

bool read_bitmap(const std::string& path, Bitmap& b) {
  // The drawable just tells the server which screen the bitmap is for; the default root serves
  // when no widget has set _bxmWin yet.
  const Drawable d = _bxmWin ? _bxmWin : DefaultRootWindow(ROQdisplay);
  if (XReadBitmapFile(ROQdisplay, d, path.c_str(), &b.width, &b.height, &b.pixmap, &b.x_hot, &b.y_hot) ==
      BitmapSuccess)
    return true;
  std::fprintf(stderr, "Cursor bitmap %s could not be read.\n", path.c_str());
  b.pixmap = 0;
  return false;
}

void make_bitmap_cursor(int ref, std::string_view base, Colours& c) {
  const BitmapFiles files = bitmap_files(ref, base);
  Bitmap mask, cur;
  // If the mask fails, the cursor file is not read and its pixmap stays 0, which the releases
  // below test for.
  const bool ok = read_bitmap(files.mask, mask) && read_bitmap(files.cursor, cur);
  // The old cursor goes whether or not the files were read, so a failure leaves the slot at 0 and
  // the window gets its parent's cursor instead of an outdated one.
  free_cursor(ref);
  // The server refuses a mask of another size than its cursor.
  if (ok && (mask.width != cur.width || mask.height != cur.height))
    std::fprintf(stderr, "Cursor bitmap %s and its mask differ in size.\n", files.cursor.c_str());
  else if (ok) {
    // A hot spot the file leaves out or puts outside is the top-left corner.
    const unsigned hx = cur.x_hot >= 0 && static_cast<unsigned>(cur.x_hot) < cur.width ? cur.x_hot : 0;
    const unsigned hy = cur.y_hot >= 0 && static_cast<unsigned>(cur.y_hot) < cur.height ? cur.y_hot : 0;
    _cursorRef[static_cast<std::size_t>(ref)] =
        XCreatePixmapCursor(ROQdisplay, cur.pixmap, mask.pixmap, &c.fg, &c.bg, hx, hy);
  }
  // Xlib allows the pixmaps to be freed as soon as the cursor is created, so both are released on
  // success and failure alike.
  if (mask.pixmap) XFreePixmap(ROQdisplay, mask.pixmap);
  if (cur.pixmap) XFreePixmap(ROQdisplay, cur.pixmap);
}

// Table lines past the tenth are kept in _currefTbl but get no cursor, as _cursorRef has ten
// slots.
int reference_count() { return std::min(_currefTbl.nref, kRoqCursors); }

}  // namespace

void RoqCursor_rdTbls() {
  // Symbols and types must both be loaded before resolve_glyphs joins them by name. After that the
  // glyph number sits in the type itself, so the symbol table can be emptied at the end.
  _cursymbTbl.cursymbs = read_table<cursorsymb_t>("cursorsymb.tbl", parse_symbol);
  _cursymbTbl.nsymb = static_cast<int>(_cursymbTbl.cursymbs.size());
  _curtypTbl.curtyps = read_table<cursortyp_t>("cursortyp.tbl", parse_type);
  _curtypTbl.ntyp = static_cast<int>(_curtypTbl.curtyps.size());
  resolve_glyphs();
  _currefTbl.currefs = read_table<cursorref_t>("cursorref.tbl", parse_reference);
  _currefTbl.nref = static_cast<int>(_currefTbl.currefs.size());
  _cursymbTbl = {};
}

void RoqCursor_createCursor(int ref) {
  if (ref < 0 || ref >= reference_count() || !ROQdisplay) return;
  const cursorref_t& r = _currefTbl.currefs[static_cast<std::size_t>(ref)];
  const cursortyp_t* t = type_of(r);
  // A default glyph is never kNoGlyph, so the bitmap branch below is reached only when t is not
  // null and may use it.
  const int glyph = t ? t->id : default_glyph(ref);
  Colours c = colours_of(r);
  if (glyph != kNoGlyph)
    make_glyph_cursor(ref, glyph, c);
  else
    make_bitmap_cursor(ref, t->int_name.view(), c);
}

void RoqCursor_setCursor(Widget w, int ref) {
  // Has to come before the tables are turned into cursors: RoqCursor_createCursor returns at once
  // while ROQdisplay is null, and bitmaps are read against _bxmWin.
  if (!ROQisInitialized) RoqInitialize(w);
  if (_bxmWin == 0) {
    _bxmScreen = XtScreen(w);
    _bxmWin = RootWindowOfScreen(_bxmScreen);
  }
  if (!tables_read) {
    // Set before the reading, so tables that fail to open are not tried again on the next call.
    tables_read = true;
    RoqCursor_rdTbls();
    for (int i = 0; i < reference_count(); ++i) {
      _cursorRef[static_cast<std::size_t>(i)] = 0;
      RoqCursor_createCursor(i);
    }
  }
  const Cursor c = ref >= 0 && ref < kRoqCursors ? _cursorRef[static_cast<std::size_t>(ref)] : 0;
  // A widget not yet realized has no window, so the call does nothing for it and must be repeated
  // after realization.
  if (XtWindow(w)) XDefineCursor(XtDisplay(w), XtWindow(w), c);
}

// Both getters point at the globals themselves, so another RoqCursor_rdTbls changes what the
// caller sees and invalidates pointers to single entries.
const curtypTbl_t* RoqCursor_getTypTbl() { return &_curtypTbl; }
const currefTbl_t* RoqCursor_getRefTbl() { return &_currefTbl; }

namespace roq_detail {

// Returns to the state before the first call: the next RoqCursor_setCursor picks the root window
// and reads the tables again.
void reset_cursor_state() {
  tables_read = false;
  _cursorRef.fill(0);
  _bxmWin = 0;
  _bxmScreen = nullptr;
  _cursymbTbl = {};
  _curtypTbl = {};
  _currefTbl = {};
}

}  // namespace roq_detail

}  // namespace broma
