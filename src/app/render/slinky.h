#pragma once
// The storm slinky: an updraft lifted from the LFC to the EL level by
// level, its rising speed from the buoyant energy gathered, its sideways
// drift from the storm-relative wind of each layer. plot_vis draws it as an
// inset under the hodograph; molk_visual1 hands the path to the host
// program. Also the minutes of lift to the LFC.
#include "common/export.h"
#include "common/missing.h"

namespace broma {

// Status of visual1.
inline constexpr float kSlinkyDrawn = 1.0f;
inline constexpr float kSlinkyNone = RMISSD;

// Points molk_visual1 stores at most, and the slots of its array.
inline constexpr int kSlinkyMaxPoints = 200;
inline constexpr int kSlinkySlots = 603;

// The inset under the hodograph for the current parcel, lifted from its
// LFC to its EL; leaves the clip at the whole canvas.
void plot_vis();

// Computes and draws the path in the square box (x, y, size) for a rise
// from pbot to ptop (mb; -1: the surface and the top of the sounding) of
// the parcel (pres, temp, dwpt). kSlinkyNone when nothing could be
// computed (nothing drawn), else kSlinkyDrawn.
float visual1(int x, int y, int size, float pbot, float ptop, float pres, float temp, float dwpt);
// One path circle for a drift (dx, dy) in m, 1 px per 100 m from the centre.
void vis_xy(int colour, int x, int y, int size, float dx, float dy);
// The rise time (s) and the tilt (degrees) in the box's top corners.
void write_vis_data(int x, int y, int size, float time, float tilt);

// Minutes of lift to the LFC of the 100-mb mixed-layer parcel at a lift
// rate (m per minute), printed and returned; -9999 without an LFC or with
// a rate of 0 or less. The second argument is not used. The user's parcel
// is restored.
float bndry_ci(float rate, float second);

}  // namespace broma

extern "C" {
// The path for the host program into out[0..602]: slot 0 the point count
// n (int), 1 the rise time, 2 the tilt, 3 + 2k and 4 + 2k the drift of
// point k (m), 403 + k its colour (int). At most 200 points; when the
// 200th is not the last, time and tilt are left alone. Nothing is written
// when nothing could be computed, or for a null array.
BROMA_EXPORT void molk_visual1(float* out, float pbot, float ptop, float pres, float temp, float dwpt);
}
