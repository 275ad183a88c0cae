#pragma once
// Page three, the classic storm page: convective initiation, storm type and
// the hail, tornado and downburst potential of the current parcel, in boxes
// right of the skew-T. It defines no parcel of its own.
namespace broma {

void show_stormpage3();
void show_initiation();
void show_stormtype();
void show_severe();
void show_hailpot();
void show_torpot();
void show_windpot();

// The hail potential's ratios: CHI1 = CAPE x BRN shear / wet-bulb-zero
// height (m above ground), CHI2 = CHI1 / mean wet-bulb temperature. Each is
// -9999 when a term is missing or its divisor is 0.
struct Chi {
  float chi1;
  float chi2;
};
Chi hail_chi(float cape, float brn_shear, float wbz_agl, float mean_wetbulb);

}  // namespace broma
