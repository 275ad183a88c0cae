#pragma once
// The strokes of a wind barb, for every picture that draws one: the shaft
// from the foot into the wind, then pennants (50 kt), flags (10 kt) and a
// half flag (5 kt) from the shaft's end back towards the foot, out to the
// clockwise side. Each picture keeps its own spacing and its own rounding of
// the half flag's end, and draws the strokes with its own pen.
#include <functional>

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

}  // namespace broma
