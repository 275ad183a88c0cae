#pragma once
// The hodograph of the current sounding in its box: rings, the trace
// coloured by height, the motions, the effective-layer legs with the
// critical angle, the boundary diagram and the mode buttons.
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

}  // namespace broma
