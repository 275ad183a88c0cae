#pragma once
// Geometry of the internal grid as named cached grids of the store:
// latitude and longitude ("LATITUDE_RAD", "LONGITUD_RAD", radians), the
// map-scale factors ("X_MAPSCLFCTR", "Y_MAPSCLFCTR") with the spacings gddx
// and gddy, the products of one factor with the derivative of the other
// ("MX_MY_DMY_DX", "MY_MX_DMX_DY", per metre), and the land/sea mask
// ("LND_SEA_MASK", 1 land, 0 sea). All but the mask are made once per
// internal grid and kept from call to call; the slots of each call read
// them in place. A cached grid whose computation fails is released, so no
// later request takes it as computed. Also the cone constant, the bearing
// to a centre, the bounds queries and the grid of a vertical coordinate on
// its own level.
#include <string_view>

namespace broma {

inline constexpr int DG_NO_LANDSEA = -1;    // dg_lncr: "landsea.tbl" missing, unreadable or short
inline constexpr int DG_NO_GEOMETRY = -16;  // no latitude/longitude or map factors; errst the projection

inline constexpr float kDgEarthRadius = 6371200.0f;

// Cone constant of projection gprj from its first and third angles
// (radians): 1 for "STR", the tangent or secant cone of "LCC" and "SCC",
// 0 for every other projection and for a cone without a finite value.
// iret 0.
void dg_cone(std::string_view gprj, float angr1, float angr3, float& ccone, int& iret);

// Makes sure of the latitude and longitude grids.
void dg_ltln(int& iret);
// Makes sure of the map-scale factors and the spacings; "CED", "MER",
// "STR", "LCC" and "SCC" only.
void dg_mscl(int& iret);
// Makes sure of the two map-scale derivative grids.
void dg_dmsf(int& iret);

// A new slot iazst holding, over ksub1..ksub2, the bearing in radians
// clockwise from north from each point to the centre whose latitude and
// longitude (degrees) slots ilat and ilon hold at that point; 99 at the
// centre itself, missing where a position is missing (and outside
// ksub1..ksub2).
void dg_azst(int ilat, int ilon, int& iazst, int& iret);

// The extended index bounds, and the map-factor slots and spacings, from
// the named state (dg_qmsl computes nothing). iret of the last read.
void dg_qbnd(int& jgxmin, int& jgxmax, int& jgymin, int& jgymax, int& iret);
void dg_qmsl(int& ixmscl, int& iymscl, float& gddx, float& gddy, int& iret);

// Makes sure of the land/sea mask of the internal grid; missing where a
// point has no latitude or longitude.
void dg_lncx(int& iret);
// 1 when bit j (0..31, 0 the least significant) of word i is set, else 0.
int btest(int i, int j);
// Reads "landsea.tbl" (table type "grid") once per process. A table that
// cannot be opened, or has fewer than 1356 data lines or a line that is
// not six hexadecimal words, gives the "FL" message and DG_NO_LANDSEA and
// keeps nothing; a later call tries again.
void dg_lncr(int& iret);

// Slot np filled with level1 when parm is the vertical coordinate ivcord
// on one level of it (PRES on 500 gives 500 everywhere); otherwise the
// stored grid read into np. DG_NOT_FOUND for the pressure surface (level 0).
void dg_vcrd(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int np, int& iret);

}  // namespace broma
