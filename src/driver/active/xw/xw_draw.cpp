// Drawing into the current frame: polylines, dots, fills, circles, widths
// and text in server fonts.
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "device/device.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xw/xw_detail.h"

namespace broma {

// Turns the graphics layer's coordinates into X requests on the current window's frame. Each
// drawing call gets its frame and context from target and quietly does nothing, with iret 0, when
// there is none. The setters leave state that later calls depend on: xslwid the line width by
// which xline treats a line shrunk to a point, xsfill the pattern for xfill, and xstext the font,
// size and justification that draw_text places text with. Fonts are held in a small cache that
// drops its oldest entry when full.
unsigned int line_width = 0;
int line_style = 0;
int cap_style = 0;
int join_style = 0;
// Slots 0 to nfont - 1 are in use, in order of loading. The name is the one asked for, even if
// another font was loaded in its place.
std::array<Font_str, kXwFontCache> loadfonts;
int nfont = 0;
// When set, it sees the points of each line request just before they are sent.
void (*xline_request_hook)(std::span<const XPoint>) = nullptr;

using namespace xw_detail;

namespace {

constexpr std::size_t kRequestPoints = 128;

// Fill patterns 2 to 7: 16 x 16, two bytes a row, least significant bit
// leftmost.
constexpr unsigned char kPatterns[6][32] = {
    {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0,
     0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x00, 0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00, 0x02, 0x00, 0x01,
     0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00, 0x02, 0x00, 0x01, 0x00},
    {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0x08, 0x08, 0x04, 0x04, 0x02, 0x02, 0x01, 0x01,
     0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0x08, 0x08, 0x04, 0x04, 0x02, 0x02, 0x01, 0x01},
    {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80, 0xff,
     0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0xff, 0x00},
    {0x00, 0x00, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
     0x00, 0x00, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07},
    {0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11, 0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11,
     0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11, 0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11},
};

// The order is that of the font numbers, since xstext indexes with txfont_req - 1. The two dashes
// at the end enclose an empty field, so the pixel size follows directly.
constexpr const char* kFontPrefix[12] = {
    "-adobe-courier-medium-r-normal--",  "-adobe-helvetica-medium-r-normal--",
    "-adobe-times-medium-r-normal--",    "-adobe-courier-medium-o-normal--",
    "-adobe-helvetica-medium-o-normal--", "-adobe-times-medium-i-normal--",
    "-adobe-courier-bold-r-normal--",    "-adobe-helvetica-bold-r-normal--",
    "-adobe-times-bold-r-normal--",      "-adobe-courier-bold-o-normal--",
    "-adobe-helvetica-bold-o-normal--",  "-adobe-times-bold-i-normal--"};

struct FontSize {
  int pixels, points10;
};
// Must stay ascending in pixels: xstext keeps the last entry whose lower midpoint the request
// exceeds.
constexpr FontSize kSizes[] = {{8, 80}, {10, 100}, {12, 120}, {14, 140}, {18, 180}, {24, 240}, {34, 240}};

// X carries coordinates in 16 bits.
short x16(long v) { return static_cast<short>(std::clamp<long>(v, -32768, 32767)); }
// Sizes are unsigned in X, so a negative one becomes 0 instead of wrapping to a huge value.
unsigned short u16(long v) { return static_cast<unsigned short>(std::clamp<long>(v, 0, 65535)); }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int nint(double v) { return static_cast<int>(std::lround(v)); }

// The current frame to draw into and its context; false when there is none.
bool target(Drawable& d, GC& gc) {
  Window_str& w = current();
  if (!zavdisplay || !in_use(w) || !w.gc) return false;
  d = current_frame(w);
  gc = w.gc;
  return d != 0;
}

// The usable number of points: npt cut to the shorter of the two spans, and 0 when negative.
std::size_t points(int npt, std::span<const int> ix, std::span<const int> iy) {
  return static_cast<std::size_t>(std::clamp<long>(npt, 0, static_cast<long>(std::min(ix.size(), iy.size()))));
}

void send_lines(Drawable d, GC gc, const std::vector<XPoint>& pts, std::size_t from, std::size_t n) {
  const std::span<const XPoint> req(pts.data() + from, n);
  if (xline_request_hook) xline_request_hook(req);
  XDrawLines(zavdisplay, d, gc, const_cast<XPoint*>(req.data()), static_cast<int>(n), CoordModeOrigin);
}

// Pixel size of a font name ("-foundry-family-weight-slant-width--PIXELS-..."),
// 0 when it has none.
int pixel_size(const std::string& name) {
  std::size_t p = 0;
  // The size follows the seventh dash. In "-adobe-courier-medium-r-normal--14-140-..." the sixth
  // and seventh stand together before 14. Each search after the first starts one past the last
  // hit, or it would find the same dash again.
  for (int dash = 0; dash < 7 && p != std::string::npos; ++dash) p = name.find('-', p + (dash ? 1 : 0));
  if (p == std::string::npos) return 0;
  return std::atoi(name.c_str() + p + 1);
}

// The size of the same font nearest to the one asked for, if the server
// has any.
XFontStruct* nearest_size(const char* prefix, int pixels) {
  int count = 0;
  const std::string pattern = std::string(prefix) + "*-*-*-*-*-*-iso8859-1";
  char** names = XListFonts(zavdisplay, pattern.c_str(), 200, &count);
  std::string best;
  int best_diff = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const int px = pixel_size(names[i]);
    // Size 0 marks a scalable font or a name without a size and is passed over. Of two sizes
    // equally near, such as 10 and 14 for 12, the one listed first is kept.
    if (px > 0 && std::abs(px - pixels) < best_diff) {
      best_diff = std::abs(px - pixels);
      best = names[i];
    }
  }
  // best is a copy of the name, so it outlives the list freed here.
  if (names) XFreeFontNames(names);
  return best.empty() ? nullptr : XLoadQueryFont(zavdisplay, best.c_str());
}

// A font that the server has for the name: the name itself, the nearest
// size of that font, else "fixed". Loading reports absence instead of
// raising a protocol error.
XFontStruct* load_font(const std::string& name, const char* prefix, int pixels) {
  if (XFontStruct* f = XLoadQueryFont(zavdisplay, name.c_str())) return f;
  if (XFontStruct* f = nearest_size(prefix, pixels)) return f;
  return XLoadQueryFont(zavdisplay, "fixed");
}

// Compares the names asked for, so a substitute found earlier is reused without searching the
// server again.
int cached(const std::string& name) {
  for (int i = 0; i < nfont; ++i)
    if (loadfonts[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

int add_font(const std::string& name, XFontStruct* f) {
  if (nfont == kXwFontCache) {
    xrmfnt(0);
    // xrmfnt moves the entries down but leaves nfont alone, so the count is lowered here and the
    // new font takes the last slot.
    nfont = kXwFontCache - 1;
  }
  Font_str& e = loadfonts[static_cast<std::size_t>(nfont)];
  e.name = name;
  e.info = f;
  // A font that could not be loaded is still entered, with id 0; xstext then leaves the context's
  // font as it is.
  e.id = f ? f->fid : 0;
  return nfont++;
}

// Width of the text in the font of the context.
int text_width(GC gc, std::string_view s) {
  XGCValues v{};
  // Xlib answers this from its own copy of the context, so no round trip is needed for a font in
  // the cache.
  XGetGCValues(zavdisplay, gc, GCFont, &v);
  for (int i = 0; i < nfont; ++i) {
    const Font_str& e = loadfonts[static_cast<std::size_t>(i)];
    if (e.info && e.id == v.font) return XTextWidth(e.info, s.data(), static_cast<int>(s.size()));
  }
  // A context whose font the cache does not hold: ask the server through it.
  XFontStruct* f = XQueryFont(zavdisplay, XGContextFromGC(gc));
  if (!f) return 0;
  const int w = XTextWidth(f, s.data(), static_cast<int>(s.size()));
  XFreeFontInfo(nullptr, f, 0);
  return w;
}

void draw_text(bool move_in, float xr, float yr, std::string_view strout, int lenstr, int ixoff,
               int iyoff, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
               int& iret) {
  iret = 0;
  lenstr = std::min(lenstr, static_cast<int>(strout.size()));
  if (lenstr < 1) return;
  Drawable d = 0;
  GC gc = nullptr;
  if (!target(d, gc)) return;
  const std::string_view s = strout.substr(0, static_cast<std::size_t>(lenstr));
  const int w = text_width(gc, s);
  // Average width of a character, the unit by which justification is corrected.
  const int mean = w / lenstr;
  // The first or last character, not the edge of the text, is lined up with the position. Four
  // characters 40 pixels wide have a mean of 10: the shift is 0 for kjust 1, 30 for 3 and 15 for
  // other values.
  const int shift = kjust == 1 ? 0 : kjust == 3 ? w - mean : (w - mean) / 2;
  // Offsets count in half characters less a fixed part: ixoff 2 gives 0.625 times txszx *
  // txsize_req, before the shift is taken off.
  const float xoff = static_cast<float>((ixoff - 0.75) / 2 * txszx * txsize_req - shift);
  const float yoff = static_cast<float>(txsize_req * ((iyoff - 0.75) / 2) * txszy);
  int jx = nint(static_cast<double>(ispanx) * xoff + xr);
  const int jy = nint(static_cast<double>(ispany) * yoff + yr);
  // Multiplying by the span's sign lets one comparison serve axes running either way. With ispany
  // -1, icbot 500 and ictop 0, a jy of 300 gives 200 and -300 and is inside, while 520 gives -20
  // against the bottom and is outside.
  const bool left_of = static_cast<long>(jx - icleft) * ispanx < 0;
  if (move_in && left_of) jx = icleft + 10;
  // Text is drawn whole or not at all. Only without move_in must its far end, jx + w, stay within
  // the right limit as well.
  if ((!move_in && left_of) || static_cast<long>(jx - icrght) * ispanx > 0 ||
      static_cast<long>(jy - icbot) * ispany < 0 || static_cast<long>(jy - ictop) * ispany > 0 ||
      (!move_in && static_cast<long>(jx + w - icrght) * ispanx > 0))
    return;
  XDrawString(zavdisplay, d, gc, x16(jx), x16(jy), s.data(), lenstr);
}

}  // namespace

void xline(int npt, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  const std::size_t n = points(npt, ix, iy);
  if (n < 2) return;
  bool coincide = true;
  for (std::size_t i = 1; i < n && coincide; ++i) coincide = ix[i] == ix[i - 1] && iy[i] == iy[i - 1];
  // A line whose points all coincide is drawn as a dot or point of the current width. Width 0 goes
  // on to the ordinary line request.
  if (coincide && line_width != 0) {
    if (line_width > 2)
      xdot(ix[0], iy[0], static_cast<int>(line_width), iret);
    else
      xpoint(ix[0], iy[0], iret);
    return;
  }
  Drawable d = 0;
  GC gc = nullptr;
  if (!target(d, gc)) return;
  std::vector<XPoint> pts(n);
  for (std::size_t i = 0; i < n; ++i) pts[i] = XPoint{x16(ix[i]), x16(iy[i])};
  // After a full request the next starts again with its last point.
  for (std::size_t from = 0;; from += kRequestPoints - 1) {
    // 200 points go out as 0 to 127 and then 127 to 199. A full request means at least one point
    // is left from the next start, so n - from cannot run below zero; exactly 128 points are
    // followed by a request of one.
    const std::size_t count = std::min(kRequestPoints, n - from);
    send_lines(d, gc, pts, from, count);
    if (count < kRequestPoints) break;
  }
}

void xpoint(int ix, int iy, int& iret) {
  iret = 0;
  Drawable d = 0;
  GC gc = nullptr;
  if (target(d, gc)) XDrawPoint(zavdisplay, d, gc, x16(ix), x16(iy));
}

void xdot(int ix, int iy, int ilwid, int& iret) {
  iret = 0;
  Drawable d = 0;
  GC gc = nullptr;
  if (!target(d, gc)) return;
  // The arc is given by its enclosing box: width 5 at (10, 10) fills a 5 by 5 box from (8, 8). X
  // counts angles in 64ths of a degree.
  XFillArc(zavdisplay, d, gc, x16(ix - ilwid / 2), x16(iy - ilwid / 2), u16(ilwid), u16(ilwid), 0, 360 * 64);
}

void xfill(int npt, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  const std::size_t n = points(npt, ix, iy);
  // Fewer than three points enclose no area.
  if (n < 3) return;
  Drawable d = 0;
  GC gc = nullptr;
  if (!target(d, gc)) return;
  std::vector<XPoint> pts;
  try {
    pts.resize(n);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "XFILL");
    return;
  }
  for (std::size_t i = 0; i < n; ++i) pts[i] = XPoint{x16(ix[i]), x16(iy[i])};
  Pixmap stipple = 0;
  // Pattern numbers start at 2, hence the index kfillt - 2; 1 means solid.
  if (kfillt >= 2 && kfillt <= 7) {
    // The window, or the root in its place, only tells the server which screen the bitmap is for.
    stipple = XCreateBitmapFromData(zavdisplay, current().window ? current().window : root,
                                    reinterpret_cast<const char*>(kPatterns[kfillt - 2]), 16, 16);
    XSetStipple(zavdisplay, gc, stipple);
    // Only the set bits are painted, in the foreground colour; what lies under the others stays
    // visible.
    XSetFillStyle(zavdisplay, gc, FillStippled);
  } else {
    XSetFillStyle(zavdisplay, gc, FillSolid);
  }
  // Complex allows outlines that cross themselves; the server closes the path if the last point
  // differs from the first.
  XFillPolygon(zavdisplay, d, gc, pts.data(), static_cast<int>(n), Complex, CoordModeOrigin);
  if (stipple) {
    // Lines, dots and text share this context and would come out in the pattern too if the style
    // were left stippled.
    XSetFillStyle(zavdisplay, gc, FillSolid);
    XFreePixmap(zavdisplay, stipple);
  }
}

// xrad and yrad are a point on the circle, not radii. Centre (100, 100) and point (103, 104) give
// radius 5, drawn in a box of 10 by 10 from (95, 95).
void xcirc(float xcen, float ycen, float xrad, float yrad, int& iret) {
  iret = 0;
  Drawable d = 0;
  GC gc = nullptr;
  if (!target(d, gc)) return;
  const double dx = static_cast<double>(xcen) - xrad;
  const double dy = static_cast<double>(ycen) - yrad;
  const int r = nint(std::sqrt(dx * dx + dy * dy));
  const int cx = nint(xcen);
  const int cy = nint(ycen);
  XDrawArc(zavdisplay, d, gc, x16(cx - r), x16(cy - r), u16(2L * r), u16(2L * r), 0, 360 * 64);
}

void xslwid(int ilwid, int& iret) {
  iret = 0;
  if (ilwid < 0) return;
  // Recorded even when there is no context to set, as xline reads the width from here. A negative
  // width is ignored and the old one stays.
  line_width = static_cast<unsigned>(ilwid);
  line_style = LineSolid;
  cap_style = CapRound;
  join_style = JoinRound;
  const Window_str& w = current();
  if (zavdisplay && in_use(w) && w.gc)
    XSetLineAttributes(zavdisplay, w.gc, line_width, line_style, cap_style, join_style);
}

void xsfill(float szfil, int iftyp, int& iret) {
  iret = 0;
  tsfill.tsfill = szfil;
  // The clamp keeps xfill's index inside kPatterns: 0 becomes 1 and 9 becomes 7.
  kfillt = std::clamp(iftyp, 1, 7);
}

void xstext(int itxfn, float txtsz, int ijust, float& txsize, int& iret) {
  iret = 0;
  txfont_req = font_number(itxfn);
  // Zero or a negative size counts as 1.0, which is 14 pixels.
  txsize_req = txtsz > 0 ? txtsz : 1.0f;
  std::size_t pick = 0;
  for (std::size_t i = 1; i < std::size(kSizes); ++i) {
    const float mean = (static_cast<float>(kSizes[i - 1].pixels) / 14.0f +
                        static_cast<float>(kSizes[i].pixels) / 14.0f) / 2.0f;
    // The switch comes halfway between neighbouring sizes. From 14 to 18 pixels that is 1.143, so
    // 1.1 picks 14 and 1.2 picks 18.
    if (txsize_req > mean) pick = i;
  }
  txsize = static_cast<float>(kSizes[pick].pixels) / 14.0f;
  // The request is replaced by the size picked, so draw_text scales its offsets to the table size
  // and not to the wish; the caller learns it through txsize.
  txsize_req = txsize;
  const char* prefix = kFontPrefix[txfont_req - 1];
  // Font 1 at size 1.0 gives "-adobe-courier-medium-r-normal--14-140-*-*-*-*-iso8859-1", which is
  // also the key in the cache.
  const std::string name = strformat("%s%d-%d-*-*-*-*-iso8859-1", prefix, kSizes[pick].pixels,
                                     kSizes[pick].points10);
  if (zavdisplay) {
    int slot = cached(name);
    if (slot < 0) slot = add_font(name, load_font(name, prefix, kSizes[pick].pixels));
    const Font_str& f = loadfonts[static_cast<std::size_t>(slot)];
    const Window_str& w = current();
    // Id 0 is no font, and setting it would raise a protocol error. Only the current window's
    // context is changed.
    if (f.id && in_use(w) && w.gc) XSetFont(zavdisplay, w.gc, f.id);
  }
  txfont_set = txfont_req;
  txsize_set = txsize_req;
  kjust = ijust;
}

// Frees one font and closes the gap, which keeps the oldest in slot 0: with three loaded, removing
// 0 moves 1 and 2 down and clears slot 2. Slot numbers held from before are then out of date.
// nfont is not changed here; add_font does that itself.
void xrmfnt(int font_no) {
  if (font_no < 0 || font_no >= kXwFontCache) return;
  Font_str& e = loadfonts[static_cast<std::size_t>(font_no)];
  if (e.info && zavdisplay) XFreeFont(zavdisplay, e.info);
  for (int i = font_no; i + 1 < nfont; ++i)
    loadfonts[static_cast<std::size_t>(i)] = loadfonts[static_cast<std::size_t>(i + 1)];
  if (nfont > 0) loadfonts[static_cast<std::size_t>(nfont - 1)] = Font_str{};
}

// Leaves the text out if it starts or ends beyond the horizontal limits. The rotation is not used.
void xtext(float xr, float yr, std::string_view strout, int lenstr, int ixoff, int iyoff,
           float /*rotat*/, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
           int& iret) {
  draw_text(false, xr, yr, strout, lenstr, ixoff, iyoff, ispanx, ispany, icleft, icrght, icbot,
            ictop, iret);
}

// Unlike xtext, moves a start left of the limit to icleft + 10 and lets the text run past the
// right limit.
void xtextc(float xr, float yr, std::string_view strout, int lenstr, int ixoff, int iyoff,
            float /*rotat*/, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
            int& iret) {
  draw_text(true, xr, yr, strout, lenstr, ixoff, iyoff, ispanx, ispany, icleft, icrght, icbot,
            ictop, iret);
}

namespace xw_detail {

// With free_fonts false the entries are dropped without a request to the server.
void clear_font_cache(bool free_fonts) {
  for (int i = nfont - 1; i >= 0; --i) {
    Font_str& e = loadfonts[static_cast<std::size_t>(i)];
    if (free_fonts && e.info && zavdisplay) XFreeFont(zavdisplay, e.info);
    e = Font_str{};
  }
  nfont = 0;
}

void reset_draw_state() {
  // Comes while zavdisplay is still set if the fonts are to be freed; without it the entries are
  // just cleared.
  clear_font_cache(true);
  line_width = 0;
  line_style = cap_style = join_style = 0;
  xline_request_hook = nullptr;
  reset_image_state();
}

}  // namespace xw_detail

}  // namespace broma
