#pragma once
// Winds between frames. Grid-relative components run along the grid's
// rows and columns, north-relative ones east and north. The rotation
// grids hold, at every internal point, the cosine c and sine s of the
// angle whose north direction has the grid-relative components (-s, c):
// "WIND_ROT_COS", "WIND_ROT_SIN" for the internal grid, "TG_ICSROT",
// "TG_ISNROT" for the file grid of the last interpolated transfer. They
// are made on first need as named cached grids, and one whose making
// fails is released. The grid projection is the internal grid's after
// every call.
#include <span>

namespace broma {

inline constexpr int DG_NO_TRANSFER_GRID = -67;  // the file grid's projection cannot be set

// North-relative to grid-relative (and back) over ksub1..ksub2; the
// outputs may be the inputs. A point is missing in both outputs when an
// input component or a rotation value is missing there. A failure to make
// the rotation grids leaves the outputs untouched.
void dg_grel_(std::span<const float> unor, std::span<const float> vnor, std::span<float> urel, std::span<float> vrel,
              int& iret);
void dg_nrel_(std::span<const float> urel, std::span<const float> vrel, std::span<float> unor, std::span<float> vnor,
              int& iret);
// Makes sure of the internal grid's rotation grids: the map factors'
// projections only ("CED", "MER", "STR", "LCC", "SCC").
void dg_grot(int& iret);

// Turns the pair in place from the file grid's frame to the internal
// grid's, when the last transfer interpolated between grids of different
// projection or angles; otherwise leaves it.
void dg_trig(std::span<float> ugrd, std::span<float> vgrd, int& iret);
// The file grid's grid-relative components to north-relative.
void dg_t2nr(std::span<const float> urel, std::span<const float> vrel, std::span<float> unor, std::span<float> vnor,
             int& iret);
// Makes sure of the file grid's rotation grids.
void dg_trot(int& iret);
// Two new slots ixtms, iytms holding the file grid's x and y map factors
// at every internal point, its spacings (metres) and its cone constant;
// the file grid's projection must be the current grid projection.
// DG_NO_GEOMETRY (errst the projection) for a projection without factors
// or a transform that fails; no slot is kept then.
void dg_tscl(int& ixtms, int& iytms, float& tgdx, float& tgdy, float& cone, int& iret);

}  // namespace broma
