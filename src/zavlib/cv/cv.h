#pragma once
// Curves for the device layer's polylines, in real device coordinates:
// smoothing through the points (a chord-length cubic spline with natural
// ends, or a Catmull-Rom curve) and thinning a polyline to the points its
// shape needs. No routine reads past its input spans or writes past its
// output spans, whatever count it is told.
#include <span>
#include <vector>

namespace broma {

// Points a smoothed or reduced line may hold (the device layer's buffers).
inline constexpr int kCurvePoints = 80000;

inline constexpr int CV_OK = 0;
inline constexpr int CV_TOO_MANY_POINTS = -1;          // cv_prmt: the input is handed back
inline constexpr int CV_SPLINE_TOO_MANY_POINTS = -29;  // dsplin: nothing is computed

// ---- Spline (smoothing type 1) ------------------------------------------

// The work of one spline: the points without consecutive duplicates, the
// chord lengths, the points inserted per segment, the tridiagonal system
// (a below, b on, c above the diagonal; dx, dy the right-hand sides) and
// the tangents. Grown once, reused by every call.
struct SplineWork {
  std::vector<float> x, y;
  std::vector<float> chord;
  std::vector<int> npt;
  std::vector<float> a, b, c, dx, dy;
  std::vector<float> xtng, ytng;
};

// Spline through the np points, dens points inserted per crvscl device
// units (the device's curve scale). itype is not used. nout points go to xcv, ycv. iret 0,
// or -29 (nothing written) when more than 80,000 points, or more than the
// output spans hold, would result. Fewer than two distinct points are
// handed back as they are.
void dsplin(int itype, int np, std::span<const float> x, std::span<const float> y, float dens, float crvscl,
            int& nout, std::span<float> xcv, std::span<float> ycv, int& iret);

// The steps of dsplin, on points already without consecutive duplicates:
// chords, inserted-point counts and the system (end type 1: natural);
// the tangents; the curve.
void dmatrx(int itype, int np, std::span<const float> x, std::span<const float> y, float dens, float crvscl,
            SplineWork& w, int& nout, int& iret);
void dgauss(int np, SplineWork& w, int& iret);
void despln(int np, std::span<const float> x, std::span<const float> y, const SplineWork& w,
            std::span<float> xcv, std::span<float> ycv, int& iret);

// ---- Catmull-Rom curve (smoothing type 2) --------------------------------

// Curve from point istrt to point iend (1-based; out of range or not
// ordered: the whole line), int(length / (crvscl / dens)) + 1 steps per
// segment. iret 0, or -1 when more than maxpts points (or more than the
// output spans hold) would result: the input is then handed back.
void cv_prmt(int np, std::span<const float> xpt, std::span<const float> ypt, float dens,
             int maxpts, float crvscl, int istrt, int iend, int& nout, std::span<float> xcv,
             std::span<float> ycv, int& iret);

// ---- Point reduction --------------------------------------------------

// Thins the polyline to the points that keep its shape within a tolerance
// of 0.05 * filt (twice the area of a triangle of three samples), by
// random subdivision of blocks of segments. The output stops when xout
// and yout are full. A tolerance of 0 or below hands the input back (as
// much of it as fits). iret 0.
void cv_rduc(int npts, std::span<const float> xpts, std::span<const float> ypts, float filt,
             int& nout, std::span<float> xout, std::span<float> yout, int& iret);

// The draw of each subdivision is seeded at the start of every block from
// the clock in whole seconds, so reductions within one second agree. Tests
// fix the seed with this hook; reset_cv_state() clears it.
using CvSeedFn = unsigned (*)();
extern CvSeedFn cv_seed_hook;

void reset_cv_state();

}  // namespace broma
