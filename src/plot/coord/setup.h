#pragma once
// The class set-ups of a map (maptyp true: mxydef, lxydef's map extent,
// am2w, the map's plane rotation) or a grid (false: gxydef, gm2q, the
// grid's plane rotation). From the projection number, angles and corners
// stored by the set-up they derive the aspect, the rotation into the
// projection's frame and its type, the projection constants, the rectangle
// the map or grid covers in its plane and, for maps, its latitude/longitude
// range. Statuses: 0; -15 a projection number or angle outside the class;
// -16 corners or a plane rectangle that cannot be used (a corner without an
// image counts as not transformed).
namespace broma {

// Azimuthal: "AED", "STR", "ORT", "LEA", "GNO" (1 to 5).
void updazm_(bool maptyp, int& iret);
// Conic: "LCC", "SCC" (1, 2).
void updcon_(bool maptyp, int& iret);
// Cylindrical: "CED", "MER", "MCD" (1 to 3); retried with the plane axes
// exchanged (not MCD) when the corners give no rectangle.
void updcyl_(bool maptyp, int& iret);
// That retry.
void ud2cyl_(bool maptyp, int& iret);

// Grid points to the grid's plane; -16 (and no grid) when the corner
// indices coincide in x or y.
void updgdi_(int& iret);

// The latitude/longitude range of the plane rectangle, sampled along its
// edges (101 points each) with the poles tested; samples without an image
// are passed over. iret is a failing conversion's.
void udmbnd_(float xl, float yb, float xr, float yt, float& rlats, float& rlonw, float& rlatn,
             float& rlone, int& iret);

}  // namespace broma
