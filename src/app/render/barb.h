#pragma once
// The strokes of a wind barb, for every picture that draws one: the shaft
// from the foot into the wind, then pennants (50 kt), flags (10 kt) and a
// half flag (5 kt) from the shaft's end back towards the foot, out to the
// clockwise side. Each picture keeps its own spacing and its own rounding of
// the half flag's end, and draws the strokes with its own pen.
#include <functional>
#include <optional>

#include "app/render/canvas.h"

namespace broma {

struct BarbPoint {
  int x = 0;
  int y = 0;
};

struct BarbForm {
  float step;         // the spacing of the marks: the shaft's length over this
  bool half_rounded;  // true: the half flag ends at its midpoint rounded away
                      // from its start (the page); false: truncated (the screen)
};

inline constexpr BarbForm kScreenBarb = {5.0f, false};
inline constexpr BarbForm kPrintBarb = {6.0f, true};

struct BarbPen {
  std::function<void(BarbPoint from, BarbPoint to)> line;
  // A pennant: from its base on the shaft out to the tip and back to the
  // shaft at b.
  std::function<void(BarbPoint a, BarbPoint tip, BarbPoint b)> pennant;
};

// The barb of a wind (direction in degrees, speed in kt; a missing speed
// has no marks) with its foot at (x, y), size units per 1.5 kt-tenth of
// shaft.
void wind_barb_strokes(float dir, float spd, int x, int y, int size, const BarbForm& form, const BarbPen& pen);

// How a picture draws its barbs through the canvas seam: the marks' form, a
// small box round the foot (the screen's), and the pennants filled before
// their outline (the page's).
struct BarbStyle {
  BarbForm form;
  bool foot_box;
  std::optional<PageFill> pennant_fill;
};

inline constexpr BarbStyle kScreenBarbStyle = {kScreenBarb, true, std::nullopt};
inline constexpr BarbStyle kPrintBarbStyle = {kPrintBarb, false, PageFill{PageFill::Kind::kCurrent}};
// The overlay's barbs on the page.
inline constexpr BarbStyle kPrintLightBarbStyle = {kPrintBarb, false, PageFill{PageFill::Kind::kFaint}};

// A barb drawn in the line style, colour or pen in force.
void draw_wind_barb(float dir, float spd, int x, int y, int size, const BarbStyle& style);

}  // namespace broma
