#pragma once
// Projection steps of the coordinate chain: latitude/longitude in degrees
// (the W side, x latitude and y longitude) to the projection plane (U) and
// back, per projection class, and the graph's axis transforms. Forward
// routines end in "ml", inverse ones in "lm".
//
// Every routine works on np points (never beyond the spans it is given);
// the output arrays may be the input arrays. A point that is missing on
// input (a coordinate within 0.1 of -9999) or has no finite image comes out
// as (-9999, -9999) and never changes the status. Angles handed in
// (reference longitude, central meridian) are in radians. iret is 0 unless
// a routine says otherwise.
#include <span>

namespace broma {

// Projection classes and the numbers within them.
inline constexpr int kClassCylindrical = 1;  // 1 CED, 2 MER, 3 MCD
inline constexpr int kClassAzimuthal = 2;    // 1 AED, 2 STR, 3 ORT, 4 LEA, 5 GNO
inline constexpr int kClassConic = 3;        // 1 LCC, 2 SCC
inline constexpr int kClassTransverse = 4;   // 1 TVM, 2 UTM
inline constexpr int kClassSatellite = 6;    // 1 navigated image

// Graph axis types.
inline constexpr int kAxisLinear = 1;
inline constexpr int kAxisLog = 2;
inline constexpr int kAxisKappa = 3;  // value to the power 2/7
inline constexpr int kAxisSkew = 4;   // x only: shifted by yxgraf times the plane y
inline constexpr int kAxisPolar = 5;  // both axes: radius and angle in degrees

// Reference longitude of each class from the central longitude (radians) and
// the rotation type (1 unrotated, 2 rotated, 3 rotated and recentred).
float azimuthal_reflon(int tmtyp, float angr2);
float conic_reflon(int tmtyp, float angr2);
float cylindrical_reflon(int tmtyp, float angr2);

// Azimuthal: msppj 1 projects from the north pole, 2 from the south pole.
// polat, rotat and azmsav are accepted and not used.
void gazmml_(int mproj, int msppj, int np, std::span<const float> dlat, std::span<const float> dlon,
             float polat, float polon, float rotat, float azmsav, std::span<float> xl,
             std::span<float> yl, int& iret);
void gazmlm_(int mproj, int msppj, int np, std::span<const float> xl, std::span<const float> yl,
             float polat, float polon, float rotat, float azmsav, std::span<float> dlat,
             std::span<float> dlon, int& iret);

// Conic with cone constant concon (0 has no image); a1 and a3 not used.
void gconml_(int mproj, int msppj, int np, std::span<const float> dlat, std::span<const float> dlon,
             float a1, float reflon, float a3, float concon, std::span<float> xl, std::span<float> yl,
             int& iret);
void gconlm_(int mproj, int msppj, int np, std::span<const float> xl, std::span<const float> yl,
             float a1, float reflon, float a3, float concon, std::span<float> dlat,
             std::span<float> dlon, int& iret);

// Cylindrical; sclmcd is the MCD latitude scale, swchxy exchanges the plane
// axes. The forward brings the plane longitude into -pi..pi.
void gcylml_(int mproj, int msppj, int np, std::span<const float> dlat, std::span<const float> dlon,
             float polat, float polon, float rotat, float sclmcd, bool swchxy, std::span<float> xl,
             std::span<float> yl, int& iret);
void gcyllm_(int mproj, int msppj, int np, std::span<const float> xl, std::span<const float> yl,
             float polat, float polon, float rotat, float sclmcd, bool swchxy,
             std::span<float> dlat, std::span<float> dlon, int& iret);

// Transverse Mercator (TVM and UTM alike) about the central meridian anglr1.
void gmerml_(int mproj, int np, std::span<const float> xm, std::span<const float> ym, float anglr1,
             std::span<float> xl, std::span<float> yl, int& iret);
void gmerlm_(int mproj, int np, std::span<const float> xl, std::span<const float> yl, float anglr1,
             std::span<float> xm, std::span<float> ym, int& iret);

// Satellite image through the navigation of satdef: plane x is the element
// (rescaled by xibndl and xiscal), plane y the line. mproj other than 1
// gives -15 and writes nothing; the inputs are never changed.
void goesml_(int mproj, int np, std::span<const float> xm, std::span<const float> ym,
             std::span<float> xl, std::span<float> yl, int& iret);
void goeslm_(int mproj, int np, std::span<const float> xl, std::span<const float> yl,
             std::span<float> xm, std::span<float> ym, int& iret);

// Graph axes: data to plane and back with the coefficients b1 (scale) and
// b0 (offset) of each axis; the skew reads yxgraf of mxydef. A type outside
// the axis types leaves that output as it was. A value at or below 0 on a
// logarithmic axis, or below 0 on a kappa axis, gives the plane value 0.
void ggrfml_(int ixtyp, int iytyp, int np, std::span<const float> xm, std::span<const float> ym,
             float bmlx1, float bmlx0, float bmly1, float bmly0, std::span<float> xl,
             std::span<float> yl, int& iret);
void ggrflm_(int ixtyp, int iytyp, int np, std::span<const float> xl, std::span<const float> yl,
             float bmlx1, float bmlx0, float bmly1, float bmly0, std::span<float> xm,
             std::span<float> ym, int& iret);

}  // namespace broma
