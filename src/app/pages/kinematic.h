#pragma once
// The kinematic table of page one: helicity, shear, mean and storm-relative
// wind of fixed and sounding-dependent layers, the bulk Richardson shear,
// two wind barbs, the storm motions and the test tornado parameter.
namespace broma {

void show_shear_new();

// Whether the lower half of the storm depth has a row: a most-unstable
// CAPE of at least 100 J/kg on an effective layer.
bool lower_half_shown(float mu_cape, float p_bot);

}  // namespace broma
