/*
 * Draws the box behind or around a block of text. The corners are laid out in units of one
 * character by one line around the text's anchor, according to justification and box type, then
 * scaled to font units, rotated and turned into device coordinates. The fill comes first and the
 * border second, so the border stays visible. The caller draws the text afterwards, because a
 * filled box would cover it.
 */
#include <array>
#include <cmath>

#include "device/attribute/attribute.h"
#include "device/color/color.h"
#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"

namespace broma {

using device_detail::head;
using device_detail::nint;

namespace {

// Offsets in font units of half characters and half lines.
int half_cells(int off, int cell, int half) {
  // With cell 7 and half 4, an offset of 3 gives 7 + 4 = 11 and -1 gives -7 + 4 = -3.
  return off % 2 != 0 ? ((off - 1) / 2) * cell + half : (off / 2) * cell;
}

struct Outline {
  std::array<int, 6> x{}, y{};
  int n = 0;
};

void set_fill(int type) {
  float s = 0;
  int t = 0, ier = 0;
  dsfill(0.0f, type, s, t, ier);
}

void set_colour(int c) {
  int j = 0, ier = 0;
  dscolr(c, j, ier);
}

}  // namespace

void itxbox(float x, float y, int ixoff, int iyoff, int maxlen, int nlines, float rotat, int& iret) {
  iret = 0;
  const int code = devact.mbrdr;
  // A code of 231 means border 2, fill 3, type 1.
  const int border = code / 100 % 10, fill = code / 10 % 10, type = code % 10;
  const int ixo = half_cells(ixoff, 7, 4), iyo = half_cells(iyoff, 9, 5);
  const int just = devact.mjust % 10;
  const float len = static_cast<float>(maxlen);
  // The anchor is the centre of a character, hence the half cells: five characters span -0.5 to
  // 4.5 for just 1, -4.5 to 0.5 for just 3, and -2.5 to 2.5 otherwise.
  const float left = just == 1 ? -0.5f : just == 3 ? -(len - 0.5f) : -len / 2.0f;
  const float right = just == 1 ? len - 0.5f : just == 3 ? 0.5f : len / 2.0f;
  const float bottom = -static_cast<float>(nlines) / 2.0f, top = static_cast<float>(nlines) / 2.0f;
  constexpr float e = 0.25f;
  struct Cell {
    float x, y;
  };
  std::array<Cell, 6> cells{};
  int n = 0;
  if (type == 2) {
    // The fifth point pulls the bottom edge down into a tip: two lines put the edge at -0.75 and
    // the tip at -1.75. Type 3 mirrors this at the top.
    cells = {{{left - e, bottom + e}, {left - e, top + e}, {right + e, top + e}, {right + e, bottom + e},
              {(left + right) / 2.0f, bottom + e - 1.0f}, {left - e, bottom + e}}};
    n = 6;
  } else if (type == 3) {
    cells = {{{left - e, top - e}, {left - e, bottom - e}, {right + e, bottom - e}, {right + e, top - e},
              {(left + right) / 2.0f, top - e + 1.0f}, {left - e, top - e}}};
    n = 6;
  } else {
    // The border code below relies on this corner order: points 0 and 1 are the bottom edge, 2 and
    // 3 the top edge.
    cells = {{{left - e, bottom - e}, {right + e, bottom - e}, {right + e, top + e}, {left - e, top + e},
              {left - e, bottom - e}, {}}};
    n = 5;
  }
  const float s = devchr.txsize * devchr.bscalc;
  const double a = double(rotat * 0.017453292f);
  const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
  const DvWndw& w = dvwndw;
  Outline o;
  o.n = n;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const float xd = (static_cast<float>(ixo) + 7.0f * cells[k].x) * s;
    const float yd = (static_cast<float>(iyo) + 9.0f * cells[k].y) * s;
    const float xr = xd * c - yd * sn, yr = yd * c + xd * sn;
    o.x[k] = device_detail::trunc_coord(x + static_cast<float>(nint(xr) * w.ispanx));
    o.y[k] = device_detail::trunc_coord(y + static_cast<float>(nint(yr) * w.ispany));
  }
  int ier = 0;
  if (fill == 2) {
    const int colour = devact.mcolr, ftype = devact.mfltyp;
    set_colour(kBackgroundColour);
    set_fill(1);
    ifill(o.n, head(o.x, o.n), head(o.y, o.n), ier);
    set_colour(colour);
    // Colour and fill type were saved before the fill, so the text that follows keeps its own
    // colour.
    set_fill(ftype);
  } else if (fill == 3) {
    const int ftype = devact.mfltyp;
    set_fill(1);
    ifill(o.n, head(o.x, o.n), head(o.y, o.n), ier);
    // The background colour stays current on return, so the border and later text stand out from
    // the filled box; dtext sets the caller's colour again at its end.
    set_colour(kBackgroundColour);
    set_fill(ftype);
  }
  if (border == 2) {
    if (type == 5)
      iline(2, head(o.x, 2), head(o.y, 2), ier);
    else if (type == 6)
      iline(2, std::span<const int>(o.x).subspan(2, 2), std::span<const int>(o.y).subspan(2, 2), ier);
    else
      iline(o.n, head(o.x, o.n), head(o.y, o.n), ier);
  }
}

}  // namespace broma
