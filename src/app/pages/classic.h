#pragma once
// What the classic pages share beyond the panels' drawing calls
// (panel_draw.h): their boxes stand in the column right of the skew-T at
// fixed rows, with titles centred over that column.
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

// A level as "<p> mb / <height above ground> ft", each half "M" when missing.
std::string level_text(float p);

// The superscript two of the square-metre suffix.
inline constexpr char kSquared = static_cast<char>(178);
// " m²/s²" in the display's character set.
std::string m2s2();

}  // namespace broma
