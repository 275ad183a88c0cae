#pragma once
// What the slot panels share: short drawing calls on int positions, the
// slot a panel draws in, heights and pressures above ground that stay
// missing when their input is, and the marks of the 0, -20 and -30 C
// levels on the skew-T.
#include <string_view>

namespace broma {

void draw_line(int x1, int y1, int x2, int y2);
// A rectangle, filled or outlined, in the current colour.
void fill_box(int x1, int y1, int x2, int y2);
void outline_box(int x1, int y1, int x2, int y2);
void draw_text(std::string_view text, int x, int y);
// Right end of the text at x.
void draw_right(std::string_view text, int x, int y);
// Left end of the text that centres it in the width starting at x, in the
// current font (integer halves).
int centred_x(std::string_view text, int x, int width);
void draw_centred(std::string_view text, int x, int width, int y);

// Left edge of the slot showing a panel code: the left slot when
// display_mode_left names it, otherwise the right slot. The top of both
// slots is slot_top().
int slot_left(short code);
int slot_top();

// Height above ground (m) of a pressure and pressure of a height above
// ground; -9999 when the input or the result is missing.
float height_agl(float p);
float pressure_agl(float h);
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
