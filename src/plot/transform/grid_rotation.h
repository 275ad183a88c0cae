#pragma once
// Grid and rotation steps of the coordinate chain, read from the records of
// plot/access/records.h: grid indices G to the grid plane I and back, the
// plane I to the grid's latitude/longitude frame Q and back, Q and the map
// frame W to and from true latitude/longitude M, and the rotation of the
// linear plane L to U.
//
// np points, never beyond the spans; the outputs may be the inputs, and no
// routine changes its inputs when they are separate arrays. Missing points
// come out as (-9999, -9999) (the plane rotation leaves them as they are)
// and never change the status. Statuses: 0, -12 (PLOT_BAD_MODE), -15
// (PLOT_UNDEFINED), or that of the projection step called.
#include <span>

#include "plot/access/records.h"

namespace broma {

// G to I. Map mode without a map-type grid, or graph mode without a graph
// grid: -15. Any other mode: -12, nothing written.
void ggtoi_(int np, std::span<const float> xg, std::span<const float> yg, std::span<float> xo,
            std::span<float> yo, int& iret);
// I to G. Without the grid of the mode (any other mode included): -15.
void gitog_(int np, std::span<const float> xi, std::span<const float> yi, std::span<float> xg,
            std::span<float> yg, int& iret);

// I to Q by the grid's projection (graph mode: the grid's axes, with the
// polar/Cartesian change between a polar grid and a non-polar graph). Map
// mode without grid, graph mode without grid, or a class without inverse:
// -15; any other mode -12.
void gitoq_(int np, std::span<const float> xg, std::span<const float> yg, std::span<float> xm,
            std::span<float> ym, int& iret);
// Q to I. A class without forward: -15; map mode without grid, or any other
// case: -12.
void gqtoi_(int np, std::span<const float> xm, std::span<const float> ym, std::span<float> xi,
            std::span<float> yi, int& iret);

// M to Q, Q to M, M to W: the rotations through gm2q and am2w in map mode,
// a copy in graph mode; without the record's set flag -15, other modes -12.
void gmtoq_(int np, std::span<const float> xm, std::span<const float> ym, std::span<float> xq,
            std::span<float> yq, int& iret);
void gqtom_(int np, std::span<const float> xq, std::span<const float> yq, std::span<float> xm,
            std::span<float> ym, int& iret);
void gmtow_(int np, std::span<const float> xm, std::span<const float> ym, std::span<float> xw,
            std::span<float> yw, int& iret);

// Rotates latitude/longitude points (degrees) through amtrx, or through its
// transpose when invers is not 0. A result within 0.03 degree of the north
// pole becomes exactly 90 with the input longitude shifted by polnr
// (radians): minus going forward, plus going back. Longitudes come out in
// -180..180. iret 0.
void gmtowq_(const RotMatrix& amtrx, int invers, float polnr, int np, std::span<const float> rlat,
             std::span<const float> rlon, std::span<float> slat, std::span<float> slon, int& iret);

// Rotates the points in place by the grid's (ctyp 'G') or else the map's
// plane rotation: clockwise for invrs >= 0, back for invrs < 0. Missing
// points are left alone. iret 0.
void grottl_(char ctyp, int invrs, int np, std::span<float> x, std::span<float> y, int& iret);

// L to U: copies the points, rotated back by the map's plane rotation on a
// cylindrical map that carries one. Map mode without a map -15, any other
// mode -12; the points are copied in every case.
void gltou_(int np, std::span<const float> xl, std::span<const float> yl, std::span<float> xm,
            std::span<float> ym, int& iret);

}  // namespace broma
