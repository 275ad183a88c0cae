#pragma once
// The hodograph of the current sounding in its box: rings, the trace
// coloured by height, the motions, the effective-layer legs with the
// critical angle, the boundary diagram and the mode buttons.
#include <vector>

namespace broma {

void draw_hodo();
void trace_hodo(short width);
void trace_esrh();
// Draws the boundary diagram and sets hodo_mode to 3; false when the
// motion is missing (nothing drawn).
bool trace_bndry(float dir, float spd);

// The angle, 0 to 180 degrees, between the storm-relative wind direction s
// and the shear direction h at the bottom of the effective layer.
float critical_angle(float s, float h);

// Kilometre labels: for each level up to 9 km above ground, the level's
// height above sea level in whole kilometres, placed at the wind that many
// kilometres above ground (levels of the same kilometre repeat its label).
struct KmLabel {
  int k;
  float d, s;  // the wind there, i_wdir and i_wspd
  float u, v;  // i_wndu and i_wndv
};
using KmLabels = std::vector<KmLabel>;
KmLabels km_label_winds();

}  // namespace broma
