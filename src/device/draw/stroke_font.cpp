/*
 * Draws text as polylines, either from two compiled-in fonts or from Hershey fonts loaded by
 * number. Both paths walk the text with a cursor in font units, add the half-cell offsets, scale
 * and rotate each point about the anchor, and round it to device coordinates. Points collect in a
 * Stroke, which goes to iline whenever the pen lifts and at the end of the character. The built-in
 * fonts advance by a fixed cell, while the Hershey fonts advance by the extents of the characters.
 */
#include <array>
#include <cmath>
#include <cstdlib>

#include "common/strformat.h"
#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"

namespace broma {

using device_detail::head;
using device_detail::nint;

namespace {

// ---- Built-in fonts 1 and 2 ---------------------------------------------

// A character: its points, each 10 * (dx + 4) + (dy + 5) with y down; a
// negative value starts a new stroke.
struct Glyph {
  int code;
  int n;
  std::array<int, 17> v;
};

constexpr Glyph kFont1[] = {
#include "strokefont1.inc"
};

using FontIndex = std::array<const Glyph*, 256>;

// The tables are built on the first call and point into kFont1, which lives as long as the
// program. Codes without a glyph stay null, so callers must test the pointer.
const FontIndex& font_index(bool capitals_only) {
  static const std::array<FontIndex, 2> fonts = [] {
    std::array<FontIndex, 2> f{};
    for (const Glyph& g : kFont1) {
      f[0][static_cast<std::size_t>(g.code)] = &g;
      f[1][static_cast<std::size_t>(g.code)] = &g;
    }
    // Font 2 draws lower case as capitals.
    for (int c = 'a'; c <= 'z'; ++c) f[1][static_cast<std::size_t>(c)] = f[0][static_cast<std::size_t>(c - 32)];
    return f;
  }();
  return fonts[capitals_only ? 1 : 0];
}

// With cell 9 and half 5, an offset of 3 gives 9 + 5 = 14 and -1 gives -9 + 5 = -4.
int half_cells(int off, int cell, int half) {
  return off % 2 != 0 ? ((off - 1) / 2) * cell + half : (off / 2) * cell;
}

// The points of one stroke of a character.
template <std::size_t N>
struct Stroke {
  std::array<int, N> x{}, y{};
  int n = 0;
  void add(int px, int py) {
    // Points past the capacity are dropped, which keeps the arrays from overrunning.
    if (n == static_cast<int>(N)) return;
    x[static_cast<std::size_t>(n)] = px;
    y[static_cast<std::size_t>(n)] = py;
    ++n;
  }
  void draw() {
    int ier = 0;
    iline(n, head(x, n), head(y, n), ier);
    // Emptying the stroke here lets the caller go straight on with the next one.
    n = 0;
  }
};

struct Rotation {
  float c, s;
  explicit Rotation(float rotat) {
    // The angle arrives in degrees; the factor is pi / 180.
    const double a = double(rotat * 0.017453292f);
    c = static_cast<float>(std::cos(a));
    s = static_cast<float>(std::sin(a));
  }
};

void builtin_text(bool font2, int ix, int iy, std::string_view text, int ixoff, int iyoff,
                  float rotat, float size) {
  const FontIndex& font = font_index(font2);
  const Rotation r(rotat);
  const int ox = half_cells(ixoff, 7, 4), oy = half_cells(iyoff, 9, 5);
  // Only font 1 is stretched by the aspect ratio, and only across the device x axis, after
  // rotation.
  const float k = font2 ? 1.0f : devchr.aspect;
  const DvWndw& w = dvwndw;
  int cx = 1;
  const int cy = 1;
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    const Glyph* g = font[code];
    // A backspace moves the cursor back one cell, so the next character is drawn over the previous
    // one. Codes without a glyph still advance a cell.
    if (code == 8) {
      cx -= 7;
      continue;
    }
    if (g != nullptr) {
      Stroke<17> st;
      for (int i = 0; i < g->n; ++i) {
        const int v = g->v[static_cast<std::size_t>(i)];
        // A negative value ends the stroke in progress; at the first point of a character there is
        // none yet, hence the count test.
        if (v < 0 && st.n > 0) st.draw();
        const int a = std::abs(v);
        // A value of -47 gives dx = 4 - 4 = 0 and dy = 7 - 5 = 2, a new stroke starting two units
        // below the glyph's origin.
        const int dx = a / 10 - 4, dy = a % 10 - 5;
        const float xf = static_cast<float>(dx + ox + cx) * size;
        const float yf = static_cast<float>(dy + cy - oy) * size;
        // Glyph y runs down while the rotated result runs up, so the yf terms have the opposite
        // sign to the usual rotation. This is also why oy is subtracted above: a positive offset
        // raises the text.
        const float xr = xf * r.c + yf * r.s, yr = xf * r.s - yf * r.c;
        st.add(ix + nint(k * xr) * w.ispanx, iy + nint(yr) * w.ispany);
      }
      if (st.n > 0) st.draw();
    }
    cx += 7;
  }
}

// ---- Hershey fonts ---------------------------------------------------------

constexpr int kHersheyChars = 200;
// Also the stride of ixc and iyc: the points of character k start at k * kHersheyPoints.
constexpr int kHersheyPoints = 150;
constexpr float kHersheyUnit = 3.3f;   // Hershey units per built-in font unit
constexpr float kHersheyCell = 23.1f;  // a cell advance
constexpr int kPenUp = -99;

struct HersheyFont {
  int numchr = 0;
  std::array<int, kHersheyChars> ascv{}, ixmin{}, ixmax{}, npnts{};
  std::array<int, kHersheyChars * kHersheyPoints> ixc{}, iyc{};
};

// One buffer serves the whole program, which keeps the large point tables off the stack. Each
// itext3 call loads its font into it again.
HersheyFont& hershey_buffer() {
  static HersheyFont f;
  return f;
}

// The built-in cell sizes times 3.3 (7 gives 23.1, 4 gives 13.2), cut towards zero: an offset of 3
// is 13.2 + 23.1 = 36.3, so 36, and -1 is -9.9, so -9.
int hershey_offset(int off, float half, float cell) {
  return off % 2 != 0 ? static_cast<int>(half + static_cast<float>((off - 1) / 2) * cell)
                      : static_cast<int>(static_cast<float>(off / 2) * cell);
}

// Returns the position in the font's tables, not the code; -1 means the font lacks the character.
int find_char(const HersheyFont& f, int code) {
  for (int i = 0; i < f.numchr; ++i)
    if (f.ascv[static_cast<std::size_t>(i)] == code) return i;
  return -1;
}

}  // namespace

