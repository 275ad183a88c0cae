// The drawing the slot panels share: the value grids and box-and-whisker
// classes of the climatology panels, centred texts, the slots' places and the
// temperature-level marks on the skew-T.
#include "app/pages/panel_draw.h"

#include <string>

#include "app/core/indices.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/paramarea.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/state/display_state.h"
#include "common/strformat.h"

namespace broma {

// Both ends are drawn when the steps meet them: 0 to 60 by 20 gives four lines. The step must be
// positive or the loop would not end.
void draw_value_grid(int X, int Y, int first, int last, int step, PanelScale offset) {
  setlinestyle(2, 1);
  set_font(font::kSmall);
  for (int g = first; g <= last; g += step) {
    const int y = Y + offset(static_cast<float>(g));
    setcolor(colour::kDodgerBlue4);
    draw_line(X + 12, y, X + 350, y);
    setcolor(colour::kForeground);
    // Half the text's width is taken off, which centres the number on X + 7 whatever its digits.
    const std::string n = std::to_string(g);
    draw_text(n, X + 7 - getgtextextent(n) / 2, y - 5);
  }
}

// Labels and boxes go in separate passes, so font, colour and line width are set once for each
// kind. The scale turns every value into a y offset, so the panel's own function decides which way
// values grow.
void draw_whiskers(int X, int Y, std::span<const Whisker> classes, int label_y, PanelScale offset) {
  set_font(font::kTiny);
  setcolor(colour::kWhite);
  for (const Whisker& w : classes) draw_text(w.label, X + w.label_x, Y + label_y);
  setcolor(colour::kGreen4);
  setlinestyle(1, 3);
  for (const Whisker& w : classes) {
    outline_box(X + w.a, Y + offset(w.top), X + w.b, Y + offset(w.bottom));
    // The whisker is drawn in two pieces, from the box's top edge to upper and from its bottom
    // edge to lower, leaving the inside of the box free for the median.
    draw_line(X + w.c, Y + offset(w.top), X + w.c, Y + offset(w.upper));
    draw_line(X + w.c, Y + offset(w.bottom), X + w.c, Y + offset(w.lower));
    if (qc(w.median)) draw_line(X + w.a, Y + offset(w.median), X + w.b, Y + offset(w.median));
  }
}

// Font and colour are the caller's. y is a copy, so a caller that goes on below the list must add
// the rows' height itself.
void draw_value_rows(std::span<const ValueRow> rows, int x, int right, int y, int dy) {
  for (const ValueRow& r : rows) {
    draw_text(r.label, x, y);
    draw_right(qc2(r.suffix, r.decimals, r.value), right, y);
    y += dy;
  }
}

// A text 51 pixels wide in a width of 350 starts at x + 149. One wider than the width gets a
// negative offset and sticks out on both sides. Set the font before calling, since the extent
// depends on it.
int centred_x(std::string_view text, int x, int width) { return x + (width - getgtextextent(text)) / 2; }

void draw_centred(std::string_view text, int x, int width, int y) { outgtext(text, centred_x(text, x, width), y); }

// If both slots are set to the same code, this gives the left one each time.
int slot_left(short code) {
  return skv.left + (display_mode_left == code ? kLeftSlotOffset : kRightSlotOffset);
}

int slot_top() { return skv.bottom + 20; }

float surface_pressure() { return sndg_value(sfc(), getParmIndex("PRES")); }
float difference(float a, float b) { return qc(a) && qc(b) ? a - b : RMISSD; }

// The components and direction from wind_shear are dropped. A missing bound returns before the
// call, so it is never used as a pressure.
float shear_kt(float bottom, float top) {
  if (!qc(bottom) || !qc(top)) return RMISSD;
  float u, v, d, s;
  wind_shear(u, v, d, s, bottom, top);
  return s;
}

void temperature_level_marks() {
  struct Mark {
    float t;
    const char* format;
  };
  static const Mark kMarks[] = {{0.0f, "FZL = %s"}, {-20.0f, "-20C = %s"}, {-30.0f, "-30C = %s"}};
  set_font(font::kSmall);
  setlinestyle(1, 2);
  // The same column as page one's LCL, LFC and EL marks, so levels close together overlap.
  const int xm = static_cast<int>(skv.left + 0.38 * xwdth);
  for (const Mark& m : kMarks) {
    // Reset for each mark, so a level that is not found cannot take over the pressure of the one
    // before.
    float p = RMISSD;
    temp_lvl(p, m.t);
    // A missing pressure has no row on the diagram.
    if (!qc(p)) continue;
    const int y = pres_to_pix(p);
    setcolor(colour::kBackground);
    fill_box(xm, y - 13, xm + 72, y - 1);
    setcolor(colour::kDeepSkyBlue2);
    draw_line(xm, y, xm + 25, y);
    draw_text(strformat(m.format, qc2("'", 0, mtof(hght_agl(p)))), xm, y - 12);
  }
}

}  // namespace broma
