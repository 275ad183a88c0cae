#pragma once
// Polar and Cartesian forms of one point (angles in degrees).
namespace broma {

// x = r cos(theta), y = r sin(theta). iret 0.
void rttoxy(float r, float theta, float& x, float& y, int& iret);

// Radius and angle in 0..360; the origin gives (0, 0). iret 0.
void xytort_(float x, float y, float& r, float& theta, int& iret);

}  // namespace broma