void itext1(int ix, int iy, std::string_view text, int ixoff, int iyoff, float rotat, float size,
            int& iret) {
  iret = 0;
  builtin_text(false, ix, iy, text, ixoff, iyoff, rotat, size);
}

void itext2(int ix, int iy, std::string_view text, int ixoff, int iyoff, float rotat, float size,
            int& iret) {
  iret = 0;
  builtin_text(true, ix, iy, text, ixoff, iyoff, rotat, size);
}

void itext3(int mfont, int ix, int iy, std::string_view text, int ixoff, int iyoff, float rotat,
            float size, int& iret) {
  iret = 0;
  HersheyFont& f = hershey_buffer();
  int ier = 0;
  ctb_hfgetfont_(mfont, kHersheyPoints, f.numchr, f.ascv, f.ixmin, f.ixmax, f.npnts, f.ixc, f.iyc,
                 ier);
  if (ier != 0) {
    int e = 0;
    er_wmsg_("CTB", ier, strformat("%d", mfont), e);
    // Leaves the shared buffer marked as empty, so a partly loaded font can't be searched.
    f.numchr = 0;
    iret = DEV_NO_FONT;
    return;
  }
  // The tables hold 200 characters, and find_char trusts numchr as its limit.
  f.numchr = std::min(f.numchr, kHersheyChars);
  const Rotation r(rotat);
  const int ox = hershey_offset(ixoff, 13.2f, kHersheyCell);
  const int oy = hershey_offset(iyoff, 16.5f, 29.7f);
  const float scale = size / kHersheyUnit;
  const DvWndw& w = dvwndw;
  int cx = 1, right = 0;
  const int cy = 1;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const int code = static_cast<unsigned char>(text[pos]);
    const int c = find_char(f, code);
    if (c < 0) {
      // Missing characters leave a blank cell and a backspace goes back one. The sum is cut to an
      // integer each time: 1 becomes 24, and a backspace from there gives 0.
      cx = static_cast<int>(static_cast<float>(cx) + (code == 8 ? -kHersheyCell : kHersheyCell));
      continue;
    }
    const auto k = static_cast<std::size_t>(c);
    // Moves by the right extent of the last drawn character plus the left extent of this one, so
    // they meet without overlapping: with right 8 and ixmin -7 the cursor moves 15. The first
    // character stays at the anchor.
    if (pos > 0) cx += right + std::abs(f.ixmin[k]);
    Stroke<kHersheyPoints> st;
    const int np = std::clamp(f.npnts[k], 0, kHersheyPoints);
    for (int i = 0; i < np; ++i) {
      const auto p = k * kHersheyPoints + static_cast<std::size_t>(i);
      const int px = f.ixc[p], py = f.iyc[p];
      // Both coordinates must be -99 to lift the pen; a single -99 is an ordinary coordinate.
      if (px == kPenUp && py == kPenUp) {
        if (st.n > 0) st.draw();
        continue;
      }
      const float xd = scale * static_cast<float>(ox + px + cx);
      const float yd = scale * static_cast<float>(py - oy + cy);
      const float xr = xd * r.c + yd * r.s, yr = xd * r.s - yd * r.c;
      st.add(ix + nint(devchr.aspect * xr) * w.ispanx, iy + nint(yr) * w.ispany);
    }
    if (st.n > 0) st.draw();
    right = f.ixmax[k];
  }
}

}  // namespace broma
