#pragma once
// What the slot panels share: the drawing calls on int positions (of
// draw.h), centred texts, the slot a panel draws in, the grid and the box-and-whisker classes of the
// climatology panels, heights and pressures above ground that stay
// missing when their input is, and the marks of the 0, -20 and -30 C
// levels on the skew-T.
#include <span>
#include <string_view>

#include "app/render/draw.h"

namespace broma {

// Left end of the text that centres it in the width starting at x, in the
// current font (integer halves).
int centred_x(std::string_view text, int x, int width);
void draw_centred(std::string_view text, int x, int width, int y);

// A panel's scale: the y offset from the panel's top of a value.
using PanelScale = int (*)(float value);

// Dashed grid lines (colour 24) of the values first to last by step, each
// with its value at the left edge (font 4, colour 1).
void draw_value_grid(int X, int Y, int first, int last, int step, PanelScale offset);

// A class of a box-and-whisker panel: its label at label_x, the box from
// top to bottom between a and b, the whisker at c up to upper and down to
// lower, and a line across the box at the median unless that is missing.
struct Whisker {
  const char* label;
  int label_x, a, b, c;
  float upper, top, median, bottom, lower;
};

// The classes' labels (font 5, colour 31) at label_y, then their boxes and
// whiskers (colour 23, width 3).
void draw_whiskers(int X, int Y, std::span<const Whisker> classes, int label_y, PanelScale offset);

// A labelled value of a panel's list: the label, then the value with its
// decimals and suffix ("M" when missing) right-aligned.
struct ValueRow {
  const char* label;
  float value;
  const char* suffix;
  int decimals;
};

// The rows from y down, dy apart: labels at x, values ending at right.
void draw_value_rows(std::span<const ValueRow> rows, int x, int right, int y, int dy);

// Left edge of the slot showing a panel code: the left slot when
// display_mode_left names it, otherwise the right slot. The top of both
// slots is slot_top().
int slot_left(short code);
int slot_top();

float surface_pressure();
// a - b, missing when either is.
float difference(float a, float b);
// Magnitude (kt) of the bulk shear between two pressures; missing when a
// bound is.
float shear_kt(float bottom, float top);

// The freezing, -20 C and -30 C levels marked on the skew-T with their
// heights above ground in feet; a level the sounding never reaches gets no
// mark. Drawn under whatever clip is in force, in font 4, width 2.
void temperature_level_marks();

}  // namespace broma
