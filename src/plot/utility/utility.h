#pragma once
// Small services of the plotting package.
namespace broma {

// A direction azim given relative to north at the map point (xm latitude,
// ym longitude), as a direction relative to the plot's vertical: azim plus
// the angle from the plot's up to the local north (toward 0.1 degree of
// latitude further north). The same point twice in N gives 0, a point
// without an image in N gives azim. Outside map mode dir is left. iret 0.
void gp_azdr_(float azim, float xm, float ym, float& dir, int& iret);

}  // namespace broma
