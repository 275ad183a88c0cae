#pragma once
// What the classic pages share: their boxes stand in the column right of
// the skew-T at fixed rows, titles centred over it, values right-aligned on
// a column. And the few derived values several of them show.
#include <string>
#include <string_view>

namespace broma {

// Left end of a text in the current font centred over the column from
// skv.right + 20 to the pixmap's right edge.
int classic_centre_x(std::string_view text);
// A box title: colour 3, font 1, line style 1 width 1, centred, top at y.
void classic_title(std::string_view title, int y);
// A text centred like the title in the current font and colour.
void classic_centred(std::string_view text, int y);
// A section title inside a box: font 2, colour 5, centred.
void classic_section(std::string_view title, int y);
// A box filled in colour 0 and outlined in colour 7.
void classic_box(int x1, int y1, int x2, int y2);

// Label from its left end, value to its right end, both tops at y.
void text_at(std::string_view text, int x, int y);
void value_at(std::string_view text, int x, int y);

// Surface pressure of the current sounding; -9999 without one or its
// "PRES" column.
float surface_pres();
// The pressure h metres above ground; -9999 for a missing h.
float pres_at_agl(float h);
// Height above ground (m) of a pressure; -9999 for a missing pressure.
float agl_of(float p);
// The same in feet.
float agl_ft_of(float p);
// a - b, missing when either is.
float missing_diff(float a, float b);
// A level as "<p> mb / <height above ground> ft", each half "M" when missing.
std::string level_text(float p);

// The superscript two of the square-metre suffix.
inline constexpr char kSquared = static_cast<char>(178);
// " m²/s²" in the display's character set.
std::string m2s2();

}  // namespace broma
